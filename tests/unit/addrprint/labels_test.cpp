// The label layout, the leave-out rule and the bounded lists.
#include <gtest/gtest.h>

#include "addrprint/labels.h"

namespace gnx::addrprint {
namespace {

AddressRecord full_address(std::string_view flag) {
  AddressRecord a;
  a.record_id = 'A';
  a.set(&AddressRecord::address_line_1, "JOHN SMITH");
  a.fill(&AddressRecord::address_line_2, 'X');  // a full line of 30
  a.set(&AddressRecord::address_line_3, "SPRINGFIELD");
  a.set(&AddressRecord::address_line_4, "");
  a.set(&AddressRecord::print_flag, flag);
  return a;
}

// The indent is the column less one: column 25 puts 24 blanks before the text. Each address line
// keeps its full 30 characters, so the 10 of JOHN SMITH are followed by 20 blanks.
TEST(LabelLines, LinesKeepTheirBlanksAndStartAtTheColumn) {
  struct Case {
    int column;
    std::size_t indent;
  } cases[] = {{1, 0}, {25, 24}, {45, 44}};
  const AddressRecord a = full_address("Y");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const auto lines = label_lines(a, c.column);
    // An assertion that stops the test, since the checks below index up to lines[5].
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[5], "");
    const std::string pad(c.indent, ' ');
    EXPECT_EQ(lines[1], pad + "JOHN SMITH" + std::string(20, ' '));
    EXPECT_EQ(lines[2], pad + std::string(30, 'X'));
    EXPECT_EQ(lines[3], pad + "SPRINGFIELD" + std::string(19, ' '));
    // A blank address line still comes out as indent plus 30 blanks, unlike the first and last
    // label lines, which are empty strings.
    EXPECT_EQ(lines[4], pad + std::string(30, ' '));
  }
  // At column 45 the last character of a full line stands at column 74.
  const auto at45 = label_lines(a, 45);
  EXPECT_EQ(at45[2].size(), 74u);
  EXPECT_EQ(at45[2].back(), 'X');
}

TEST(LabelLines, TestLabelIsThirtyDotsOnEachLine) {
  // Indexes 1 to 4 are the address lines; 0 and 5 are the empty lines around them.
  const auto lines = label_lines(test_label_address(), 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::string(30, '.'));
}

// The flag must be a capital N: a small n prints even under choices 3 and 6, as do Y and a blank.
TEST(LabelLines, OnlyChoicesThreeAndSixLeaveOutFlaggedAddresses) {
  struct Case {
    const char* flag;
    int choice;
    bool left_out;
  } cases[] = {
      {"N", 1, false}, {"N", 2, false}, {"N", 3, true},  {"N", 4, false}, {"N", 5, false}, {"N", 6, true},
      {"N", 7, false}, {"N", 8, false}, {"n", 3, false}, {"n", 6, false}, {"Y", 3, false}, {" ", 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " choice " + std::to_string(c.choice));
    EXPECT_EQ(label_left_out(full_address(c.flag), c.choice), c.left_out);
  }
}

// Full and overflowed are separate states: three entries fill the list, but only the refused
// fourth marks it overflowed, and the refusal leaves the stored entries unchanged.
TEST(NumberListTest, RefusesPastItsRoomAndSaysSo) {
  NumberList list(3);
  for (int16_t n : {5, 6, 7}) EXPECT_TRUE(list.add(n));
  EXPECT_TRUE(list.full());
  EXPECT_FALSE(list.overflowed());
  EXPECT_FALSE(list.add(8));
  EXPECT_TRUE(list.overflowed());
  EXPECT_EQ(list.items(), (std::vector<int16_t>{5, 6, 7}));
  // Positions count from 1, so at(3) is the last entry and at(4) throws.
  EXPECT_EQ(list.at(3), 7);
  EXPECT_THROW(list.at(4), std::out_of_range);
  list.clear();
  EXPECT_FALSE(list.overflowed());
  // Assigning more than the room cuts the list to 3 entries and sets the overflow mark that clear
  // had just reset.
  list.assign({1, 2, 3, 4, 5});
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(list.overflowed());
}

}  // namespace
}  // namespace gnx::addrprint
