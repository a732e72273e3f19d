// The run-time's number form and the number helpers every module uses:
// numbers as text and formatted output with a picture; reading numbers from
// text and rounding to a whole number (val, try_val, cint, whole_or) come
// from the run-time's number_text.h.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/runtime/number_text.h"

namespace gnx {

// The number as text: a blank before a non-negative number, "-" before a
// negative one; whole numbers without a decimal point; other numbers in the
// shortest form with at most 7 significant digits and no leading zero
// (" 2.5", " .5", "-.25"). Numbers that need more than 7 digit positions are
// written with an exponent (" 1.234568E+07", " 1E-08").
std::string num_str(double v);

// The number as it appears on screen or printer: num_str plus one blank.
std::string num_print(double v);

// One value for print_using: a number or a text.
struct UsingValue {
  bool is_text = false;
  double number = 0;
  std::string text;

  template <class T>
  requires std::is_arithmetic_v<T> UsingValue(T n) : number(static_cast<double>(n)) {}  // NOLINT: implicit on purpose
  UsingValue(std::string s) : is_text(true), text(std::move(s)) {}
  UsingValue(std::string_view s) : is_text(true), text(s) {}
  UsingValue(const char* s) : is_text(true), text(s) {}
};

// Formats values with a picture:
//  - "#" is a digit position; a run of "#" is a number field, numbers
//    right-aligned in it. A "." in or right after the run marks the decimal
//    point: the number is rounded (halves away from zero) to as many places as
//    "#" follow it. A field may also begin with ".#". A negative sign takes a
//    digit position; a number too wide for its field is written whole,
//    preceded by "%".
//  - "\" n blanks "\" is a text field n+2 wide: the text cut or blank-padded.
//  - "&" is the whole text.
//  - "_" writes the next character literally; every other character is literal.
// Values are taken in order by the fields. When values run out, output stops at
// the next field; when values remain at the end of the picture, the picture is
// used again from its start. A picture without fields is written once.
// A number given to a text field is written in its num_str form; a text given
// to a number field is formatted as val(text).
std::string print_using(std::string_view picture, const std::vector<UsingValue>& values);
std::string print_using(std::string_view picture, const UsingValue& value);

}  // namespace gnx
