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
      {"05-17-1950", "1", false}, {"13-05-1950", "1", true},  {"05-32-1950", "1", true},  {"MM-DD-1950", "1", false},
      {"..-..-....", "1", false}, {"          ", "1", false}, {"00-01-1950", "1", true},  {"17/05/1950", "2", false},
      {"17/13/1950", "2", true},  {"23apr1984 ", "3", false}, {"23Apr1984 ", "3", false}, {"23aPR1984 ", "3", true},
      {"40JAN1984 ", "3", true},  {"DDMMM1984 ", "3", false}, {"19840203  ", "4", false}, {"19841503  ", "4", true},
      {"19840299  ", "4", true},  {"13-05-1950", "9", false},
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
  feed(e, "{ENTER}Ann{ENTER*3}13-05-1950{ENTER}");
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

// ------------------------------------------------------------ the editor's keys
// A new person of a database of 20: 27 fields, page 1 shows 1 to 20, the last
// page 8 to 27. Field 2 is the sex (1 character), 3 the given name (12), 4 the
// middle name (10), 16 the father (a record number up to 20).
FieldEditor person_editor(bool saved_before = false) {
  FormContext c;
  c.person_count = 20;
  FieldEditor e;
  e.set_layout(person_layout(c));
  NewRecordFill fill;
  fill.date_template = "MM-DD-YYYY";
  e.clear_values = clear_values(e.formats, fill);
  if (saved_before) {
    PedigreeRecord bob = new_person(5, fill);
    bob.given_name = fit("Bob", 12);
    e.previous_values = person_fields(bob, 5);
  }
  e.start_record(person_fields(new_person(21, fill), 21));
  return e;
}

struct KeyCase {
  const char* name;
  const char* keys;
  int field;         // where the cursor is afterwards
  int top;           // the page's first field
  const char* line;  // the line being edited, fitted to its field
  int pos;
  int beeps;
  const char* message;
  int checked;  // a field whose stored value is checked (0: none)
  const char* value;
  bool saved_before = false;  // a record was saved before in the run
};

TEST(FieldEditor, KeyTable) {
  const char* no_previous = "*****>> <---No previous record, press <Esc>--->";
  const char* too_big = "*****>> Cannot Exceed 20 ";
  const KeyCase cases[] = {
      // Ctrl-F1 / Ctrl-F3: clear and restore the whole record, from the first page.
      {"ctrl-f1 clears every field", "{DOWN}Ann{ENTER}{C-F1}", 2, 1, "U", 1, 0, "", 3, "............"},
      {"ctrl-f1 puts 0 in the numbers", "{DOWN*14}7{ENTER}{C-F1}", 2, 1, "U", 1, 0, "", 16, "0     "},
      {"ctrl-f1 from the last page", "{C-PGDN}{C-F1}", 2, 1, "U", 1, 0, "", 27, "0     "},
      {"ctrl-f1 keeps the line being typed for ctrl-f3", "{DOWN}Ann{C-F1}{C-F3}", 2, 1, "U", 1, 0, "", 3,
       "Ann........."},
      {"ctrl-f3 after ctrl-f1 restores", "{DOWN}Ann{ENTER}{C-F1}{C-F3}", 2, 1, "U", 1, 0, "", 3, "Ann........."},
      {"ctrl-f3 alone restores the loaded record", "{DOWN}Ann{ENTER}{C-F3}", 2, 1, "U", 1, 0, "", 3, "............"},
      // Ctrl-F10: the last text accepted with Enter, fitted to this field.
      {"ctrl-f10 into a narrower field", "{DOWN}Ann{ENTER}{C-F10}", 4, 1, "Ann.......", 10, 0, "", 4, ".........."},
      {"ctrl-f10 then enter stores it", "{DOWN}Ann{ENTER}{C-F10}{ENTER}", 5, 1, "..............", 1, 0, "", 4,
       "Ann......."},
      {"ctrl-f10 with nothing accepted blanks", "{C-F10}", 2, 1, " ", 1, 0, "", 0, ""},
      {"shift-tab does not fill the clipboard", "{DOWN}Ann{S-TAB}{C-F10}", 2, 1, " ", 1, 0, "", 3, "Ann........."},
      // Alt-F10: the same field of the record saved before.
      {"alt-f10 before any save", "{DOWN}{A-F10}", 3, 1, "............", 1, 1, no_previous, 0, ""},
      {"alt-f10 after a save", "{DOWN}{A-F10}", 3, 1, "Bob", 12, 0, "", 3, "............", true},
      {"alt-f10 then esc brings the old text", "{DOWN}{A-F10}{ESC}", 3, 1, "............", 1, 0, "", 0, "", true},
      // Shift-Tab: previous field, changes kept; it turns the page.
      {"shift-tab keeps the change", "{DOWN}Ann{S-TAB}", 2, 1, "U", 1, 0, "", 3, "Ann........."},
      {"shift-tab from the first field stays", "{S-TAB}", 2, 1, "U", 1, 0, "", 0, ""},
      {"shift-tab from the page top turns the page", "{C-PGDN}{HOME}{S-TAB}", 7, 1, "MM-DD-YYYY", 1, 0, "", 0, ""},
      {"shift-tab is range tested", "{DOWN*14}25{S-TAB}", 16, 1, "25", 1, 1, too_big, 16, "0     "},
      // Up: the line's changes undone, previous field; it stops at the page top.
      {"up discards the change", "{DOWN}Ann{UP}", 2, 1, "U", 1, 0, "", 3, "............"},
      {"up from the first field stays", "{UP}", 2, 1, "U", 1, 0, "", 0, ""},
      {"up at the page top beeps", "{C-PGDN}{HOME}{UP}", 8, 8, "MM-DD-YYYY", 1, 1, "", 0, ""},
      {"up below the page top", "{C-PGDN}{HOME}{DOWN}{UP}", 8, 8, "MM-DD-YYYY", 1, 0, "", 0, ""},
      {"up discards a refused number", "{DOWN*14}25{ENTER}{UP}", 15, 1, "..........", 1, 1, "", 16, "0     "},
      // Home / End: the top and the bottom of the page.
      {"home", "{DOWN*5}{HOME}", 2, 1, "U", 1, 0, "", 0, ""},
      {"home on the last page", "{C-PGDN}{HOME}", 8, 8, "MM-DD-YYYY", 1, 0, "", 0, ""},
      {"home keeps the change", "{DOWN}Ann{HOME}", 2, 1, "U", 1, 0, "", 3, "Ann........."},
      {"home is range tested", "{DOWN*14}25{HOME}", 16, 1, "25", 1, 1, too_big, 16, "0     "},
      {"end", "{END}", 20, 1, "MM-DD-YYYY", 1, 0, "", 0, ""},
      {"end on the last page", "{C-PGDN}{HOME}{END}", 27, 8, "0", 1, 0, "", 0, ""},
      {"end is range tested", "{DOWN*14}25{END}", 16, 1, "25", 1, 1, too_big, 16, "0     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldEditor e = person_editor(c.saved_before);
    feed(e, c.keys);
    EXPECT_EQ(e.mode, EditorMode::kField);
    EXPECT_EQ(e.field, c.field);
    EXPECT_EQ(e.top_field, c.top);
    EXPECT_EQ(fit(e.line, e.width()), fit(c.line, e.width()));
    EXPECT_EQ(e.cursor_pos, c.pos);
    EXPECT_EQ(e.beeps, c.beeps);
    EXPECT_EQ(e.message, c.message);
    if (c.checked) {
      EXPECT_EQ(e.field_values[static_cast<size_t>(c.checked)], c.value);
    }
  }
}

TEST(FieldEditor, EveryKeyThatGivesUpTheLineEndsInsertMode) {
  for (const char* keys : {"{DOWN}{INS}ab{ESC}", "{DOWN}{INS}ab{UP}", "{DOWN}{INS}ab{ENTER}", "{DOWN}{INS}ab{S-TAB}",
                           "{DOWN}{INS}ab{HOME}", "{DOWN}{INS}ab{END}", "{DOWN}{INS}ab{PGDN}"}) {
    SCOPED_TRACE(keys);
    FieldEditor e = person_editor();
    feed(e, keys);
    EXPECT_FALSE(e.insert_mode);
  }
}

// ------------------------------------------------------------ what is refused
TEST(FieldEditor, SexIsMFOrTheDefaultCode) {
  struct Case {
    char default_sex;
    const char* keys;
    int field;  // where the cursor is afterwards
    const char* message;
    const char* stored;
    int beeps;
  } cases[] = {
      {'U', "X{ENTER}", 2, "*****>> SEX must be M, F or U", "U", 1},
      {'U', "m{ENTER}", 2, "*****>> SEX must be M, F or U", "U", 1},
      {'U', "F{ENTER}", 3, "", "F", 0},
      {'U', "X{ENTER}M{ENTER}", 3, "", "M", 1},
      {' ', "U{ENTER}", 2, "*****>> SEX must be M, F or blank", " ", 1},
      {'M', "U{ENTER}", 2, "*****>> SEX must be M or F", "M", 1},
      // Ctrl-F1 puts the default code, which F10 takes.
      {'U', "X{C-F1}{DOWN}Ann{F10}", 3, "", "U", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    FormContext ctx;
    ctx.default_sex = c.default_sex;
    FieldEditor e;
    e.set_layout(person_layout(ctx));
    NewRecordFill fill;
    fill.default_sex = std::string(1, c.default_sex);
    e.clear_values = clear_values(e.formats, fill);
    e.start_record(person_fields(new_person(1, fill), 1));
    feed(e, c.keys);
    EXPECT_EQ(e.field, c.field);
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.beeps, c.beeps);
    EXPECT_EQ(e.field_values[2], c.stored);
  }
  // A record read with another letter is not saved until it is mended.
  FieldEditor e;
  e.set_layout(person_layout(FormContext{}));
  PedigreeRecord r = new_person(1, NewRecordFill{});
  r.sex = "X";
  r.given_name = fit("Ann", 12);
  e.start_record(person_fields(r, 1));
  feed(e, "{DOWN}{F10}");
  EXPECT_EQ(e.mode, EditorMode::kField);
  EXPECT_EQ(e.field, 2);
  EXPECT_EQ(e.message, "*****>> SEX must be M, F or U");
  feed(e, "F{F10}");
  EXPECT_EQ(e.mode, EditorMode::kSaveQuestion);
}

TEST(FieldEditor, APersonWithoutANameIsSavedOnlyWhenAskedAgain) {
  FieldEditor e = person_editor();
  feed(e, "M{F10}");
  EXPECT_EQ(e.mode, EditorMode::kField);
  EXPECT_EQ(e.field, 3);
  EXPECT_EQ(e.beeps, 1);
  EXPECT_EQ(e.message, "*****>> This person has no name; <F10> again saves it");
  feed(e, "{F10}");
  EXPECT_EQ(e.mode, EditorMode::kSaveQuestion);
  // Any one of the three name fields is a name.
  FieldEditor named = person_editor();
  feed(named, "{DOWN*3}Weber{F10}");
  EXPECT_EQ(named.mode, EditorMode::kSaveQuestion);
  EXPECT_EQ(named.beeps, 0);
}

TEST(FieldEditor, LinkToARecordThatIsNotThereIsRefused) {
  FieldEditor e = person_editor();
  // Persons 1 to 20 are counted; 7 is not in the file.
  e.find_linked = [](LinkTarget t, int n) -> std::optional<std::string> {
    if (t == LinkTarget::kPerson && n == 7) return std::nullopt;
    return "Person " + std::to_string(n);
  };
  feed(e, "{DOWN*14}7{ENTER}");
  EXPECT_EQ(e.field, 16);
  EXPECT_EQ(e.beeps, 1);
  EXPECT_EQ(e.message, "*****>> PED record 7 Not Found");
  EXPECT_EQ(e.field_values[16], "0     ");
  feed(e, "5{ENTER}0{ENTER}");
  EXPECT_EQ(e.field, 18);
  EXPECT_EQ(e.field_values[16], "5     ");
  EXPECT_EQ(e.field_values[17], "0     ");
}

// Data Entry puts the cursor at position 1 after Alt-F9 (blank line) and
// Ctrl-F9 (undo), so the letters typed next begin the field; the shared
// editor without that rule (Text Entry's) leaves it at the end.
TEST(FieldEditor, CursorAtTheStartAfterBlankLineAndUndo) {
  FieldEditor e = person_editor();
  feed(e, "{DOWN}Ann{A-F9}");
  EXPECT_EQ(e.cursor_pos, 1);
  EXPECT_EQ(e.line, std::string(12, ' '));
  feed(e, "{C-F9}");
  EXPECT_EQ(e.cursor_pos, 1);
  EXPECT_EQ(e.line, "Ann.........");
  feed(e, "{A-F9}Bo{ENTER}");
  EXPECT_EQ(e.field_values[3], "Bo          ");
  e.rules.cursor_home_after.clear();
  feed(e, "{A-F9}");
  EXPECT_EQ(e.cursor_pos, 10);
}

}  // namespace
}  // namespace gnx::dataentry
