/*
 * Feeds arbitrary bytes to the program's readers, record types, date and name functions and key
 * decoder, and checks what comes out. Each target returns an empty string when its checks hold, or
 * a sentence naming the one that failed; all_entries lists the targets by name. Most bodies run
 * inside guarded, which accepts BasicError and reports other standard exceptions. Targets that
 * need files share one scratch folder for the process and overwrite the same file names on each
 * call, so they must not run at the same time in one process.
 */
#include "tests/fuzz/entries/fuzz_entries.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "convert/gedcom_format.h"
#include "convert/gedcom_run.h"
#include "dbfiles/info_file.h"
#include "dbfiles/record_list.h"
#include "dbfiles/records.h"
#include "dbfiles/text_record.h"
#include "framework/dates.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"
#include "framework/runtime/headless_console.h"
#include "framework/runtime/keys.h"
#include "framework/runtime/runtime.h"
#include "framework/text_files.h"
#include "gedcom/document.h"
#include "gedcom/export.h"
#include "gedcom/import.h"
#include "textprint/layout.h"

namespace gnx::fuzz {

namespace fs = std::filesystem;

namespace {

// One scratch folder per process for the targets that need files; removed
// when the process ends.
struct Scratch {
  fs::path dir;
  Scratch() {
    // mkdtemp writes the folder's real name over the six X's, so it needs a writable string and
    // not a temporary path.
    std::string tmpl = (fs::temp_directory_path() / "gnxfuzz.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    // These folders are what dos_name maps C: and D: to. NOTES.TXT gives a generated name an
    // existing file to hit.
    fs::create_directories(dir / "C" / "FAMILY");
    fs::create_directories(dir / "D");
    std::ofstream(dir / "C" / "FAMILY" / "NOTES.TXT") << "x";
  }
  ~Scratch() {
    // The error_code form keeps remove_all from throwing a filesystem error out of a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The folder is made at the first call, so a run that needs no files makes none. It is removed at
// a normal exit; a crash or abort skips the destructor and leaves it behind.
Scratch& scratch() {
  static Scratch s;
  return s;
}

void write_file(const fs::path& p, std::string_view bytes) {
  // Binary keeps the bytes as they are, and trunc drops the rest of a longer input written under
  // the same name earlier.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string bytes_of(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Runs a check body: BasicError is an expected result, any other exception a
// fault.
template <class F>
std::string guarded(F&& body) {
  // The bodies passed in spell out std::string as their return type, because they return both
  // literals and strings. Something thrown that is neither BasicError nor a std::exception goes
  // through to the caller.
  try {
    return body();
  } catch (const BasicError&) {
    return "";
  } catch (const std::exception& e) {
    return std::string("unexpected exception: ") + e.what();
  }
}

// A run-time without a real screen, at a fixed date so that results repeat. rt is built from
// console and clock, so it is declared after them: members are destroyed in reverse order, and rt
// goes first.
struct Runner {
  HeadlessConsole console;
  FixedClock clock{2026, 12, 23};
  std::unique_ptr<Runtime> rt;
  explicit Runner(const fs::path& dir, DeviceMap devices = {}) {
    // A map without a working folder is replaced by one made from an empty text for dir. dos_name
    // passes its own map, already parsed for the same folder.
    if (devices.workdir().empty()) devices = DeviceMap::parse("", dir);
    rt = std::make_unique<Runtime>(console, clock, dir, std::move(devices));
  }
};

}  // namespace

// ---------------------------------------------------------------- GEDCOM
std::string gedcom_reader(const uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  return guarded([&]() -> std::string {
    // The first byte chooses the settings and the rest is the file. With 0xC5 the low bits first
    // give format 2, which the two top bits replace by 5; bits 2 and 3 give file option 2,
    // optional text is on, the fill is a space and the date style is B. Some bits serve twice, so
    // not every combination can occur. Moving a bit changes what an existing input tests.
    const uint8_t s = data[0];
    convert::ImportSettings settings;
    settings.date_format = std::string(1, static_cast<char>('1' + (s & 3)));
    // A code the two low bits cannot give, so the reader also meets a format outside 1 to 4.
    if ((s & 0xC0) == 0xC0) settings.date_format = "5";
    settings.file_option = 1 + ((s >> 2) & 3);
    settings.lds = s & 0x10;
    settings.optional_dates = s & 0x20;
    settings.optional_text = s & 0x40;
    settings.fill_char = (s & 0x80) ? ' ' : '.';
    static const char* styles[] = {"B", "D", "L", ""};
    settings.date_fill_style = styles[(s >> 4) & 3];
    convert::StringLineSource source(bytes_of(data + 1, size - 1));
    convert::GedcomReader reader(source, settings);
    convert::ImportCounts counts;
    // Every line is read at most once; a reader that does not move on is a
    // fault as much as a crash.
    for (std::size_t round = 0; round <= size + 2; ++round) {
      reader.read_person();
      if (reader.person.to_bytes().size() != PedigreeRecord::kLength) return "pedigree record length";
      if (reader.group.to_bytes().size() != GroupRecord::kLength) return "group record length";
      if (reader.address.to_bytes().size() != AddressRecord::kLength) return "address record length";
      // Compares bytes and not fields: a record written, read and written again must give the same
      // bytes.
      if (PedigreeRecord::from_bytes(reader.person.to_bytes()).to_bytes() != reader.person.to_bytes())
        return "pedigree record does not read back";
      auto built = convert::build_imported_records(reader, counts, settings.file_option);
      if (built.person.to_bytes().size() != PedigreeRecord::kLength) return "built record length";
      ++counts.persons;
      // Tested after the checks, so that the records left by the last read are checked too, even
      // if it found no further person.
      if (reader.end_of_input) return "";
    }
    return "reader does not reach the end of its input";
  });
}

// ---------------------------------------------------------------- standard GEDCOM
namespace {

// Stands in for a database so that what was just imported can be exported. Record n is element n -
// 1, which holds only if the records were stored in order from number 1; imports that start near
// the limit are therefore not kept. A reference past the end makes at throw, and guarded reports
// that as a fault.
class ImportedSource : public gedcom::ExportSource {
 public:
  std::vector<PedigreeRecord> persons;
  std::vector<GroupRecord> groups;
  std::vector<AddressRecord> addresses;
  std::vector<TextRecord> texts;
  int person_count() override { return static_cast<int>(persons.size()); }
  int group_count() override { return static_cast<int>(groups.size()); }
  int address_count() override { return static_cast<int>(addresses.size()); }
  PedigreeRecord person(int n) override { return persons.at(static_cast<std::size_t>(n - 1)); }
  GroupRecord group(int n) override { return groups.at(static_cast<std::size_t>(n - 1)); }
  AddressRecord address(int n) override { return addresses.at(static_cast<std::size_t>(n - 1)); }
  std::vector<TextRecord> texts_of(int p) override {
    std::vector<TextRecord> out;
    for (const auto& t : texts)
      if (t.pedigree_ref == p) out.push_back(t);
    return out;
  }
};

}  // namespace

std::string standard_gedcom(const uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  return guarded([&]() -> std::string {
    // The first byte chooses the settings. 0x86 gives date format 3, file option 2, a dot as fill
    // with style L, and a start near the limit.
    const uint8_t s = data[0];
    gedcom::ImportSettings is;
    is.date_format = std::string(1, static_cast<char>('1' + (s & 3)));
    is.file_option = 1 + ((s >> 2) & 3);
    is.lds = s & 0x10;
    is.optional_dates = s & 0x20;
    is.fill = (s & 0x40) ? ' ' : '.';
    is.date_fill_style = (s & 0x40) ? "B" : "L";
    // Near the record-number limit, or from an empty database.
    const bool near_limit = s & 0x80;
    // Leaves the numbers 32765 to 32767, so a file with four or more persons has to meet the
    // limit.
    if (near_limit) is.person_count = is.group_count = is.address_count = is.text_count = 32764;
    gedcom::Document doc(gedcom::prepare_source(bytes_of(data + 1, size - 1)));
    // A refused document is a proper result, not a fault, so the input ends here.
    if (!gedcom::refusal(doc).empty()) return "";
    ImportedSource db;
    std::string problem;
    int next = is.person_count;
    const auto r = gedcom::import_gedcom(doc, is, [&](const gedcom::ImportedPerson& p) {
      if (p.person.to_bytes().size() != PedigreeRecord::kLength) problem = "pedigree record length";
      // The left side raises next before the right side reads it, an order || guarantees. From an
      // empty database the first person must be number 1, near the limit 32765.
      if (p.person.record_number != ++next || next > kMaxRecordCount) problem = "person numbers out of order";
      if (p.group && (p.group->record_number < 1 || p.group->record_number > kMaxRecordCount))
        problem = "group number out of range";
      if (p.address && (p.address->record_number < 1 || p.address->record_number > kMaxRecordCount))
        problem = "address number out of range";
      for (const auto& t : p.texts)
        if (t.record_number < 1 || t.record_number > kMaxRecordCount || t.pedigree_ref != p.person.record_number)
          problem = "text record number or reference wrong";
      if (!near_limit) {
        db.persons.push_back(p.person);
        if (p.group) db.groups.push_back(*p.group);
        if (p.address) db.addresses.push_back(*p.address);
        for (const auto& t : p.texts) db.texts.push_back(t);
      }
      // False stops the import at the first person with a problem.
      return problem.empty();
    });
    // Comes before the sum below, since an import stopped by the callback is already known to be
    // wrong.
    if (!problem.empty()) return problem;
    // Each individual in the file must be either written or counted as left out.
    if (r.counts.persons + r.left_out != r.individuals) return "counts do not add up";
    if (near_limit || db.persons.empty()) return "";
    // Written out and read back: as many persons.
    gedcom::ExportSettings es;
    // The records hold dates and fill characters in the form the import gave them, so the export
    // must be told the same settings to read them.
    es.date_format = is.date_format;
    es.date_fill_style = is.date_fill_style;
    es.fill = is.fill;
    es.file_option = is.file_option;
    es.lds = is.lds;
    es.optional_dates = is.optional_dates;
    std::vector<int> all;
    for (int n = 1; n <= db.person_count(); ++n) all.push_back(n);
    std::string file;
    gedcom::export_gedcom(db, all, es, [&](std::string_view b) { file += b; });
    gedcom::Document back(gedcom::prepare_source(file));
    int persons = 0;
    // The callback counts, and as the raised count is above 0 it returns true, so the import is
    // not stopped. Default settings are enough because only the number of persons is compared.
    gedcom::import_gedcom(back, gedcom::ImportSettings{}, [&](const gedcom::ImportedPerson&) { return ++persons > 0; });
    if (persons != db.person_count()) return "the export does not read back with as many persons";
    return "";
  });
}

// ---------------------------------------------------------------- line files
std::string line_file(const uint8_t* data, std::size_t size) {
  // Uses the same bytes three times: as a text file read through the run-time, as the lines of an
  // info file, and as a record list.
  return guarded([&]() -> std::string {
    const std::string bytes = bytes_of(data, size);
    Scratch& s = scratch();
    write_file(s.dir / "F.TXT", bytes);
    Runner run(s.dir);
    std::vector<std::string> lines = run.rt->read_text_file("F.TXT");
    std::size_t total = 0;
    for (auto& l : lines) {
      if (l.find_first_of("\r\n") != std::string::npos) return "a line holds a line end";
      total += l.size();
    }
    // Line ends are dropped and nothing is added, so the lines cannot hold more than the input:
    // the 5 bytes of AB, CR, LF, C leave 3 characters.
    if (total > size) return "lines longer than the file";
    // As an info file: counts and numbers read from any text.
    std::vector<std::string> info = lines;
    // Pads a short file with empty lines or cuts a long one. It works on a copy, as the full set
    // of lines is needed again below.
    info.resize(kInfoLineCount);
    CountsRead counts = read_counts(info);
    if (counts.ok() &&
        (counts.counts.person_count < 0 || counts.counts.group_count < 0 || counts.counts.address_count < 0))
      return "a count read in range is negative";
    for (auto& l : lines) {
      CountValue v = parse_count(l);
      if (v.in_range && (v.value < 0 || v.value > kMaxRecordCount)) return "count in range out of 0..32767";
      double d = val(l);
      if (std::isnan(d)) return "val gives NaN";
      (void)parse_file_option(l);
      if (parse_file_option(l) < 1 || parse_file_option(l) > 4) return "file option out of 1..4";
    }
    // Lines written back read back the same (Ctrl-Z ends a text, so it is
    // left out of what is written).
    for (auto& l : lines)
      for (char& c : l)
        if (c == 26) c = 'Z';
    // The Z replacements were made in lines itself, so the text written and the text compared with
    // both have them.
    run.rt->rewrite_text_file("G.TXT", lines);
    if (run.rt->read_text_file("G.TXT") != lines) return "rewritten lines do not read back";
    // The same bytes as a record list.
    std::vector<int16_t> list = decode_record_list(bytes);
    if (list.size() > kRecordListMaxEntries) return "record list too long";
    for (int16_t v : list)
      if (v < 1) return "record list holds an entry below 1";
    // Starts from the decoded list and not from the input, which may hold bytes that no encoded
    // list would have.
    if (decode_record_list(encode_record_list(list)) != list) return "record list does not read back";
    return "";
  });
}

// ---------------------------------------------------------------- text records
namespace {
// Checks one record against its fixed length, its round trip and the widths of its report lines,
// and returns the first failure. `reads` tells which read this is, counted from 1, and goes into
// the display line.
std::string check_text_record(const TextRecord& r, int reads) {
  const std::string b = r.to_bytes();
  if (b.size() != kTextRecordLength) return "text record length";
  if (TextRecord::from_bytes(b) != r) return "text record does not read back";
  text::WorkingLines w = text::working_lines(r);
  if (w.present_count() < 0 || w.present_count() > kTextLineCount) return "present lines out of 0..8";
  for (int k = 0; k < kTextLineCount; ++k) {
    if (w.line[static_cast<std::size_t>(k)].size() > kTextLineWidth + 7) return "working line too long";
    std::string d =
        textprint::display_line(w.line[static_cast<std::size_t>(k)], r.record_number, r.paragraph_number, reads, k + 1);
    std::string p = textprint::print_form_line(w.line[static_cast<std::size_t>(k)]);
    if (d.size() > 132 || p.size() > 132) return "report line wider than the printer";
  }
  (void)textprint::record_lines(reads == 1, r.paragraph_number != 0, w);
  for (const std::string& l : textprint::record_block(r))
    if (l.size() > 132) return "listing line wider than the printer";
  // The result is dropped: the call is made only to see that it neither crashes nor throws, as
  // with the other calls cast to void.
  for (char sel : {'Y', 'N', 'D'}) (void)textprint::listed(r, sel);
  if (textprint::listing_header(r.line(1), "12-23-2026", r.record_number).size() != textprint::kListingHeaderLines)
    return "listing header of the wrong length";
  return "";
}
}  // namespace

std::string text_record(const uint8_t* data, std::size_t size) {
  return guarded([&]() -> std::string {
    const std::string bytes = bytes_of(data, size);
    // The input can be shorter or longer than a record. from_bytes has to accept either and still
    // give a record that writes back at full length.
    std::string problem = check_text_record(TextRecord::from_bytes(bytes), 1);
    if (!problem.empty()) return problem;
    // The same bytes as a text file read record by record through the
    // run-time, past its end too.
    Scratch& s = scratch();
    write_file(s.dir / "T.TXT", bytes);
    Runner run(s.dir);
    text::open_text_file(*run.rt, "T.TXT");
    // Two more than the whole records: three and a half records give 5, which reads the three, the
    // broken one and one past the end. The cap of 64 reads bounds the time spent on a long input.
    const int records = static_cast<int>(size / kTextRecordLength) + 2;
    for (int n = 1; n <= records && n <= 64; ++n) {
      TextRecord r = text::read_text_record(*run.rt, n);
      problem = check_text_record(r, n);
      if (!problem.empty()) return problem;
    }
    text::close_text_file(*run.rt);
    // Tries 36 pairs around zero, negative numbers and a high end below the low one included.
    for (int low = -2; low <= 3; ++low)
      for (int high = -2; high <= 3; ++high) {
        (void)textprint::low_record_error(low, records);
        (void)textprint::high_record_error(low, high, records);
      }
    return "";
  });
}

// ---------------------------------------------------------------- dates
std::string dates(const uint8_t* data, std::size_t size) {
  return guarded([&]() -> std::string {
    // The input is cut at bytes of value 1 into date, source format, target format and fill. Once
    // the fourth field is reached, further such bytes belong to it; fields that are absent stay
    // empty.
    std::vector<std::string> f(4);
    std::size_t k = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 1 && k < 3) {
        ++k;
        continue;
      }
      f[k] += static_cast<char>(data[i]);
    }
    const std::string &date = f[0], &src = f[1], &tgt = f[2], &fill = f[3];
    std::string out = convert_date(date, src, tgt, fill);
    // The conversion is called with whatever codes came in, but the width is demanded only when
    // both are real formats.
    if (is_date_format(src) && is_date_format(tgt) && out.size() != kDateWidth)
      return "converted date is not 10 characters";
    if (auto parts = split_date(date, src, fill)) {
      if (parts->day.size() != 2 || parts->month_no.size() != 2 || parts->month_abbr.size() != 3 ||
          parts->year.size() != 4 || parts->date.size() != kDateWidth)
        return "date parts of the wrong widths";
      // The cleaned parts must keep the widths of the split ones, since each of the four formats
      // is composed from them next.
      DateParts clean = clean_parts(*parts, fill);
      if (clean.day.size() != 2 || clean.month_no.size() != 2 || clean.month_abbr.size() != 3 || clean.year.size() != 4)
        return "cleaned parts of the wrong widths";
      for (const char* t : {"1", "2", "3", "4"})
        if (compose_date(clean, t).size() != kDateWidth) return "composed date is not 10 characters";
    }
    for (const char* code : {"1", "2", "3", "4"})
      if (empty_date(code, fill).size() != kDateWidth) return "empty date is not 10 characters";
    (void)date_format_name(src);
    (void)day_placeholder(fill);
    (void)month_no_placeholder(fill);
    (void)month_abbr_placeholder(fill);
    (void)year_placeholder(fill);
    (void)is_day_placeholder(date);
    (void)is_month_no_placeholder(date);
    (void)is_year_placeholder(date);
    // Month numbers and letters must agree both ways. The input is compared in capitals: if dec is
    // read as 12, the letters for 12 have to be DEC.
    if (auto m = month_number(date)) {
      if (m->size() != 2) return "month number is not 2 digits";
      std::string up = date;
      for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (month_letters(*m, "") != up) return "month letters do not give the abbreviation back";
    }
    (void)month_letters(date, fill);
    // The GEDCOM date values meet the same dates.
    convert::ImportSettings is;
    // src is used unchecked, so the format may be no valid code; unlike convert_date above, the
    // GEDCOM functions must give full width even then.
    is.date_format = src;
    is.date_fill_style = fill;
    std::string g = convert::from_gedcom_date(date, is);
    if (g.size() != kDateWidth) return "imported date is not 10 characters";
    if (convert::to_gedcom_date(date, src).size() != 8) return "exported date is not 8 characters";
    (void)convert::import_empty_date(is);
    (void)convert::from_gedcom_name(date);
    (void)convert::from_gedcom_place(date);
    (void)convert::parse_cross_reference(date);
    return "";
  });
}

// ---------------------------------------------------------------- DOS names
std::string dos_name(const uint8_t* data, std::size_t size) {
  return guarded([&]() -> std::string {
    std::string text = bytes_of(data, size);
    // The first line is the name to resolve, the rest are extra device lines. C:NOTES.TXT followed
    // by a line F: D tests that name with F: mapped as well. Without a line end the whole input is
    // the name.
    std::size_t nl = text.find('\n');
    std::string name = text.substr(0, nl);
    std::string devices = nl == std::string::npos ? "" : text.substr(nl + 1);
    Scratch& s = scratch();
    // E: points to a folder that is not created, so names on a mapped drive without a folder are
    // met too.
    std::string map_text = "C: C\nD: D\nE: MISSING\n" + devices;
    DeviceMap map = DeviceMap::parse(map_text, s.dir);
    const fs::path root_of_all = s.dir.lexically_normal();
    // Only drives inside the scratch folder are looked at: a DEVICES.GNX
    // that maps a drive elsewhere is the owner's own setting.
    auto inside = [](const fs::path& p, const fs::path& root) {
      // Compares the paths as text, so they need not exist. From root C, a path in its sister
      // folder D becomes ../D, and the .. marks it as outside; the root itself becomes a single
      // dot and counts as inside.
      fs::path rel = p.lexically_normal().lexically_relative(root.lexically_normal());
      if (rel.empty()) return false;
      for (auto& part : rel)
        if (part == "..") return false;
      return true;
    };
    for (char c = 'A'; c <= 'Z'; ++c)
      if (auto p = map.drive(c); p && !inside(*p, root_of_all) && p->lexically_normal() != root_of_all) return "";
    char drive = 0;
    if (name.size() >= 2 && name[1] == ':')
      drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    fs::path p;
    try {
      p = resolve_dos_name(map, name);
    } catch (const BasicError&) {
      return "";
    }
    // A name without a drive letter is measured against the working folder. The drive lookup is
    // used without a test, so an unmapped letter must have ended in BasicError above.
    fs::path root = drive == 0 ? s.dir : *map.drive(drive);
    if (!inside(p, root)) return "name resolved outside its drive's folder: " + p.string();
    // Every component below the drive's folder is a DOS name.
    for (auto& part : p.lexically_normal().lexically_relative(root.lexically_normal()))
      if (!valid_dos_component(part.string())) return "resolved component is no DOS name: " + part.string();
    Runner run(s.dir, map);
    (void)run.rt->exists(name);
    try {
      (void)run.rt->folder_exists(name);
    } catch (const BasicError&) {
    }
    return "";
  });
}

// Reads the input as a script of steps: a byte of milliseconds to let pass, a length byte, then
// that many bytes of keyboard input. The bytes 10, 3, 27, 91, 65 let 10 ms pass and feed Esc [ A
// in one piece. Feeding in pieces at chosen times reaches sequences that are split or time out
// half way.
std::string key_decoder(const uint8_t* data, std::size_t size) {
  KeyDecoder d;
  int64_t now = 0;
  std::size_t i = 0;
  std::string problem;
  // Takes out the keys that are ready. A key is one byte other than zero, or an extended key as
  // is_ext knows it; the first bad one is remembered and the run goes on.
  auto drain = [&] {
    Key k;
    while (d.next(k)) {
      bool ok = k.size() == 1 ? k[0] != '\0' : is_ext(k);
      if (!ok && problem.empty()) problem = "bad key of " + std::to_string(k.size()) + " bytes";
    }
  };
  while (i < size) {
    now += data[i++];
    int wait = d.pending_timeout_ms(now);
    if (wait < -1) return "negative wait";
    // 0 means the waiting time is over. The flush must come before the new bytes, or an Esc whose
    // time has run out would be joined to them.
    if (wait == 0) d.flush(now);
    std::size_t n = i < size ? data[i++] : 0;
    // A length beyond the end of the input is cut to what is left, so the view below stays inside
    // the data.
    n = std::min(n, size - i);
    d.feed(std::string_view(reinterpret_cast<const char*>(data + i), n), now);
    i += n;
    drain();
  }
  // Moves past both timeouts together, so whichever one is pending has run out. After this flush
  // the decoder must report -1, that nothing waits.
  now += KeyDecoder::kPartialTimeoutMs + KeyDecoder::kEscTimeoutMs + 1;
  d.flush(now);
  drain();
  if (problem.empty() && d.pending_timeout_ms(now) != -1) problem = "input still waits after a flush";
  return problem;
}

const std::vector<NamedEntry>& all_entries() {
  // A target can be found only through this table, so a new one needs a line here. The list is
  // built once and lives until the process ends, which keeps the returned reference valid.
  static const std::vector<NamedEntry> entries = {
      {"gedcom", gedcom_reader}, {"linefile", line_file}, {"textrecord", text_record},    {"dates", dates},
      {"dosname", dos_name},     {"keys", key_decoder},   {"stdgedcom", standard_gedcom},
  };
  return entries;
}

}  // namespace gnx::fuzz
