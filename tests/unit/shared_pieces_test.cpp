// The pieces several programs share: the vector's two edits, the drive and
// path check, and the blank and new records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfiles/blank_records.h"
#include "framework/drive_path.h"
#include "framework/vector_dialog.h"

namespace gnx {
namespace {

using namespace std::string_literals;

// Removal takes out just the first match: with 30 at both ends of the search, {30, 12, 30, 7}
// becomes {12, 30, 7} and the second 30 stays. A value that isn't found returns false and must
// leave the vector as it was.
TEST(VectorEdits, RemoveFirstEqualAndSortKeepingDuplicates) {
  std::vector<int16_t> v{30, 12, 30, 7};
  EXPECT_TRUE(vector_remove_first(v, 30));
  EXPECT_EQ(v, (std::vector<int16_t>{12, 30, 7}));
  // Not there, or outside the 16-bit range (30 + 65536 must not match 30).
  for (int n : {99, 30 + 65536, -32769}) {
    EXPECT_FALSE(vector_remove_first(v, n)) << n;
    EXPECT_EQ(v, (std::vector<int16_t>{12, 30, 7})) << n;
  }
  // The sort is by signed value, so -1 comes before 1 and 32767 comes last. Both 30s survive, and
  // an empty vector stays empty.
  for (auto [in, out] : {std::pair{std::vector<int16_t>{30, 12, 30, 7}, std::vector<int16_t>{7, 12, 30, 30}},
                         std::pair{std::vector<int16_t>{5, -1, 32767, 1}, std::vector<int16_t>{-1, 1, 5, 32767}},
                         std::pair{std::vector<int16_t>{}, std::vector<int16_t>{}}}) {
    vector_sort(in);
    EXPECT_EQ(in, out);
  }
}

// A leading X is accepted before the rest is looked at, so even "XB:\..\" passes, with drive and
// path left empty. Each refused entry also leaves both empty, including "B:\\" where the drive
// letter itself was good.
TEST(DrivePathCheck, SplitsDriveAndPathAndUsesTheProgramsFolderWording) {
  struct Case {
    const char* typed;
    DrivePathCheck::Verdict verdict;
    const char* drive;
    const char* path;
    const char* message;
  } cases[] = {
      {"X", DrivePathCheck::kAccepted, "", "", ""},
      {"XB:\\..\\", DrivePathCheck::kAccepted, "", "", ""},
      {"B:", DrivePathCheck::kAccepted, "B:", "", ""},
      {"G:\\FAMILY\\OLD\\", DrivePathCheck::kAccepted, "G:", "\\FAMILY\\OLD\\", ""},
      {"", DrivePathCheck::kBeep, "", "", ""},
      {"H:\\", DrivePathCheck::kBeep, "", "", ""},
      {"B", DrivePathCheck::kMessage, "", "", "Do not forget the `:' after the drive letter "},
      {"B:\\A\\..\\", DrivePathCheck::kMessage, "", "", "FOLDER?"},
      {"B:\\\\", DrivePathCheck::kMessage, "", "", "FOLDER?"},
  };
  for (const Case& c : cases) {
    // The second argument is the caller's wording for a bad path and must come back unchanged in
    // the message. The missing colon has its own fixed text, and a beep carries no message.
    const DrivePathCheck d = check_drive_path(c.typed, "FOLDER?");
    EXPECT_EQ(d.verdict, c.verdict) << c.typed;
    EXPECT_EQ(d.drive, c.drive) << c.typed;
    EXPECT_EQ(d.path, c.path) << c.typed;
    EXPECT_EQ(d.message, c.message) << c.typed;
  }
}

// Every byte of a blank record is the fill character, or 0 where the record
// holds its id and numbers.
template <class R>
void expect_blank(const R& r, char fill) {
  const std::string bytes = r.to_bytes();
  // Going through the layout lets one check serve each record type, but it looks only at bytes
  // that some field covers.
  for (const FieldInfo& f : R::layout())
    for (std::size_t i = f.offset; i < f.offset + f.width; ++i)
      EXPECT_EQ(bytes[i], f.kind == FieldKind::text ? fill : '\0') << f.name << " byte " << i;
}

TEST(BlankRecords, EveryTextFieldIsTheFillCharacter) {
  for (char fill : {' ', '.'}) {
    expect_blank(blank_person(fill), fill);
    expect_blank(blank_group(fill), fill);
    expect_blank(blank_address(fill), fill);
    // The person record must count as empty even when its text is all dots, because its id byte
    // stays 0.
    EXPECT_TRUE(blank_person(fill).is_empty());
  }
}

TEST(NewRecords, IdsFlagsDatesFillersAndTheAddressMarks) {
  NewRecordStyle style;
  style.fill = '.';
  style.empty_date = "MM-DD-YYYY";
  style.edit_flags = "I...";
  const std::string d = "MM-DD-YYYY";

  const std::string p = new_person(style).to_bytes();
  // The s suffix keeps the zero bytes inside the literal; a plain C string would end at the first
  // one. The slices from here on meet without a gap: 0, 8, 44, 74, 172, 180, ending at 218.
  EXPECT_EQ(p.substr(0, 8), "PI...\0\0."s);
  EXPECT_EQ(p.substr(8, 36), std::string(36, '.'));  // the names
  EXPECT_EQ(p.substr(44, 30), d + d + d);
  EXPECT_EQ(p.substr(74, 98), std::string(98, '.'));  // places and log id
  EXPECT_EQ(p.substr(172, 8), std::string(8, '\0'));
  EXPECT_EQ(p.substr(180, 38), d + d + std::string(12, '\0') + "filler");

  for (bool optional_dates : {false, true}) {
    style.optional_dates = optional_dates;
    const GroupRecord g = new_group(style);
    EXPECT_EQ(g.to_bytes().substr(0, 27), "GI...\0\0"s + d + d);
    EXPECT_EQ(g.date_ud, d);
    EXPECT_EQ(g.place_up_3, std::string(14, '.'));
    // These fields hold the date pattern only when optional_dates is set; otherwise they get ten
    // fill characters, while date_ud above has the pattern either way.
    for (auto f : kGroupOptionalDateFields) EXPECT_EQ(g.*f, optional_dates ? d : std::string(10, '.'));
    EXPECT_EQ(g.text_st, std::string(10, '.'));
    for (int k = 1; k <= GroupRecord::kLinkCount; ++k) EXPECT_EQ(g.group_link(k), 0);
  }

  style.fill = ' ';
  const AddressRecord a = new_address(style);
  EXPECT_EQ(a.record_id, 'A');
  EXPECT_EQ(a.address_line_1, std::string(30, ' '));
  EXPECT_EQ(a.address_line_3, std::string(14, ' ') + " State" + std::string(10, ' '));
  EXPECT_EQ(a.address_line_4, std::string(14, ' ') + " Zip" + std::string(12, ' '));
  EXPECT_EQ(a.phone, std::string(14, ' '));
  EXPECT_EQ(a.print_flag, " ");
  EXPECT_EQ(a.filler, "fille");
  EXPECT_EQ(a.person_record, 0);
}

}  // namespace
}  // namespace gnx
