// The data entry field editor: field widths, pages, number ranges and the
// date check.
#include <gtest/gtest.h>

#include "dataentry/field_editor.h"
#include "dataentry/record_forms.h"
#include "framework/runtime/headless_console.h"

namespace gnx::dataentry {
namespace {

void feed(FieldEditor& e, std::string_view script) {
  for (const ScriptKey& k : parse_key_script(script)) e.key(k.key);
}

TEST(DateCheck, MonthsAndDays) {
  struct Case {
    const char* date;
    const char* format;
    bool doubtful;
  } cases[] = {
      {"05-17-1950", "1", false}, {"13-05-1950", "1", true},  {"05-32-1950", "1", true},
      {"MM-DD-1950", "1", false}, {"..-..-....", "1", false}, {"          ", "1", false},
      {"00-01-1950", "1", true},  {"17/05/1950", "2", false}, {"17/13/1950", "2", true},
      {"23apr1984 ", "3", false}, {"23Apr1984 ", "3", false}, {"23aPR1984 ", "3", true},
      {"40JAN1984 ", "3", true},  {"DDMMM1984 ", "3", false}, {"19840203  ", "4", false},
      {"19841503  ", "4", true},  {"19840299  ", "4", true},  {"13-05-1950", "9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(date_doubtful(c.date, c.format), c.doubtful) << c.date << " " << c.format;
}

TEST(FieldEditor, WidthsRangesAndPages) {
  FormContext c;
  c.person_count = 20;
  FieldEditor e;
  e.set_layout(person_layout(c));
  ASSERT_EQ(e.field_count(), 27);
  NewRecordFill fill;
  fill.date_template = "MM-DD-YYYY";
  e.start_record(person_fields(new_person(21, fill), 21));
  EXPECT_EQ(e.field, 2);  // the record number is never edited
  // The sex field holds one character: a second one is refused.
  feed(e, "MF");
  EXPECT_EQ(e.beeps, 1);
  feed(e, "{ENTER}");
  EXPECT_EQ(e.field_values[2], "M");
  // The father field (16) takes numbers up to the person count.
  feed(e, "{ENTER*13}");
  ASSERT_EQ(e.field, 16);
  feed(e, "21{ENTER}");
  EXPECT_EQ(e.field, 16);
  EXPECT_EQ(e.message, "*****>> Cannot Exceed 20 ");
  feed(e, "{DEL}{DEL}20{ENTER}");
  EXPECT_EQ(e.field, 17);
  EXPECT_EQ(e.field_values[16], "20    ");
  // Fields 21 and on are on the second page, which ends with the last field.
  feed(e, "{ENTER*4}");
  EXPECT_EQ(e.field, 21);
  EXPECT_EQ(e.top_field, 8);
  EXPECT_TRUE(e.redraw_form);
  feed(e, "{PGUP}");
  EXPECT_EQ(e.top_field, 1);
  EXPECT_EQ(e.field, 2);
  feed(e, "{C-PGDN}");
  EXPECT_EQ(e.field, 27);
  // Enter on the last field goes on to the first one.
  feed(e, "{ENTER}");
  EXPECT_EQ(e.field, 2);
  EXPECT_EQ(e.top_field, 1);
}

TEST(FieldEditor, DoubtfulDateIsKeptOnlyWhenSavedAgain) {
  FieldEditor e;
  e.set_layout(person_layout(FormContext{}));
  e.date_format = "1";
  NewRecordFill fill;
  fill.date_template = "MM-DD-YYYY";
  e.start_record(person_fields(new_person(1, fill), 1));
  feed(e, "{ENTER*4}13-05-1950{ENTER}");
  EXPECT_EQ(e.message, "*****>> Check this date: month 01 to 12 (or JAN to DEC), day up to 31");
  feed(e, "{F10}");
  EXPECT_EQ(e.mode, EditorMode::kField);
  EXPECT_EQ(e.field, 6);
  EXPECT_EQ(e.message, "*****>> Field 6 has no valid month or day; <F10> again saves it");
  feed(e, "{F10}");
  EXPECT_EQ(e.mode, EditorMode::kSaveQuestion);
  feed(e, "{ENTER}");
  EXPECT_TRUE(e.saved);
  EXPECT_EQ(e.field_values[6], "13-05-1950");
}

}  // namespace
}  // namespace gnx::dataentry
