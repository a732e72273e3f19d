/*
 * Turns numbers into screen and printer text, either in the free form of num_str or through a
 * picture. print_using has the picture split into fields by parse_picture, keeps the last split
 * per thread, and walks the fields, handing the values to format_value in order. Number fields end
 * in format_number, while a number given to a text field falls back on num_str.
 */
#include "framework/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/runtime/error.h"

namespace gnx {

namespace {

// Digit positions a number may take before the exponent form is used.
constexpr int kSignificant = 7;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string num_str(double v) {
  if (std::isnan(v)) return " NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : " Inf";
  const std::string sign = v < 0 ? "-" : " ";
  if (v == 0) return " 0";
  // Whole numbers of up to seven digits print as they are.
  if (std::fabs(v) < 1e7 && v == std::trunc(v)) return sign + std::to_string(static_cast<long long>(std::fabs(v)));

  // Seven significant digits and the decimal exponent of the first one.
  char buf[32];
  // The exponent is read back from the printed text, so a carry from rounding is already counted:
  // 99.99999999 prints as 1.000000e+02 and comes out as " 100".
  std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, std::fabs(v));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (is_digit(*p)) digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point

  std::string body;
  // Below 1, the zeros after the point use up digit positions too. For 1E-07, n is 1 and point is
  // -6, which makes 7 and prints as .0000001; 1E-08 makes 8 and takes the exponent form.
  if (point > kSignificant || (point <= 0 && n - point > kSignificant)) {
    // Exponent form: d.dddddE+XX.
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body += e;
  } else if (point <= 0) {
    body = "." + std::string(-point, '0') + digits;
  } else if (n <= point) {
    body = digits + std::string(point - n, '0');
  } else {
    body = digits.substr(0, point) + "." + digits.substr(point);
  }
  return sign + body;
}

std::string num_print(double v) { return num_str(v) + " "; }

namespace {

struct Field {
  enum Kind { kLiteral, kNumber, kTextFixed, kTextAll } kind;
  std::string literal;    // kLiteral
  int int_digits = 0;     // kNumber: "#" before the point
  bool point = false;     // kNumber: a decimal point is written
  int decimals = 0;       // kNumber: "#" after the point
  std::size_t width = 0;  // kTextFixed
};

// Scans from left to right and gathers neighbouring literal characters into one field, so
// print_using can append them in one go.
std::vector<Field> parse_picture(std::string_view pic) {
  std::vector<Field> fields;
  auto literal = [&](char c) {
    if (fields.empty() || fields.back().kind != Field::kLiteral) fields.push_back({Field::kLiteral, {}});
    fields.back().literal += c;
  };
  const std::size_t n = pic.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = pic[i];
    if (c == '_') {
      // A "_" at the very end has nothing to escape and stands for itself; i then passes n, which
      // the loop test allows.
      literal(i + 1 < n ? pic[i + 1] : '_');
      i += 2;
    } else if (c == '#' || (c == '.' && i + 1 < n && pic[i + 1] == '#')) {
      Field f{Field::kNumber, {}};
      for (; i < n && pic[i] == '#'; ++i) ++f.int_digits;
      // The point is taken even with no "#" behind it, so "##." is a field of width 3 without
      // decimals.
      if (i < n && pic[i] == '.') {
        f.point = true;
        for (++i; i < n && pic[i] == '#'; ++i) ++f.decimals;
      }
      fields.push_back(f);
    } else if (c == '\\') {
      std::size_t j = i + 1;
      while (j < n && pic[j] == ' ') ++j;
      // Both backslashes count towards the width, so two blanks between them give 4. If no closing
      // one follows the blanks, the first is a literal and scanning goes on right after it.
      if (j < n && pic[j] == '\\') {
        Field f{Field::kTextFixed, {}};
        f.width = j - i + 1;
        fields.push_back(f);
        i = j + 1;
      } else {
        literal(c);
        ++i;
      }
    } else if (c == '&') {
      fields.push_back({Field::kTextAll, {}});
      ++i;
    } else {
      literal(c);
      ++i;
    }
  }
  return fields;
}

std::string format_number(const Field& f, double v) {
  const std::size_t width = f.int_digits + (f.point ? 1 : 0) + f.decimals;
  // Works on the value scaled to a whole number: 2.5 in "##.##" becomes 250, is split into "2" and
  // "50", and is padded to " 2.50".
  const double rounded = std::round(std::fabs(v) * std::pow(10.0, f.decimals));
  std::string digits;
  if (rounded < 1e18) {
    digits = std::to_string(static_cast<long long>(rounded));
  } else {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", rounded);
    digits = buf;
  }
  const std::size_t dec = f.decimals;
  // Leaves at least one digit before the point: 0.05 with two decimals gives "5", filled up to
  // "005", which splits into "0" and "05".
  if (digits.size() <= dec) digits.insert(0, dec + 1 - digits.size(), '0');
  std::string int_part = digits.substr(0, digits.size() - dec);
  // A value that rounds to zero loses its sign, so -0.001 with two decimals shows as zero without
  // "-".
  const bool negative = v < 0 && rounded != 0;

  // "0.50" loses its leading zero when the sign leaves no digit position for it.
  const int int_room = f.int_digits - (negative ? 1 : 0);
  // For example, -0.5 in "#.##" becomes "-.50", which just fits the width of 4.
  if (f.point && int_part == "0" && int_room < 1) int_part.clear();
  std::string s = (negative ? "-" : "") + int_part;
  if (f.point) s += "." + digits.substr(digits.size() - dec);
  if (s.size() > width) return "%" + s;
  return std::string(width - s.size(), ' ') + s;
}

std::string format_value(const Field& f, const UsingValue& v) {
  switch (f.kind) {
    case Field::kNumber:
      return format_number(f, v.is_text ? val(v.text) : v.number);
    case Field::kTextFixed: {
      std::string t = v.is_text ? v.text : num_str(v.number);
      t.resize(f.width, ' ');
      return t;
    }
    case Field::kTextAll:
      return v.is_text ? v.text : num_str(v.number);
    case Field::kLiteral:
      break;
  }
  return f.literal;
}

// The fields of the picture last used: a report prints the same picture for
// every line.
const std::vector<Field>& picture_fields(std::string_view picture) {
  // The caller gets a reference to last_fields, so it holds only until the same thread asks for a
  // different picture.
  thread_local std::string last_picture;
  thread_local std::vector<Field> last_fields;
  thread_local bool parsed = false;
  if (!parsed || picture != last_picture) {
    last_fields = parse_picture(picture);
    last_picture = picture;
    parsed = true;
  }
  return last_fields;
}

}  // namespace

std::string print_using(std::string_view picture, const std::vector<UsingValue>& values) {
  const std::vector<Field>& fields = picture_fields(picture);
  std::string out;
  bool has_field = false;
  for (const Field& f : fields) has_field = has_field || f.kind != Field::kLiteral;
  // Without this exit the loop below would never use up a value, and would not end when values are
  // given.
  if (!has_field) {
    for (const Field& f : fields) out += f.literal;
    return out;
  }
  std::size_t next = 0;
  for (;;) {
    // "#,#" with 1, 2 and 3 gives "1,23,": nothing is put between two passes, and the second pass
    // stops at the field that finds no value left.
    for (const Field& f : fields) {
      if (f.kind == Field::kLiteral) {
        out += f.literal;
      } else {
        if (next == values.size()) return out;
        out += format_value(f, values[next++]);
      }
    }
    if (next == values.size()) return out;
  }
}

std::string print_using(std::string_view picture, const UsingValue& value) {
  return print_using(picture, std::vector<UsingValue>{value});
}

}  // namespace gnx
