// The 501-byte text record: layout, fresh records, edit flags, directives.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dbfiles/fields.h"
#include "dbfiles/text_record.h"

namespace gnx {
namespace {

// Reads a 16-bit number, low byte first. The casts to unsigned char matter: a low byte of 0x80 or
// more would otherwise be sign-extended and overwrite the high byte. FE FF gives 0xFFFE, which is
// -2.
int16_t le(const std::string& b, std::size_t at) {
  return static_cast<int16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST(TextRecord, FieldsAtTheirOffsets) {
  std::string b(501, '\0');
  // Since 53 is odd, any 256 bytes in a row are all different, so a field read from a slightly
  // wrong offset shows up as a mismatch.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 53 + 5) % 256);
  const TextRecord r = TextRecord::from_bytes(b);
  EXPECT_EQ(r.record_id, b[0]);
  EXPECT_EQ(r.edit_flags, b.substr(1, 4));
  EXPECT_EQ(r.record_number, le(b, 5));
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(r.line(k), b.substr(7 + 60 * (k - 1), 60)) << k;
  EXPECT_EQ(r.paragraph_number, le(b, 487));
  EXPECT_EQ(r.previous_record, le(b, 489));
  EXPECT_EQ(r.following_record, le(b, 491));
  EXPECT_EQ(r.pedigree_ref, le(b, 493));
  EXPECT_EQ(r.filler, b.substr(495, 6));
  EXPECT_EQ(r.to_bytes(), b);

  TextRecord w;
  w.record_id = 'T';
  w.edit_flags = "A788";
  // 258 is 0x0102, so its two bytes differ and the expected 02 01 proves that the low byte is
  // written first.
  w.record_number = 258;
  for (int k = 1; k <= 8; ++k) w.set_line(k, "line " + std::to_string(k));
  w.paragraph_number = 3;
  w.previous_record = -2;
  w.following_record = 7;
  w.pedigree_ref = 1000;
  w.filler = "filler";
  const std::string out = w.to_bytes();
  ASSERT_EQ(out.size(), 501u);
  EXPECT_EQ(out.substr(0, 7), std::string("TA788\x02\x01", 7));
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(out.substr(7 + 60 * (k - 1), 60), fit("line " + std::to_string(k), 60));
  // The length is given because the literal contains zero bytes. The four numbers are 3, -2 (FE
  // FF), 7 and 1000 (0x03E8, stored as E8 03).
  EXPECT_EQ(out.substr(487, 8), std::string("\x03\x00\xFE\xFF\x07\x00\xE8\x03", 8));
  EXPECT_EQ(out.substr(495), "filler");

  // The layout covers the record contiguously.
  std::size_t at = 0;
  // A gap or overlap fails at the field where it starts; the final total catches a layout that
  // ends too soon or too late.
  for (const FieldInfo& f : TextRecord::layout()) {
    EXPECT_EQ(f.offset, at) << f.name;
    at += f.width;
  }
  EXPECT_EQ(at, 501u);
}

TEST(TextRecord, ArbitraryBytesRoundTripAndShortInputIsZeros) {
  std::mt19937 rng(99);
  for (int i = 0; i < 30; ++i) {
    std::string b(501, '\0');
    for (char& c : b) c = static_cast<char>(rng() & 0xFF);
    // Reading and writing back must not tidy anything, so even bytes that make no sense as a
    // record are kept unchanged.
    EXPECT_EQ(TextRecord::from_bytes(b).to_bytes(), b);
  }
  EXPECT_TRUE(TextRecord::from_bytes("").is_empty());
  EXPECT_EQ(TextRecord().to_bytes(), std::string(501, '\0'));
  // Input shorter than a record is filled up with zeros: one byte given, 500 added.
  EXPECT_EQ(TextRecord::from_bytes("T").to_bytes(), "T" + std::string(500, '\0'));
}

TEST(TextRecord, AppendedAndEmptiedRecords) {
  const std::string ruler = "........ ......... ......... ......... ......... ...........";
  ASSERT_EQ(ruler.size(), 60u);
  // The blanks fall every ten characters from index 8, and the last run of dots is 11 long to
  // reach 60.
  for (std::size_t blank : {8u, 18u, 28u, 38u, 48u}) EXPECT_EQ(kRulerLine[blank], ' ');
  EXPECT_EQ(std::string(kRulerLine), ruler);

  // Adds up to a full record: 7 bytes of id, flags and number, 8 * 60 of rulers, 8 zero bytes for
  // the four numbers and 6 of filler make 501.
  std::string expected = std::string("TI...\x03\x00", 7);
  for (int k = 0; k < 8; ++k) expected += ruler;
  expected += std::string(8, '\0') + "filler";
  const TextRecord r = TextRecord::appended(3);
  EXPECT_EQ(r.to_bytes(), expected);
  EXPECT_TRUE(r.is_inactive());
  EXPECT_FALSE(r.is_active());

  std::string emptied = expected;
  // An emptied record differs from an appended one in the status letter alone, D in place of I,
  // and both count as inactive.
  emptied[1] = 'D';
  EXPECT_EQ(TextRecord::emptied(3).to_bytes(), emptied);
  EXPECT_TRUE(TextRecord::emptied(3).is_inactive());
}

TEST(TextRecord, StatusLetter) {
  TextRecord r = TextRecord::appended(1);
  for (auto [flags, active, inactive] : {std::tuple{"A788", true, false},
                                         {"I...", false, true},
                                         {"D...", false, true},
                                         {"a788", false, false},
                                         {"X...", false, false}}) {
    r.edit_flags = flags;
    EXPECT_EQ(r.is_active(), active) << flags;
    EXPECT_EQ(r.is_inactive(), inactive) << flags;
  }
}

// The flags are an A followed by the month code and two-digit year, which always fit the four-byte
// field: 01-01-2000 gives A100, and 10-01-1988 gives AO88.
TEST(TextRecord, SavedEditFlags) {
  struct Case {
    const char* today;
    const char* flags;
  };
  for (const Case c :
       {Case{"07-23-1988", "A788"}, Case{"10-01-1988", "AO88"}, Case{"03-15-2001", "A301"}, Case{"11-30-1999", "AN99"},
        Case{"12-31-2024", "AD24"}, Case{"01-01-2000", "A100"}, Case{"09-09-1909", "A909"}})
    EXPECT_EQ(saved_edit_flags(c.today), c.flags) << c.today;
  EXPECT_EQ(std::string(1, month_code(1)) + month_code(9) + month_code(10) + month_code(11) + month_code(12), "19OND");
  // A month number out of range throws, but an empty date passed to saved_edit_flags still has to
  // give four characters, so the record keeps its shape.
  EXPECT_THROW(month_code(13), std::out_of_range);
  EXPECT_EQ(saved_edit_flags("").size(), 4u);
}

TEST(TextRecord, LineKinds) {
  struct Case {
    std::string line;
    bool blank, eject, skip;
  };
  const std::string blanks(60, ' ');
  // Directives count only at the very start of the line and only in lower case. The short form
  // needs its space: "e" alone is text here, but once fitted to 60 characters it would be followed
  // by blanks and become an eject line.
  for (const Case& c :
       {Case{blanks, true, false, false}, Case{"", true, false, false}, Case{fit("[eject]", 60), false, true, false},
        Case{"[eject]more text", false, true, false}, Case{"e ", false, true, false}, Case{"e", false, false, false},
        Case{"eject", false, false, false}, Case{"E ", false, false, false}, Case{" [eject]", false, false, false},
        Case{"[EJECT]", false, false, false}, Case{fit("[skip]", 60), false, false, true},
        Case{"s x", false, false, true}, Case{"s", false, false, false}, Case{"[skip", false, false, false},
        Case{std::string(kRulerLine), false, false, false}, Case{fit("Some text", 60), false, false, false}}) {
    EXPECT_EQ(is_blank_line(c.line), c.blank) << '"' << c.line << '"';
    EXPECT_EQ(is_eject_line(c.line), c.eject) << '"' << c.line << '"';
    EXPECT_EQ(is_skip_line(c.line), c.skip) << '"' << c.line << '"';
  }
  EXPECT_TRUE(is_ruler_line(kRulerLine));
  EXPECT_FALSE(is_ruler_line(blanks));
  EXPECT_EQ(eject_directive_line(), "[eject]" + std::string(53, ' '));
  EXPECT_EQ(skip_directive_line(), "[skip]" + std::string(54, ' '));
}

TEST(TextRecord, LinesAreFittedToSixty) {
  TextRecord r = TextRecord::appended(1);
  r.set_line(8, std::string(70, 'x'));
  EXPECT_EQ(r.line(8), std::string(60, 'x'));
  r.set_line(1, "short");
  EXPECT_EQ(r.to_bytes().substr(7, 60), fit("short", 60));
  EXPECT_THROW(r.line(0), std::out_of_range);
  EXPECT_THROW(r.set_line(9, "x"), std::out_of_range);
}

// A link of 0 means the next number, a positive link is followed even backwards, as from 5 to 1,
// and -1 gives the same record again.
TEST(TextRecord, ReadingOrder) {
  EXPECT_EQ(next_text_record(1, 0), 2);
  EXPECT_EQ(next_text_record(1, 7), 7);
  EXPECT_EQ(next_text_record(4, -1), 4);
  EXPECT_EQ(next_text_record(5, 1), 1);
}

TEST(TextRecord, CountStopsAtTheFirstEmptyRecord) {
  std::string file;
  EXPECT_EQ(count_leading_records(file, 501), 0);
  for (int16_t n = 1; n <= 3; ++n) file += TextRecord::appended(n).to_bytes();
  EXPECT_EQ(count_leading_records(file, 501), 3);
  EXPECT_EQ(TextRecord::from_bytes(std::string_view(file).substr(2 * 501, 501)).record_number, 3);
  // The zeros take the place of record 4 and hide record 5, so the count is still 3.
  file += std::string(501, '\0') + TextRecord::appended(5).to_bytes();
  EXPECT_EQ(count_leading_records(file, 501), 3);
}

}  // namespace
}  // namespace gnx
