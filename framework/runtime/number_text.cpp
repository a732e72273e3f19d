/*
 * Reads numbers out of text and rounds numbers to whole ones. One reader copies the characters
 * that fit, without blanks, into a string for strtod; val and try_val differ only in how they
 * answer an infinite result. Rounding and range checks are done on doubles, because converting an
 * out-of-range double to an integer is undefined.
 */
#include "framework/runtime/number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/runtime/error.h"

namespace gnx {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number a text reads as; infinite when it is too large for a double.
double read_number(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skip = [&] {
    while (i < n && is_space(text[i])) ++i;
  };
  auto digits_into = [&](std::string& out) {
    bool any = false;
    for (skip(); i < n && is_digit(text[i]); skip()) {
      out += text[i++];
      any = true;
    }
    return any;
  };

  std::string number;
  skip();
  if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool any = digits_into(number);
  if (i < n && text[i] == '.') {
    number += text[i++];
    // The call stands left of || so that the decimals are read even when digits came before the
    // point.
    any = digits_into(number) || any;
  }
  if (!any) return 0;

  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // D is written as e, which strtod understands; an exponent without digits is dropped, so "5E+"
    // reads as 5.
    std::string exp = "e";
    ++i;
    skip();
    if (i < n && (text[i] == '+' || text[i] == '-')) exp += text[i++];
    if (digits_into(exp)) number += exp;
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

double val(std::string_view text) {
  const double v = read_number(text);
  if (std::isinf(v)) raise_error(kErrOverflow);
  return v;
}

std::optional<double> try_val(std::string_view text) {
  const double v = read_number(text);
  if (std::isinf(v)) return std::nullopt;
  return v;
}

int cint(double v) {
  if (!std::isfinite(v)) raise_error(kErrOverflow);
  double r = std::floor(v);
  const double frac = v - r;  // exact for every double of this size
  // For -2.5 the floor is -3 and the fraction 0.5; -3 is odd, so r becomes -2.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  // Checked after rounding: -32768.5 becomes -32768 and passes, 32767.5 becomes 32768 and raises.
  if (r < -32768 || r > 32767) raise_error(kErrOverflow);
  return static_cast<int>(r);
}

long long whole_or(double v, const WholeRange& range) {
  if (!std::isfinite(v)) return range.fallback;
  switch (range.rounding) {
    case Rounding::kHalfEven: {
      const double r = std::floor(v);
      const double frac = v - r;
      v = frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0) ? r + 1 : r;
      break;
    }
    case Rounding::kHalfAway:
      v = std::round(v);
      break;
    case Rounding::kTowardZero:
      v = std::trunc(v);
      break;
  }
  // Compared as doubles before any conversion: a huge number never reaches
  // the conversion to a whole number.
  constexpr double kBeyondAny = 9.2e18;  // no long long is this large
  if (v < static_cast<double>(range.lo) || v <= -kBeyondAny) return range.clamp ? range.lo : range.fallback;
  // LLONG_MAX as a double rounds up to 2^63, so only the second test stops a v of exactly 2^63.
  if (v > static_cast<double>(range.hi) || v >= kBeyondAny) return range.clamp ? range.hi : range.fallback;
  return static_cast<long long>(v);
}

long long whole_or(std::string_view text, const WholeRange& range) {
  const std::optional<double> v = try_val(text);
  return v ? whole_or(*v, range) : range.fallback;
}

}  // namespace gnx
