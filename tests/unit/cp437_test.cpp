/*
 * Tests the mapping between code page 437 bytes and Unicode characters, and the UTF-8 text built
 * on it. Chosen rows fix single values, a loop over bytes 1 to 255 takes them there and back, and
 * further tests cover characters with no byte and the UTF-8 encoding.
 */
#include "framework/runtime/cp437.h"

#include <gtest/gtest.h>

namespace gnx {
namespace {

TEST(Cp437, TableRows) {
  struct Case {
    int byte;
    char32_t uni;
  } cases[] = {
      // box and block characters of the screens
      {201, 0x2554},
      {205, 0x2550},
      {187, 0x2557},
      {186, 0x2551},
      {188, 0x255D},
      {200, 0x255A},
      {219, 0x2588},
      {220, 0x2584},
      {223, 0x2580},
      // the ends and edges of each part of the table
      {0, U' '},
      {1, 0x263A},
      {2, 0x263B},
      {7, 0x2022},
      {13, 0x266A},
      {31, 0x25BC},
      {32, U' '},
      {65, U'A'},
      {126, U'~'},
      {127, 0x2302},
      {128, 0x00C7},
      {130, 0x00E9},
      {158, 0x20A7},
      {176, 0x2591},
      {179, 0x2502},
      {224, 0x03B1},
      {225, 0x00DF},
      {230, 0x00B5},
      {254, 0x25A0},
      {255, 0x00A0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(c.byte)), c.uni) << c.byte;
    // Byte 0 reads as a blank just as byte 32 does, and the way back from a blank gives 32, so 0
    // cannot return.
    if (c.byte != 0) {
      EXPECT_EQ(unicode_to_cp437(c.uni), c.byte) << c.byte;
    }
  }
}

TEST(Cp437, EveryByteHasItsOwnCharacterAndMapsBack) {
  for (int b = 1; b < 256; ++b) {
    char32_t u = cp437_to_unicode(static_cast<uint8_t>(b));
    EXPECT_EQ(unicode_to_cp437(u), b) << b;
    if (b < 32 || b >= 127) {
      EXPECT_GE(u, 0x80u) << b;  // never a raw control
    }
  }
}

TEST(Cp437, CharactersOutsideTheCodePage) {
  EXPECT_EQ(unicode_to_cp437(0x20AC), -1);  // €
  EXPECT_EQ(unicode_to_cp437(0x00C0), -1);  // À
  EXPECT_EQ(unicode_to_cp437(0x1F600), -1);
  // 225 reads as 0x00DF, so beta maps one way.
  EXPECT_EQ(unicode_to_cp437(0x03B2), 225);  // beta typed for sharp s
}

TEST(Cp437, Utf8) {
  EXPECT_EQ(cp437_to_utf8("\xc9\xcd\xbb A"), "\u2554\u2550\u2557 A");
  // The explicit length keeps the leading zero byte, where a plain literal would end.
  EXPECT_EQ(cp437_to_utf8(std::string_view("\x00\x01", 2)), " \u263a");
  std::string s;
  append_utf8(s, 0x1F600);
  append_utf8(s, 0xD800);
  // 0xD800 is a surrogate with no UTF-8 form, so U+FFFD stands in.
  EXPECT_EQ(s, "\xf0\x9f\x98\x80\xef\xbf\xbd");
}

}  // namespace
}  // namespace gnx
