// The record list file: 2-byte entries, ending at the first value below 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfiles/record_list.h"
#include "framework/record_list_io.h"

namespace gnx {
namespace {

// Builds the bytes of a list file, low byte first. Going through int16_t and then uint16_t keeps a
// negative value as two's complement, so -4 becomes FC FF. No end mark is added: a case that wants
// one puts a value below 1 in its list.
std::string file_of(const std::vector<int>& values) {
  std::string b;
  for (int v : values) {
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    b += static_cast<char>(u & 0xFF);
    b += static_cast<char>(u >> 8);
  }
  return b;
}

TEST(RecordList, LoadStopsAtTheFirstValueBelowOne) {
  struct Case {
    std::vector<int> file;
    std::vector<int16_t> list;
  };
  for (const Case& c : {Case{{12, 7, 0, 9, 3}, {12, 7}}, Case{{12, 7, -4, 9}, {12, 7}}, Case{{-1, 5}, {}}, Case{{}, {}},
                        Case{{300, 32767, 1}, {300, 32767, 1}}, Case{{-32768}, {}}})
    EXPECT_EQ(decode_record_list(file_of(c.file)), c.list) << ::testing::PrintToString(c.file);
}

TEST(RecordList, LoadTakesAtMost2000Entries) {
  std::vector<int> values;
  for (int i = 1; i <= 2500; ++i) values.push_back(i);
  const std::vector<int16_t> list = decode_record_list(file_of(values));
  ASSERT_EQ(list.size(), 2000u);
  EXPECT_EQ(list.front(), 1);
  EXPECT_EQ(list.back(), 2000);
  // The arguments are the value and how many entries are already held. With 1999 held, one more
  // fits as entry 2000; with 2000 held it is refused, and a 0 is refused even for an empty list.
  EXPECT_TRUE(record_list_takes(5, 1999));
  EXPECT_FALSE(record_list_takes(5, 2000));
  EXPECT_FALSE(record_list_takes(0, 0));
}

TEST(RecordList, OddLastByteReadsWithAZeroHighByte) {
  // The bytes are 04 00 05; the lone last byte reads as 0x0005. A file of one zero byte reads as
  // 0, which ends the list before its first entry.
  EXPECT_EQ(decode_record_list(file_of({4}) + "\x05"), (std::vector<int16_t>{4, 5}));
  EXPECT_EQ(decode_record_list(std::string(1, '\0')), (std::vector<int16_t>{}));
}

TEST(RecordList, SaveWritesNumbersAboveZeroInOrder) {
  // Saving skips 0 and -3 and goes on, whereas loading stops at such a value. Because none is
  // written, the file reads back whole.
  const std::vector<int16_t> numbers = {12, 0, 7, -3, 300};
  EXPECT_EQ(record_list_entries(numbers), (std::vector<int16_t>{12, 7, 300}));
  EXPECT_EQ(encode_record_list(numbers), file_of({12, 7, 300}));
  EXPECT_EQ(encode_record_list(std::vector<int16_t>{}), "");
  EXPECT_EQ(decode_record_list(encode_record_list(numbers)), (std::vector<int16_t>{12, 7, 300}));
}

TEST(RecordList, InMemoryListIsMarkedLoadedOnlyWithEntries) {
  RecordList list;
  list.take(decode_record_list(""));
  EXPECT_FALSE(list.loaded);
  EXPECT_EQ(list.length(), 0u);

  list.take(decode_record_list(file_of({12, 7, 0, 9})));
  EXPECT_TRUE(list.loaded);
  EXPECT_EQ(list.length(), 2u);
  // Entries are numbered from 1, so with two entries both 0 and 3 are out of range.
  EXPECT_EQ(list.entry(1), 12);
  EXPECT_EQ(list.entry(2), 7);
  EXPECT_THROW(list.entry(0), std::out_of_range);
  EXPECT_THROW(list.entry(3), std::out_of_range);
}

// The save progress at row 25, column 70.
TEST(SaveStatus, ElevenColumnsWhateverTheNumbers) {
  // Blanks give way as the digits grow. 100 and 1000 just fit with two blanks between them; 1000
  // and 1000 would then need 12 columns, so one goes, and two five-digit numbers leave room for a
  // single blank.
  struct Case {
    int count, number;
    const char* shown;
  } cases[] = {
      {1, 12, " 1  12     "},      {10, 5, " 10  5     "},        {100, 1000, " 100  1000 "},
      {1000, 1000, " 1000 1000 "}, {24000, 32767, "24000 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(save_status(c.count, c.number), c.shown);
  }
}

}  // namespace
}  // namespace gnx
