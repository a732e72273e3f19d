// A standard GEDCOM file given to CD's import: nothing is read from it, the
// message row names the program that reads it, the info file stays as it was.
#include <gtest/gtest.h>

#include "convert/convert_module.h"
#include "convert/gedcom_run.h"
#include "tests/scenario/convert/gedcom_fixture.h"

namespace gnx::convert::test {
namespace {

using gnx::test::Session;

TEST(GedcomStandardFile, ImportNamesTheFileAndLeavesTheDatabaseAsItWas) {
  struct Case {
    const char* file;
    bool standard;
  } cases[] = {
      {"0 HEAD\r\n1 SOUR X\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n0 TRLR\r\n", true},
      {"\xEF\xBB\xBF"
       "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Smith/\n0 TRLR\n",
       true},
      // Not beginning with the header line: read as any other file, silently.
      {"1 NAME John /Smith/\n0 @I1@ INDI\n", false},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    DbSettings s;
    write_empty_database(wf, s);
    wf.write("A/FAMILY.GDC", c.file);
    const std::string info_before = wf.read("FAMILY.DBI");
    Session session(wf.path(), "3{ENTER}A:{ENTER}{ENTER}{ENTER}S{ENTER}");
    std::string seen;
    session.console.set_on_present([&](const ScreenModel& sm) {
      for (int r = 1; r <= ScreenModel::kRows; ++r) seen += sm.row_text(r) + "\n";
    });
    session.run(run_convert);
    EXPECT_EQ(seen.find("This is a standard GEDCOM file: use SF, Special Functions") != std::string::npos, c.standard)
        << c.file;
    EXPECT_EQ(wf.read("FAMILY.PED"), "") << c.file;
    if (c.standard) {
      EXPECT_EQ(wf.read("FAMILY.DBI"), info_before) << c.file;
    }
  }
}

TEST(GedcomStandardFile, HeaderLine) {
  EXPECT_TRUE(is_standard_gedcom_head("0 HEAD"));
  EXPECT_TRUE(
      is_standard_gedcom_head("\xEF\xBB\xBF"
                              "0 HEAD \r"));
  EXPECT_FALSE(is_standard_gedcom_head("0HHData exported using KINSTEMWEAVERS 3.2 software"));
  EXPECT_FALSE(is_standard_gedcom_head("1 HEAD"));
  EXPECT_FALSE(is_standard_gedcom_head(""));
}

}  // namespace
}  // namespace gnx::convert::test
