// The dates of a copy between databases of different date formats: every
// date arrives in the target's format and empty-date style.
#include <gtest/gtest.h>

#include "convert/copy_logic.h"
#include "tests/scenario/convert/copy_fixture.h"

namespace gnx::convert::copytest {
namespace {

void set_info_line(const WorkFolder& wf, const std::string& info, int line, const std::string& text) {
  auto l = wf.lines(info);
  l[static_cast<std::size_t>(line - 1)] = text;
  wf.write_lines(info, l);
}

TEST(CopyDates, LinkedAndGroupCopiesWriteTheTargetsFormatAndEmptyDate) {
  WorkFolder wf;
  Db db;
  PedigreeRecord p = person(1, 1, 0);
  p.set(&PedigreeRecord::birth_date, "03-17-1890");
  p.set(&PedigreeRecord::date_md, "  -  -    ");  // empty, blank style
  p.set(&PedigreeRecord::death_date, "..-..-1950");
  db.persons = {p};
  GroupRecord g = group(1);
  g.set(&GroupRecord::date_cd, "12-25-1900");
  g.set(&GroupRecord::date_ud, "          ");
  g.set(&GroupRecord::date_pd, "BIC       ");
  g.set(&GroupRecord::date_ed, "01-02-1930");
  GroupRecord text = group(2, 'P');
  text.set(&GroupRecord::date_ld, "07-08-1970");
  db.groups = {g, text};
  write_db(wf, "", "FAMILY", db);
  set_info_line(wf, "FAMILY.DBI", 35, "LDS");  // the optional group fields hold dates
  write_db(wf, "B", "TGT", numbered_db(0, 0, 0));
  set_info_line(wf, "B/TGT.DBI", 1, "2");
  set_info_line(wf, "B/TGT.DBI", 42, "D");

  // A linked copy of person 1, then a group copy of groups 1 and 2.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}1{ENTER}"
                    "S{ENTER}"
                    "2"
                    "1{ENTER}2{ENTER}{ESC}4{ENTER}"
                    "S{ENTER}");
  run.go();
  const auto persons = records_of(wf, "B/TGT.PED", kPedigreeRecordLength);
  const auto groups = records_of(wf, "B/TGT.GRP", kGroupRecordLength);
  ASSERT_EQ(persons.size(), 1u);
  ASSERT_EQ(groups.size(), 3u);
  const PedigreeRecord q = PedigreeRecord::from_bytes(persons[0]);
  EXPECT_EQ(q.birth_date, "17/03/1890");
  EXPECT_EQ(q.date_md, "..........");
  EXPECT_EQ(q.death_date, "../../1950");
  EXPECT_EQ(q.extra_date_1, "04/03/1950");
  EXPECT_EQ(q.extra_date_2, "06/05/1960");
  for (std::size_t k : {0u, 1u}) {  // the linked copy's group and the group copy of group 1
    const GroupRecord h = GroupRecord::from_bytes(groups[k]);
    EXPECT_EQ(h.date_ld, "08/07/1970") << k;
    EXPECT_EQ(h.date_cd, "25/12/1900") << k;
    EXPECT_EQ(h.date_ud, "..........") << k;
    EXPECT_EQ(h.date_pd, "BIC       ") << k;  // a word, not a date
    EXPECT_EQ(h.date_ed, "02/01/1930") << k;
  }
  // A text group holds no dates: its bytes stay.
  GroupRecord want = text;
  want.record_number = 3;
  EXPECT_EQ(groups[2], want.to_bytes());
}

TEST(CopyDates, OptionalGroupFieldsStayTextUnlessTheSourceSaysTheyAreDates) {
  GroupRecord g = group(1);
  g.set(&GroupRecord::date_ed, "01-02-1930");
  CopyDates d{"1", "3", "L", false};
  GroupRecord out = GroupRecord::from_bytes(copied_group(g.to_bytes(), 2, CopyNumbers{0, 5, 0}, d));
  EXPECT_EQ(out.date_ed, "01-02-1930");
  EXPECT_EQ(out.date_ld, "08JUL1970 ");
  d.optional_dates = true;
  out = GroupRecord::from_bytes(copied_group(g.to_bytes(), 2, CopyNumbers{0, 5, 0}, d));
  EXPECT_EQ(out.date_ed, "02JAN1930 ");
}

}  // namespace
}  // namespace gnx::convert::copytest
