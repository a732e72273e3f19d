// The database check: reads every record of a database and lists, one line a
// problem, the links and values that break the rules the programs keep:
//
//   - links to records that are missing, or past the counts;
//   - a father whose sex is not "M", a mother whose sex is not "F" (the
//     database's default sex code is accepted for both);
//   - a child that its parent's group record (the one that takes it by the
//     family-link rule, dbfiles/family_links.h) does not list, and a listed
//     child whose father and mother links name someone else;
//   - spouse links that are not mutual;
//   - a group record whose owner link differs from the person pointing to it,
//     an address record whose person link differs from the person pointing
//     to it;
//   - records holding data past the counts, empty records within them,
//     counts past the records a file holds, count lines that are no count,
//     an incomplete record at the end of a file;
//   - dates not valid in the database's date format;
//   - text records whose person link (`pedigree_ref`) points to no person.
//
// The check and the repair work on values (CheckedDatabase); reading the
// files and writing the repaired records back are separate functions, so
// Special Functions' screen and the gnxcheck command give the same lines.
#pragma once
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/info_file.h"
#include "dbfiles/records.h"
#include "framework/runtime/runtime.h"

namespace gnx {

enum class RecordKind { kInfo, kPedigree, kGroup, kAddress, kText };

// One problem: the kind and number of the record it is found in (for the
// info file, the line number) and the line shown to the user, which begins
// with them: "Pedigree 12: father link 40 is past the count 38."
struct CheckFinding {
  RecordKind kind = RecordKind::kPedigree;
  int record = 0;
  std::string text;
  bool operator==(const CheckFinding&) const = default;
};

// What the check needs of an address record (the labels' text is not looked
// at; a repair writes only the links back).
struct AddressLinks {
  char record_id = '\0';
  int16_t person_record = 0;
  int16_t group_record = 0;
  bool is_empty() const { return record_id == '\0'; }
};

// A database as the check reads it.
struct CheckedDatabase {
  std::string name;                   // "FAMILY": the data files are named after it
  std::string date_format;            // "1" to "4"; any other code: dates are not checked
  std::string default_sex = " ";      // info line 11's first character (a blank when empty)
  bool optional_group_dates = false;  // info line 35 "LDS" or "DAT"
  bool group_file = false, address_file = false, text_file = false;
  // The count lines 18 to 20 as read (their text, value and whether it is a
  // count: a line that is no number is none), and the counts the links are
  // held to: the lines' counts, or the records the file holds when a line is
  // not a count.
  std::string count_texts[3];
  CountValue count_lines[3];
  RecordCounts counts;
  // Every whole record the files hold, record n at [n - 1] (at most 32767).
  // A record of nothing but zero bytes, blanks and dots (a file padded with
  // fill) is held as an empty record.
  std::vector<PedigreeRecord> persons;
  std::vector<GroupRecord> groups;
  std::vector<AddressLinks> addresses;
  // The person link of each text record, up to the first empty record.
  std::vector<int16_t> text_person_links;
  // An incomplete record at the end of a file (a file cut short): its record
  // number and the bytes it has. Record 0: the file ends on a whole record.
  struct Tail {
    int record = 0;
    long bytes = 0;
  };
  Tail tails[4];  // of the pedigree, group, address and text file
};

// The settings of the program information file that the database's info file
// may override: the date format (line 13) and the file option (line 60).
struct ProgramDefaults {
  std::string date_format = "1";
  std::string file_option = "1";
};

// A check that cannot be made (a file missing or unreadable): one line.
struct CheckError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the database whose info file is `info_name` (a DOS name with drive
// and path, "B:\FAMILY\FAMILY.DBI") and its data and text files, on the file
// numbers 1 to 4 (closed again afterwards). Throws CheckError naming the file
// when one the database uses is missing or cannot be read.
CheckedDatabase read_for_check(Runtime& rt, std::string_view info_name, const ProgramDefaults& defaults);

// Every problem of the database, in the order: info file, pedigree, group,
// address and text records, each by record number.
std::vector<CheckFinding> check_database(const CheckedDatabase& db);

// Whether `date` (10 characters) is a date of the format `code`: each part a
// number in range (day 1 to 31 and within its month when month and year are
// known, month 1 to 12 or its three letters, year 4 digits) or a placeholder
// of any fill style, with the format's separators (formats 1 and 2 also take
// blanks, as the GEDCOM import writes them with the blank fill style) and
// trailing blanks. A blank field is an empty date and valid.
bool date_valid_in_format(std::string_view date, std::string_view code);

// What a repair did: the records changed (already changed in the
// CheckedDatabase) and one line for each change.
struct RepairResult {
  std::set<int> persons, groups, addresses, texts;
  std::vector<std::string> done;
  bool empty() const { return done.empty(); }
};

// The three repairs, and nothing else:
//   - the other side of a spouse link is added when the person named has a
//     free (0) spouse link;
//   - a child listed in no group record is added to its parent's group
//     record when that record's link 1 is the other parent (or both are 0)
//     and a child link is free;
//   - a link past the count to no record with data becomes 0: the links of
//     pedigree and group records, the person and group links of address
//     records, the person links of text records; a child link taken out
//     lets the later children move up.
// A link past the count to a record the file does hold with data is left:
// the count may be what is wrong, and the link stays listed for the user to
// judge.
RepairResult repair_database(CheckedDatabase& db);

// Writes the records a repair changed back in place (file numbers 1 to 4,
// closed again; of an address or text record only the links change). The
// caller holds the database's write lock. Throws CheckError naming the file
// when a write fails.
void write_repairs(Runtime& rt, std::string_view info_name, const CheckedDatabase& db, const RepairResult& r);

// The report: the heading ("Database check of FAMILY, 12-23-2026"), an empty
// line, the findings, an empty line and the count ("No problems found.",
// "1 problem found.", "12 problems found.").
std::vector<std::string> check_report(std::string_view db_name, std::string_view today,
                                      const std::vector<CheckFinding>& findings);
// The repair's part, after the report: an empty line, "Repaired:" and a line
// for each change, an empty line, and what is left ("Left as found:" with its
// findings, or "No problems left.").
std::vector<std::string> repair_report(const RepairResult& r, const std::vector<CheckFinding>& left);

}  // namespace gnx
