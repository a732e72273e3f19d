/*
 * Converts text between the character sets of GEDCOM files, code page 437 and UTF-8.
 * prepare_source comes first: it turns UTF-16 into UTF-8, drops a byte order mark and settles the
 * charset that the later calls need. to_cp437 then decodes a value, joins letters with their
 * combining marks through compose, and hands each character it cannot copy directly to cp437_for,
 * which falls back to a bare letter, a spelling or a question mark. The changed flag is only ever
 * set to true there, so one flag can gather the losses of many values. The way back,
 * cp437_text_to_utf8, needs no charset.
 */
#include "gedcom/charset.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/runtime/cp437.h"

namespace gnx::gedcom {

namespace {

// Combining marks.
constexpr char32_t kGrave = 0x0300, kAcute = 0x0301, kCircumflex = 0x0302, kTilde = 0x0303, kMacron = 0x0304,
                   kBreve = 0x0306, kDotAbove = 0x0307, kDiaeresis = 0x0308, kRing = 0x030A, kDoubleAcute = 0x030B,
                   kCaron = 0x030C, kCedilla = 0x0327, kOgonek = 0x0328;

// The second range holds the half marks, which ANSEL bytes EB, EC, FA and FB turn into.
bool is_combining(char32_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE20 && c <= 0xFE2F); }

// Latin letters with one mark: the letter, its base and the mark. Used both
// ways: to put a letter and a following mark together, and to take a letter
// code page 437 lacks apart.
struct Marked {
  char32_t letter;
  // Plain ASCII, which is why compose refuses a base from 0x80 up before its cast to char.
  char base;
  char32_t mark;
};
// Each pair of base and mark occurs once, so a search in either direction has one answer and the
// order of the rows does not matter. A new row must keep that.
constexpr Marked kMarked[] = {
    {0xC0, 'A', kGrave},       {0xC1, 'A', kAcute},       {0xC2, 'A', kCircumflex},   {0xC3, 'A', kTilde},
    {0xC4, 'A', kDiaeresis},   {0xC5, 'A', kRing},        {0xC7, 'C', kCedilla},      {0xC8, 'E', kGrave},
    {0xC9, 'E', kAcute},       {0xCA, 'E', kCircumflex},  {0xCB, 'E', kDiaeresis},    {0xCC, 'I', kGrave},
    {0xCD, 'I', kAcute},       {0xCE, 'I', kCircumflex},  {0xCF, 'I', kDiaeresis},    {0xD1, 'N', kTilde},
    {0xD2, 'O', kGrave},       {0xD3, 'O', kAcute},       {0xD4, 'O', kCircumflex},   {0xD5, 'O', kTilde},
    {0xD6, 'O', kDiaeresis},   {0xD9, 'U', kGrave},       {0xDA, 'U', kAcute},        {0xDB, 'U', kCircumflex},
    {0xDC, 'U', kDiaeresis},   {0xDD, 'Y', kAcute},       {0xE0, 'a', kGrave},        {0xE1, 'a', kAcute},
    {0xE2, 'a', kCircumflex},  {0xE3, 'a', kTilde},       {0xE4, 'a', kDiaeresis},    {0xE5, 'a', kRing},
    {0xE7, 'c', kCedilla},     {0xE8, 'e', kGrave},       {0xE9, 'e', kAcute},        {0xEA, 'e', kCircumflex},
    {0xEB, 'e', kDiaeresis},   {0xEC, 'i', kGrave},       {0xED, 'i', kAcute},        {0xEE, 'i', kCircumflex},
    {0xEF, 'i', kDiaeresis},   {0xF1, 'n', kTilde},       {0xF2, 'o', kGrave},        {0xF3, 'o', kAcute},
    {0xF4, 'o', kCircumflex},  {0xF5, 'o', kTilde},       {0xF6, 'o', kDiaeresis},    {0xF9, 'u', kGrave},
    {0xFA, 'u', kAcute},       {0xFB, 'u', kCircumflex},  {0xFC, 'u', kDiaeresis},    {0xFD, 'y', kAcute},
    {0xFF, 'y', kDiaeresis},   {0x100, 'A', kMacron},     {0x101, 'a', kMacron},      {0x102, 'A', kBreve},
    {0x103, 'a', kBreve},      {0x104, 'A', kOgonek},     {0x105, 'a', kOgonek},      {0x106, 'C', kAcute},
    {0x107, 'c', kAcute},      {0x108, 'C', kCircumflex}, {0x109, 'c', kCircumflex},  {0x10A, 'C', kDotAbove},
    {0x10B, 'c', kDotAbove},   {0x10C, 'C', kCaron},      {0x10D, 'c', kCaron},       {0x10E, 'D', kCaron},
    {0x10F, 'd', kCaron},      {0x112, 'E', kMacron},     {0x113, 'e', kMacron},      {0x114, 'E', kBreve},
    {0x115, 'e', kBreve},      {0x116, 'E', kDotAbove},   {0x117, 'e', kDotAbove},    {0x118, 'E', kOgonek},
    {0x119, 'e', kOgonek},     {0x11A, 'E', kCaron},      {0x11B, 'e', kCaron},       {0x11C, 'G', kCircumflex},
    {0x11D, 'g', kCircumflex}, {0x11E, 'G', kBreve},      {0x11F, 'g', kBreve},       {0x120, 'G', kDotAbove},
    {0x121, 'g', kDotAbove},   {0x122, 'G', kCedilla},    {0x123, 'g', kCedilla},     {0x124, 'H', kCircumflex},
    {0x125, 'h', kCircumflex}, {0x128, 'I', kTilde},      {0x129, 'i', kTilde},       {0x12A, 'I', kMacron},
    {0x12B, 'i', kMacron},     {0x12C, 'I', kBreve},      {0x12D, 'i', kBreve},       {0x12E, 'I', kOgonek},
    {0x12F, 'i', kOgonek},     {0x130, 'I', kDotAbove},   {0x134, 'J', kCircumflex},  {0x135, 'j', kCircumflex},
    {0x136, 'K', kCedilla},    {0x137, 'k', kCedilla},    {0x139, 'L', kAcute},       {0x13A, 'l', kAcute},
    {0x13B, 'L', kCedilla},    {0x13C, 'l', kCedilla},    {0x13D, 'L', kCaron},       {0x13E, 'l', kCaron},
    {0x143, 'N', kAcute},      {0x144, 'n', kAcute},      {0x145, 'N', kCedilla},     {0x146, 'n', kCedilla},
    {0x147, 'N', kCaron},      {0x148, 'n', kCaron},      {0x14C, 'O', kMacron},      {0x14D, 'o', kMacron},
    {0x14E, 'O', kBreve},      {0x14F, 'o', kBreve},      {0x150, 'O', kDoubleAcute}, {0x151, 'o', kDoubleAcute},
    {0x154, 'R', kAcute},      {0x155, 'r', kAcute},      {0x156, 'R', kCedilla},     {0x157, 'r', kCedilla},
    {0x158, 'R', kCaron},      {0x159, 'r', kCaron},      {0x15A, 'S', kAcute},       {0x15B, 's', kAcute},
    {0x15C, 'S', kCircumflex}, {0x15D, 's', kCircumflex}, {0x15E, 'S', kCedilla},     {0x15F, 's', kCedilla},
    {0x160, 'S', kCaron},      {0x161, 's', kCaron},      {0x162, 'T', kCedilla},     {0x163, 't', kCedilla},
    {0x164, 'T', kCaron},      {0x165, 't', kCaron},      {0x168, 'U', kTilde},       {0x169, 'u', kTilde},
    {0x16A, 'U', kMacron},     {0x16B, 'u', kMacron},     {0x16C, 'U', kBreve},       {0x16D, 'u', kBreve},
    {0x16E, 'U', kRing},       {0x16F, 'u', kRing},       {0x170, 'U', kDoubleAcute}, {0x171, 'u', kDoubleAcute},
    {0x172, 'U', kOgonek},     {0x173, 'u', kOgonek},     {0x174, 'W', kCircumflex},  {0x175, 'w', kCircumflex},
    {0x176, 'Y', kCircumflex}, {0x177, 'y', kCircumflex}, {0x178, 'Y', kDiaeresis},   {0x179, 'Z', kAcute},
    {0x17A, 'z', kAcute},      {0x17B, 'Z', kDotAbove},   {0x17C, 'z', kDotAbove},    {0x17D, 'Z', kCaron},
    {0x17E, 'z', kCaron},      {0x218, 'S', 0x0326},      {0x219, 's', 0x0326},       {0x21A, 'T', 0x0326},
    {0x21B, 't', 0x0326},
};

// Characters written with other letters.
struct Spelled {
  char32_t c;
  const char* text;
};
// Consulted last, after code page 437 and kMarked, so a row here never overrides either: 0xE6 has
// its own byte and keeps it.
constexpr Spelled kSpelled[] = {
    {0xC6, "AE"},   {0xE6, "ae"},    {0xD0, "D"},    {0xF0, "d"},     {0xD7, "x"},   {0xD8, "O"},     {0xF8, "o"},
    {0xDE, "TH"},   {0xFE, "th"},    {0x110, "D"},   {0x111, "d"},    {0x126, "H"},  {0x127, "h"},    {0x131, "i"},
    {0x132, "IJ"},  {0x133, "ij"},   {0x138, "k"},   {0x13F, "L"},    {0x140, "l"},  {0x141, "L"},    {0x142, "l"},
    {0x149, "'n"},  {0x14A, "N"},    {0x14B, "n"},   {0x152, "OE"},   {0x153, "oe"}, {0x166, "T"},    {0x167, "t"},
    {0x17F, "s"},   {0x1A0, "O"},    {0x1A1, "o"},   {0x1AF, "U"},    {0x1B0, "u"},  {0x2BB, "'"},    {0x2BC, "'"},
    {0x2B9, "'"},   {0x2BA, "\""},   {0x2018, "'"},  {0x2019, "'"},   {0x201A, "'"}, {0x201B, "'"},   {0x201C, "\""},
    {0x201D, "\""}, {0x201E, "\""},  {0x2039, "<"},  {0x203A, ">"},   {0x2010, "-"}, {0x2011, "-"},   {0x2012, "-"},
    {0x2013, "-"},  {0x2014, "-"},   {0x2015, "-"},  {0x2026, "..."}, {0x2020, "+"}, {0x2021, "+"},   {0x2030, "%."},
    {0x2022, "*"},  {0x20AC, "EUR"}, {0x2122, "TM"}, {0xA9, "(C)"},   {0xAE, "(R)"}, {0x2117, "(P)"}, {0x2113, "l"},
    {0x266D, "b"},  {0x266F, "#"},   {0xA4, "*"},    {0xA6, "|"},     {0xA8, "\""},  {0xAD, "-"},     {0xAF, "-"},
    {0xB3, "3"},    {0xB4, "'"},     {0xB8, ","},    {0xB9, "1"},     {0xBE, "3/4"}, {0x2C6, "^"},    {0x2C7, "^"},
    {0x2D8, "^"},   {0x2D9, "'"},    {0x2DB, ","},   {0x2DC, "~"},    {0x2DD, "\""}, {0x2032, "'"},   {0x2033, "\""},
    {0x25A1, " "},  {0x200B, ""},    {0x200C, ""},   {0x200D, ""},    {0x2002, " "}, {0x2003, " "},   {0x2009, " "},
};

// ANSEL bytes 0xA1 to 0xCF (0 where the byte is not a character), and the
// combining marks 0xE0 to 0xFE.
constexpr char32_t kAnselHigh[] = {
    /*A1*/ 0x141, 0xD8,   0x110,  0xDE,  0xC6,   0x152, 0x2B9, 0xB7,  0x266D, 0xAE, 0xB1, 0x1A0, 0x1AF,
    0x2BC,        0,
    /*B0*/ 0x2BB, 0x142,  0xF8,   0x111, 0xFE,   0xE6,  0x153, 0x2BA, 0x131,  0xA3, 0xF0, 0,     0x1A1,
    0x1B0,        0x25A1, 0x25A0,
    /*C0*/ 0xB0,  0x2113, 0x2117, 0xA9,  0x266F, 0xBF,  0xA1,  0,     0,      0,    0,    0,     0,
    0x65,         0x6F,   0xDF,
};
// Indexed by byte minus 0xE0: byte 0xE1 gives U+0300, the grave. Bytes FC and FD are zero and come
// out as U+FFFD.
constexpr char32_t kAnselMarks[] = {
    /*E0*/ 0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
    0x0308,        0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,
    /*F0*/ 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,
    0x031C,        0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,
};

// Windows-1252 bytes 0x80 to 0x9F (0: not a character).
constexpr char32_t k1252[32] = {
    0x20AC, 0,      0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
    0x2039, 0x152,  0,      0x17D,  0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0,      0x17E,  0x178,
};
// Windows-1250 bytes 0x80 to 0xFF.
constexpr char32_t k1250[128] = {
    0x20AC, 0,     0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x160,  0x2039, 0x15A,  0x164, 0x17D,
    0x179,  0,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x161,  0x203A, 0x15B, 0x165,
    0x17E,  0x17A, 0xA0,   0x2C7,  0x2D8,  0x141,  0xA4,   0x104,  0xA6,   0xA7,   0xA8,   0xA9,   0x15E,  0xAB,  0xAC,
    0xAD,   0xAE,  0x17B,  0xB0,   0xB1,   0x2DB,  0x142,  0xB4,   0xB5,   0xB6,   0xB7,   0xB8,   0x105,  0x15F, 0xBB,
    0x13D,  0x2DD, 0x13E,  0x17C,  0x154,  0xC1,   0xC2,   0x102,  0xC4,   0x139,  0x106,  0xC7,   0x10C,  0xC9,  0x118,
    0xCB,   0x11A, 0xCD,   0xCE,   0x10E,  0x110,  0x143,  0x147,  0xD3,   0xD4,   0x150,  0xD6,   0xD7,   0x158, 0x16E,
    0xDA,   0x170, 0xDC,   0xDD,   0x162,  0xDF,   0x155,  0xE1,   0xE2,   0x103,  0xE4,   0x13A,  0x107,  0xE7,  0x10D,
    0xE9,   0x119, 0xEB,   0x11B,  0xED,   0xEE,   0x10F,  0x111,  0x144,  0x148,  0xF3,   0xF4,   0x151,  0xF6,  0xF7,
    0x159,  0x16F, 0xFA,   0x171,  0xFC,   0xFD,   0x163,  0x2D9,
};

// Stands for a byte that cannot be decoded; cp437_for finds it in no table and writes a question
// mark.
constexpr char32_t kBad = 0xFFFD;

// Decodes one UTF-8 sequence at `i`; invalid bytes give U+FFFD and move on by one.
char32_t next_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int n = 0;
  char32_t c = 0;
  // The leading bits tell how many continuation bytes follow and which bits of the first byte
  // belong to the value: 0xC3 gives n = 1 and c = 3. A stray continuation byte fits no case and is
  // bad on its own.
  if ((b0 & 0xE0) == 0xC0) {
    n = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 3;
    c = b0 & 0x07;
  } else {
    ++i;
    return kBad;
  }
  // The last byte needed is at i + n, so a sequence cut off by the end of the text is refused
  // before anything past it is read.
  if (i + n >= s.size()) {
    ++i;
    return kBad;
  }
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // One byte only is skipped, since the byte that broke the sequence may start a character: C3
      // 41 gives U+FFFD and then A.
      ++i;
      return kBad;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // The smallest value allowed for each length. Longer spellings of small values (C0 80 for zero),
  // surrogate halves and values above U+10FFFF are bad.
  const char32_t min[] = {0, 0x80, 0x800, 0x10000};
  if (c < min[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kBad;
  }
  i += n + 1;
  return c;
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // ASCII eight bytes at a time.
    if (i + 8 <= s.size()) {
      std::uint64_t w;
      // memcpy reads the eight bytes without any demand on alignment; the mask picks the top bit
      // of each, so byte order plays no part.
      std::memcpy(&w, s.data() + i, 8);
      if ((w & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    if (next_utf8(s, i) == kBad) return false;
  }
  return true;
}

// The value as Unicode characters, ANSEL's marks moved after their letter.
std::u32string decode(std::string_view v, Charset cs) {
  std::u32string out;
  out.reserve(v.size());
  switch (cs) {
    case Charset::utf8:
      for (std::size_t i = 0; i < v.size();) out += next_utf8(v, i);
      break;
    case Charset::ascii:
      for (char ch : v) {
        const auto b = static_cast<unsigned char>(ch);
        out += b < 0x80 ? b : kBad;
      }
      break;
    case Charset::cp1252:
      for (char ch : v) {
        const auto b = static_cast<unsigned char>(ch);
        // From 0xA0 up Windows-1252 and Unicode have the same numbers; only 0x80 to 0x9F need the
        // table.
        if (b < 0x80 || b >= 0xA0)
          out += b;
        else
          out += k1252[b - 0x80] ? k1252[b - 0x80] : kBad;
      }
      break;
    case Charset::cp1250:
      for (char ch : v) {
        const auto b = static_cast<unsigned char>(ch);
        out += b < 0x80 ? b : (k1250[b - 0x80] ? k1250[b - 0x80] : kBad);
      }
      break;
    case Charset::cp437:
      for (char ch : v) {
        const auto b = static_cast<unsigned char>(ch);
        out += b < 0x80 ? b : cp437_to_unicode(b);
      }
      break;
    case Charset::ansel: {
      // ANSEL puts marks before the letter, Unicode after it. They are held here until a letter
      // arrives and then follow it in their old order: E1 61 becomes a and U+0300.
      std::u32string marks;
      for (char ch : v) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0xE0 && b <= 0xFE) {
          const char32_t m = kAnselMarks[b - 0xE0];
          marks += m ? m : kBad;
          continue;
        }
        char32_t c = kBad;
        if (b < 0x80)
          c = b;
        else if (b >= 0xA1 && b <= 0xCF && kAnselHigh[b - 0xA1])
          c = kAnselHigh[b - 0xA1];
        out += c;
        out += marks;
        marks.clear();
      }
      out += marks;  // marks with no letter after them stay (they are logged)
      break;
    }
  }
  return out;
}

// Returns 0 when no single character exists. A composed letter is itself from 0x80 up, so a second
// mark on it finds nothing: a with circumflex and then acute stays 0xE2, and the caller counts the
// acute as lost.
char32_t compose(char32_t base, char32_t mark) {
  if (base >= 0x80) return 0;
  for (const auto& m : kMarked)
    if (m.base == static_cast<char>(base) && m.mark == mark) return m.letter;
  return 0;
}

// The code page 437 byte of c, only for characters the data may hold: no
// control bytes (the IBM glyphs of bytes 1 to 31 are not taken back).
int data_byte(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  if (c < 0x80) return -1;
  const int b = unicode_to_cp437(c);
  return b >= 0x80 ? b : -1;
}

}  // namespace

// The names given here are ones charset_from_name reads back to the same charset, with ANSI
// standing for Windows-1252 and IBMPC for code page 437.
std::string_view charset_name(Charset cs) {
  switch (cs) {
    case Charset::utf8:
      return "UTF-8";
    case Charset::ansel:
      return "ANSEL";
    case Charset::ascii:
      return "ASCII";
    case Charset::cp1252:
      return "ANSI";
    case Charset::cp437:
      return "IBMPC";
    case Charset::cp1250:
      return "WINDOWS-1250";
  }
  return "";
}

Charset charset_from_name(std::string_view name, bool* known) {
  // Blanks are removed and letters raised first, so "utf 8" matches as UTF8.
  std::string n;
  for (char c : name)
    if (c != ' ' && c != '\t') n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (known) *known = true;
  // UTF-16 counts as UTF-8 because prepare_source has already rewritten such a file by the time it
  // looks up the name.
  if (n == "UTF-8" || n == "UTF8" || n == "UNICODE" || n == "UTF-16") return Charset::utf8;
  if (n == "ANSEL") return Charset::ansel;
  if (n == "ASCII" || n == "US-ASCII") return Charset::ascii;
  // ISO-8859-1 goes with Windows-1252, which agrees with it except for bytes 0x80 to 0x9F.
  if (n == "ANSI" || n == "WINDOWS" || n == "WINDOWS-1252" || n == "CP1252" || n == "ISO-8859-1" || n == "ISO8859-1" ||
      n == "LATIN1" || n == "IBMWINDOWS" || n == "IBM_WINDOWS")
    return Charset::cp1252;
  if (n == "IBMPC" || n == "IBM-PC" || n == "IBMDOS" || n == "MSDOS" || n == "CP437" || n == "IBM437")
    return Charset::cp437;
  if (n == "WINDOWS-1250" || n == "CP1250" || n == "WINDOWS1250") return Charset::cp1250;
  // An unknown name still yields a usable charset; a caller that wants to choose by the bytes
  // instead has to look at known, as prepare_source does.
  if (known) *known = false;
  return Charset::cp1252;
}

SourceText prepare_source(std::string b) {
  SourceText src;
  // Makes the bytes unsigned, so that the comparisons with 0xEF and the shifts below do not see
  // negative numbers.
  auto u8 = [](unsigned char x) { return x; };
  int utf16 = 0;  // 1 little-endian, 2 big-endian
  std::size_t skip = 0;
  if (b.size() >= 3 && u8(b[0]) == 0xEF && u8(b[1]) == 0xBB && u8(b[2]) == 0xBF) {
    skip = 3;
    src.had_bom = true;
  } else if (b.size() >= 2 && u8(b[0]) == 0xFF && u8(b[1]) == 0xFE) {
    skip = 2;
    utf16 = 1;
    src.had_bom = true;
  } else if (b.size() >= 2 && u8(b[0]) == 0xFE && u8(b[1]) == 0xFF) {
    skip = 2;
    utf16 = 2;
    src.had_bom = true;
  } else if (b.size() >= 2 && b[0] != 0 && b[1] == 0) {
    // With no mark, a zero in one of the first two bytes gives UTF-16 away: the leading digit 0 of
    // a file is stored as 30 00 in little-endian order and as 00 30 in big-endian.
    utf16 = 1;
  } else if (b.size() >= 2 && b[0] == 0 && b[1] != 0) {
    utf16 = 2;
  }
  if (utf16) {
    std::string out;
    out.reserve(b.size() / 2);
    for (std::size_t i = skip; i + 1 < b.size(); i += 2) {
      char32_t u = utf16 == 1 ? (u8(b[i]) | (u8(b[i + 1]) << 8)) : ((u8(b[i]) << 8) | u8(b[i + 1]));
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
        const char32_t lo = utf16 == 1 ? (u8(b[i + 2]) | (u8(b[i + 3]) << 8)) : ((u8(b[i + 2]) << 8) | u8(b[i + 3]));
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          // The two halves carry ten bits each: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
          // 0x1F600. The extra step of i passes over the second half.
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        }
      }
      append_utf8(out, u);
    }
    b = std::move(out);
    skip = 0;
  } else if (skip) {
    b.erase(0, skip);
  }
  src.bytes = std::move(b);
  // The header's CHAR line: looked for in the lines before the second
  // level-0 line.
  std::string_view s = src.bytes;
  int level0 = 0;
  // No line that starts beyond the first mebibyte is looked at, so a file with no second level-0
  // line is not read to its end.
  for (std::size_t pos = 0; pos < s.size() && pos < (1u << 20);) {
    std::size_t end = s.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = s.size();
    std::string_view line = s.substr(pos, end - pos);
    // Of a CR LF pair only the CR is stepped over; the LF then makes an empty line, which is
    // skipped below.
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) continue;
    // The blank after the 0 keeps a line that starts with 01 from counting as level 0.
    if (line[0] == '0' && (line.size() == 1 || line[1] == ' ')) {
      if (++level0 > 1) break;
      continue;
    }
    // More than seven characters, so that at least one follows the blank; a value of blanks alone
    // ends up empty and counts as no declaration.
    if (line.size() > 7 && line.substr(0, 7) == "1 CHAR ") {
      std::string_view v = line.substr(7);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      src.declared = std::string(v);
      break;
    }
  }
  // What the file's own bytes show outranks the CHAR line: converted or marked text is UTF-8
  // whatever was declared. The declared field still holds the name as written.
  if (utf16 || src.had_bom) {
    src.charset = Charset::utf8;
  } else if (!src.declared.empty()) {
    bool known = false;
    src.charset = charset_from_name(src.declared, &known);
    // With an unknown name the bytes decide, as they do when no name is given: text that passes as
    // UTF-8 is UTF-8, anything else Windows-1252.
    if (!known) src.charset = valid_utf8(src.bytes) ? Charset::utf8 : Charset::cp1252;
    // A file that says UTF-8 (or UNICODE) but is not: read as Windows-1252.
    if (src.charset == Charset::utf8 && !valid_utf8(src.bytes)) src.charset = Charset::cp1252;
  } else {
    src.charset = valid_utf8(src.bytes) ? Charset::utf8 : Charset::cp1252;
  }
  return src;
}

std::string cp437_for(char32_t c, bool* changed) {
  // An exact byte is tried first and leaves changed alone; every later return is a substitute,
  // with the flag already set.
  const int b = data_byte(c);
  if (b >= 0) return std::string(1, static_cast<char>(b));
  if (changed) *changed = true;
  if (c == '\t') return " ";
  if (c < 0x20 || c == 0x7F) return " ";
  for (const auto& m : kMarked) {
    if (m.letter != c) continue;
    // A double acute is written as the diaeresis where that letter exists.
    if (m.mark == kDoubleAcute) {
      // For example U+0151 has base o; o with diaeresis is 0xF6, which code page 437 has as byte
      // 0x94, so that is written instead of a bare o. If compose finds nothing it gives 0, which
      // data_byte refuses.
      const int d = data_byte(compose(static_cast<unsigned char>(m.base), kDiaeresis));
      if (d >= 0) return std::string(1, static_cast<char>(d));
    }
    return std::string(1, m.base);
  }
  for (const auto& s : kSpelled)
    if (s.c == c) return s.text;
  // Must come before the question mark: a mark left without a letter vanishes instead of showing
  // as one.
  if (is_combining(c)) return "";
  // Fullwidth forms to their ASCII letters.
  if (c >= 0xFF01 && c <= 0xFF5E) return std::string(1, static_cast<char>(c - 0xFF01 + 0x21));
  return "?";
}

namespace {

// The end of the run of plain ASCII (bytes 32 to 126) from `from`; eight
// bytes are tested at a time.
std::size_t plain_run_end(std::string_view v, std::size_t from) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  std::size_t i = from;
  const std::size_t n = v.size();
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, v.data() + i, 8);
    const std::uint64_t del = w ^ (ones * 0x7F);
    // Bytes of 0x80 and above, below 0x20, or 0x7F.
    const std::uint64_t odd = (w | ((w - ones * 0x20) & ~w) | ((del - ones) & ~del)) & highs;
    // A borrow can also flag bytes above the one that caused it, so odd tells only that the eight
    // are not all plain; the loop below finds the place byte by byte.
    if (odd) break;
    i += 8;
  }
  while (i < n && static_cast<unsigned char>(v[i]) >= 0x20 && static_cast<unsigned char>(v[i]) < 0x7F) ++i;
  return i;
}

}  // namespace

std::string to_cp437(std::string_view v, Charset cs, bool* changed) {
  // Plain ASCII (most values) passes as it is.
  if (cs != Charset::cp437 && plain_run_end(v, 0) == v.size()) return std::string(v);
  if (cs == Charset::utf8) {
    // UTF-8 read in place: a letter with the marks that follow it.
    std::string out;
    out.reserve(v.size());
    std::size_t i = 0;
    while (i < v.size()) {
      // A run of plain ASCII in one append, but for its last byte, which a
      // combining mark may follow.
      if (const std::size_t j = plain_run_end(v, i); j > i + 1) {
        // For abc followed by CC 81 the run ends at 3: ab is appended and c is left to be joined
        // with its acute.
        out.append(v.data() + i, j - 1 - i);
        i = j - 1;
      }
      const auto b = static_cast<unsigned char>(v[i]);
      // CC and CD open the marks U+0300 to U+036F, and EF the half marks from U+FE20. This is only
      // a quick hint: EF opens other characters too, which the decoding below sorts out.
      const bool mark_next = i + 1 < v.size() && (static_cast<unsigned char>(v[i + 1]) == 0xCC ||
                                                  static_cast<unsigned char>(v[i + 1]) == 0xCD ||
                                                  static_cast<unsigned char>(v[i + 1]) == 0xEF);
      if (b >= 0x20 && b < 0x7F && !mark_next) {
        out += static_cast<char>(b);
        ++i;
        continue;
      }
      // Kept here because cp437_for would turn this control character into a blank.
      if (b == '\n') {
        out += '\n';
        ++i;
        continue;
      }
      char32_t c = next_utf8(v, i);
      while (i < v.size()) {
        // The look ahead works on a copy of i, which moves on only if the character was a mark;
        // otherwise the same bytes are decoded again as the next letter.
        std::size_t j = i;
        const char32_t m = next_utf8(v, j);
        if (!is_combining(m)) break;
        const char32_t composed = compose(c, m);
        if (composed)
          c = composed;
        else if (changed)
          *changed = true;
        i = j;
      }
      out += cp437_for(c, changed);
    }
    return out;
  }
  const std::u32string u = decode(v, cs);
  std::string out;
  out.reserve(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    if (c == '\n') {  // the line breaks of joined CONT lines stay
      out += '\n';
      continue;
    }
    // A letter followed by its marks: put together where such a letter exists.
    while (i + 1 < u.size() && is_combining(u[i + 1])) {
      const char32_t m = u[i + 1];
      const char32_t composed = compose(c, m);
      if (composed) {
        c = composed;
      } else if (changed) {
        *changed = true;  // the mark cannot be kept: the bare letter
      }
      ++i;
    }
    out += cp437_for(c, changed);
  }
  return out;
}

std::string to_utf8(std::string_view v, Charset cs) {
  if (cs == Charset::utf8) return std::string(v);
  std::string out;
  // Marks are not joined to their letters here: ANSEL E1 61 becomes a followed by CC 80.
  for (char32_t c : decode(v, cs)) append_utf8(out, c);
  return out;
}

void append_cp437_as_utf8(std::string& out, std::string_view bytes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // A run of plain ASCII in one append.
    std::size_t j = plain_run_end(bytes, i);
    if (j > i) out.append(bytes.data() + i, j - i);
    if (j >= n) break;
    // The plain run stopped at j, so a byte below 0x80 is a control byte or 0x7F here; each
    // becomes one blank, line breaks included.
    const auto b = static_cast<unsigned char>(bytes[j]);
    if (b < 0x80)
      out += ' ';
    else
      append_utf8(out, cp437_to_unicode(b));
    i = j + 1;
  }
}

std::string cp437_text_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  append_cp437_as_utf8(out, bytes);
  return out;
}

}  // namespace gnx::gedcom
