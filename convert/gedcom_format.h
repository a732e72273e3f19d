// The GEDCOM exchange file: its lines, value encodings and check sums (the
// writer side), and the reader that turns the lines of any file back into one
// person's pedigree, group and address records at a time.
//
// Everything here works on values only; the jobs in gedcom_jobs.cpp move the
// lines between these functions and the files.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/records.h"

namespace gnx::convert {

// ---------------------------------------------------------------- the file
// The fixed texts of the file.
inline constexpr std::string_view kGedcomTitle = "Data exported using KINSTEMWEAVERS 3.2 software";
inline constexpr std::string_view kGedcomChecksumNote =
    "Check Sum = Total Chars (not incl. ASCII 13's) preceding `CK' line";
inline constexpr std::string_view kGedcomCustomLine = "0ZZGNX.2-UNIQUE";
inline constexpr std::string_view kGedcomCountText = " <---Number of GEDCOM Records Preceding `ND' line";
// Every line of the file ends with a carriage return alone.
inline constexpr char kGedcomLineEnd = '\r';

// The eight lines of the sender's form, in form order: name, address lines 1
// to 3, phone, message lines 1 to 3.
using SenderForm = std::array<std::string, 8>;
inline constexpr std::size_t kSenderWidth = 40;

// What the export takes from the current database's settings.
struct ExportSettings {
  std::string date_format = "1";   // "1" to "4"
  int file_option = 4;             // 1 to 4
  bool lds = false;                // lds_option "LDS": the LDS lines are written
  bool optional_dates = false;     // info line 35 "LDS" or "DAT": date_pd/ed/sd hold dates
  bool log_id_identifier = false;  // info line 35 "LOGID"

  bool has_group() const { return file_option == 1 || file_option == 2; }
  bool has_address() const { return file_option == 1 || file_option == 3; }
};

// Characters outside 32 to 126 become "?".
std::string clean_text(std::string_view text);

// The 8-character date value (year, month, day) of a 10-character database
// date in `date_format`. Parts whose numeric value is 0 are written as zeros;
// a format other than "1" to "4" has no positions and gives "00000000".
std::string to_gedcom_date(std::string_view date, std::string_view date_format);
// given + " " + middle + "/" + surname + "/", trailing blanks cut (keeping the
// first character), inner blanks as "_", then clean_text.
std::string to_gedcom_name(std::string_view given, std::string_view middle, std::string_view surname);
// city + "," + county + "," + state, trailing blanks cut (keeping the first
// character), then clean_text.
std::string to_gedcom_place(std::string_view city, std::string_view county, std::string_view state);

// The 11 header lines, the last one the header's 1CK line.
std::vector<std::string> header_lines(const SenderForm& form);

// The identifier of a person's individual and family records.
std::string person_identifier(const PedigreeRecord& person, const ExportSettings& settings);

// One person's individual, custom and family records, every record ending
// with its 1CK line. `group` and `address` are the person's records; a person
// without one gets blank_group(' ') / blank_address(' ') (blank_records.h).
std::vector<std::string> person_lines(const PedigreeRecord& person, const GroupRecord& group,
                                      const AddressRecord& address, const ExportSettings& settings);
// The same lines, each followed by kGedcomLineEnd, appended to `text`, as
// the export writes them; returns the number of lines.
long append_person_lines(std::string& text, const PedigreeRecord& person, const GroupRecord& group,
                         const AddressRecord& address, const ExportSettings& settings);

// The last line of the file: "0ND" + the number of lines before it + text.
std::string count_line(long lines_before);

// ---------------------------------------------------------------- tags
// The tags of this system's dialect and the fields they carry: one table that
// the writer (person_lines) and the reader (GedcomReader) both read. The
// named entries are the writer's; the reader looks a tag up in the arrays.

// A date of a person (BD, MD, DD) or of a group (LD, CD, UD).
struct GedcomDateTag {
  std::string_view tag;
  std::string PedigreeRecord::*person = nullptr;
  std::string GroupRecord::*group = nullptr;
};
inline constexpr GedcomDateTag kBirthDateTag{"BD", &PedigreeRecord::birth_date};
inline constexpr GedcomDateTag kMarriageDateTag{"MD", &PedigreeRecord::date_md};
inline constexpr GedcomDateTag kDeathDateTag{"DD", &PedigreeRecord::death_date};
inline constexpr GedcomDateTag kLdDateTag{"LD", nullptr, &GroupRecord::date_ld};  // written and read with LDS only
inline constexpr GedcomDateTag kCdDateTag{"CD", nullptr, &GroupRecord::date_cd};
inline constexpr GedcomDateTag kUdDateTag{"UD", nullptr, &GroupRecord::date_ud};
inline constexpr std::array<GedcomDateTag, 6> kGedcomDateTags = {kBirthDateTag, kMarriageDateTag, kDeathDateTag,
                                                                 kLdDateTag,    kCdDateTag,       kUdDateTag};

// A place: city, county and state of a person (BP, DP) or a group (CP, MP, UP).
struct GedcomPlaceTag {
  std::string_view tag;
  std::array<std::string PedigreeRecord::*, 3> person{};
  std::array<std::string GroupRecord::*, 3> group{};
};
inline constexpr GedcomPlaceTag kBirthPlaceTag{
    "BP", {&PedigreeRecord::birth_place_1, &PedigreeRecord::birth_place_2, &PedigreeRecord::birth_place_3}};
inline constexpr GedcomPlaceTag kDeathPlaceTag{
    "DP", {&PedigreeRecord::death_place_1, &PedigreeRecord::death_place_2, &PedigreeRecord::death_place_3}};
inline constexpr GedcomPlaceTag kCpPlaceTag{
    "CP", {}, {&GroupRecord::place_cp_1, &GroupRecord::place_cp_2, &GroupRecord::place_cp_3}};
inline constexpr GedcomPlaceTag kMarriagePlaceTag{
    "MP", {}, {&GroupRecord::place_mp_1, &GroupRecord::place_mp_2, &GroupRecord::place_mp_3}};
inline constexpr GedcomPlaceTag kUpPlaceTag{
    "UP", {}, {&GroupRecord::place_up_1, &GroupRecord::place_up_2, &GroupRecord::place_up_3}};
inline constexpr std::array<GedcomPlaceTag, 5> kGedcomPlaceTags = {kBirthPlaceTag, kDeathPlaceTag, kCpPlaceTag,
                                                                   kMarriagePlaceTag, kUpPlaceTag};

// The three optional (LDS) group fields, each a date and a text: in the
// individual record as date_tag and text_tag (LDS only), in the custom
// record as custom_date_tag (a date or the stored text, by the database's
// setting) and custom_text_tag.
struct GedcomOptionalTags {
  std::string_view date_tag, text_tag;
  std::string_view custom_date_tag, custom_text_tag;
  std::string GroupRecord::*date;
  std::string GroupRecord::*text;
};
inline constexpr std::array<GedcomOptionalTags, 3> kGedcomOptionalTags = {{
    {"PD", "PT", "ZB", "ZC", &GroupRecord::date_pd, &GroupRecord::text_pt},
    {"ED", "ET", "ZD", "ZE", &GroupRecord::date_ed, &GroupRecord::text_et},
    {"SD", "ST", "ZF", "ZG", &GroupRecord::date_sd, &GroupRecord::text_st},
}};

// The custom record's address fields, in the order they are written.
struct GedcomAddressTag {
  std::string_view tag;
  std::string AddressRecord::*field;
};
inline constexpr std::array<GedcomAddressTag, 12> kGedcomAddressTags = {{
    {"ZH", &AddressRecord::address_extra_1},
    {"ZI", &AddressRecord::address_extra_2},
    {"ZJ", &AddressRecord::address_extra_3},
    {"ZK", &AddressRecord::address_extra_4},
    {"ZL", &AddressRecord::address_extra_5},
    {"ZM", &AddressRecord::address_extra_6},
    {"ZN", &AddressRecord::address_line_1},
    {"ZO", &AddressRecord::address_line_2},
    {"ZP", &AddressRecord::address_line_3},
    {"ZQ", &AddressRecord::address_line_4},
    {"ZR", &AddressRecord::phone},
    {"ZS", &AddressRecord::print_flag},
}};

// The custom record's other tags.
inline constexpr std::string_view kGedcomRecordNumberTag = "ZX";
inline constexpr std::string_view kGedcomLogIdTag = "ZA";

// ---------------------------------------------------------------- reading
// The lines of a text: each ends at a carriage return (a line feed right
// after it belongs to the line end), at a lone line feed, or at the end; a
// Ctrl-Z ends the text. The same split as the run-time's text input.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual bool at_end() = 0;
  // The next line, valid until the next call.
  virtual std::string_view read_line() = 0;
};

// Where the line that starts at `p` ends within [p, end): at its CR, LF or
// Ctrl-Z, or at `end`.
inline const char* text_line_end(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n' && *p != '\x1a') ++p;
  return p;
}

// The lines of a text in memory, which outlives the source.
class TextLineSource : public LineSource {
 public:
  explicit TextLineSource(std::string_view text) : text_(text) {}
  bool at_end() override;
  std::string_view read_line() override;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The same over a text of its own.
class StringLineSource : public LineSource {
 public:
  explicit StringLineSource(std::string text) : text_(std::move(text)), lines_(text_) {}
  StringLineSource(const StringLineSource&) = delete;
  StringLineSource& operator=(const StringLineSource&) = delete;
  bool at_end() override { return lines_.at_end(); }
  std::string_view read_line() override { return lines_.read_line(); }

 private:
  std::string text_;
  TextLineSource lines_;
};

// What the import takes from the current database's settings.
struct ImportSettings {
  std::string date_format = "1";  // "1" to "4"
  int file_option = 4;
  bool lds = false;               // lds_option "LDS"
  std::string default_sex = "U";  // info line 11
  bool optional_dates = false;    // info line 35 "LDS" or "DAT"
  bool optional_text = false;     // info line 36 "OTH"
  char fill_char = '.';           // info line 41: blank for "B", else a dot
  std::string date_fill_style;    // info line 42: "B", "D" or "L"

  bool has_group() const { return file_option == 1 || file_option == 2; }
  bool has_address() const { return file_option == 1 || file_option == 3; }
};

// The empty date of a new person: "MM-DD-YYYY", "DD-MM-YYYY", "DDMMMYYYY ",
// "YYYYMMDD  " by format; 10 blanks with date fill style "B", 10 dots with
// "D". An unknown format gives 10 blanks.
std::string import_empty_date(const ImportSettings& settings);

// A 10-character database date in the importing database's format from a
// file's date value. An unknown format gives 10 blanks.
std::string from_gedcom_date(std::string_view value, const ImportSettings& settings);

struct NameParts {
  std::string given, middle, surname;
  bool operator==(const NameParts&) const = default;
};
// The given name is the text before the first "/" up to its first blank, the
// middle name the rest before the "/", the surname the text between the first
// "/" and the next. Without a "/" the whole value (trailing blanks cut) is
// split at its first blank and the surname is empty; without a blank before
// the "/" that text is the given name and the middle name is empty; without a
// second "/" the surname is the rest (trailing blanks cut). Empty parts are
// one blank; "_" becomes a blank.
NameParts from_gedcom_name(std::string_view value);

struct PlaceParts {
  std::string city, county, state;
  bool operator==(const PlaceParts&) const = default;
};
// Splits at the first two commas; a missing county or state is "?", an empty
// city or county one blank.
PlaceParts from_gedcom_place(std::string_view value);

// A cross-reference line ("0@" identifier "@" type): the record type is the
// two characters after the second "@", the identifier the text between the
// two (one blank when empty). Both are "??" when there are not two "@".
struct CrossReference {
  std::string tag, value;
};
CrossReference parse_cross_reference(std::string_view line);

// Reads one person at a time from the lines of a GEDCOM file. Survives any
// input: lines of any length and bytes, missing headers, a missing count line,
// a file cut anywhere.
class GedcomReader {
 public:
  GedcomReader(LineSource& source, ImportSettings settings);

  // Reads lines until one person is complete (the next individual record
  // begins) or the input ends (count line or end of file: end_of_input).
  void read_person();
  // The defaults of a new person.
  void init_person_buffers();

  // Reader state.
  bool record_open = false;
  std::string pending_line;
  std::string line_;  // the line being read
  bool end_of_input = false;
  bool own_format = false;
  bool individual_seen = false;
  bool after_marriage_date = false;
  bool after_first_extra_date = false;
  std::string person_identifier;
  // date_pd, date_ed, date_sd taken from the custom record (1ZB, 1ZD, 1ZF):
  // the later 1SD of the family record must not overwrite them.
  std::array<bool, 3> custom_optional_taken{};

  // The person buffers.
  PedigreeRecord person;
  GroupRecord group;
  AddressRecord address;

  const ImportSettings& settings() const { return settings_; }

 private:
  // Acts on one line (4 blanks already appended); true when the person is
  // complete or the input ended and read_person should return.
  bool take_line(std::string_view line);
  std::string date(std::string_view value) const { return from_gedcom_date(value, settings_); }
  // The defaults of a new person depend on the settings only: built once,
  // copied for every person.
  void make_start_records();

  LineSource& source_;
  ImportSettings settings_;
  PedigreeRecord start_person_;
  GroupRecord start_group_;
  AddressRecord start_address_;
};

}  // namespace gnx::convert
