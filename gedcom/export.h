// Writing the records of a database as a standard GEDCOM file: 5.5.1 in
// UTF-8 (lines of at most 255 characters, CONC and CONT) or 7.0 (CONT only),
// CR LF line ends. Values in, values out: the records come from a source the
// caller gives, the bytes go to a sink.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/records.h"
#include "dbfiles/text_record.h"

namespace gnx::gedcom {

struct ExportSettings {
  std::string version = "5.5.1";  // "5.5.1" or "7.0"
  std::string date_format = "1";
  std::string date_fill_style = "L";
  char fill = '.';
  int file_option = 1;
  bool lds = false;
  bool optional_dates = false;       // info line 35 "LDS" or "DAT"
  bool leave_out_living = false;     // no address, event dates and places of the living
  std::string today = "01-01-2000";  // "MM-DD-YYYY"
  std::string database_name;
  // Persons written by at most this many threads at once (1: the calling
  // thread alone; 0: as many as the machine has, up to four).
  int threads = 0;
};

// Random access to the database's records.
class ExportSource {
 public:
  virtual ~ExportSource() = default;
  // Another source of the same records that a second thread can read while
  // this one is read; none (the default) when that cannot be.
  virtual std::unique_ptr<ExportSource> another() { return nullptr; }
  virtual int person_count() = 0;
  virtual int group_count() = 0;
  virtual int address_count() = 0;
  virtual PedigreeRecord person(int n) = 0;
  virtual GroupRecord group(int n) = 0;
  virtual AddressRecord address(int n) = 0;
  // The records' bytes (for the links, taken by offset); by default the
  // records encoded again.
  virtual std::string person_bytes(int n) { return person(n).to_bytes(); }
  virtual std::string group_bytes(int n) { return group(n).to_bytes(); }
  virtual std::string address_bytes(int n) { return address(n).to_bytes(); }
  // The same bytes as a view, valid until the next view of the same file;
  // by default a copy kept here.
  virtual std::string_view person_view(int n) { return person_copy_ = person_bytes(n); }
  virtual std::string_view group_view(int n) { return group_copy_ = group_bytes(n); }
  virtual std::string_view address_view(int n) { return address_copy_ = address_bytes(n); }
  // The text records whose pedigree_ref is `person`, in file order.
  virtual std::vector<TextRecord> texts_of(int person) = 0;
  // Their bytes; by default the records encoded again.
  virtual std::vector<std::string> text_bytes_of(int person) {
    std::vector<std::string> out;
    for (const TextRecord& t : texts_of(person)) out.push_back(t.to_bytes());
    return out;
  }
  // The same as views: how many, then each (valid until the next view of a
  // text record); by default copies of text_bytes_of kept here.
  virtual std::size_t text_count(int person) {
    text_copies_ = text_bytes_of(person);
    return text_copies_.size();
  }
  virtual std::string_view text_view(int person, std::size_t k) {
    (void)person;
    return text_copies_[k];
  }

 private:
  std::string person_copy_, group_copy_, address_copy_;
  std::vector<std::string> text_copies_;
};

struct ExportCounts {
  int persons = 0;
  int families = 0;
  int addresses = 0;
  int texts = 0;
};

// Writes the persons `selected` (record numbers, ascending; links to persons
// not selected are left out). `progress` is called after each person with the
// number done; it returns false to stop, and export_gedcom then returns with
// `stopped` set (the caller throws the partial file away).
struct ExportResult {
  ExportCounts counts;
  bool stopped = false;
};
ExportResult export_gedcom(ExportSource& source, const std::vector<int>& selected, const ExportSettings& settings,
                           const std::function<void(std::string_view)>& sink,
                           const std::function<bool(int)>& progress = {});

// The notes on a person's FAMS line that mark the family of the person's
// group record when it is not the first family, or when its partner is not
// one of the person's spouses (the import reads them back).
inline constexpr std::string_view kGroupFamilyNote = "The family of this person's group record";
inline constexpr std::string_view kGroupFamilyNotSpouseNote =
    "The family of this person's group record; the partner is not among the spouses";

// A text field's value for the file: fill characters and trailing blanks
// taken off ("" for a field that holds only fill).
std::string field_text(std::string_view field);

// Whether the person counts as living: no death date and born less than 100
// years before `today` ("MM-DD-YYYY").
bool is_living(const PedigreeRecord& p, const ExportSettings& s);

}  // namespace gnx::gedcom
