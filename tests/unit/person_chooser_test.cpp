// The person question: what a typed text means, which persons a name
// matches, and the rows of the match list.
#include "framework/person_chooser.h"

#include <gtest/gtest.h>

namespace gnx {
namespace {

// Builds a record with just the three name parts filled, each passed on as given, so the tests can
// add fill dots themselves.
PedigreeRecord named(std::string_view given, std::string_view middle, std::string_view surname) {
  PedigreeRecord p;
  p.record_id = 'P';
  p.set(&PedigreeRecord::given_name, given);
  p.set(&PedigreeRecord::middle_name, middle);
  p.set(&PedigreeRecord::surname, surname);
  return p;
}

// Only a text of digits counts as a number; 12a is taken as a surname. A comma splits surname from
// given name, either part may be missing, and both come out in capitals. Without any content there
// is no query.
TEST(PersonQuery, NumbersAndNames) {
  struct Case {
    const char* text;
    bool present;
    int number;
    const char* surname;
    const char* given;
  } cases[] = {
      {"", false, 0, "", ""},
      {"   ", false, 0, "", ""},
      {"12", true, 12, "", ""},
      {" 007 ", true, 7, "", ""},
      {"99999999999", true, 999999, "", ""},  // kept above the range, never wrapped
      {"Carver", true, 0, "CARVER", ""},
      {"carver, john", true, 0, "CARVER", "JOHN"},
      {"Carver,John", true, 0, "CARVER", "JOHN"},
      {", John", true, 0, "", "JOHN"},
      {",", false, 0, "", ""},
      {"12a", true, 0, "12A", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto q = parse_person_query(c.text);
    ASSERT_EQ(q.has_value(), c.present);
    if (!q) continue;
    EXPECT_EQ(q->number, c.number);
    EXPECT_EQ(q->surname, c.surname);
    EXPECT_EQ(q->given, c.given);
  }
}

// John matches the dotted record but not Johanna, whose fourth letter differs, while JOH matches
// both. The Q row shows that the middle name is not searched.
TEST(PersonQuery, MatchesFromTheStartIgnoringCaseAndFill) {
  PedigreeRecord dotted = named("John........", "Q.........", "Carver........");
  PedigreeRecord blank = named("Johanna", "", "CARVERSON");
  struct Case {
    const char* text;
    bool dotted, blank;
  } cases[] = {
      {"carver", true, true},  {"Carver, John", true, false}, {"CARVER, JOH", true, true},
      {"arver", false, false}, {"Carver, Q", false, false},   {"carverson", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto q = parse_person_query(c.text);
    // The query is dereferenced below, so a missing one has to end the test.
    ASSERT_TRUE(q);
    EXPECT_EQ(person_matches(dotted, *q), c.dotted);
    EXPECT_EQ(person_matches(blank, *q), c.blank);
  }
  EXPECT_FALSE(person_matches(PedigreeRecord{}, *parse_person_query("c")));  // an empty record
}

TEST(PersonQuery, ListRow) {
  PedigreeRecord p = named("John", "Quincy", "Carver......");
  p.set(&PedigreeRecord::birth_date, "03-14-1862");
  // A date of nothing but fill: the expected row ends after the birth date.
  p.set(&PedigreeRecord::death_date, "..-..-....");
  EXPECT_EQ(person_list_name(p), "CARVER, John Quincy");
  // The number is set right-aligned in six positions, followed by two blanks.
  EXPECT_EQ(person_list_row(12, p), "    12  CARVER, John Quincy                    03-14-1862");
  // A five-digit number with names of 12, 10 and 14 letters must still fit into 79 characters.
  EXPECT_LE(person_list_row(32767, named("Maximilianus", "Bartholome", "Featherstoneha")).size(), 79u);
}

}  // namespace
}  // namespace gnx
