#include "convert/gedcom_format.h"

#include <cmath>

#include "dbfiles/fields.h"
#include "framework/dates.h"
#include "framework/numbers.h"

namespace gnx::convert {

namespace {

// Trailing blanks cut, but never the first character.
std::string cut_trailing_blanks(std::string_view text) {
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ') --n;
  return std::string(text.substr(0, n));
}

std::string rtrim(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text.substr(0, n));
}

// Values written as stored keep their bytes, except the ones that would end
// the line or the file for any reader (CR, LF, Ctrl-Z): those become "?" so
// the line structure, the check sums and the count stay right.
std::string line_safe(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\x1a') c = '?';
  return out;
}

bool zero_value(std::string_view part) { return val(part) == 0; }

// One record of the file: its lines and the running check sum.
class RecordLines {
 public:
  explicit RecordLines(std::vector<std::string>& out) : out_(out) {}
  void first(std::string line) {
    sum_ = static_cast<long>(line.size());
    out_.push_back(std::move(line));
  }
  void add(std::string_view tag, std::string_view value) {
    std::string line = "1";
    line += tag;
    line += value;
    sum_ += static_cast<long>(line.size());
    out_.push_back(std::move(line));
  }
  void close() { out_.push_back("1CK" + std::to_string(sum_)); }

 private:
  std::vector<std::string>& out_;
  long sum_ = 0;
};

template <class R>
std::string stored(const R& rec, std::string R::*field) {
  return clean_text(fit(rec.*field, R::width(field)));
}

template <class R>
std::string raw(const R& rec, std::string R::*field) {
  return line_safe(fit(rec.*field, R::width(field)));
}

template <class R>
std::string date_of(const R& rec, std::string R::*field, const ExportSettings& s) {
  return to_gedcom_date(fit(rec.*field, R::width(field)), s.date_format);
}

template <class R>
std::string place_of(const R& rec, std::string R::*a, std::string R::*b, std::string R::*c) {
  return to_gedcom_place(fit(rec.*a, R::width(a)), fit(rec.*b, R::width(b)), fit(rec.*c, R::width(c)));
}

}  // namespace

// ---------------------------------------------------------------- writing
std::string clean_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) c = '?';
  }
  return out;
}

std::string to_gedcom_date(std::string_view date, std::string_view date_format) {
  const std::string d = fit(date, kDateWidth);
  std::string year, month, day;
  if (date_format == "1") {
    year = d.substr(6, 4), month = d.substr(0, 2), day = d.substr(3, 2);
  } else if (date_format == "2") {
    year = d.substr(6, 4), month = d.substr(3, 2), day = d.substr(0, 2);
  } else if (date_format == "3") {
    year = d.substr(5, 4), day = d.substr(0, 2);
    month = month_number(d.substr(2, 3)).value_or("00");
  } else if (date_format == "4") {
    year = d.substr(0, 4), month = d.substr(4, 2), day = d.substr(6, 2);
  } else {
    return "00000000";
  }
  if (zero_value(year)) year = "0000";
  if (zero_value(month)) month = "00";
  if (zero_value(day)) day = "00";
  return line_safe(year + month + day);
}

std::string to_gedcom_name(std::string_view given, std::string_view middle, std::string_view surname) {
  auto part = [](std::string_view p) {
    std::string s = cut_trailing_blanks(p);
    for (char& c : s)
      if (c == ' ') c = '_';
    return clean_text(s);
  };
  return part(given) + " " + part(middle) + "/" + part(surname) + "/";
}

std::string to_gedcom_place(std::string_view city, std::string_view county, std::string_view state) {
  return clean_text(cut_trailing_blanks(city)) + "," + clean_text(cut_trailing_blanks(county)) + "," +
         clean_text(cut_trailing_blanks(state));
}

std::vector<std::string> header_lines(const SenderForm& form) {
  static constexpr const char* kTags[8] = {"HN", "HA", "CT", "CT", "HP", "HC", "CT", "CT"};
  std::vector<std::string> out;
  RecordLines rec(out);
  rec.first("0HH" + std::string(kGedcomTitle));
  for (std::size_t k = 0; k < 8; ++k) {
    std::string_view v = form[k];
    rec.add(kTags[k], clean_text(v.substr(0, std::min(v.size(), kSenderWidth))));
  }
  rec.add("CT", kGedcomChecksumNote);
  rec.close();
  return out;
}

std::string person_identifier(const PedigreeRecord& person, const ExportSettings& settings) {
  if (!settings.log_id_identifier) return std::to_string(person.record_number);
  // An "@" would end the cross-reference early and merge this person into
  // the one before it on import.
  std::string id = stored(person, &PedigreeRecord::log_id);
  for (char& c : id)
    if (c == '@') c = '?';
  return id;
}

GroupRecord blank_group() {
  GroupRecord g;
  for (const FieldInfo& f : GroupRecord::layout()) {
    if (f.kind != FieldKind::text) continue;
    std::string bytes = g.to_bytes();
    bytes.replace(f.offset, f.width, f.width, ' ');
    g = GroupRecord::from_bytes(bytes);
  }
  return g;
}

AddressRecord blank_address() {
  AddressRecord a;
  for (const FieldInfo& f : AddressRecord::layout()) {
    if (f.kind != FieldKind::text) continue;
    std::string bytes = a.to_bytes();
    bytes.replace(f.offset, f.width, f.width, ' ');
    a = AddressRecord::from_bytes(bytes);
  }
  return a;
}

std::vector<std::string> person_lines(const PedigreeRecord& p, const GroupRecord& g, const AddressRecord& a,
                                      const ExportSettings& s) {
  using P = PedigreeRecord;
  using G = GroupRecord;
  using A = AddressRecord;
  const bool grp = s.has_group(), lds = grp && s.lds, adr = s.has_address();
  const std::string id = person_identifier(p, s);
  std::vector<std::string> out;

  // Individual record.
  RecordLines ind(out);
  ind.first("0@" + id + "@II");
  ind.add("SX", raw(p, &P::sex));
  ind.add("NM", to_gedcom_name(fit(p.given_name, P::width(&P::given_name)),
                               fit(p.middle_name, P::width(&P::middle_name)),
                               fit(p.surname, P::width(&P::surname))));
  ind.add("BD", date_of(p, &P::birth_date, s));
  ind.add("MD", date_of(p, &P::date_md, s));
  ind.add("CT", date_of(p, &P::extra_date_1, s));
  ind.add("CT", date_of(p, &P::extra_date_2, s));
  ind.add("DD", date_of(p, &P::death_date, s));
  ind.add("BP", place_of(p, &P::birth_place_1, &P::birth_place_2, &P::birth_place_3));
  ind.add("DP", place_of(p, &P::death_place_1, &P::death_place_2, &P::death_place_3));
  if (lds) ind.add("LD", date_of(g, &G::date_ld, s));
  if (grp) {
    ind.add("CD", date_of(g, &G::date_cd, s));
    ind.add("CP", place_of(g, &G::place_cp_1, &G::place_cp_2, &G::place_cp_3));
    ind.add("MP", place_of(g, &G::place_mp_1, &G::place_mp_2, &G::place_mp_3));
    ind.add("UD", date_of(g, &G::date_ud, s));
    ind.add("UP", place_of(g, &G::place_up_1, &G::place_up_2, &G::place_up_3));
  }
  if (lds) {
    ind.add("PD", date_of(g, &G::date_pd, s));
    ind.add("ED", date_of(g, &G::date_ed, s));
    ind.add("SD", date_of(g, &G::date_sd, s));
    ind.add("PT", stored(g, &G::text_pt));
    ind.add("ET", stored(g, &G::text_et));
    ind.add("ST", stored(g, &G::text_st));
  }
  ind.close();

  // Custom record.
  RecordLines cus(out);
  cus.first(std::string(kGedcomCustomLine));
  cus.add("ZX", std::to_string(p.record_number));
  cus.add("ZA", stored(p, &P::log_id));
  if (grp) {
    auto optional_date = [&](std::string G::*field) {
      return s.optional_dates ? date_of(g, field, s) : stored(g, field);
    };
    cus.add("ZB", optional_date(&G::date_pd));
    cus.add("ZC", stored(g, &G::text_pt));
    cus.add("ZD", optional_date(&G::date_ed));
    cus.add("ZE", stored(g, &G::text_et));
    cus.add("ZF", optional_date(&G::date_sd));
    cus.add("ZG", stored(g, &G::text_st));
  }
  if (adr) {
    cus.add("ZH", stored(a, &A::address_extra_1));
    cus.add("ZI", stored(a, &A::address_extra_2));
    cus.add("ZJ", stored(a, &A::address_extra_3));
    cus.add("ZK", stored(a, &A::address_extra_4));
    cus.add("ZL", stored(a, &A::address_extra_5));
    cus.add("ZM", stored(a, &A::address_extra_6));
    cus.add("ZN", stored(a, &A::address_line_1));
    cus.add("ZO", stored(a, &A::address_line_2));
    cus.add("ZP", stored(a, &A::address_line_3));
    cus.add("ZQ", stored(a, &A::address_line_4));
    cus.add("ZR", stored(a, &A::phone));
    cus.add("ZS", stored(a, &A::print_flag));
  }
  cus.close();

  // Family record.
  RecordLines fam(out);
  fam.first("0@" + id + "@FI");
  fam.add("MD", date_of(p, &P::date_md, s));
  if (grp) fam.add("MP", place_of(g, &G::place_mp_1, &G::place_mp_2, &G::place_mp_3));
  if (lds) {
    fam.add("SD", date_of(g, &G::date_sd, s));
    fam.add("ST", raw(g, &G::text_st));
  }
  fam.close();
  return out;
}

std::string count_line(long lines_before) { return "0ND" + std::to_string(lines_before) + std::string(kGedcomCountText); }

// ---------------------------------------------------------------- reading
bool StringLineSource::at_end() { return pos_ >= text_.size() || text_[pos_] == '\x1a'; }

std::string StringLineSource::read_line() {
  std::string line;
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '\x1a') {
      pos_ = text_.size();
      break;
    }
    ++pos_;
    if (c == '\n') break;
    if (c == '\r') {
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
      break;
    }
    line += c;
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
  const std::string& f = s.date_format;
  const std::string& style = s.date_fill_style;
  if (f != "1" && f != "2" && f != "3" && f != "4") return std::string(kDateWidth, ' ');
  std::string v = std::string(value) + std::string(20, ' ');
  std::string sep = f == "1" ? "-" : "/";
  if (style == "B") sep = " ";
  if (v[0] == 'D') v = v.substr(6, 8) + "  ";
  // A date stored as text; a "D" value that holds one is cut to 10 characters
  // above, so it is filled up to the width of a date field again.
  if (v[0] == 'N') return fit(v.substr(1, 10), kDateWidth);
  std::string year = v.substr(0, 4), month = v.substr(4, 2), day = v.substr(6, 2);
  auto by_style = [&](std::string& part, std::string_view dots, std::string_view blanks, std::string_view letters) {
    if (style == "D") part = dots;
    else if (style == "B") part = blanks;
    else if (style == "L") part = letters;
  };
  if (day == "00") by_style(day, "..", "  ", "DD");
  if (year == "0000") by_style(year, "....", "    ", "YYYY");
  if (month == "00") by_style(month, "..", "  ", "MM");
  std::string out;
  if (f == "1") {
    out = month + sep + day + sep + year;
  } else if (f == "2") {
    out = day + sep + month + sep + year;
  } else if (f == "3") {
    static constexpr const char* kNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const double m = val(month);
    std::string name = month;
    if (m >= 1 && m <= 12 && m == std::floor(m)) name = kNames[static_cast<int>(m) - 1];
    else if (style == "B") name = "   ";
    else if (style == "D") name = "...";
    else if (style == "L") name = "MMM";
    out = day + name + year + " ";
  } else {
    out = year + month + day + "  ";
  }
  return fit(out, kDateWidth);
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
  init_person_buffers();
}

void GedcomReader::init_person_buffers() {
  const char F = settings_.fill_char;
  const std::string E = import_empty_date(settings_);
  using P = PedigreeRecord;
  using G = GroupRecord;
  using A = AddressRecord;
  // The two 1CT flags belong to one individual record: a 1MD of the previous
  // person's family record must not send this person's 1CT lines elsewhere.
  after_marriage_date = after_first_extra_date = false;
  custom_optional_taken.fill(false);

  person = PedigreeRecord();
  person.record_id = 'P';
  person.edit_flags = "I...";
  person.set(&P::sex, settings_.default_sex);
  for (auto f : {&P::given_name, &P::middle_name, &P::surname, &P::birth_place_1, &P::birth_place_2,
                 &P::birth_place_3, &P::death_place_1, &P::death_place_2, &P::death_place_3, &P::log_id})
    person.fill(f, F);
  for (auto f : {&P::birth_date, &P::date_md, &P::death_date}) person.set(f, E);
  person.set_extension(E + E + "............filler");
  person.group_record = settings_.has_group() ? 1 : 0;
  person.address_record = settings_.has_address() ? 1 : 0;

  group = GroupRecord();
  if (settings_.has_group()) {
    group.record_id = 'G';
    group.edit_flags = "I...";
    for (auto f : {&G::date_ld, &G::date_cd, &G::date_ud, &G::date_pd, &G::date_ed, &G::date_sd}) group.set(f, E);
    if (settings_.optional_text)
      for (auto f : {&G::date_pd, &G::date_ed, &G::date_sd}) group.fill(f, F);
    for (auto f : {&G::place_cp_1, &G::place_cp_2, &G::place_cp_3, &G::place_mp_1, &G::place_mp_2, &G::place_mp_3,
                   &G::place_up_1, &G::place_up_2, &G::place_up_3, &G::text_pt, &G::text_et, &G::text_st})
      group.fill(f, F);
  }

  address = AddressRecord();
  if (settings_.has_address()) {
    const std::string f14(14, F);
    address.record_id = 'A';
    address.edit_flags = "I...";
    address.set(&A::print_flag, "Y");
    address.fill(&A::address_line_1, F);
    address.fill(&A::address_line_2, F);
    address.set(&A::address_line_3, f14 + " State" + std::string(10, F));
    address.set(&A::address_line_4, f14 + " Zip" + std::string(12, F));
    for (auto f : {&A::phone, &A::address_extra_1, &A::address_extra_2, &A::address_extra_3, &A::address_extra_4,
                   &A::address_extra_5, &A::address_extra_6})
      address.fill(f, F);
    address.set(&A::filler, kAddressFiller);
  }
}

void GedcomReader::read_person() {
  std::string line;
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
      line = source_.read_line() + "    ";
    }
    have_line = false;
    if (take_line(line)) return;
  }
}

namespace {
// Tags are compared as often as there are lines: two characters, no strlen.
struct TagIs {
  const std::string& tag;
  bool operator()(const char (&t)[3]) const { return tag.size() == 2 && tag[0] == t[0] && tag[1] == t[1]; }
};
}  // namespace

bool GedcomReader::take_line(const std::string& line) {
  using P = PedigreeRecord;
  using G = GroupRecord;
  using A = AddressRecord;
  if (line.size() < 7) return false;
  const char level = line[0];
  std::string tag = line.substr(1, 2);
  const TagIs tag_is{tag};
  std::string value = line.substr(3);
  if (tag[0] == '@') {
    CrossReference x = parse_cross_reference(line);
    tag = std::move(x.tag);
    value = std::move(x.value);
  }
  const bool lds = settings_.lds;

  if (level == '0') {
    if (tag_is("HH")) {
      std::string v = value;
      if (v.size() < kGedcomTitle.size()) v.resize(kGedcomTitle.size(), ' ');
      if (std::string_view(v).substr(0, kGedcomTitle.size()) == kGedcomTitle) own_format = true;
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

  auto place = [&](std::string& a, std::string& b, std::string& c) {
    PlaceParts p = from_gedcom_place(value);
    a = std::move(p.city), b = std::move(p.county), c = std::move(p.state);
  };
  // Values arrive as text; the fields are fitted to their widths at the end.
  if (tag_is("NM")) {
    NameParts n = from_gedcom_name(value);
    person.set(&P::given_name, n.given);
    person.set(&P::middle_name, n.middle);
    person.set(&P::surname, n.surname);
  } else if (tag_is("BD")) {
    person.set(&P::birth_date, date(value));
  } else if (tag_is("DD")) {
    person.set(&P::death_date, date(value));
  } else if (tag_is("LD")) {
    if (lds) group.set(&G::date_ld, date(value));
  } else if (tag_is("CD")) {
    group.set(&G::date_cd, date(value));
  } else if (tag_is("UD")) {
    group.set(&G::date_ud, date(value));
  } else if (tag_is("PD") || tag_is("ED") || tag_is("SD")) {
    // A file of this system carries these fields as stored in 1ZB, 1ZD and
    // 1ZF; once taken from there, the date lines (the family record's 1SD
    // comes last) would turn a text such as a temple name into an empty date.
    const int k = tag_is("PD") ? 0 : tag_is("ED") ? 1 : 2;
    auto field = k == 0 ? &G::date_pd : k == 1 ? &G::date_ed : &G::date_sd;
    if (lds && !custom_optional_taken[static_cast<std::size_t>(k)]) group.set(field, date(value));
  } else if (tag_is("MD")) {
    person.set(&P::date_md, date(value));
    after_marriage_date = true;
  } else if (tag_is("CT")) {
    if (own_format && after_marriage_date) {
      person.set(&P::extra_date_1, date(value));
      after_first_extra_date = true;
      after_marriage_date = false;
    } else if (own_format && after_first_extra_date) {
      person.set(&P::extra_date_2, date(value));
      after_marriage_date = after_first_extra_date = false;
    }
  } else if (tag_is("BP") || tag_is("DP") || tag_is("CP") || tag_is("MP") || tag_is("UP")) {
    std::string a, b, c;
    place(a, b, c);
    if (tag_is("BP")) {
      person.set(&P::birth_place_1, a), person.set(&P::birth_place_2, b), person.set(&P::birth_place_3, c);
    } else if (tag_is("DP")) {
      person.set(&P::death_place_1, a), person.set(&P::death_place_2, b), person.set(&P::death_place_3, c);
    } else if (tag_is("CP")) {
      group.set(&G::place_cp_1, a), group.set(&G::place_cp_2, b), group.set(&G::place_cp_3, c);
    } else if (tag_is("MP")) {
      group.set(&G::place_mp_1, a), group.set(&G::place_mp_2, b), group.set(&G::place_mp_3, c);
    } else {
      group.set(&G::place_up_1, a), group.set(&G::place_up_2, b), group.set(&G::place_up_3, c);
    }
  } else if (tag_is("SX")) {
    person.set(&P::sex, value.substr(0, 1));
  } else if (tag_is("PT") || tag_is("ET") || tag_is("ST")) {
    if (lds) group.set(tag_is("PT") ? &G::text_pt : tag_is("ET") ? &G::text_et : &G::text_st, value);
  } else if (!own_format) {
    return false;
  } else if (tag_is("ZA")) {
    person.set(&P::log_id, value);
  } else if (tag_is("ZB") || tag_is("ZD") || tag_is("ZF")) {
    const int k = tag_is("ZB") ? 0 : tag_is("ZD") ? 1 : 2;
    auto field = k == 0 ? &G::date_pd : k == 1 ? &G::date_ed : &G::date_sd;
    group.set(field, settings_.optional_dates ? date(value) : value);
    custom_optional_taken[static_cast<std::size_t>(k)] = true;
  } else if (tag_is("ZC") || tag_is("ZE") || tag_is("ZG")) {
    group.set(tag_is("ZC") ? &G::text_pt : tag_is("ZE") ? &G::text_et : &G::text_st, value);
  } else if (tag.size() == 2 && tag[0] == 'Z' && tag[1] >= 'H' && tag[1] <= 'S') {
    static constexpr std::string A::*kFields[12] = {
        &A::address_extra_1, &A::address_extra_2, &A::address_extra_3, &A::address_extra_4,
        &A::address_extra_5, &A::address_extra_6, &A::address_line_1,  &A::address_line_2,
        &A::address_line_3,  &A::address_line_4,  &A::phone,           &A::print_flag};
    address.set(kFields[tag[1] - 'H'], value);
  }
  return false;
}

}  // namespace gnx::convert
