// The pure logic of a setup run: the run parameters, the ancestor numbering,
// the placeholder records and the listing lines. Values in, values out; the
// dialogue and the file work are in setup_module.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/records.h"

namespace gnx::setup {

// The largest number of persons (or addresses) one run writes.
inline constexpr int kMaxSetupRecords = 137;

// The run parameters as start-up derives them.
struct RunParameters {
  int ds_person_records = 73;   // P
  int ds_group_records = 73;    // G
  int ds_address_records = 25;  // A
  int ds_child_records = 11;    // S: 11 or 1
  std::string ds_generations = "6";
  std::string ds_you_record = "12";
  std::string ds_spouse_record = "13";
};

// From program information lines 35, 36 and 37: a person or address count
// below 0 or above 137 becomes 73 or 25; a child count other than 1 is taken
// as 11 (the numbering needs an odd count of children ahead of the user, and
// only 1 and 11 give whole generations). With one child, 10 is taken off the
// three counts.
RunParameters derive_parameters(std::string_view line35, std::string_view line36, std::string_view line37);
// The file-option rule: options 2 and 4 write no address records, 3 and 4 no
// group records.
void apply_file_option(RunParameters& p, int file_option);

// "4" to "7" for 25, 41, 73 and 137 persons, "?" otherwise.
std::string generations_text(int persons);

// The empty date of the run: the date format's template ("MM-DD-YYYY",
// "DD/MM/YYYY", "DDMMMYYYY ", "YYYYMMDD  "; format 1's for a code outside 1
// to 4), 10 dots when `date_fill_style` is "D", 10 blanks when it is "B".
std::string date_template(std::string_view date_format, std::string_view date_fill_style);

// What the numbering gives for record K.
enum class PersonClass { child, user_male, user_female, ancestor };
struct PersonPlan {
  int record = 0;
  PersonClass person_class = PersonClass::child;
  std::string name_text;
  std::string sex;
  int16_t father = 0;
  int16_t mother = 0;
  int16_t spouse = 0;
  std::array<int16_t, 11> children{};  // group links 6 to 16
};

// Record K (1 to P) of a run with S children ahead of the user and P persons.
// `default_sex` is the sex code of the child records. A link that would point
// past the last person written (P) is written as 0: for the standard counts
// these are exactly the parents of the last generation.
PersonPlan plan_person(int k, int children, int persons, std::string_view default_sex);

// The name text split into given name, middle name and surname (first,
// second and last word of its first 18 characters); a two-word text gets
// 10 dots as its middle name. Each is fitted to its field.
struct NameParts {
  std::string given_name;   // 12
  std::string middle_name;  // 10
  std::string surname;      // 14
};
NameParts split_name(std::string_view name_text);

// What the records are filled with.
struct RecordFill {
  std::string date_template;    // 10 characters
  char fill_char = ' ';         // info line 41: blank for "B", else "."
  bool optional_dates = false;  // info line 35 "LDS" or "DAT"
  char print_flag = ' ';        // first character of info line 10
};

// The records of K as the run writes them. `groups` and `addresses` are G
// and A: K has a group record when K <= G and an address record when K <= A.
PedigreeRecord build_person(const PersonPlan& plan, const RecordFill& fill, int groups, int addresses);
GroupRecord build_group(const PersonPlan& plan, const RecordFill& fill, int addresses);
AddressRecord build_address(const PersonPlan& plan, const RecordFill& fill, int groups);

// The printed listing: the lines before the first record (an empty line, the
// title, an empty line, three heading lines) and the line of one record.
std::vector<std::string> listing_header(std::string_view db_name, std::string_view today);
std::string listing_line(const PedigreeRecord& person, int16_t first_child);

}  // namespace gnx::setup
