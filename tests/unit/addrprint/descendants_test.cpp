// The descendant search over records held in memory.
#include <gtest/gtest.h>

#include <map>

#include "addrprint/descendants.h"

namespace gnx::addrprint {
namespace {

// Persons and groups by number; a number not set reads as an empty record.
struct Records {
  std::map<int, PedigreeRecord> persons;
  std::map<int, GroupRecord> groups;
  int group_reads = 0;

  PedigreeRecord& person(int n, int group = 0, std::vector<int> spouses = {}) {
    PedigreeRecord& p = persons[n];
    p.record_id = 'P';
    p.record_number = static_cast<int16_t>(n);
    p.group_record = static_cast<int16_t>(group);
    int16_t* s[3] = {&p.spouse_1, &p.spouse_2, &p.spouse_3};
    for (std::size_t i = 0; i < spouses.size() && i < 3; ++i) *s[i] = static_cast<int16_t>(spouses[i]);
    return p;
  }
  void group(int n, std::vector<int> slots, char type = 'G') {
    GroupRecord& g = groups[n];
    g.record_id = type;
    for (std::size_t i = 0; i < slots.size(); ++i) g.set_child(static_cast<int>(i) + 1, static_cast<int16_t>(slots[i]));
  }
  PersonReader persons_reader() {
    return [this](int n) {
      auto it = persons.find(n);
      return it == persons.end() ? PedigreeRecord{} : it->second;
    };
  }
  GroupReader groups_reader() {
    return [this](int n) {
      ++group_reads;
      auto it = groups.find(n);
      return it == groups.end() ? GroupRecord{} : it->second;
    };
  }
};

std::vector<int16_t> v(std::initializer_list<int16_t> l) { return l; }

TEST(ReadFamilyGroup, StatusByNumberAndType) {
  Records r;
  r.group(1, {4, 0, 6});
  r.group(2, {4}, 'P');
  r.group(3, {4}, 'C');
  struct Case {
    int number;
    FamilyGroup::Status status;
  } cases[] = {{1, FamilyGroup::kFound},    {2, FamilyGroup::kTextData}, {3, FamilyGroup::kTextData},
               {9, FamilyGroup::kNotFound}, {0, FamilyGroup::kNoGroup},  {-4, FamilyGroup::kNoGroup}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const int reads = r.group_reads;
    const FamilyGroup g = read_family_group(c.number, r.groups_reader());
    EXPECT_EQ(g.status, c.status);
    EXPECT_EQ(g.group_number, c.number);
    EXPECT_EQ(r.group_reads - reads, c.number > 0 ? 1 : 0);  // no read for "no group"
  }
  const FamilyGroup g = read_family_group(1, r.groups_reader());
  EXPECT_EQ(g.children[0], 4);
  EXPECT_EQ(g.children[1], 0);
  EXPECT_EQ(g.children[2], 6);
}

TEST(FirstGeneration, AncestorThenEachChildWithTheChildsSpouses) {
  Records r;
  r.person(1, 1, {2});        // the ancestor; spouse 2 gets no place
  r.group(1, {0, 3, -1, 5});  // slot 1 empty, slot 3 negative
  r.person(3, 0, {7, 0, 8});  // child with spouses 1 and 3
  r.person(5);
  NumberList gen(kListRoom), parents(kListRoom);
  find_first_generation(1, read_family_group(1, r.groups_reader()), r.persons_reader(), gen, parents);
  EXPECT_EQ(gen.items(), v({1, 3, 7, 8, 5}));
  EXPECT_EQ(parents.items(), v({3, 5}));

  // No group: the ancestor alone.
  find_first_generation(1, read_family_group(0, r.groups_reader()), r.persons_reader(), gen, parents);
  EXPECT_EQ(gen.items(), v({1}));
  EXPECT_TRUE(parents.empty());
}

TEST(NextGeneration, ChildrenOnlyAndParentsWithAFirstChild) {
  Records r;
  // Parents 10 and 20. 10's group 1 has children 11 (married, own family),
  // 12 (own group with slot 1 empty), 13 (group number to an empty record).
  r.person(10, 1);
  r.person(20, 0);        // no group: skipped
  r.person(11, 2, {99});  // a grandchild's spouse is not listed
  r.person(12, 3);
  r.person(13, 8);
  r.group(1, {11, 12, 13});
  r.group(2, {14});
  r.group(3, {0, 15});
  NumberList parents(kListRoom), gen(kListRoom), next(kListRoom);
  for (int16_t p : {10, 20, 30}) parents.add(p);  // 30 is an empty record: skipped
  std::vector<int> marks;
  const FamilyGroup bad = find_next_generation(parents, r.persons_reader(), r.groups_reader(), gen, next,
                                               [&](int g) { marks.push_back(g); });
  EXPECT_FALSE(bad.broken());
  EXPECT_EQ(gen.items(), v({11, 12, 13}));
  EXPECT_EQ(next.items(), v({11}));
  EXPECT_EQ(marks, (std::vector<int>{1}));
}

TEST(NextGeneration, BrokenGroupOfAParentStopsTheSearch) {
  for (char type : {'\0', 'P', 'C'}) {
    SCOPED_TRACE(static_cast<int>(type));
    Records r;
    r.person(10, 1);
    r.person(20, 2);
    r.group(1, {11});
    if (type) r.group(2, {21}, type);  // else group 2 is an empty record
    NumberList parents(kListRoom), gen(kListRoom), next(kListRoom);
    parents.add(10);
    parents.add(20);
    const FamilyGroup bad = find_next_generation(parents, r.persons_reader(), r.groups_reader(), gen, next);
    EXPECT_TRUE(bad.broken());
    EXPECT_EQ(bad.group_number, 2);
    EXPECT_EQ(bad.status, type ? FamilyGroup::kTextData : FamilyGroup::kNotFound);
  }
}

TEST(NextGeneration, ListsStopAtTheirRoomWhenAFamilyLoops) {
  // Person 1's family has person 1 twice among the children: every
  // generation doubles. The lists stop at 2000 entries and say so.
  Records r;
  r.person(1, 1);
  r.group(1, {1, 1});
  NumberList parents(kListRoom), gen(kListRoom), next(kListRoom);
  find_first_generation(1, read_family_group(1, r.groups_reader()), r.persons_reader(), gen, parents);
  EXPECT_EQ(gen.items(), v({1, 1, 1}));
  std::size_t expected = 2;
  bool capped = false;
  for (int level = 2; level <= 12; ++level) {
    find_next_generation(parents, r.persons_reader(), r.groups_reader(), gen, next);
    expected = std::min<std::size_t>(expected * 2, kListRoom);
    EXPECT_EQ(gen.size(), expected) << level;
    EXPECT_LE(next.size(), kListRoom);
    if (gen.overflowed()) capped = true;
    parents = next;
  }
  EXPECT_TRUE(capped);
  EXPECT_EQ(gen.size(), kListRoom);
}

TEST(GenerationHeadings, ElevenFromTwoToTwelve) {
  const auto& h = generation_headings();
  EXPECT_STREQ(h.front(), "02-Searching for g-children");
  EXPECT_STREQ(h[1], "03-Searching for g-g-children");
  EXPECT_STREQ(h.back(), "12-Searching for g-g-g-g-g-g-g-g-g-g-g-children");
}

// The progress field of the record list save always fills columns 70 to 80:
// a short value blanks out a longer one before it, a wide one never runs past
// the last column.

}  // namespace
}  // namespace gnx::addrprint
