// The copy's value logic: relinking of copied records, link numbering,
// drive paths, same-database names, range checks and the
// log labels.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/copy_logic.h"
#include "dbfiles/fields.h"
#include "dbfiles/records.h"

namespace gnx::convert {
namespace {

// A record of random bytes: a copy must keep every byte it does not relink.
std::string noise(std::size_t length, unsigned seed) {
  // The standard fixes the output of mt19937, so a seed gives the same bytes on each platform.
  std::mt19937 gen(seed);
  std::string s(length, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// The expected record is made from the same source bytes: read them, set the link fields, write
// them back. This holds only if from_bytes and to_bytes carry the noise in the other fields
// through unchanged.
TEST(CopiedRecords, OnlyTheLinkFieldsChange) {
  const CopyNumbers n{12, 10, 10};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string src_p = noise(kPedigreeRecordLength, seed);
    PedigreeRecord p = PedigreeRecord::from_bytes(src_p);
    p.record_number = 12;
    p.father = p.mother = 0;
    p.group_record = 10;
    p.address_record = 10;
    p.spouse_1 = p.spouse_2 = p.spouse_3 = 0;
    EXPECT_EQ(copied_person(src_p, n), p.to_bytes());

    const std::string src_g = noise(kGroupRecordLength, seed + 100);
    GroupRecord g = GroupRecord::from_bytes(src_g);
    g.record_number = 10;
    EXPECT_EQ(copied_group(src_g, 2, n), g.to_bytes());  // group-only copy keeps the links
    g.group_links.fill(0);
    g.set_group_link(GroupRecord::kOwnerLink, 12);
    g.set_group_link(GroupRecord::kAddressLink, 10);
    EXPECT_EQ(copied_group(src_g, 1, n), g.to_bytes());

    const std::string src_a = noise(kAddressRecordLength, seed + 200);
    AddressRecord a = AddressRecord::from_bytes(src_a);
    a.record_number = 10;
    a.person_record = 12;
    a.group_record = 10;
    EXPECT_EQ(copied_address(src_a, n), a.to_bytes());
  }
}

// The same written out by offset, apart from the record code: the bytes a
// copy writes are the link fields and nothing else.
TEST(CopiedRecords, BytesOutsideTheLinkOffsetsAreTheSource) {
  // Three different values, each of two different bytes, so neither swapped links nor swapped
  // bytes can pass. They stay within 32767, the most a signed 16-bit link holds.
  const CopyNumbers n{0x1234, 0x0567, 0x7ABC};
  // Links are stored low byte first: 0x34 0x12 reads as 0x1234. Where char is signed, 0xBC would
  // widen to a negative number without the cast.
  auto at = [](const std::string& b, std::size_t i) {
    return static_cast<int>(static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8));
  };
  struct Link {
    std::size_t offset;
    int value;
  };
  // `zeros`: byte ranges [from, to) written as 0 except where a link lies.
  auto check = [&](const std::string& src, const std::string& copy, const std::vector<Link>& links,
                   const std::vector<std::pair<std::size_t, std::size_t>>& zeros) {
    // This must come first, because the loops below index copy by the length of src. A failed
    // ASSERT leaves only the lambda, not the test.
    ASSERT_EQ(copy.size(), src.size());
    std::vector<bool> written(src.size(), false);
    for (auto [from, to] : zeros)
      for (std::size_t i = from; i < to; ++i) written[i] = true;
    for (const Link& l : links) written[l.offset] = written[l.offset + 1] = true;
    for (std::size_t i = 0; i < src.size(); ++i)
      if (!written[i]) {
        EXPECT_EQ(copy[i], src[i]) << "byte " << i;
      }
    // The ranges hold two-byte links, hence the step of 2. In [172, 180) the fields at 172 and 174
    // must be 0, while 176 and 178 are in links and skipped here.
    for (auto [from, to] : zeros) {
      for (std::size_t i = from; i < to; i += 2) {
        bool linked = false;
        for (const Link& l : links) linked = linked || l.offset == i;
        if (!linked) {
          EXPECT_EQ(at(copy, i), 0) << "byte " << i;
        }
      }
    }
    for (const Link& l : links) EXPECT_EQ(at(copy, l.offset), l.value) << "byte " << l.offset;
  };
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const std::string p = noise(kPedigreeRecordLength, seed);
    check(p, copied_person(p, n), {{5, 0x1234}, {176, 0x0567}, {178, 0x7ABC}}, {{172, 180}, {200, 206}});
    const std::string g = noise(kGroupRecordLength, seed + 50);
    check(g, copied_group(g, 2, n), {{5, 0x0567}}, {});
    // The 58 bytes from 223 are 29 links of two bytes. Those at 6 and 8 receive the person and the
    // address; the other 27 must be zero.
    check(g, copied_group(g, 1, n), {{5, 0x0567}, {223 + 6, 0x1234}, {223 + 8, 0x7ABC}}, {{223, 281}});
    const std::string a = noise(kAddressRecordLength, seed + 90);
    check(a, copied_address(a, n), {{5, 0x7ABC}, {225, 0x1234}, {227, 0x0567}}, {});
  }
}

// A new record takes the target file's count plus one: 10 persons give 11. A link counts only from
// 1 up to the source file's count, so group link 5 of 5 gives 9, while 6, 0 and negative links
// give 0.
TEST(CopyNumbering, LinksOutsideTheSourceFilesGiveZeroLinks) {
  struct Case {
    int group_link, address_link;
    CopyNumbers expected;
  };
  // Target holds 10 persons, 8 groups, 9 addresses; source 5 groups, 3 addresses.
  for (const Case& c : {Case{1, 3, {11, 9, 10}}, Case{5, 0, {11, 9, 0}}, Case{0, 1, {11, 0, 10}},
                        Case{6, 4, {11, 0, 0}}, Case{-1, -7, {11, 0, 0}}, Case{32767, 2, {11, 0, 10}}}) {
    PedigreeRecord p;
    p.record_id = 'P';
    p.group_record = static_cast<int16_t>(c.group_link);
    p.address_record = static_cast<int16_t>(c.address_link);
    const CopyNumbers n = number_linked_copy(p.to_bytes(), 10, 8, 9, 5, 3);
    EXPECT_EQ(n.person, c.expected.person);
    EXPECT_EQ(n.group, c.expected.group) << c.group_link;
    EXPECT_EQ(n.address, c.expected.address) << c.address_link;
  }
}

// Record numbers are kept in signed 16 bits, so 32767 is the last. A 0 for group or address means
// no linked record and fits; one number too high refuses the whole copy.
TEST(CopyNumbering, FitsUpToTheLastRecordNumber) {
  EXPECT_TRUE(copy_fits({32767, 32767, 0}));
  EXPECT_FALSE(copy_fits({32768, 1, 1}));
  EXPECT_FALSE(copy_fits({5, 32768, 0}));
  EXPECT_FALSE(copy_fits({5, 0, 32768}));
}

// The first character decides between beep and message: H, a lower-case b or nothing at all beeps,
// while a good drive letter with a bad rest gives the message. X is accepted whatever follows it
// and yields no path. TOOLONGNAME fails with its 11 characters, as do names that are empty or
// "..".
TEST(DrivePath, Verdicts) {
  struct Case {
    const char* typed;
    PathCheck::Verdict verdict;
    const char* drive_path;
  };
  for (const Case& c :
       {Case{"X", PathCheck::kAccepted, ""}, Case{"XYZ:\\..\\", PathCheck::kAccepted, ""},
        Case{"B:", PathCheck::kAccepted, "B:"}, Case{"G:\\", PathCheck::kAccepted, "G:\\"},
        Case{"A:\\FAMILY\\OLD\\", PathCheck::kAccepted, "A:\\FAMILY\\OLD\\"}, Case{"", PathCheck::kBeep, ""},
        Case{"H:\\", PathCheck::kBeep, ""}, Case{"b:\\", PathCheck::kBeep, ""}, Case{"\\", PathCheck::kBeep, ""},
        Case{"B", PathCheck::kMessage, ""}, Case{"B;\\", PathCheck::kMessage, ""},
        Case{"B:FAM\\", PathCheck::kMessage, ""}, Case{"B:\\FAM", PathCheck::kMessage, ""},
        Case{"B:\\..\\", PathCheck::kMessage, ""}, Case{"B:\\A\\..\\..\\", PathCheck::kMessage, ""},
        Case{"B:\\\\", PathCheck::kMessage, ""}, Case{"B:\\TOOLONGNAME\\", PathCheck::kMessage, ""},
        Case{"B:\\A:B\\", PathCheck::kMessage, ""}}) {
    const PathCheck p = check_drive_path(c.typed);
    EXPECT_EQ(p.verdict, c.verdict) << c.typed;
    EXPECT_EQ(p.drive_path, c.drive_path) << c.typed;
  }
}

TEST(TargetName, PlainFileNamesOnly) {
  for (const char* ok : {"TGT", "ABCDEFGH", "A1_-"}) EXPECT_TRUE(valid_target_name(ok)) << ok;
  for (const char* bad : {"", "..", "A.B", "A\\B", "B:X", "ABCDEFGHI", "A B"})
    EXPECT_FALSE(valid_target_name(bad)) << bad;
}

// b:family.DBI has 12 characters and the full path 13, so they differ before a letter is compared.
// In the last pair 0xE4 and 0xC4 are 0x20 apart, just like a and A, and still count as different.
TEST(SameDatabase, LengthsFirstThenLettersIgnoringCase) {
  EXPECT_TRUE(same_database_file("b:\\family.DBI", "B:\\FAMILY.DBI"));
  EXPECT_FALSE(same_database_file("b:family.DBI", "B:\\FAMILY.DBI"));
  EXPECT_FALSE(same_database_file("B:\\FAMILZ.DBI", "B:\\FAMILY.DBI"));
  // Only a to z fold: other bytes must agree exactly.
  EXPECT_FALSE(same_database_file("B:\\FAMILY\xe4.DBI", "B:\\FAMILY\xc4.DBI"));
}

// The high check takes low, high and maximum. A high number of 0 is also below the low number 10
// but gets the zero message. 300 spans 291 records, so the count message comes before the maximum;
// 251 spans only 242 and reaches the maximum check.
TEST(RangeChecks, FirstFailingCheckWins) {
  EXPECT_EQ(range_low_error(1, 250), "");
  EXPECT_EQ(range_low_error(251, 250), "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 250 ");
  EXPECT_EQ(range_high_error(10, 250, 250), "");
  EXPECT_EQ(range_high_error(1, 250, 250), "");
  EXPECT_EQ(range_high_error(10, 5, 250), "***** MUST BE GREATER THAN OR EQUAL TO LOW NUMBER");
  EXPECT_EQ(range_high_error(10, 300, 250), "***** CANNOT PRINT MORE THAN 250 RECORDS");
  EXPECT_EQ(range_high_error(10, 251, 250), "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 250 ");
  EXPECT_EQ(range_high_error(10, 0, 250), "***** ZERO or NEGATIVE NUMBER INVALID ");
}

// The last three characters are replaced without a look at what they are. A name of just three
// characters comes back as it is, and so does a name passed with true.
TEST(LogLabels, LastThreeCharactersBecomeTheFileKinds) {
  EXPECT_EQ(log_file_label("B:\\TGT.DBI", false), "B:\\TGT.PED/GRP/ADR");
  EXPECT_EQ(log_file_label("B:\\FAMILY.GDC", true), "B:\\FAMILY.GDC");
  EXPECT_EQ(log_file_label("B:\\FAMILY.GDC", false), "B:\\FAMILY.PED/GRP/ADR");
  EXPECT_EQ(log_file_label("DBI", false), "DBI");
}

}  // namespace
}  // namespace gnx::convert
