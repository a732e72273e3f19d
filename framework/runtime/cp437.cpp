/*
 * Translates single characters between code page 437 and Unicode, and whole byte strings to UTF-8.
 * Two fixed tables and one constant give the forward direction; the reverse table is built from
 * them at compile time and searched by halving. Both string converters go byte by byte through
 * cp437_to_unicode and append_utf8, and differ in what they do with control bytes.
 */
#include "framework/runtime/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace gnx {
namespace {

// Bytes 0-31: blank, then the IBM graphic glyphs.
constexpr char32_t kLow[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Bytes 128-255.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char32_t kHouse = 0x2302;  // byte 127

// Unicode -> byte for everything outside ASCII, sorted by code point.
struct Reverse {
  std::array<std::pair<char32_t, uint8_t>, 160> map{};
  constexpr Reverse() {
    size_t n = 0;
    // Starts at 1 because byte 0 shows as a blank, which already belongs to byte 32.
    for (int b = 1; b < 32; ++b) map[n++] = {kLow[b], static_cast<uint8_t>(b)};
    map[n++] = {kHouse, 127};
    for (int b = 128; b < 256; ++b) map[n++] = {kHigh[b - 128], static_cast<uint8_t>(b)};
    // The binary search in unicode_to_cp437 depends on this order; pairs compare by code point
    // first.
    std::sort(map.begin(), map.begin() + n);
  }
};
constexpr Reverse kReverse{};
// Must equal the number of entries the constructor fills in, which is also the size of the array:
// 160.
constexpr size_t kReverseCount = 31 + 1 + 128;

// Characters typed on modern keyboards whose look-alike is in the code page.
constexpr std::pair<char32_t, uint8_t> kAliases[] = {
    {0x03B2, 225},  // Greek beta as sharp s
    {0x03BC, 230},  // Greek mu as micro sign
    {0x2126, 234},  // Ohm sign as Omega
    {0x2208, 238},  // element of as epsilon
    {0x2205, 237},  // empty set as phi
};

}  // namespace

char32_t cp437_to_unicode(uint8_t b) {
  if (b < 32) return kLow[b];
  if (b < 127) return b;
  if (b == 127) return kHouse;
  return kHigh[b - 128];
}

int unicode_to_cp437(char32_t c) {
  // Controls pass through as themselves, so 10 stays 10, while the glyph U+25D9 that byte 10 shows
  // also comes back as 10.
  if (c < 128) return static_cast<int>(c);
  auto first = kReverse.map.begin(), last = kReverse.map.begin() + kReverseCount;
  // Byte 0 is lower than that of every entry, so the search stops at the entry for c itself if
  // there is one.
  auto it = std::lower_bound(first, last, std::pair<char32_t, uint8_t>{c, 0});
  if (it != last && it->first == c) return it->second;
  // Aliases work one way only: U+03B2 gives 225, but 225 turns back into U+00DF.
  for (const auto& [u, b] : kAliases)
    if (u == c) return b;
  return -1;
}

void append_utf8(std::string& out, char32_t c) {
  // Surrogates and values above U+10FFFF have no UTF-8 form; the replacement character takes the
  // three-byte branch.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For example, U+2591 becomes E2 96 91: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Control bytes become glyphs here, line ends included, so this suits screen text and not text
  // with lines; printer_text_utf8 keeps the line ends.
  for (char ch : bytes) append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(ch)));
  return out;
}

std::string printer_text_utf8(std::string_view bytes) {
  std::string out;
  // A guess that leaves room for some two- and three-byte characters; the string still grows if
  // there are more.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (b == '\r' || b == '\n' || b == 12 || b == '\t' || b == 8) {
      out += ch;
    } else if (b < 32 || b == 127) {
      continue;
    } else if (b < 127) {
      out += ch;
    } else {
      append_utf8(out, cp437_to_unicode(b));
    }
  }
  return out;
}

}  // namespace gnx
