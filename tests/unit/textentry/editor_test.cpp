// The text record editor fed DOS keys from key scripts: what each key does to
// the line, the cursor, the fields and the questions.
#include "textentry/editor.h"

#include <gtest/gtest.h>

#include <string>

#include "dbfiles/text_record.h"
#include "framework/runtime/headless_console.h"

namespace gnx::textentry {
namespace {

// The tests cut and join this text; a std::string copy is needed because a string_view piece
// cannot be added to a literal.
const std::string kRuler(kRulerLine);

// Record 7 with ruler text in all eight lines. The number fields hold a bare "0", not one filled
// to 60 characters, so a test can tell an untouched field from one the editor has stored, which
// comes out as fit_line("0").
FieldArray fresh_fields() {
  FieldArray f;
  f[1] = "7";
  for (int k = 2; k <= 9; ++k) f[static_cast<size_t>(k)] = kRuler;
  for (int k = 10; k <= 13; ++k) f[static_cast<size_t>(k)] = "0";
  return f;
}

// Hands the keys straight to the editor, with no console or entry routine between, so the beeps
// counted in the tests are the editor's own.
void feed(RecordEditor& e, std::string_view script) {
  for (const ScriptKey& k : parse_key_script(script)) e.key(k.key);
}

// The cursor starts in field 2 at position 1. The default count of 20 is the upper bound for PREV
// REC and FOLL REC in the range tests.
RecordEditor editor_with(std::string_view line1 = kRulerLine, int record_count = 20) {
  RecordEditor e;
  e.record_count = record_count;
  FieldArray f = fresh_fields();
  f[2] = fit_line(line1);
  e.start_record(f);
  return e;
}

// ------------------------------------------------------------ line editing
struct LineCase {
  const char* name;
  const char* start;  // text of LINE#1
  const char* keys;
  std::string line;  // the line afterwards, as 60 characters
  int pos;
  int beeps;
};

TEST(Editor, LineKeys) {
  const std::string one_two = fit_line("one  two");
  // Inserting and closing up both keep 60 characters. Three letters inserted into the ruler push
  // its last three off the end (3 + 57), while Alt-F5 after "abc" leaves 2 + 57 characters and a
  // blank fills position 60. In "one  two" the second word starts at position 6, which is where
  // the word keys must land.
  const LineCase cases[] = {
      {"overwrite abc on ruler", kRulerLine.data(), "abc", "abc" + kRuler.substr(3), 4, 0},
      {"insert abc into ruler", kRulerLine.data(), "{INS}abc", "abc" + kRuler.substr(0, 57), 4, 0},
      {"backspace blanks, nothing moves", kRulerLine.data(), "abc{BKSP}", "ab " + kRuler.substr(3), 3, 0},
      {"alt-f5 closes the gap", kRulerLine.data(), "abc{A-F5}", "ab" + kRuler.substr(3) + " ", 3, 0},
      {"backspace at position 1 beeps", "abc", "{BKSP}", fit_line("abc"), 1, 1},
      {"alt-f5 at position 1 beeps", "abc", "{A-F5}", fit_line("abc"), 1, 1},
      {"del at position 1", "abc", "{DEL}", fit_line("bc"), 1, 0},
      {"del mid-line pulls the rest left", "abcdef", "{RIGHT*2}{DEL}", fit_line("abdef"), 3, 0},
      {"ctrl-right to the next word", "one  two", "{C-RIGHT}", one_two, 6, 0},
      {"ctrl-right then ctrl-left", "one  two", "{C-RIGHT}{C-LEFT}", one_two, 1, 0},
      {"ctrl-left from mid-word", "one  two", "{C-RIGHT}{RIGHT*2}{C-LEFT}", one_two, 6, 0},
      {"ctrl-right with no word after", "one  two", "{C-RIGHT}{C-RIGHT}", one_two, 60, 0},
      {"ctrl-end and ctrl-home", "one", "{C-END}", fit_line("one"), 60, 0},
      {"left at 1 beeps", "one", "{LEFT}", fit_line("one"), 1, 1},
      {"right at 60 beeps", "one", "{C-END}{RIGHT}", fit_line("one"), 60, 1},
      {"typed at 60 replaces the 60th, the cursor stays", kRulerLine.data(), "{C-END}xy", kRuler.substr(0, 59) + "y",
       60, 0},
      {"typing runs on to 60 and stays", "", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
       std::string(60, 'z'), 60, 0},
      {"insert at 60 keeps 60 characters", kRulerLine.data(), "{C-END}{INS}x", kRuler.substr(0, 59) + "x", 60, 0},
      {"alt-f7 blanks before the cursor", "one  two", "{C-RIGHT}{A-F7}", fit_line("     two"), 6, 0},
      {"alt-f7 at 1 beeps", "one", "{A-F7}", fit_line("one"), 1, 1},
      {"alt-f8 blanks from the cursor", "one  two", "{RIGHT}{A-F8}", fit_line("o"), 2, 0},
      {"alt-f9 blanks the line", "hello", "{A-F9}", std::string(60, ' '), 60, 0},
      {"alt-f9 then ctrl-f9 restores", "hello", "{A-F9}{C-F9}", fit_line("hello"), 60, 0},
      {"a second ctrl-f9 changes nothing", "hello", "{A-F9}{C-F9}{C-F9}", fit_line("hello"), 60, 0},
      {"alt-f3 skip marker", "hello", "{A-F3}", fit_line("[skip]"), 60, 0},
      {"alt-f4 eject marker", "hello", "{A-F4}", fit_line("[eject]"), 60, 0},
      {"alt-f10 before any save", "hello", "{A-F10}", fit_line(kNoPreviousRecord), 60, 0},
      {"esc after alt-f10 brings the old text", "hello", "{A-F10}{ESC}", fit_line("hello"), 1, 0},
      {"esc mid-line restores and goes to 1", "hello", "{RIGHT}XY{ESC}", fit_line("hello"), 1, 0},
      {"reserved alt-f1 beeps, line kept", "hello", "ab{A-F1}{A-F2}", fit_line("abllo"), 3, 2},
      {"unused function key beeps", "hello", "{F1}{C-F6}", fit_line("hello"), 60, 1},
      {"a control character beeps", "hello", "{#2}", fit_line("hello"), 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordEditor e = editor_with(c.start);
    feed(e, c.keys);
    // No key in the table leaves the line: even Esc, pressed after a change, only restores the
    // text and stays in field 2.
    EXPECT_EQ(e.mode, EditorMode::kField);
    EXPECT_EQ(e.field, 2);
    // The editor's line is filled to 60 before comparing, so its trailing blanks do not matter
    // here.
    EXPECT_EQ(fit_line(e.line), c.line);
    EXPECT_EQ(e.cursor_pos, c.pos);
    EXPECT_EQ(e.beeps, c.beeps);
  }
}

// Enter and Up both leave the line, and both must switch insert mode off, whether it was turned on
// with Ins or with Shift-F9.
TEST(Editor, InsertModeIsPerLine) {
  RecordEditor e = editor_with();
  feed(e, "{INS}");
  EXPECT_TRUE(e.insert_mode);
  feed(e, "a{ENTER}");
  EXPECT_FALSE(e.insert_mode);
  EXPECT_EQ(e.field, 3);
  feed(e, "{S-F9}{UP}");
  EXPECT_FALSE(e.insert_mode);
  // Esc in mid-line gives up the line's typing and insert mode with it.
  feed(e, "{INS}ab{ESC}");
  EXPECT_FALSE(e.insert_mode);
  EXPECT_EQ(e.cursor_pos, 1);
}

// Every key with a function-key twin acts the same as its twin.
TEST(Editor, TwinKeysActAlike) {
  // Pairs may overlap: Enter and Down share the twin Shift-F3, so the two are also held to act
  // alike when the line has been changed.
  const std::pair<const char*, const char*> twins[] = {
      {"{INS}", "{S-F9}"},   {"{DEL}", "{S-F10}"},   {"{BKSP}", "{A-F6}"},    {"{LEFT}", "{S-F5}"},
      {"{RIGHT}", "{S-F6}"}, {"{C-LEFT}", "{C-F5}"}, {"{C-RIGHT}", "{C-F6}"}, {"{C-HOME}", "{C-F7}"},
      {"{C-END}", "{C-F8}"}, {"{ENTER}", "{S-F3}"},  {"{DOWN}", "{S-F3}"},    {"{UP}", "{S-F1}"},
      {"{PGUP}", "{S-F2}"},  {"{PGDN}", "{S-F4}"},   {"{TAB}", "{PGDN}"},     {"{HOME}", "{S-F7}"},
      {"{END}", "{S-F8}"},   {"{C-PGUP}", "{C-F2}"}, {"{C-PGDN}", "{C-F4}"},
  };
  // Leaves field 3 with changed text and the cursor on position 7, the "w" of "two". From the
  // middle of a word each cursor, word and delete key has something to do, and a key that leaves
  // the field has a change to keep or drop.
  const std::string before = "{DOWN}one  two three{C-HOME}{RIGHT*6}";
  for (const auto& [key, twin] : twins) {
    SCOPED_TRACE(std::string(key) + " / " + twin);
    RecordEditor a = editor_with(), b = editor_with();
    // The trailing X makes hidden state visible: it lands where the key left the cursor, and it
    // pushes text right if insert mode is on but replaces a character if it is off.
    feed(a, before + key + "X");
    feed(b, before + twin + "X");
    EXPECT_EQ(a.field, b.field);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.cursor_pos, b.cursor_pos);
    EXPECT_EQ(a.current_fields(), b.current_fields());
    EXPECT_EQ(a.beeps, b.beeps);
  }
}

// ------------------------------------------------------------ fields and navigation
TEST(Editor, EnterThenClipboardCopiesLine3To4) {
  RecordEditor e = editor_with();
  // Two Downs lead from field 2 to field 4, LINE#3. Enter stores the changed line, copies it to
  // the clipboard and moves to field 5, where Ctrl-F10 puts it into the line.
  feed(e, "{DOWN}{DOWN}xyz{ENTER}{C-F10}");
  EXPECT_EQ(e.field, 5);
  EXPECT_EQ(e.clipboard, "xyz" + kRuler.substr(3));
  EXPECT_EQ(e.line, "xyz" + kRuler.substr(3));
  // The undo copy still holds the ruler, so the pasted text can be given up until the line is
  // accepted.
  EXPECT_EQ(e.undo_values[5], kRuler);
  feed(e, "{ENTER}");
  EXPECT_EQ(e.field_values[5], e.field_values[4]);
}

// Enter fills the clipboard only from a changed line; walking over untouched lines must not wipe
// out or replace a copied text.
TEST(Editor, AcceptWithoutChangeKeepsClipboard) {
  RecordEditor e = editor_with("first");
  feed(e, "{ENTER}{ENTER}");
  EXPECT_EQ(e.clipboard, "");
  EXPECT_EQ(e.field, 4);
}

struct RangeCase {
  const char* name;
  const char* keys;
  // Differs from the checked field when the key moved on: FOLL REC 20 is stored in field 12 and
  // the cursor goes to 13.
  int field_after;    // where the cursor is afterwards
  int field;          // the field checked
  std::string value;  // its stored value
  const char* message;
  int beeps;
};

TEST(Editor, RecordLinksAreRangeTested) {
  // From field 2, ten Downs reach FOLL REC (12), nine PREV REC (11) and eight PARAGRAPH (10). A
  // refused value leaves the stored "0" as it was, an accepted one is stored filled to 60. A
  // number below the range gets the same message as one above it, so -1 is answered with the upper
  // bound 20. Up makes no test because it throws the typing away.
  const RangeCase cases[] = {
      {"FOLL REC 999 of 20", "{DOWN*10}999{ENTER}", 12, 12, "0", "*****>> Cannot Exceed 20 ", 1},
      {"FOLL REC 20 accepted", "{DOWN*10}20{ENTER}", 13, 12, fit_line("20"), "", 0},
      {"FOLL REC 0 accepted", "{DOWN*10}0{ENTER}", 13, 12, fit_line("0"), "", 0},
      {"PREV REC -1 refused", "{DOWN*9}-1{ENTER}", 11, 11, "0", "*****>> Cannot Exceed 20 ", 1},
      {"PREV REC huge number refused", "{DOWN*9}1E99{ENTER}", 11, 11, "0", "*****>> Cannot Exceed 20 ", 1},
      {"PARAGRAPH takes any number", "{DOWN*8}999{ENTER}", 11, 10, fit_line("999"), "", 0},
      {"PARAGRAPH beyond 16 bits refused", "{DOWN*8}99999{ENTER}", 10, 10, "0", "*****>> Cannot Exceed 32767 ", 1},
      {"back-tab is range tested too", "{DOWN*10}999{S-TAB}", 12, 12, "0", "*****>> Cannot Exceed 20 ", 1},
      {"F10 is range tested too", "{DOWN*10}999{F10}", 12, 12, "0", "*****>> Cannot Exceed 20 ", 1},
      {"up discards the typed link", "{DOWN*10}999{UP}", 11, 12, "0", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordEditor e = editor_with();
    feed(e, c.keys);
    // Holds for F10 too: a refused link stops the save question from opening.
    EXPECT_EQ(e.mode, EditorMode::kField);
    EXPECT_EQ(e.field, c.field_after);
    EXPECT_EQ(e.field_values[static_cast<size_t>(c.field)], c.value);
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.beeps, c.beeps);
  }
}

TEST(Editor, RefusedLinkKeepsTypedTextForCorrection) {
  RecordEditor e = editor_with();
  feed(e, "{DOWN*10}999{ENTER}");
  EXPECT_EQ(fit_line(e.line), fit_line("999"));
  // The cursor must be back at position 1 for the next keys to work: Del then removes the first 9
  // of "999", leaving "99", and after the second refusal two more Dels empty the field for the 2.
  EXPECT_EQ(e.cursor_pos, 1);
  feed(e, "{DEL}{ENTER}");  // "99" is still too big
  EXPECT_EQ(e.field, 12);
  feed(e, "{DEL}{DEL}2{ENTER}");
  EXPECT_EQ(e.field, 13);
  EXPECT_EQ(e.field_values[12], fit_line("2"));
  EXPECT_EQ(e.message, "");
}

TEST(Editor, Navigation) {
  // The fields form a ring only downwards: Enter on field 13 goes to 2, but Up and back-tab on
  // field 2 stay there. PgUp, PgDn and Tab go to field 2 from the middle of the form, here from
  // field 7.
  struct Nav {
    const char* keys;
    int field;
  } cases[] = {
      {"{ENTER}", 3},       {"{END}{ENTER}", 2},     {"{DOWN*11}{ENTER}", 2}, {"{UP}", 2},
      {"{S-TAB}", 2},       {"{DOWN*3}{UP}", 4},     {"{DOWN*3}{S-TAB}", 4},  {"{DOWN*3}{HOME}", 2},
      {"{END}", 13},        {"{C-PGDN}", 13},        {"{DOWN*5}{PGUP}", 2},   {"{DOWN*5}{PGDN}", 2},
      {"{DOWN*5}{TAB}", 2}, {"{DOWN*5}{C-PGUP}", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RecordEditor e = editor_with();
    feed(e, c.keys);
    EXPECT_EQ(e.field, c.field);
    // Staying put on field 2 is not an error and makes no sound.
    EXPECT_EQ(e.beeps, 0);
  }
}

// Three ways to leave a changed line: Up drops the typing, back-tab and PgDn store it. The last
// step types "cd" over the stored "ab" to show that PgDn has kept the new text.
TEST(Editor, UpUndoesBackTabKeeps) {
  RecordEditor e = editor_with();
  feed(e, "{DOWN}ab{UP}");
  EXPECT_EQ(e.field_values[3], kRuler);
  feed(e, "{DOWN}ab{S-TAB}");
  EXPECT_EQ(e.field_values[3], "ab" + kRuler.substr(2));
  EXPECT_EQ(e.clipboard, "");  // only Enter fills the clipboard
  feed(e, "{DOWN}cd{PGDN}");
  EXPECT_EQ(e.field_values[3], "cd" + kRuler.substr(2));
}

TEST(Editor, ClearAndRestoreRecord) {
  RecordEditor e = editor_with("text one");
  // Blanks replace the default ruler template, so the cleared line cannot be mistaken for ruler
  // text.
  e.blank_template = std::string(60, ' ');
  feed(e, "{DOWN*8}5{ENTER}");  // paragraph 5
  feed(e, "{C-F1}");
  EXPECT_EQ(e.field, 2);
  EXPECT_EQ(e.field_values[2], std::string(60, ' '));
  // The clear value goes in as the six characters it is, not filled to 60.
  EXPECT_EQ(e.field_values[10], "0     ");
  EXPECT_EQ(e.field_values[13], "0     ");
  EXPECT_TRUE(e.redraw_form);
  feed(e, "{C-F3}");
  EXPECT_EQ(e.field_values[2], fit_line("text one"));
  // The paragraph comes back as 5, accepted before the clearing, and not as the loaded 0: the
  // restore returns to the moment of the Ctrl-F1.
  EXPECT_EQ(e.field_values[10], fit_line("5"));
}

// ------------------------------------------------------------ the questions
TEST(Editor, Questions) {
  // Esc on a changed line only gives up the typing and goes to position 1; from there the next Esc
  // asks. In a question Enter confirms, Esc returns to the fields, and other keys beep and leave
  // the question standing. Only the save question sets saved.
  struct Q {
    const char* keys;
    EditorMode mode;
    bool saved;
    int beeps;
  } cases[] = {
      {"ab{ESC}", EditorMode::kField, false, 0},         {"ab{ESC}{ESC}", EditorMode::kEscQuestion, false, 0},
      {"{ESC}{ENTER}", EditorMode::kDone, false, 0},     {"{ESC}x{ENTER}", EditorMode::kDone, false, 1},
      {"{ESC}{ESC}", EditorMode::kField, false, 0},      {"{F10}", EditorMode::kSaveQuestion, false, 0},
      {"{F10}{ESC}", EditorMode::kField, false, 0},      {"{F10}{ENTER}", EditorMode::kDone, true, 0},
      {"{F10}q{F1}{ENTER}", EditorMode::kDone, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RecordEditor e = editor_with();
    feed(e, c.keys);
    EXPECT_EQ(e.mode, c.mode);
    EXPECT_EQ(e.saved, c.saved);
    EXPECT_EQ(e.beeps, c.beeps);
  }
}

TEST(Editor, ReturningFromAQuestionKeepsChanges) {
  RecordEditor e = editor_with();
  feed(e, "{DOWN}second{ENTER}third{F10}{ESC}");
  EXPECT_EQ(e.mode, EditorMode::kField);
  EXPECT_EQ(e.field, 2);
  EXPECT_TRUE(e.redraw_form);
  EXPECT_EQ(e.field_values[3], "second" + kRuler.substr(6));
  // F10 keeps the line being edited, so nothing typed is lost.
  EXPECT_EQ(e.field_values[4], "third" + kRuler.substr(5));
  // With the cursor at position 1 the first Esc opens the question and the second closes it, so a
  // second round trip must not bring back the old texts either.
  feed(e, "{C-HOME}{ESC}{ESC}");
  EXPECT_EQ(e.field_values[4], "third" + kRuler.substr(5));
}

TEST(Editor, CurrentFieldsShowTheLineBeingEdited) {
  RecordEditor e = editor_with();
  feed(e, "{DOWN}xy");
  FieldArray f = e.current_fields();
  // The typed characters show in the current fields at once, while the stored field changes only
  // when the line is accepted.
  EXPECT_EQ(f[3], "xy" + kRuler.substr(2));
  EXPECT_EQ(e.field_values[3], kRuler);
}

}  // namespace
}  // namespace gnx::textentry
