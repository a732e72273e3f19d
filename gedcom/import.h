// Reading a standard GEDCOM file into the records of a database: one
// pedigree record for every INDI in file order, a group record for each (file
// options 1 and 2), an address record for each person with an address (file
// options 1 and 3), and text records for what the fixed fields cannot hold.
// Values in, values out: the caller writes what it is handed.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbfiles/records.h"
#include "dbfiles/text_record.h"
#include "gedcom/document.h"

namespace gnx::gedcom {

// What the import needs to know of the database it appends to.
struct ImportSettings {
  std::string date_format = "1";      // "1" to "4"
  std::string date_fill_style = "L";  // info line 42
  char fill = '.';                    // info line 41's fill character
  std::string default_sex = "M";      // info line 11
  int file_option = 1;
  bool lds = false;             // the LDS option is on
  bool optional_dates = false;  // info line 35 "LDS" or "DAT"
  bool optional_fill = false;   // info line 36 "OTH"
  int person_count = 0;
  int group_count = 0;
  int address_count = 0;
  int text_count = 0;
  std::string today = "01-01-2000";  // "MM-DD-YYYY", for the text records' flags
};

// One person's new records.
struct ImportedPerson {
  PedigreeRecord person;
  std::optional<GroupRecord> group;
  std::optional<AddressRecord> address;
  std::vector<TextRecord> texts;  // numbered from settings.text_count + 1 on
};

struct ImportCounts {
  int persons = 0;
  int groups = 0;
  int addresses = 0;
  int texts = 0;
};

struct ImportResult {
  ImportCounts counts;
  int individuals = 0;  // INDI records in the file
  int left_out = 0;     // persons not written (the 32767 limit or Esc)
  bool stopped_at_limit = false;
  bool stopped_by_user = false;
  // One line for each change made to a value, with the GEDCOM line number.
  std::vector<std::string> changes;
};

// Why a file is refused before anything is written, or "" when it can be read.
std::string refusal(const Document& doc);

// Imports every INDI of `doc`. `write` receives each person's records as they
// are made; it returns false to stop (Esc), and may throw (a write error),
// which ends the import there. The persons already handed over count.
ImportResult import_gedcom(const Document& doc, const ImportSettings& settings,
                           const std::function<bool(const ImportedPerson&)>& write);

// Text lines as text records of eight 60-character lines, words wrapped.
std::vector<std::string> wrap_lines(const std::vector<std::string>& lines, std::size_t width = kTextLineWidth);

}  // namespace gnx::gedcom
