// Numbers read from text, as the run-time reads them: the base beneath the
// file formats (dbfiles/) and the framework's number helpers (numbers.h).
#pragma once
#include <optional>
#include <string_view>

namespace gnx {

// Reads a number from the start of a text: blanks, tabs and line feeds are
// skipped before and inside the number ("1 2" reads 12); an
// optional sign, digits, an optional decimal point and digits, an optional
// exponent ("E" or "D", optional sign, digits). Reading stops at the first
// character that does not fit; text that is no number reads as 0. A number
// too large for a double raises error 6 (overflow).
double val(std::string_view text);

// The same, never raising: nothing for a number too large for a double.
std::optional<double> try_val(std::string_view text);

// The nearest whole number, halves rounded to the even one (2.5 -> 2,
// 3.5 -> 4). Outside -32768..32767 it raises error 6 (overflow).
int cint(double v);

// How whole_or makes a whole number of a number.
enum class Rounding {
  kHalfEven,    // the nearest, halves to the even one (as cint)
  kHalfAway,    // the nearest, halves away from zero
  kTowardZero,  // the fraction cut off
};

// What whole_or accepts. A number outside lo..hi gives `fallback`, or with
// `clamp` the nearer end of the range; a number too large for a double always
// gives `fallback`.
struct WholeRange {
  long long lo;
  long long hi;
  long long fallback;
  bool clamp = false;
  Rounding rounding = Rounding::kHalfEven;
};

// The whole number a text reads as (text that is no number reads as 0),
// within the range or the range's fallback. Never raises, never overflows:
//   whole_or(pl(40), {.lo = 1, .hi = 9, .fallback = 1})
long long whole_or(std::string_view text, const WholeRange& range);
// The same for a number already read.
long long whole_or(double v, const WholeRange& range);

}  // namespace gnx
