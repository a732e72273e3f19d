#include "convert/gedcom_format.h"

#include <algorithm>
#include <cmath>

#include "dbfiles/blank_records.h"
#include "dbfiles/fields.h"
#include "framework/dates.h"
#include "framework/numbers.h"

namespace gnx::convert {

namespace {

std::string rtrim(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text.substr(0, n));
}

// Whether a date part reads as the number 0. A part of digits only is 0
// when every digit is; anything else is read the way VAL reads it.
bool zero_value(std::string_view part) {
  bool digits = true, zeros = true;
  for (char c : part) {
    if (c < '0' || c > '9') digits = false;
    if (c != '0') zeros = false;
  }
  return digits ? zeros : val(part) == 0;
}

char clean_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u > 126 ? '?' : c;
}
char line_safe_char(char c) { return c == '\r' || c == '\n' || c == '\x1a' ? '?' : c; }

// A stored field's characters: its text cut or filled with blanks to `width`.
struct Fitted {
  std::string_view text;
  std::size_t width;
  char operator[](std::size_t i) const { return i < text.size() ? text[i] : ' '; }
};

// How many characters of a value remain with its trailing blanks cut, never
// the first character.
std::size_t cut_length(const Fitted& f) {
  std::size_t n = f.width;
  while (n > 1 && f[n - 1] == ' ') --n;
  return n;
}

// A name part: trailing blanks cut, inner blanks as "_", then cleaned.
void append_name_part(std::string& out, const Fitted& f) {
  const std::size_t n = cut_length(f);
  for (std::size_t i = 0; i < n; ++i) out += f[i] == ' ' ? '_' : clean_char(f[i]);
}

void append_place_part(std::string& out, const Fitted& f) {
  const std::size_t n = cut_length(f);
  const std::size_t at = out.size();
  out.resize(at + n);
  for (std::size_t i = 0; i < n; ++i) out[at + i] = clean_char(f[i]);
}

void append_name(std::string& out, const Fitted& given, const Fitted& middle, const Fitted& surname) {
  append_name_part(out, given);
  out += ' ';
  append_name_part(out, middle);
  out += '/';
  append_name_part(out, surname);
  out += '/';
}

void append_place(std::string& out, const Fitted& city, const Fitted& county, const Fitted& state) {
  append_place_part(out, city);
  out += ',';
  append_place_part(out, county);
  out += ',';
  append_place_part(out, state);
}

// The 8 characters of a date value, appended.
void append_gedcom_date(std::string& out, const Fitted& d, std::string_view date_format) {
  const char f = date_format.size() == 1 ? date_format[0] : 0;
  char year[4], month[2], day[2];
  auto take = [&](char* part, std::size_t n, std::size_t at) {
    for (std::size_t i = 0; i < n; ++i) part[i] = d[at + i];
  };
  if (f == '1') {
    take(year, 4, 6), take(month, 2, 0), take(day, 2, 3);
  } else if (f == '2') {
    take(year, 4, 6), take(month, 2, 3), take(day, 2, 0);
  } else if (f == '3') {
    take(year, 4, 5), take(day, 2, 0);
    const char letters[3] = {d[2], d[3], d[4]};
    const std::string number = month_number(std::string_view(letters, 3)).value_or("00");
    month[0] = number[0], month[1] = number[1];
  } else if (f == '4') {
    take(year, 4, 0), take(month, 2, 4), take(day, 2, 6);
  } else {
    out += "00000000";
    return;
  }
  auto add = [&out](char* part, std::size_t n) {
    if (zero_value(std::string_view(part, n))) std::fill(part, part + n, '0');
    for (std::size_t i = 0; i < n; ++i) out += line_safe_char(part[i]);
  };
  add(year, 4), add(month, 2), add(day, 2);
}

// The lines of one record, each followed by the line end, appended to the
// text of the file; the running check sum counts the characters of the lines.
class RecordLines {
 public:
  RecordLines(std::string& out, long& lines) : out_(out), lines_(lines) {}
  void first(std::string_view line) {
    sum_ = 0;
    open();
    out_ += line;
    shut();
  }
  // Opens a line "1" + tag; its value is appended to text() before shut().
  std::string& open(std::string_view tag) {
    open();
    out_ += '1';
    out_ += tag;
    return out_;
  }
  void shut() {
    sum_ += static_cast<long>(out_.size() - start_);
    out_ += kGedcomLineEnd;
    ++lines_;
  }
  void add(std::string_view tag, std::string_view value) {
    open(tag) += value;
    shut();
  }
  void close() {
    out_ += "1CK";
    out_ += std::to_string(sum_);
    out_ += kGedcomLineEnd;
    ++lines_;
  }

 private:
  void open() { start_ = out_.size(); }
  std::string& out_;
  long& lines_;
  std::size_t start_ = 0;
  long sum_ = 0;
};

template <class R>
Fitted field_of(const R& rec, std::string R::*field) {
  return {rec.*field, R::width(field)};
}

// A stored text field as it is: outside 32 to 126 as "?".
template <class R>
void add_stored(RecordLines& r, std::string_view tag, const R& rec, std::string R::*field) {
  std::string& out = r.open(tag);
  const Fitted f = field_of(rec, field);
  const std::size_t at = out.size();
  out.resize(at + f.width);
  for (std::size_t i = 0; i < f.width; ++i) out[at + i] = clean_char(f[i]);
  r.shut();
}

// Values written as stored keep their bytes, except the ones that would end
// the line or the file for any reader (CR, LF, Ctrl-Z): those become "?" so
// the line structure, the check sums and the count stay right.
template <class R>
void add_raw(RecordLines& r, std::string_view tag, const R& rec, std::string R::*field) {
  std::string& out = r.open(tag);
  const Fitted f = field_of(rec, field);
  const std::size_t at = out.size();
  out.resize(at + f.width);
  for (std::size_t i = 0; i < f.width; ++i) out[at + i] = line_safe_char(f[i]);
  r.shut();
}

template <class R>
void add_date(RecordLines& r, std::string_view tag, const R& rec, std::string R::*field, const ExportSettings& s) {
  const Fitted f = field_of(rec, field);
  append_gedcom_date(r.open(tag), Fitted{f.text.substr(0, f.width), kDateWidth}, s.date_format);
  r.shut();
}

template <class R>
void add_place(RecordLines& r, std::string_view tag, const R& rec, std::string R::*a, std::string R::*b,
               std::string R::*c) {
  append_place(r.open(tag), field_of(rec, a), field_of(rec, b), field_of(rec, c));
  r.shut();
}

// The lines of a table entry: the person's or the group's field.
void add_date(RecordLines& r, const GedcomDateTag& t, const PedigreeRecord& p, const GroupRecord& g,
              const ExportSettings& s) {
  if (t.person)
    add_date(r, t.tag, p, t.person, s);
  else
    add_date(r, t.tag, g, t.group, s);
}

void add_place(RecordLines& r, const GedcomPlaceTag& t, const PedigreeRecord& p, const GroupRecord& g) {
  if (t.person[0])
    add_place(r, t.tag, p, t.person[0], t.person[1], t.person[2]);
  else
    add_place(r, t.tag, g, t.group[0], t.group[1], t.group[2]);
}

// The lines of a text written with line ends. No value holds a line end:
// every one is cleaned or made line safe.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find(kGedcomLineEnd, from)) != std::string::npos; from = end + 1)
    out.emplace_back(text, from, end - from);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- writing
std::string clean_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = clean_char(c);
  return out;
}

std::string to_gedcom_date(std::string_view date, std::string_view date_format) {
  std::string out;
  append_gedcom_date(out, Fitted{date, kDateWidth}, date_format);
  return out;
}

std::string to_gedcom_name(std::string_view given, std::string_view middle, std::string_view surname) {
  std::string out;
  append_name(out, {given, given.size()}, {middle, middle.size()}, {surname, surname.size()});
  return out;
}

std::string to_gedcom_place(std::string_view city, std::string_view county, std::string_view state) {
  std::string out;
  append_place(out, {city, city.size()}, {county, county.size()}, {state, state.size()});
  return out;
}

std::vector<std::string> header_lines(const SenderForm& form) {
  static constexpr const char* kTags[8] = {"HN", "HA", "CT", "CT", "HP", "HC", "CT", "CT"};
  std::string text;
  long lines = 0;
  RecordLines rec(text, lines);
  rec.first("0HH" + std::string(kGedcomTitle));
  for (std::size_t k = 0; k < 8; ++k) {
    std::string_view v = form[k];
    rec.add(kTags[k], clean_text(v.substr(0, std::min(v.size(), kSenderWidth))));
  }
  rec.add("CT", kGedcomChecksumNote);
  rec.close();
  return split_lines(text);
}

std::string person_identifier(const PedigreeRecord& person, const ExportSettings& settings) {
  if (!settings.log_id_identifier) return std::to_string(person.record_number);
  // An "@" would end the cross-reference early and merge this person into
  // the one before it on import.
  const Fitted f = field_of(person, &PedigreeRecord::log_id);
  std::string id;
  for (std::size_t i = 0; i < f.width; ++i) id += f[i] == '@' ? '?' : clean_char(f[i]);
  return id;
}

std::vector<std::string> person_lines(const PedigreeRecord& p, const GroupRecord& g, const AddressRecord& a,
                                      const ExportSettings& s) {
  std::string text;
  append_person_lines(text, p, g, a, s);
  return split_lines(text);
}

long append_person_lines(std::string& text, const PedigreeRecord& p, const GroupRecord& g, const AddressRecord& a,
                         const ExportSettings& s) {
  using P = PedigreeRecord;
  const bool grp = s.has_group(), lds = grp && s.lds, adr = s.has_address();
  const std::string id = person_identifier(p, s);
  long lines = 0;

  // Individual record.
  RecordLines ind(text, lines);
  ind.first("0@" + id + "@II");
  add_raw(ind, "SX", p, &P::sex);
  append_name(ind.open("NM"), field_of(p, &P::given_name), field_of(p, &P::middle_name), field_of(p, &P::surname));
  ind.shut();
  add_date(ind, kBirthDateTag, p, g, s);
  add_date(ind, kMarriageDateTag, p, g, s);
  add_date(ind, "CT", p, &P::extra_date_1, s);
  add_date(ind, "CT", p, &P::extra_date_2, s);
  add_date(ind, kDeathDateTag, p, g, s);
  add_place(ind, kBirthPlaceTag, p, g);
  add_place(ind, kDeathPlaceTag, p, g);
  if (lds) add_date(ind, kLdDateTag, p, g, s);
  if (grp) {
    add_date(ind, kCdDateTag, p, g, s);
    add_place(ind, kCpPlaceTag, p, g);
    add_place(ind, kMarriagePlaceTag, p, g);
    add_date(ind, kUdDateTag, p, g, s);
    add_place(ind, kUpPlaceTag, p, g);
  }
  if (lds) {
    for (const GedcomOptionalTags& t : kGedcomOptionalTags) add_date(ind, t.date_tag, g, t.date, s);
    for (const GedcomOptionalTags& t : kGedcomOptionalTags) add_stored(ind, t.text_tag, g, t.text);
  }
  ind.close();

  // Custom record.
  RecordLines cus(text, lines);
  cus.first(kGedcomCustomLine);
  cus.add(kGedcomRecordNumberTag, std::to_string(p.record_number));
  add_stored(cus, kGedcomLogIdTag, p, &P::log_id);
  if (grp) {
    for (const GedcomOptionalTags& t : kGedcomOptionalTags) {
      if (s.optional_dates)
        add_date(cus, t.custom_date_tag, g, t.date, s);
      else
        add_stored(cus, t.custom_date_tag, g, t.date);
      add_stored(cus, t.custom_text_tag, g, t.text);
    }
  }
  if (adr)
    for (const GedcomAddressTag& t : kGedcomAddressTags) add_stored(cus, t.tag, a, t.field);
  cus.close();

  // Family record.
  RecordLines fam(text, lines);
  fam.first("0@" + id + "@FI");
  add_date(fam, kMarriageDateTag, p, g, s);
  if (grp) add_place(fam, kMarriagePlaceTag, p, g);
  if (lds) {
    const GedcomOptionalTags& sealing = kGedcomOptionalTags[2];
    add_date(fam, sealing.date_tag, g, sealing.date, s);
    add_raw(fam, sealing.text_tag, g, sealing.text);
  }
  fam.close();
  return lines;
}

std::string count_line(long lines_before) {
  return "0ND" + std::to_string(lines_before) + std::string(kGedcomCountText);
}

// ---------------------------------------------------------------- reading
bool TextLineSource::at_end() { return pos_ >= text_.size() || text_[pos_] == '\x1a'; }

std::string_view TextLineSource::read_line() {
  const char* const begin = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  const char* const p = text_line_end(begin, end);
  const std::string_view line(begin, static_cast<std::size_t>(p - begin));
  if (p == end || *p == '\x1a') {
    pos_ = text_.size();  // a Ctrl-Z ends the text
  } else {
    pos_ = static_cast<std::size_t>(p - text_.data()) + 1;
    if (*p == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }
  return line;
}

std::string import_empty_date(const ImportSettings& s) {
  if (s.date_fill_style == "B") return std::string(kDateWidth, ' ');
  if (s.date_fill_style == "D") return std::string(kDateWidth, '.');
  if (s.date_format == "1") return "MM-DD-YYYY";
  if (s.date_format == "2") return "DD-MM-YYYY";
  if (s.date_format == "3") return "DDMMMYYYY ";
  if (s.date_format == "4") return "YYYYMMDD  ";
  return std::string(kDateWidth, ' ');
}

std::string from_gedcom_date(std::string_view value, const ImportSettings& s) {
  // Runs for every date line of an import: the parts are built in place.
  const std::string& fs = s.date_format;
  const char f = fs.size() == 1 ? fs[0] : 0;
  if (f < '1' || f > '4') return std::string(kDateWidth, ' ');
  const std::string& st = s.date_fill_style;
  const char style = st.size() == 1 ? st[0] : 0;  // 'B', 'D' or 'L'; anything else keeps the zeros
  char sep = f == '1' ? '-' : '/';
  if (style == 'B') sep = ' ';

  // The value with blanks after it: its first 14 characters are all that is read.
  char padded[14];
  for (std::size_t i = 0; i < sizeof padded; ++i) padded[i] = i < value.size() ? value[i] : ' ';
  // A "D" value holds its date after six characters; cut to 10 characters.
  char v[11];
  std::size_t v_len = sizeof v;  // characters of v that exist (the rest is blank padding)
  if (padded[0] == 'D') {
    for (std::size_t i = 0; i < 8; ++i) v[i] = padded[6 + i];
    v[8] = v[9] = ' ';
    v_len = 10;
  } else {
    for (std::size_t i = 0; i < sizeof v; ++i) v[i] = padded[i];
  }
  // A date stored as text; a "D" value that holds one is cut to 10 characters
  // above, so it is filled up to the width of a date field again.
  if (v[0] == 'N') return fit(std::string_view(v + 1, v_len - 1), kDateWidth);

  char year[4] = {v[0], v[1], v[2], v[3]}, month[2] = {v[4], v[5]}, day[2] = {v[6], v[7]};
  auto by_style = [&](char* part, std::size_t n, char letter) {
    if (style == 'D')
      std::fill(part, part + n, '.');
    else if (style == 'B')
      std::fill(part, part + n, ' ');
    else if (style == 'L')
      std::fill(part, part + n, letter);
  };
  auto zeros = [](const char* part, std::size_t n) {
    return std::all_of(part, part + n, [](char c) { return c == '0'; });
  };
  // A date of zeros only is no date: the database's empty date, as every
  // empty field of a new person (not placeholders with separators, "......... ").
  if (style == 'B' || style == 'D' || style == 'L')
    if (zeros(day, 2) && zeros(month, 2) && zeros(year, 4)) return import_empty_date(s);
  if (zeros(day, 2)) by_style(day, 2, 'D');
  if (zeros(year, 4)) by_style(year, 4, 'Y');
  if (zeros(month, 2)) by_style(month, 2, 'M');

  std::string out;
  out.reserve(kDateWidth);
  auto add = [&out](const char* part, std::size_t n) { out.append(part, n); };
  if (f == '1') {
    add(month, 2), out += sep, add(day, 2), out += sep, add(year, 4);
  } else if (f == '2') {
    add(day, 2), out += sep, add(month, 2), out += sep, add(year, 4);
  } else if (f == '3') {
    static constexpr const char* kNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const double m = val(std::string_view(month, 2));
    add(day, 2);
    if (m >= 1 && m <= 12 && m == std::floor(m))
      out += kNames[static_cast<int>(m) - 1];
    else if (style == 'B')
      out += "   ";
    else if (style == 'D')
      out += "...";
    else if (style == 'L')
      out += "MMM";
    else
      add(month, 2);
    add(year, 4);
    out += ' ';
  } else {
    add(year, 4), add(month, 2), add(day, 2), out += "  ";
  }
  out.resize(kDateWidth, ' ');
  return out;
}

NameParts from_gedcom_name(std::string_view value) {
  const std::size_t slash = value.find('/');
  const std::string before = slash == std::string_view::npos ? rtrim(value) : std::string(value.substr(0, slash));
  NameParts n;
  const std::size_t blank = before.find(' ');
  n.given = before.substr(0, blank);
  if (blank != std::string::npos) n.middle = before.substr(blank + 1);
  if (slash != std::string_view::npos) {
    const std::size_t second = value.find('/', slash + 1);
    n.surname = second == std::string_view::npos ? rtrim(value.substr(slash + 1))
                                                 : std::string(value.substr(slash + 1, second - slash - 1));
  }
  for (std::string* part : {&n.given, &n.middle, &n.surname}) {
    if (part->empty()) *part = " ";
    for (char& c : *part)
      if (c == '_') c = ' ';
  }
  return n;
}

PlaceParts from_gedcom_place(std::string_view value) {
  PlaceParts p;
  const std::size_t c1 = value.find(',');
  if (c1 == std::string_view::npos) {
    p.city = value;
    p.county = "?";
    p.state = "?";
    return p;
  }
  p.city = c1 == 0 ? " " : std::string(value.substr(0, c1));
  const std::string_view rest = value.substr(c1 + 1);
  const std::size_t c2 = rest.find(',');
  if (c2 == std::string_view::npos) {
    p.county = rest;
    p.state = "?";
  } else {
    p.county = c2 == 0 ? " " : std::string(rest.substr(0, c2));
    p.state = rest.substr(c2 + 1);
  }
  return p;
}

CrossReference parse_cross_reference(std::string_view line) {
  const std::size_t a = line.find('@');
  const std::size_t b = a == std::string_view::npos ? a : line.find('@', a + 1);
  if (b == std::string_view::npos) return {"??", "??"};
  std::string tag(line.substr(b + 1, 2));
  tag.resize(2, ' ');
  std::string value(line.substr(a + 1, b - a - 1));
  if (value.empty()) value = " ";
  return {tag, value};
}

GedcomReader::GedcomReader(LineSource& source, ImportSettings settings)
    : source_(source), settings_(std::move(settings)) {
  make_start_records();
  init_person_buffers();
}

void GedcomReader::init_person_buffers() {
  // The two 1CT flags belong to one individual record: a 1MD of the previous
  // person's family record must not send this person's 1CT lines elsewhere.
  after_marriage_date = after_first_extra_date = false;
  custom_optional_taken.fill(false);
  person = start_person_;
  group = start_group_;
  address = start_address_;
}

void GedcomReader::make_start_records() {
  const char F = settings_.fill_char;
  const std::string E = import_empty_date(settings_);
  using P = PedigreeRecord;
  using A = AddressRecord;
  NewRecordStyle style;
  style.fill = F;
  style.empty_date = E;
  style.optional_dates = !settings_.optional_text;
  style.edit_flags = "I...";

  start_person_ = new_person(style);
  start_person_.set(&P::sex, settings_.default_sex);
  // The six links of the extension hold the bytes of dots whatever the fill.
  start_person_.set_extension(E + E + "............filler");
  start_person_.group_record = settings_.has_group() ? 1 : 0;
  start_person_.address_record = settings_.has_address() ? 1 : 0;

  start_group_ = settings_.has_group() ? new_group(style) : GroupRecord();

  start_address_ = AddressRecord();
  if (settings_.has_address()) {
    start_address_ = new_address(style);
    start_address_.set(&A::print_flag, "Y");
  }
}

void GedcomReader::read_person() {
  // One buffer for every line (the line and four blanks): its room is kept.
  std::string& line = line_;
  bool have_line = false;
  if (record_open) {
    line = pending_line;
    record_open = false;
    have_line = true;
  }
  for (;;) {
    if (!have_line) {
      if (source_.at_end()) {
        end_of_input = true;
        return;
      }
      const std::string_view read = source_.read_line();
      line.assign(read.data(), read.size());
      line.append(4, ' ');
    }
    have_line = false;
    if (take_line(line)) return;
  }
}

namespace {
// Tags are compared as often as there are lines: two characters, no strlen.
constexpr int tag_code(char a, char b) { return static_cast<unsigned char>(a) << 8 | static_cast<unsigned char>(b); }
struct TagIs {
  int code;  // -1 for a tag that is not two characters
  explicit TagIs(std::string_view tag) : code(tag.size() == 2 ? tag_code(tag[0], tag[1]) : -1) {}
  bool operator()(const char (&t)[3]) const { return code == tag_code(t[0], t[1]); }
  bool operator()(std::string_view t) const { return code == tag_code(t[0], t[1]); }
};

// The entry of `table` whose tag (reached by `tag_of`) is the line's; nullptr when none.
template <class Table, class TagOf>
auto find_tag(const Table& table, const TagIs& tag_is, TagOf tag_of) -> decltype(&table[0]) {
  for (const auto& entry : table)
    if (tag_is(tag_of(entry))) return &entry;
  return nullptr;
}
}  // namespace

bool GedcomReader::take_line(std::string_view line) {
  using P = PedigreeRecord;
  if (line.size() < 7) return false;
  const char level = line[0];
  std::string_view tag = line.substr(1, 2);
  std::string_view value = line.substr(3);
  CrossReference x;
  if (tag[0] == '@') {
    x = parse_cross_reference(line);
    tag = x.tag;
    value = x.value;
  }
  const TagIs tag_is(tag);
  const bool lds = settings_.lds;

  if (level == '0') {
    if (tag_is("HH")) {
      // The title, the value's missing end taken as blanks.
      const std::string_view head = value.substr(0, kGedcomTitle.size());
      if (kGedcomTitle.substr(0, head.size()) == head &&
          kGedcomTitle.find_first_not_of(' ', head.size()) == std::string_view::npos)
        own_format = true;
    } else if (tag_is("II")) {
      individual_seen = true;
      if (record_open) {
        pending_line = line;
        return true;
      }
      record_open = true;
      init_person_buffers();
      person_identifier = value;
    } else if (tag_is("ND")) {
      end_of_input = true;
      return true;
    }
    return false;
  }
  if (level != '1') return false;

  using Optional = GedcomOptionalTags;
  // Values arrive as text; the fields are fitted to their widths at the end.
  if (tag_is("NM")) {
    NameParts n = from_gedcom_name(value);
    person.set(&P::given_name, n.given);
    person.set(&P::middle_name, n.middle);
    person.set(&P::surname, n.surname);
  } else if (const GedcomDateTag* d = find_tag(kGedcomDateTags, tag_is, [](const GedcomDateTag& t) { return t.tag; })) {
    if (d->person) {
      person.set(d->person, date(value));
      if (d->person == kMarriageDateTag.person) after_marriage_date = true;
    } else if (d->group != kLdDateTag.group || lds) {
      group.set(d->group, date(value));
    }
  } else if (const Optional* lds_date =
                 find_tag(kGedcomOptionalTags, tag_is, [](const Optional& t) { return t.date_tag; })) {
    // A file of this system carries these fields as stored in 1ZB, 1ZD and
    // 1ZF; once taken from there, the date lines (the family record's 1SD
    // comes last) would turn a text such as a temple name into an empty date.
    const auto k = static_cast<std::size_t>(lds_date - kGedcomOptionalTags.data());
    if (lds && !custom_optional_taken[k]) group.set(lds_date->date, date(value));
  } else if (tag_is("CT")) {
    if (own_format && after_marriage_date) {
      person.set(&P::extra_date_1, date(value));
      after_first_extra_date = true;
      after_marriage_date = false;
    } else if (own_format && after_first_extra_date) {
      person.set(&P::extra_date_2, date(value));
      after_marriage_date = after_first_extra_date = false;
    }
  } else if (const GedcomPlaceTag* pl =
                 find_tag(kGedcomPlaceTags, tag_is, [](const GedcomPlaceTag& t) { return t.tag; })) {
    PlaceParts parts = from_gedcom_place(value);
    const std::string* texts[3] = {&parts.city, &parts.county, &parts.state};
    for (std::size_t i = 0; i < 3; ++i) {
      if (pl->person[i])
        person.set(pl->person[i], *texts[i]);
      else
        group.set(pl->group[i], *texts[i]);
    }
  } else if (tag_is("SX")) {
    person.set(&P::sex, value.substr(0, 1));
  } else if (const Optional* lds_text =
                 find_tag(kGedcomOptionalTags, tag_is, [](const Optional& t) { return t.text_tag; })) {
    if (lds) group.set(lds_text->text, value);
  } else if (!own_format) {
    return false;
  } else if (tag_is(kGedcomLogIdTag)) {
    person.set(&P::log_id, value);
  } else if (const Optional* custom_date =
                 find_tag(kGedcomOptionalTags, tag_is, [](const Optional& t) { return t.custom_date_tag; })) {
    if (settings_.optional_dates)
      group.set(custom_date->date, date(value));
    else
      group.set(custom_date->date, value);
    custom_optional_taken[static_cast<std::size_t>(custom_date - kGedcomOptionalTags.data())] = true;
  } else if (const Optional* custom_text =
                 find_tag(kGedcomOptionalTags, tag_is, [](const Optional& t) { return t.custom_text_tag; })) {
    group.set(custom_text->text, value);
  } else if (const GedcomAddressTag* at =
                 find_tag(kGedcomAddressTags, tag_is, [](const GedcomAddressTag& t) { return t.tag; })) {
    address.set(at->field, value);
  }
  return false;
}

}  // namespace gnx::convert
