/*
 * Checks number handling with tables of input and expected result: numbers turned into text, text
 * read into numbers, rounding to whole numbers, and values set into a picture. On a result out of
 * range val and cint throw BasicError with kErrOverflow, whereas try_val returns an empty optional
 * and whole_or a fallback or, if asked, the nearest bound. The tests share no state, so their
 * order does not matter.
 */
#include "framework/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "framework/runtime/error.h"

namespace gnx {
namespace {

// The first position is the sign, a blank or a minus, and minus zero counts as zero. Seven
// significant digits are kept, so 1234.5678 becomes 1234.568, and no zero stands before the point.
// The choice of the exponent form follows the rounded digits: 9999999.5 rounds up to eight digits
// and becomes 1E+07, and 1/30 would need the eight places of .03333333.
TEST(NumStr, Table) {
  struct {
    double v;
    const char* expected;
  } cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {5, " 5"},
      {-3, "-3"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {1234567, " 1234567"},
      {2.5, " 2.5"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {123.456, " 123.456"},
      {0.01, " .01"},
      {1.0 / 3, " .3333333"},
      {2.0 / 3, " .6666667"},
      {-1.0 / 8, "-.125"},
      {static_cast<double>(0.1f), " .1"},  // single-precision noise goes
      {static_cast<double>(1.1f), " 1.1"},
      {1234.5678, " 1234.568"},
      // Beyond 7 digit positions the exponent form is used.
      {12345678, " 1.234568E+07"},
      {100000000, " 1E+08"},
      {9999999.5, " 1E+07"},
      {-2.5e10, "-2.5E+10"},
      {1.0 / 30, " 3.333333E-02"},
      {1e-8, " 1E-08"},
      {0.0000123, " .0000123"},  // still 7 digit positions
      {0.00000123, " 1.23E-06"},
  };
  for (const auto& c : cases) EXPECT_EQ(num_str(c.v), c.expected) << c.v;
}

// The text is that of num_str with one blank behind it, for negative numbers and fractions too.
TEST(NumPrint, TrailingBlank) {
  EXPECT_EQ(num_print(5), " 5 ");
  EXPECT_EQ(num_print(-3), "-3 ");
  EXPECT_EQ(num_print(0), " 0 ");
  EXPECT_EQ(num_print(0.5), " .5 ");
}

// Blanks within the number are skipped, so "1 2" reads as 12. Reading stops at the first character
// that cannot continue the number: 12-3 gives 12 and 1.2.3 gives 1.2. D serves as E in an
// exponent, and an exponent without digits is dropped, so 1e- is 1. Text that starts with no
// number gives 0 and no error.
TEST(Val, Table) {
  struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12", 12},         {"  12", 12},      {"\t-3", -3},    {"\n7", 7},      {"+5", 5},     {"1 2", 12},
      {" - 4 5", -45},    {"3 . 2 5", 3.25}, {"0012", 12},    {"3.5abc", 3.5}, {"12-3", 12},  {"1.2.3", 1.2},
      {".5", 0.5},        {"5.", 5},         {"-.25", -0.25}, {"1E3", 1000},   {"1e+2", 100}, {"2.5D-1", 0.25},
      {"1 E 2", 100},     {"1e", 1},         {"1e-", 1},      {"7x1e3", 7},    {"", 0},       {"   ", 0},
      {"abc", 0},         {".", 0},          {"-", 0},        {"+-1", 0},      {"$12", 0},    {"32767", 32767},
      {"-32768", -32768},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.expected) << "'" << c.text << "'";
}

TEST(Val, TooLargeIsOverflow) {
  try {
    val("1E999");
    FAIL() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kErrOverflow);
  }
}

// The range is judged after rounding: -32768.5 goes to the even -32768 and fits, while 32767.5 in
// the next test goes to 32768 and does not.
TEST(Cint, HalvesToEven) {
  struct {
    double v;
    int expected;
  } cases[] = {
      {2.5, 2},   {3.5, 4},   {2.6, 3},   {2.4, 2}, {0.5, 0}, {1.5, 2},         {-0.5, 0},          {-1.5, -2},
      {-2.5, -2}, {-3.5, -4}, {-2.6, -3}, {0, 0},   {7, 7},   {32767.4, 32767}, {-32768.5, -32768}, {-32767.6, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(cint(c.v), c.expected) << c.v;
}

TEST(Cint, OutOfRangeIsOverflow) {
  // NaN needs its own row because each ordered comparison with it is false: a check of the form v
  // < lo or v > hi would let it through.
  for (double v : {32767.5, 32768.0, -32768.6, -32769.0, 1e10, std::nan(""), std::numeric_limits<double>::infinity()}) {
    try {
      cint(v);
      // ADD_FAILURE goes on with the next value, where FAIL would end the test at the first one.
      ADD_FAILURE() << "no error for " << v;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kErrOverflow) << v;
    }
  }
}

// An empty optional means overflow alone. Text without a number still yields the value 0, so a
// caller cannot tell abc from 0 here.
TEST(TryVal, TooLargeIsNothing) {
  EXPECT_FALSE(try_val("1E999").has_value());
  EXPECT_FALSE(try_val("-1D400").has_value());
  EXPECT_DOUBLE_EQ(try_val(" 2.5x").value(), 2.5);
  EXPECT_DOUBLE_EQ(try_val("abc").value(), 0);
}

// The one helper behind every "line's number or a default" of the programs.
TEST(WholeOr, Table) {
  // With no rounding named, halves go to even as in cint: 3.5 gives 4 and -2.5 gives -2. Rounding
  // comes before the range check, so 32767.4 is kept and 32767.5 falls back to 0.
  const WholeRange int16{.lo = -32768, .hi = 32767, .fallback = 0};
  const WholeRange one_to_nine{.lo = 1, .hi = 9, .fallback = 1};
  // Clamping moves a readable number to the nearest bound, so 1E300 gives 32767. 1E999 is already
  // too large to read, which leaves no number to clamp, and the fallback 0 is used.
  const WholeRange held{.lo = -32768, .hi = 32767, .fallback = 0, .clamp = true};
  // Halves away from zero turn 32767.5 into 32768, which is out of range and, without clamp,
  // becomes the fallback.
  const WholeRange away{.lo = -32768, .hi = 32767, .fallback = 0, .rounding = Rounding::kHalfAway};
  const WholeRange cut{.lo = INT_MIN, .hi = INT_MAX, .fallback = 0, .rounding = Rounding::kTowardZero};
  // The fallback -7 differs from 0 and from both bounds, so a wrapped or clamped result would
  // show. LLONG_MAX has no exact double, which makes the upper edge of this range delicate to
  // compare.
  const WholeRange wide{.lo = LLONG_MIN, .hi = LLONG_MAX, .fallback = -7};
  struct {
    const char* text;
    // A reference is enough, as the ranges above live until the end of the test.
    const WholeRange& range;
    long long expected;
  } cases[] = {
      {"12", int16, 12},         {" 2.5", int16, 2},       {"3.5", int16, 4},
      {"-2.5", int16, -2},       {"abc", int16, 0},        {"", int16, 0},
      {"32767.4", int16, 32767}, {"32767.5", int16, 0},    {"-32768.5", int16, -32768},
      {"-32769", int16, 0},      {"1E999", int16, 0},      {"1E300", int16, 0},
      {"5", one_to_nine, 5},     {"0", one_to_nine, 1},    {"10", one_to_nine, 1},
      {"9.4", one_to_nine, 9},   {"0.6", one_to_nine, 1},  {"x", one_to_nine, 1},
      {"99999", held, 32767},    {"-99999", held, -32768}, {"1E300", held, 32767},
      {"1E999", held, 0},        {"17", held, 17},         {"2.5", away, 3},
      {"-2.5", away, -3},        {"32767.5", away, 0},     {"7.9", cut, 7},
      {"-7.9", cut, -7},         {"1E20", cut, 0},         {"-3E9", cut, 0},
      {"1E19", wide, -7},        {"-1E300", wide, -7},     {"123456789012", wide, 123456789012LL},
  };
  for (const auto& c : cases) EXPECT_EQ(whole_or(c.text, c.range), c.expected) << "'" << c.text << "'";
  EXPECT_EQ(whole_or(std::nan(""), int16), 0);
  // Infinity gets the fallback even from the clamping range, unlike the finite 1E300.
  EXPECT_EQ(whole_or(std::numeric_limits<double>::infinity(), held), 0);
}

// One row: the values are used up from left to right by the fields of the picture, and a value may
// be a number or a text.
struct UsingCase {
  const char* picture;
  std::vector<UsingValue> values;
  const char* expected;
};

// The sign takes up one position of the field: -5 fills ## exactly but overflows #. A zero before
// the point gives way to the sign, so -.50 fits #.##. Width is judged after rounding, which is why
// 9.96 in #.# becomes 10.0 and gets the percent mark.
TEST(PrintUsing, Numbers) {
  const UsingCase cases[] = {
      {"#####", {42}, "   42"},
      {"#####", {-42}, "  -42"},
      {"##", {-5}, "-5"},
      {"#", {0}, "0"},
      {"###", {2.5}, "  3"},  // rounded half away from zero
      {"###", {-2.5}, " -3"},
      {"##", {-0.4}, " 0"},  // no minus on a zero
      {"##.##", {3.14159}, " 3.14"},
      {"##.##", {0.5}, " 0.50"},
      {"#.##", {-0.5}, "-.50"},
      {".##", {0.25}, ".25"},
      {"##.#", {2.25}, " 2.3"},
      {"##.#", {9.96}, "10.0"},
      {"###.", {5}, "  5."},
      {"#. done", {5}, "5. done"},
      // Too wide: the whole number after "%".
      {"###", {12345}, "%12345"},
      {"#", {-5}, "%-5"},
      {"##.##", {123.456}, "%123.46"},
      {"#.#", {9.96}, "%10.0"},
      // A text in a number field counts as its value.
      {"###", {"12"}, " 12"},
  };
  for (const auto& c : cases) EXPECT_EQ(print_using(c.picture, c.values), c.expected) << c.picture;
}

// A field between two backslashes is as wide as the blanks inside plus two; longer text is cut and
// shorter text is filled with blanks. A number in a text field first takes the form of num_str, so
// 5 keeps its leading blank and -12.5 is cut to "-12." in four positions.
TEST(PrintUsing, TextsAndLiterals) {
  const UsingCase cases[] = {
      {"\\  \\", {"ABCDEFG"}, "ABCD"},
      {"\\\\", {"XYZ"}, "XY"},
      {"\\ \\|", {"A"}, "A  |"},
      {"\\ \\", {""}, "   "},
      {"Name: &!", {"Smith"}, "Name: Smith!"},
      {"[&]", {""}, "[]"},
      {"&", {5}, " 5"},
      {"\\  \\", {-12.5}, "-12."},
      // "_" makes the next character literal.
      {"_#_&_\\ \\ &", {"x"}, "#&\\ \\ x"},
      {"Records_:#####", {7}, "Records:    7"},
      {"ab_", {}, "ab_"},
      {"__", {}, "_"},
      // A "\" without its partner is literal.
      {"a\\b &", {"c"}, "a\\b c"},
      // "." without "#" is literal.
      {"End. &", {"x"}, "End. x"},
  };
  for (const auto& c : cases) EXPECT_EQ(print_using(c.picture, c.values), c.expected) << c.picture;
}

// Reuse of the picture is driven by the values that remain. A picture without fields uses up none
// of them, so repeating it until they are gone would not end.
TEST(PrintUsing, ValuesAgainstFields) {
  const UsingCase cases[] = {
      // Values run out: output stops at the first field without one.
      {"# and # and #", {1, 2}, "1 and 2 and "},
      {"Total: ###", {}, "Total: "},
      {"#: &", {1}, "1: "},
      // Values remain: the picture is used again from its start.
      {"[##]", {1, 2, 3}, "[ 1][ 2][ 3]"},
      {"#,", {1, 2}, "1,2,"},
      {"# &;", {1, "a", 2}, "1 a;2 "},
      // A picture without fields is written once, whatever the values.
      {"no fields", {1, 2}, "no fields"},
      {"", {1}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(print_using(c.picture, c.values), c.expected) << c.picture;
}

TEST(PrintUsing, LogPictures) {
  EXPECT_EQ(print_using("Source Records_:#####  #####  #####      Target Records_:#####  #####  #####",
                        {1, 2, 3, 10, 20, 30}),
            "Source Records:    1      2      3      Target Records:   10     20     30");
  EXPECT_EQ(print_using("From_: (PED #####  GRP #####  ADR #####) To_: (PED #####  GRP #####  ADR #####)",
                        {1, 0, 32767, 4, 5, 6}),
            "From: (PED     1  GRP     0  ADR 32767) To: (PED     4  GRP     5  ADR     6)");
  // The text field has twelve blanks between its backslashes, so it is 14 wide: @I12@ gets nine
  // blanks of fill, then come the three literal ones before To.
  EXPECT_EQ(print_using("From_: (GEDCOM II REC_:\\            \\   To_: (PED #####  GRP #####  ADR #####)",
                        {"@I12@", 5, 0, 7}),
            "From: (GEDCOM II REC:@I12@            To: (PED     5  GRP     0  ADR     7)");
}

TEST(PrintUsing, OneValue) {
  EXPECT_EQ(print_using("###", 7), "  7");
  EXPECT_EQ(print_using("& ok", "done"), "done ok");
  EXPECT_EQ(print_using("&", std::string("s")), "s");
  // A short has to work as a value without a cast at the call.
  const short n = -12;
  EXPECT_EQ(print_using("####", n), " -12");
}

}  // namespace
}  // namespace gnx
