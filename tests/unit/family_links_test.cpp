// The family link rule: a child in its parents' group records, spouse links
// on both persons and in the group records' link 1.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dbfiles/family_links.h"

namespace gnx {
namespace {

PedigreeRecord person(int n, int group, int spouse = 0) {
  PedigreeRecord r;
  r.record_id = 'P';
  r.record_number = static_cast<int16_t>(n);
  r.group_record = static_cast<int16_t>(group);
  r.spouse_1 = static_cast<int16_t>(spouse);
  return r;
}

GroupRecord group(int owner, int partner, const std::vector<int>& children = {}) {
  GroupRecord g;
  g.record_id = 'G';
  g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(owner));
  g.set_group_link(GroupRecord::kSpouseLink, static_cast<int16_t>(partner));
  for (size_t i = 0; i < children.size(); ++i) g.set_child(static_cast<int>(i) + 1, static_cast<int16_t>(children[i]));
  return g;
}

std::vector<int> children(const GroupRecord& g) {
  std::vector<int> c;
  for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
    if (g.child(slot) != 0) c.push_back(g.child(slot));
  return c;
}

// 1 and 2 a couple, each with a group record; 3 a man whose group record
// has no partner; 4 a woman without one; 5 a man whose group lists his
// children with 6; 7 a man whose group is full. Child 8 is listed by 1 and 2.
FamilyRecords world() {
  FamilyRecords w;
  w.persons = {{1, person(1, 1, 2)}, {2, person(2, 2, 1)}, {3, person(3, 3)}, {4, person(4, 0)},
               {5, person(5, 5, 6)}, {6, person(6, 0, 5)}, {7, person(7, 7)}};
  std::vector<int> full;
  for (int c = 100; c < 120; ++c) full.push_back(c);
  w.groups = {{1, group(1, 2, {8})}, {2, group(2, 1, {8})}, {3, group(3, 0)}, {5, group(5, 6)}, {7, group(7, 0, full)}};
  return w;
}

TEST(FamilyLinks, ChildInItsParentsGroupRecords) {
  using Lists = std::map<int, std::vector<int>>;
  struct Case {
    const char* name;
    int before_father, before_mother, father, mother;
    Lists start;     // child lists set before the change (group -> children)
    Lists expected;  // the group records changed, with their children
    std::vector<std::string> messages;
  } cases[] = {
      {"both parents, each group lists the couple's children", 0, 0, 1, 2, {}, {{1, {8, 10}}, {2, {8, 10}}}, {}},
      {"a father whose group has no partner", 0, 0, 3, 0, {}, {{3, {10}}}, {}},
      {"a father whose group is with his wife, mother unknown",
       0,
       0,
       1,
       0,
       {},
       {},
       {"***** GRP record 1 lists children with PED record 2 : child 10 not added"}},
      {"a mother without a group record",
       0,
       0,
       0,
       4,
       {},
       {},
       {"***** PED record 4 has no GRP record: child 10 not added"}},
      {"a full group record", 0, 0, 7, 0, {}, {}, {"***** GRP record 7 has no free CHILD link: child 10 not added"}},
      {"one side found, the other has no group record",
       0,
       0,
       3,
       4,
       {},
       {{3, {10}}},
       {"***** PED record 4 has no GRP record: child 10 not added"}},
      {"father changed: out of the old couple's groups, into the new one",
       1,
       2,
       3,
       2,
       {{1, {8, 10}}, {2, {8, 10}}},
       {{1, {8}}, {2, {8}}, {3, {10}}},
       {}},
      {"parents cleared: taken out, the later children move up",
       1,
       2,
       0,
       0,
       {{1, {10, 8, 9}}, {2, {8, 10}}},
       {{1, {8, 9}}, {2, {8}}},
       {}},
      {"already listed: nothing written", 0, 0, 1, 2, {{1, {10}}, {2, {10}}}, {}, {}},
      {"links unchanged: nothing written", 5, 6, 5, 6, {}, {}, {}},
      {"a parent that is not there is left to the editor", 0, 0, 40, 0, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FamilyRecords w = world();
    for (const auto& [g, kids] : c.start) {
      GroupRecord& r = w.groups[g];
      r = group(r.group_link(GroupRecord::kOwnerLink), r.group_link(GroupRecord::kSpouseLink), kids);
    }
    PedigreeRecord before = person(10, 0), after = person(10, 0);
    before.father = static_cast<int16_t>(c.before_father);
    before.mother = static_cast<int16_t>(c.before_mother);
    after.father = static_cast<int16_t>(c.father);
    after.mother = static_cast<int16_t>(c.mother);
    const LinkUpdate u = person_links_changed(10, before, after, w);
    EXPECT_TRUE(u.changed.persons.empty());
    Lists got;
    for (const auto& [g, r] : u.changed.groups) got[g] = children(r);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(u.messages, c.messages);
  }
}

TEST(FamilyLinks, SpouseEnteredOnAPersonIsEnteredOnTheOther) {
  FamilyRecords w = world();
  w.groups[11] = group(10, 0);
  w.persons[9] = person(9, 0, 1);
  w.persons[9].spouse_2 = 2;
  w.persons[9].spouse_3 = 3;
  PedigreeRecord before = person(10, 11), after = person(10, 11, 3);
  after.spouse_2 = 4;
  after.spouse_3 = 9;
  const LinkUpdate u = person_links_changed(10, before, after, w);
  // 3 and 4 name 10 in their first free spouse link; 9 has none free.
  ASSERT_EQ(u.changed.persons.size(), 2u);
  EXPECT_EQ(u.changed.persons.at(3).spouse_1, 10);
  EXPECT_EQ(u.changed.persons.at(4).spouse_1, 10);
  EXPECT_EQ(u.messages,
            std::vector<std::string>{"***** PED record 9 has no free SPOUSE link: PED record 10 not added"});
  // Link 1 of both group records, where it was 0: 10's gets the first
  // spouse entered, 3's gets 10; 4 has no group record.
  ASSERT_EQ(u.changed.groups.size(), 2u);
  EXPECT_EQ(u.changed.groups.at(11).group_link(GroupRecord::kSpouseLink), 3);
  EXPECT_EQ(u.changed.groups.at(3).group_link(GroupRecord::kSpouseLink), 10);

  // A spouse that already names the person, or a group link 1 already set,
  // is left as it is.
  const LinkUpdate again = person_links_changed(1, person(1, 1), person(1, 1, 2), world());
  EXPECT_TRUE(again.changed.persons.empty());
  EXPECT_TRUE(again.changed.groups.empty());
  EXPECT_TRUE(again.messages.empty());
}

TEST(FamilyLinks, SpouseEnteredOnAGroupRecord) {
  FamilyRecords w = world();
  w.persons[12] = person(12, 12);
  w.persons[4].spouse_1 = 5;
  w.persons[4].spouse_2 = 6;
  w.persons[4].spouse_3 = 7;
  // Group 12 of person 12 gets 3 as its spouse: 12 and 3 name each other;
  // 3's own group record gets 12 in link 1. Group 12 itself is the caller's.
  const LinkUpdate u = group_links_changed(12, group(12, 0), group(12, 3), w);
  ASSERT_EQ(u.changed.persons.size(), 2u);
  EXPECT_EQ(u.changed.persons.at(12).spouse_1, 3);
  EXPECT_EQ(u.changed.persons.at(3).spouse_1, 12);
  ASSERT_EQ(u.changed.groups.size(), 1u);
  EXPECT_EQ(u.changed.groups.at(3).group_link(GroupRecord::kSpouseLink), 12);
  EXPECT_TRUE(u.messages.empty());
  // A spouse with three spouses already: a message, the owner still linked.
  const LinkUpdate full = group_links_changed(12, group(12, 0), group(12, 4), w);
  EXPECT_EQ(full.changed.persons.at(12).spouse_1, 4);
  EXPECT_EQ(full.messages,
            std::vector<std::string>{"***** PED record 4 has no free SPOUSE link: PED record 12 not added"});
  // Link 1 unchanged: nothing.
  EXPECT_TRUE(group_links_changed(1, group(1, 2), group(1, 2), world()).changed.persons.empty());
}

TEST(FamilyLinks, PersonName) {
  PedigreeRecord r;
  r.given_name = fit("Ann", 12);
  r.middle_name = std::string(10, '.');
  r.surname = fit("Weber.........", 14);
  EXPECT_EQ(person_name(r), "Ann Weber");
  r.given_name = std::string(12, ' ');
  r.surname = std::string(14, '\0');
  EXPECT_EQ(person_name(r), "");
  EXPECT_TRUE(has_no_name(r));
}

}  // namespace
}  // namespace gnx
