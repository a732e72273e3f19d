/*
 * Turns GEDCOM date text into day, month and year numbers and those into the database's
 * ten-character date field, and turns such a field back into GEDCOM text. Reading tries the
 * plainest spellings first, then splits the value into words, steps over a calendar mark and a
 * qualifier, and takes one date from what follows. Whatever the numbers cannot say clears the
 * exact flag, so the caller knows to keep the full text elsewhere. In the other direction, empty
 * fields are sorted out first, and text that makes no date goes to the caller's phrase string.
 */
#include "gedcom/gedcom_dates.h"

#include <cctype>
#include <vector>

#include "framework/dates.h"

namespace gnx::gedcom {

namespace {

constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Equal letters, capitals or not (b is upper case).
bool iequals(std::string_view a, std::string_view b) {
  // Just a is raised to capitals, so "Mar" against "MAR" holds but the reverse does not. The casts
  // keep bytes above 127 from reaching toupper as negative numbers.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
  return true;
}

// Runs of blanks count as one separator, so no word is empty and callers may use front(). The
// words are views into s and live no longer than its text.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> w;
  w.reserve(8);
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    const std::size_t b = i;
    while (i < s.size() && !(s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    if (i > b) w.push_back(s.substr(b, i - b));
  }
  return w;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int month_of(std::string_view w) {
  if (w.size() != 3) return 0;
  for (int m = 0; m < 12; ++m)
    if (iequals(w, kMonths[m])) return m + 1;
  return 0;
}

// Expects digits alone; the callers here have checked that and a length of at most four, so the
// sum cannot overflow.
int number_of(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// One date "[[DAY] MONTH] YEAR" from words[i...]; moves i past it. Sets
// `dual` for a year written "1741/42"; false when no date starts there.
bool take_date(const std::vector<std::string_view>& w, std::size_t& i, GedcomDate& d, bool& dual) {
  std::size_t k = i;
  int day = 0, month = 0;
  // A number is a day only when a month name follows it: in "12 MAR 1850" the 12 is the day, while
  // "12" alone falls through and is read as a year.
  if (k < w.size() && all_digits(w[k]) && w[k].size() <= 2 && k + 1 < w.size() && month_of(w[k + 1])) {
    day = number_of(w[k]);
    ++k;
  }
  if (k < w.size() && month_of(w[k])) {
    month = month_of(w[k]);
    ++k;
  }
  if (k >= w.size()) return false;
  std::string_view y = w[k];
  dual = false;
  const auto slash = y.find('/');
  // For "1741/42" the year becomes 1741; the 42 is merely checked to be one to four digits, and
  // dual tells the caller that it is not in the result.
  if (slash != std::string_view::npos) {
    const std::string_view rest = y.substr(slash + 1);
    if (!all_digits(rest) || rest.size() > 4) return false;
    y = y.substr(0, slash);
    dual = true;
  }
  if (!all_digits(y) || y.size() > 4) return false;
  const int year = number_of(y);
  if (year < 1 || day > 31) return false;
  ++k;
  // "B.C." after the year: no date of this calendar's fields.
  if (k < w.size() && (iequals(w[k], "B.C.") || iequals(w[k], "BC") || iequals(w[k], "BCE"))) return false;
  // Nothing is stored before this point, so on a false return d and i are as the caller left them.
  d.day = day;
  d.month = month;
  d.year = year;
  i = k;
  return true;
}

}  // namespace

std::string_view month_name(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

// A blank value gives an empty date that still counts as exact, since nothing is lost; text that
// yields no date gives an empty one with exact false. Of a range the first date is taken: "BET
// 1840 AND 1850" gives 1840, not exact.
GedcomDate parse_gedcom_date(std::string_view value) {
  GedcomDate d;
  // The common forms first, "12 MAR 1850" and "1850" written plainly: what
  // the general reading below gives for them.
  {
    const std::size_t n = value.size();
    auto digits_from = [&](std::size_t from) {
      std::size_t e = from;
      while (e < n && value[e] >= '0' && value[e] <= '9') ++e;
      return e - from;
    };
    const std::size_t dl = digits_from(0);
    if (dl == n && dl >= 1 && dl <= 4) {
      const int year = number_of(value);
      if (year >= 1) {
        d.year = year;
        return d;
      }
    } else if (dl >= 1 && dl <= 2 && n >= dl + 6 && value[dl] == ' ' && value[dl + 4] == ' ') {
      // With "12 MAR 1850" dl is 2, the month sits at 3 to 5 and the year starts at 7; the length
      // test above makes sure there is a character at that place.
      const int month = month_of(value.substr(dl + 1, 3));
      const std::size_t year_at = dl + 5, yl = digits_from(year_at);
      if (month && yl >= 1 && yl <= 4 && year_at + yl == n) {
        const int day = number_of(value.substr(0, dl)), year = number_of(value.substr(year_at, yl));
        if (year >= 1 && day <= 31) {
          d.day = day;
          d.month = month;
          d.year = year;
          return d;
        }
      }
    }
  }
  const std::vector<std::string_view> w = words(value);
  if (w.empty()) return d;
  std::size_t i = 0;
  std::string_view first = w[0];
  // Calendars: the Gregorian one is this one's; others give no date.
  if (iequals(first, "@#DGREGORIAN@") || iequals(first, "GREGORIAN")) {
    // A qualifier may follow the calendar mark, so the tests below must look at the next word.
    ++i;
    if (i < w.size()) first = w[i];
  } else if (first.substr(0, 2) == "@#" || iequals(first, "JULIAN") || iequals(first, "HEBREW") ||
             iequals(first, "FRENCH_R") || first.front() == '_') {
    d.exact = false;
    return d;
  }
  if (first.front() == '(') {  // a date phrase
    d.exact = false;
    return d;
  }
  bool qualified = false;
  for (std::string_view q : {"ABT", "BEF", "AFT", "CAL", "EST", "INT", "BET", "FROM", "TO", "ABOUT", "BEFORE", "AFTER"})
    if (iequals(first, q)) qualified = true;
  if (qualified) ++i;
  bool dual = false;
  if (!take_date(w, i, d, dual)) {
    d = GedcomDate{};
    d.exact = false;
    return d;
  }
  d.exact = !qualified && !dual && i == w.size();
  return d;
}

std::string to_field_date(const GedcomDate& d, std::string_view format, std::string_view style) {
  if (d.empty()) return empty_date(format, style);
  DateParts p;
  auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
  p.day = d.day ? two(d.day) : day_placeholder(style);
  p.month_no = d.month ? two(d.month) : month_no_placeholder(style);
  p.month_abbr = d.month ? std::string(kMonths[d.month - 1]) : month_abbr_placeholder(style);
  std::string y = std::to_string(d.year);
  // Needs a year of at most four digits, as the parser gives: 850 becomes "0850", and a fifth
  // digit would make the padding length wrap round.
  p.year = std::string(4 - y.size(), '0') + y;
  const std::string out = compose_date(p, format);
  return out.empty() ? empty_date(format, style) : out;
}

std::string from_field_date(std::string_view field, std::string_view format, std::string_view style,
                            std::string* phrase) {
  if (phrase) phrase->clear();
  std::string f(field);
  // Exactly ten characters from here on, so the fixed positions below lie inside the text whatever
  // the field's length.
  f.resize(10, ' ');
  // Empty: blanks, dots, or a template of any style.
  bool only_fill = true;
  for (char c : f)
    if (c != ' ' && c != '.') only_fill = false;
  if (only_fill) return "";
  // The common case first: a whole date of digits in format 1, 2 or 4,
  // written straight out (what the general path below gives for it).
  if (format.size() == 1 && (format[0] == '1' || format[0] == '2' || format[0] == '4')) {
    auto num = [&](std::size_t at, std::size_t n) {
      int v = 0;
      for (std::size_t i = at; i < at + n; ++i) {
        if (f[i] < '0' || f[i] > '9') return -1;
        v = v * 10 + (f[i] - '0');
      }
      return v;
    };
    int day, month, year;
    // "03-12-1850" in format 1 is month 3, day 12, giving "12 MAR 1850"; in format 2 the same
    // digits give "3 DEC 1850". A part with a non-digit is -1, fails the range test and leaves the
    // field to the general path.
    if (format[0] == '1') {
      month = num(0, 2), day = num(3, 2), year = num(6, 4);
    } else if (format[0] == '2') {
      day = num(0, 2), month = num(3, 2), year = num(6, 4);
    } else {
      year = num(0, 4), month = num(4, 2), day = num(6, 2);
    }
    if (year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
      char buf[16];
      std::size_t k = 0;
      if (day >= 10) buf[k++] = static_cast<char>('0' + day / 10);
      buf[k++] = static_cast<char>('0' + day % 10);
      buf[k++] = ' ';
      for (char c : kMonths[month - 1]) buf[k++] = c;
      buf[k++] = ' ';
      char y[4];
      int yn = 0;
      // Digits come out lowest first and are copied backwards, so a year 0850 is written "850".
      for (int v = year; v > 0; v /= 10) y[yn++] = static_cast<char>('0' + v % 10);
      while (yn > 0) buf[k++] = y[--yn];
      return std::string(buf, k);
    }
  }
  for (std::string_view name : {"MM-DD-YYYY", "DD/MM/YYYY", "DDMMMYYYY ", "YYYYMMDD  "})
    if (f == name) return "";
  auto parts = split_date(f, format, style);
  auto trimmed = [&] {
    std::string t = f;
    while (!t.empty() && (t.back() == ' ')) t.pop_back();
    std::size_t b = 0;
    while (b < t.size() && t[b] == ' ') ++b;
    return t.substr(b);
  };
  if (!parts) {
    if (phrase) *phrase = trimmed();
    return "";
  }
  const DateParts& p = *parts;
  if (is_year_placeholder(p.year)) {
    // Day or month without a year: no GEDCOM date can say it.
    if (phrase) *phrase = trimmed();
    return "";
  }
  if (!all_digits(p.year)) {
    if (phrase) *phrase = trimmed();
    return "";
  }
  std::string out = std::to_string(std::stoi(p.year));
  int month = 0;
  if (all_digits(p.month_no)) month = std::stoi(p.month_no);
  if (month < 1 || month > 12) {
    // A month outside 1 to 12 is accepted as a placeholder, which shortens the date to its year;
    // otherwise the field goes back as a phrase.
    if (!is_month_no_placeholder(p.month_no) && p.month_abbr != "..." && p.month_abbr != "   " &&
        p.month_abbr != "MMM") {
      if (phrase) *phrase = trimmed();
      return "";
    }
    return out;
  }
  std::string res = std::string(kMonths[month - 1]) + " " + out;
  if (all_digits(p.day)) {
    const int day = std::stoi(p.day);
    if (day >= 1 && day <= 31) return std::to_string(day) + " " + res;
    if (phrase) *phrase = trimmed();
    return "";
  }
  if (!is_day_placeholder(p.day)) {
    if (phrase) *phrase = trimmed();
    return "";
  }
  return res;
}

}  // namespace gnx::gedcom
