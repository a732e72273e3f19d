// Faults the fuzzers found in the modules' code, mended and kept as tests so
// they stay mended (their inputs are also in tests/corpus/).
#include <gtest/gtest.h>

#include "convert/gedcom_format.h"
#include "dbfiles/text_record.h"
#include "textprint/layout.h"

namespace gnx::rel {
namespace {

// textprint/layout.cpp record_block(): "#### " overflows for record numbers
// below -999 (a damaged file) and prints "%-15164 ", so the first line of the
// block is 134 characters and the printer breaks it after 132.
TEST(FuzzFindings, ListingBlockOfADamagedRecordNumberFitsThePrinter) {
  for (int16_t n : {int16_t{-1000}, int16_t{-15164}, int16_t{-32768}}) {
    TextRecord r = TextRecord::appended(1);
    r.record_number = n;
    for (const std::string& line : textprint::record_block(r)) EXPECT_LE(line.size(), 132u) << n;
  }
}

// convert/gedcom_format.cpp from_gedcom_date(): a value "D" + 5 characters +
// "N..." is cut to its 8 characters from position 6 plus 2 blanks and then
// read as an "N" value, which returns characters 1 to 10 of a 10-character
// text: 9 characters instead of the 10 of a date field.
TEST(FuzzFindings, ImportedDateIsAlwaysTenCharacters) {
  convert::ImportSettings s;
  for (const char* fmt : {"1", "2", "3", "4"}) {
    s.date_format = fmt;
    for (const char* value : {"DNNNNNNNNNNN", "D12345N1234567", "D     N"})
      EXPECT_EQ(convert::from_gedcom_date(value, s).size(), 10u) << fmt << " " << value;
  }
}

}  // namespace
}  // namespace gnx::rel
