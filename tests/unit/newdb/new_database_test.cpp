// The rules of a new database: its name, the drive and path, its info file.
#include <gtest/gtest.h>

#include "newdb/new_database.h"

namespace gnx::newdb {
namespace {

// A name needs one to eight characters: ABCDEFGH passes and the nine letters of ABCDEFGHI fail.
// Dot, blank, star, backslash and colon are refused, while the hyphen of SMITH-2 is allowed.
TEST(NewDatabase, Names) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"SMITH", true}, {"A", true},          {"ABCDEFGH", true}, {"SMITH-2", true},
               {"", false},     {"ABCDEFGHI", false}, {"A.B", false},     {"A B", false},
               {"A*", false},   {"..", false},        {"A\\B", false},    {"A:", false}};
  for (const auto& c : cases) EXPECT_EQ(valid_database_name(c.name), c.ok) << c.name;
}

TEST(NewDatabase, DriveAndPath) {
  struct Case {
    const char* typed;
    bool ok;
    const char* drive;
    const char* path;
    const char* message;  // "" for none
  } cases[] = {
      {"X", true, "", "", ""},
      {"XYZ", true, "", "", ""},
      {"B:", true, "B:", "", ""},
      {"B:\\", true, "B:", "\\", ""},
      {"B:\\FAMILY\\OLD\\", true, "B:", "\\FAMILY\\OLD\\", ""},
      {"B", false, "", "", "Do not forget the `:' after the drive letter "},
      {"B;", false, "", "", "The second character must be a colon `:' "},
      {"B:FAMILY\\", false, "", "", "The third character must be a backslash `\\' "},
      {"B:\\FAMILY", false, "", "", "The last character must be a backslash `\\' "},
      // Nothing may lead out of the drive's folder.
      {"B:\\..\\", false, "", "", "Each folder name must be a DOS name (no blanks, no . or ..) "},
      {"B:\\A\\..\\..\\", false, "", "", "Each folder name must be a DOS name (no blanks, no . or ..) "},
      {"B:\\\\", false, "", "", "Each folder name must be a DOS name (no blanks, no . or ..) "},
      {"H:\\", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    const DrivePath d = check_drive_path(c.typed);
    EXPECT_EQ(d.ok, c.ok) << c.typed;
    EXPECT_EQ(d.drive, c.drive) << c.typed;
    EXPECT_EQ(d.path, c.path) << c.typed;
    EXPECT_EQ(d.message, c.message) << c.typed;
    if (!c.ok) {
      EXPECT_EQ(d.beep_only, std::string(c.message).empty()) << c.typed;
    }
  }
}

TEST(NewDatabase, InfoLinesHoldTheSettings) {
  NewDatabase db{"SMITH", "B:", "\\", 3, "4", "D", true};
  const auto l = new_info_lines(db, "12-23-2026", "10:00:00");
  // The reads below go up to index 41, so a wrong size has to end the test here.
  ASSERT_EQ(l.size(), 60u);
  EXPECT_EQ(l[0], "4");
  EXPECT_EQ(l[1], "Y");
  EXPECT_EQ(l[6], "LDS");
  EXPECT_EQ(l[7], "Y");
  // Indexes count from zero: the 3 of the settings is the twelfth line.
  EXPECT_EQ(l[11], "3");
  EXPECT_EQ(l[12], "Y");
  EXPECT_EQ(l[15], "12-23-2026");
  EXPECT_EQ(l[16], "10:00:00");
  EXPECT_EQ(l[17], " 0");
  EXPECT_EQ(l[18], " 0");
  EXPECT_EQ(l[19], " 0");
  EXPECT_EQ(l[41], "D");
  // Drive, path and name are joined as they stand, then .DBI is added.
  EXPECT_EQ(db.info_file(), "B:\\SMITH.DBI");
}

}  // namespace
}  // namespace gnx::newdb
