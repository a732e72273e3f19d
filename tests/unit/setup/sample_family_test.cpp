// The sample family of `gnxinit --sample` and the dump of the system's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dbfiles/file_dump.h"
#include "dbfiles/records.h"
#include "dbfiles/sample_family.h"
#include "dbfiles/text_record.h"
#include "tests/harness/harness.h"

namespace gnx {
namespace {

// Cuts a file image into consecutive records of R::kLength bytes. The loop asks for a whole record
// each time, so a shorter remainder at the end is dropped without an error; a test that cares
// about the tail checks the file length itself.
template <class R>
std::vector<R> records(const std::string& bytes) {
  std::vector<R> out;
  for (std::size_t at = 0; at + R::kLength <= bytes.size(); at += R::kLength)
    out.push_back(R::from_bytes(std::string_view(bytes).substr(at, R::kLength)));
  return out;
}

TEST(SampleFamily, LinksAreConsistent) {
  test::WorkFolder wf(true);
  const auto people = records<PedigreeRecord>(wf.read("FAMILY.PED"));
  const auto groups = records<GroupRecord>(wf.read("FAMILY.GRP"));
  const auto addresses = records<AddressRecord>(wf.read("FAMILY.ADR"));
  const auto info = wf.lines("FAMILY.DBI");
  ASSERT_EQ(info.size(), 60u);
  EXPECT_EQ(info[17], " " + std::to_string(people.size()));
  EXPECT_EQ(info[18], " " + std::to_string(groups.size()));
  EXPECT_EQ(info[19], " " + std::to_string(addresses.size()));
  EXPECT_EQ(info[15], test::kTestToday);
  EXPECT_GE(people.size(), 35u);
  EXPECT_EQ(wf.read("FAMILY.PED").size() % 218, 0u);
  const int np = static_cast<int>(people.size());
  // Record numbers start at 1 and 0 means no link. Callers test a link for 0 first, because
  // person(0) would index far outside the vector.
  auto person = [&](int n) -> const PedigreeRecord& { return people[static_cast<std::size_t>(n - 1)]; };

  for (int k = 1; k <= np; ++k) {
    SCOPED_TRACE(k);
    const PedigreeRecord& p = person(k);
    EXPECT_EQ(p.record_id, 'P');
    EXPECT_EQ(p.record_number, k);
    EXPECT_EQ(p.filler, "filler");
    for (int16_t link : {p.father, p.mother, p.spouse_1, p.group_record}) EXPECT_TRUE(link >= 0 && link <= np);
    if (p.father) {
      EXPECT_EQ(person(p.father).sex, "M");
    }
    if (p.mother) {
      EXPECT_EQ(person(p.mother).sex, "F");
    }
    if (p.spouse_1) {
      // Marriage links must be mutual: if record 5 names 6 as spouse, record 6 must name 5.
      EXPECT_EQ(person(p.spouse_1).spouse_1, k);
    }
    // The birth date is a format 1 date.
    EXPECT_EQ(p.birth_date.substr(2, 1) + p.birth_date.substr(5, 1), "--");
    // A group_record of 0 passes the range check above, but here it becomes a huge index and at()
    // throws, so a person without a group still fails the test.
    const GroupRecord& g = groups.at(static_cast<std::size_t>(p.group_record - 1));
    // The group must name this person as its owner, so two persons cannot share one group record.
    EXPECT_EQ(g.group_link(GroupRecord::kOwnerLink), k);
    EXPECT_EQ(g.group_link(GroupRecord::kSpouseLink), p.spouse_1);
    for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot) {
      const int c = g.child(slot);
      // An empty slot is passed over rather than ending the loop, so children behind a gap are
      // checked too.
      if (c == 0) continue;
      // This must stop the test, since person(c) below would read past the vector.
      ASSERT_LE(c, np);
      EXPECT_TRUE(person(c).father == k || person(c).mother == k) << "child " << c;
    }
    if (p.address_record) {
      const AddressRecord& a = addresses.at(static_cast<std::size_t>(p.address_record - 1));
      // The address points back at its person, so two persons linking to the same address would
      // fail here for one of them.
      EXPECT_EQ(a.person_record, k);
      EXPECT_EQ(a.filler, "fille");
    }
  }
  // Four generations: the longest chain of parents holds four persons.
  std::function<int(int)> depth = [&](int k) -> int {
    // Ends the recursion at a missing parent. A person with no parents has depth 1, their child 2,
    // and a person with one known parent takes the depth of that side.
    if (k == 0) return 0;
    return 1 + std::max(depth(person(k).father), depth(person(k).mother));
  };
  int deepest = 0;
  for (int k = 1; k <= np; ++k) deepest = std::max(deepest, depth(k));
  EXPECT_EQ(deepest, 4);
  // A few addresses are left out of the label runs.
  const auto excluded = std::count_if(addresses.begin(), addresses.end(), [](auto& a) { return a.print_flag == "N"; });
  EXPECT_GE(excluded, 2);
  // With 10 addresses, for example, 2 to 4 may be excluded; 5 would be too many.
  EXPECT_LT(excluded, static_cast<long>(addresses.size()) / 2);
}

TEST(SampleFamily, HistoryReadsThroughTheFollowingLink) {
  test::WorkFolder wf(true);
  const auto texts = records<TextRecord>(wf.read("FAMILY.TXT"));
  ASSERT_GE(texts.size(), 4u);
  std::vector<int> order;
  std::set<int> paragraphs;
  int skips = 0;
  bool jumped = false;
  // The walk starts at record 1 and ends when the next number falls outside the file. The limit of
  // 20 reads stops it if the links form a circle.
  for (int n = 1; n >= 1 && n <= static_cast<int>(texts.size()) && order.size() < 20;) {
    const TextRecord& t = texts[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(t.record_id, 'T');
    EXPECT_TRUE(t.is_active());
    order.push_back(n);
    paragraphs.insert(t.paragraph_number);
    for (int k = 1; k <= kTextLineCount; ++k) skips += is_skip_line(t.line(k)) ? 1 : 0;
    const int next = next_text_record(n, t.following_record);
    // Notes that a positive link led somewhere other than the next record. Without such a jump, a
    // reader that ignored the link and read straight on would pass as well.
    if (t.following_record > 0 && next != n + 1) jumped = true;
    n = next;
  }
  EXPECT_EQ(order.size(), texts.size());  // every record read once
  // The count alone is not enough: reading 1, 2, 2, 4 gives four entries but only three different
  // records.
  EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), texts.size());
  EXPECT_TRUE(jumped);
  EXPECT_EQ(paragraphs.size(), 2u);
  EXPECT_EQ(skips, 1);
}

TEST(SampleFamily, NeverOverwritesADatabase) {
  test::WorkFolder wf;
  // One existing file is enough to hold back the whole family: FAMILY.GRP must not appear either.
  wf.write("FAMILY.PED", "mine");
  const std::string info = wf.read("FAMILY.DBI");
  write_sample_family(wf.path(), test::kTestToday, "10:00:00");
  EXPECT_EQ(wf.read("FAMILY.PED"), "mine");
  EXPECT_EQ(wf.read("FAMILY.DBI"), info);
  EXPECT_FALSE(wf.exists("FAMILY.GRP"));
}

TEST(FileDump, ShowsEveryKindFieldByField) {
  PedigreeRecord p;
  p.record_id = 'P';
  p.set(&PedigreeRecord::surname, "O\"Neil");
  // 300 does not fit in one byte, so both bytes of the link have to be read; -1 would show as
  // 65535 if the field were taken as unsigned.
  p.father = 300;
  p.mother = -1;
  GroupRecord g;
  g.record_id = 'G';
  g.set_group_link(6, 7);
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> want;
  };
  // The .PED row holds 218 + 10 = 228 bytes, one whole record and a partial one. The .ARR row is
  // three two-byte numbers, low byte first: 5, 0, 9. A load stops at the 0 and so takes 1 entry.
  // Its explicit length of 6 keeps the zero bytes, at which a plain C string would end.
  const Row rows[] = {
      {"X.PED",
       p.to_bytes() + std::string(10, 'x'),
       {"X.PED: pedigree file, 228 bytes", "1 records of 218 bytes and a partial record of 10 bytes",
        "  surname           30   14  \"O\\x22Neil        \"", "  father            172  2   300",
        "  mother            174  2   -1", "record 2 (partial: 10 bytes, the rest shown as 0)"}},
      {"x.grp",
       g.to_bytes() + std::string(281, '\0'),
       {"1:0 2:0 3:0 4:0 5:0 6:7 7:0", "record 2 (empty: first byte 0)"}},
      {"L.ARR",
       std::string("\x05\x00\x00\x00\x09\x00", 6),
       {"3 entries in the file; a load takes 1", "entry 2: 0  (a load ends here)", "entry 3: 9"}},
      {"FAMILY.DBI", "1\r\nN\r\n\r\n 25\r\n", {"4 lines", "line    4: \" 25\"", "line    3: \"\""}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string out = dump_bytes(r.name, r.bytes, dump_kind_for(r.name));
    // Each wanted text is searched for on its own, so the order in a row does not matter and other
    // output around it is allowed.
    for (const std::string& w : r.want) EXPECT_NE(out.find(w), std::string::npos) << w << "\n" << out;
  }
  EXPECT_EQ(dump_kind_for("notes.txt"), DumpKind::text);
  EXPECT_EQ(dump_kind_for("PROGINFO.GNX"), DumpKind::lines);
  // The last argument limits the dump to record 2 of the two identical records.
  const std::string one = dump_bytes("X.PED", p.to_bytes() + p.to_bytes(), DumpKind::pedigree, 2);
  EXPECT_EQ(one.find("record 1\n"), std::string::npos);
  EXPECT_NE(one.find("record 2\n"), std::string::npos);
}

}  // namespace
}  // namespace gnx
