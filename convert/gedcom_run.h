// The screen and file work of the GEDCOM jobs that does not depend on the
// rest of the Convert Database module: the listing, the sender's form, the
// writing of an export file and the reading loop of an import.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "convert/gedcom_format.h"
#include "framework/db_module.h"

namespace gnx::convert {

// File numbers of the GEDCOM file and of the printer during a listing.
inline constexpr int kGedcomFileNo = 20;
inline constexpr int kListingFileNo = 21;

// The labels of the sender's form, 21 characters each.
extern const char* const kSenderLabels[8];

// The printer-or-screen question and the listing of the file at `path`;
// returns to the caller with row 25 blank.
void list_gedcom_file(Module& m, const std::string& path);

// The sender's form on rows 11 to 18. With display_only it shows the values
// and returns true; otherwise it takes the entries and the closing prompt and
// returns false when the user pressed Esc.
bool sender_form(Module& m, SenderForm& form, bool display_only);

// The export settings and import settings of the current database.
ExportSettings export_settings_of(const DatabaseModule& m);
ImportSettings import_settings_of(const DatabaseModule& m);

// The persons of an export: loop indexes first..last, each mapped to a
// pedigree record number.
struct ExportSelection {
  int first = 1;
  int last = 0;
  std::function<int(int)> record_of = [](int i) { return i; };
};

// Writes the export file: the abort line, then the header, each selected
// person's records (showing its number) and the count line. Esc stops after
// the person being written; the file is complete either way. Returns the
// number of lines written.
long write_gedcom_file(DatabaseModule& m, const std::string& path, const SenderForm& form,
                       const ExportSelection& selection);
// The lines of the export into the open GEDCOM file number, which is closed
// at the end.
long write_gedcom_lines(DatabaseModule& m, const SenderForm& form, const ExportSelection& selection);
// The name an export is written under until it is complete: the target's
// name with the extension "~NW", in the same folder.
std::string temporary_gedcom_name(const std::string& path);

// The lines of a file (split as the run-time's text input splits them),
// read in blocks of `block` bytes from `fd`, which stays open for it: for a
// thread that reads a file the run-time opened. A failed read raises the
// run-time's error.
class FileLineSource : public LineSource {
 public:
  explicit FileLineSource(int fd, std::size_t block = std::size_t{1} << 20);
  bool at_end() override;
  std::string_view read_line() override;

 private:
  bool read_more();
  int fd_;
  std::size_t block_;
  std::string buf_;
  std::size_t pos_ = 0, len_ = 0;
  off_t offset_ = 0;
  bool eof_ = false, ended_ = false;
};

// How the reading of a GEDCOM file for the import ended.
struct GedcomEnd {
  bool end_line_read = false;    // the count line ("0ND") came
  bool last_person_cut = false;  // the file ended in a person without its "1CK" line (not stored)
  bool stopped = false;          // `store` stopped the reading
  std::string first_line;        // the file's first line ("" for an empty file)
};

// A standard GEDCOM file begins with "0 HEAD" (after a UTF-8 byte order mark;
// trailing blanks and a carriage return ignored). The import reads only the
// compact dialect: a file without its individual records that begins so is
// named for what it is.
bool is_standard_gedcom_head(std::string_view first_line);
inline constexpr std::string_view kStandardGedcomMessage = "This is a standard GEDCOM file: use SF, Special Functions";

// Whether one more imported person (with a group and an address record when
// the database uses those files) still fits under the largest record number.
bool import_fits(int person_count, int group_count, int address_count, int file_option);

// ---------------------------------------------------------------- import run
inline constexpr int kImportLogFileNo = 22;

struct ImportCounts {
  int persons = 0, groups = 0, addresses = 0;
};

// One imported person's records as they are written: numbered after the
// counts, linked only to each other.
struct ImportedNumbers {
  int person_number = 0, group_number = 0, address_number = 0;
};
struct ImportedRecords : ImportedNumbers {
  PedigreeRecord person;
  GroupRecord group;
  AddressRecord address;
};
ImportedRecords build_imported_records(const GedcomReader& reader, const ImportCounts& counts, int file_option);

// One person as the import reads it: its records numbered and linked as
// build_imported_records makes them, as the bytes to write (a group or
// address record the person does not get is empty).
struct ReadPerson {
  ImportedNumbers numbers;
  std::string_view person, group, address;
  std::string_view identifier;
};
// Reads the GEDCOM file at `path` person by person and hands every person
// to `store` (which writes and logs its records); reading stops when `store`
// returns false or the input ends. The persons are numbered from `counts`
// on, as if each one handed on were stored: they are read and their records
// made on a thread of their own, up to 1280 persons ahead of `store`
// (`reading_thread` false, or where no thread can be started: by turns on
// this one). A file that ends without its count line hands on its last
// person only when that person's check line was read. Returns whether any
// individual record was met; `end` says how the file ended.
bool read_gedcom_persons(Runtime& rt, const std::string& path, const ImportSettings& settings,
                         const ImportCounts& counts, const std::function<bool(const ReadPerson&)>& store,
                         GedcomEnd* end = nullptr, bool reading_thread = true);
// The same on lines of any source (the reading thread reads them), which
// stays open for it. A failure of the reading comes out after the persons
// read whole before it are stored.
bool read_gedcom_lines(LineSource& lines, const ImportSettings& settings, const ImportCounts& counts,
                       const std::function<bool(const ReadPerson&)>& store, GedcomEnd* end = nullptr,
                       bool reading_thread = true);

// The run log of an import: headings of five lines, 64 lines a page, one
// line per person (also shown on the screen when it goes to the printer).
class ImportLog {
 public:
  ImportLog(Runtime& rt, bool to_printer, std::string source_label, std::string target_label);
  void heading();
  void person(std::string_view identifier, int person_number, int group_number, int address_number);
  void end();  // a form feed on the printer
  int lines_on_page = 0;
  int page_number = 0;
  bool new_page = false;

 private:
  Runtime& rt_;
  bool to_printer_;
  std::string source_label_, target_label_;
  std::string line_;  // the person's line, its room kept
};

// The log label of a file name: its last three characters replaced by
// "PED/GRP/ADR" (unless they are "GDC").
std::string log_label(const std::string& name);

// "Align and turn on printer" question; false on Esc, else the log goes to
// the printer (Enter) or the screen (S).
bool ask_log_device(Module& m, bool& to_printer);

// The import after its dialogue: re-reads the current info file (file-table
// entry 6) for the counts, takes the log device, reads `path` and appends
// every person. `after_person` is told the counts after each record written
// (the caller keeps them for the rewrite when an error stops the run).
// Returns false when the user left at the log question.
bool import_gedcom_file(DatabaseModule& m, const std::string& path,
                        const std::function<void(const ImportCounts&)>& after_person);

// The message shown when the database cannot take another person.
inline constexpr std::string_view kImportFullMessage =
    "***** DATABASE FULL: 32767 RECORDS, IMPORT STOPPED. Press <Enter> ";

// Closes the file numbers of the GEDCOM jobs if they are open.
void close_gedcom_files(Runtime& rt);

}  // namespace gnx::convert
