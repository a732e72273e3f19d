// The shared one-line editor fed DOS keys: typing, deleting, blanking, cursor
// and word moves and undo on a narrow field, where the width limits show.
#include "framework/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/headless_console.h"

namespace gnx {
namespace {

// An editor together with what its caller owns: the undo text lives outside the editor and is
// handed to line_key by reference. It starts as "undo", so a key that saves a line there can be
// told from one that does not.
struct Fed {
  LineEditor e;
  std::string undo = "undo";
  int beeps = 0;
  int not_mine = 0;
};

// Extended keys go to line_key, printable ones to type_char; the beeps and
// the keys left to the caller are counted.
void feed(Fed& f, std::string_view script) {
  for (const ScriptKey& k : parse_key_script(script)) {
    // type_char takes one byte and no undo text, so typing leaves the undo text as it is; a change
    // to it must come from line_key.
    LineEditor::Outcome o = is_ext(k.key) ? f.e.line_key(scan_code(k.key), f.undo) : f.e.type_char(k.key[0]);
    if (o == LineEditor::Outcome::kBeep) ++f.beeps;
    if (o == LineEditor::Outcome::kNotMine) ++f.not_mine;
  }
}

// pos counts from 1 and can be one past the width: five characters typed into a field of 5 leave
// the cursor at 6, where further typing beeps.
struct Case {
  const char* name;
  const char* start;
  int width;
  const char* keys;
  const char* line;  // fitted to the width
  int pos;
  int beeps;
  const char* undo;  // the undo text afterwards
};

TEST(LineEditor, Keys) {
  // With insert on, x and y turn "abcde" into "xabcd" and then "xyabc", so d and e are lost.
  // Alt-F9 puts "abcde" into the undo text before it blanks the line; Ctrl-F9 copies it back
  // without saving the blank line, so the undo text is still "abcde" afterwards. A blanking key
  // that beeps leaves the undo text alone, as Alt-F8 does at position 4 of "ab".
  const Case cases[] = {
      {"overwrite", "abcde", 5, "xy", "xycde", 3, 0, "undo"},
      {"typing stops past the last position", "", 5, "abcdefg", "abcde", 6, 2, "undo"},
      {"insert pushes the end off the field", "abcde", 5, "{INS}xy", "xyabc", 3, 0, "undo"},
      {"insert on a short line pads it", "ab", 5, "{C-END}{INS}z", "ab  z", 6, 0, "undo"},
      {"del pulls the rest left", "abcde", 5, "{RIGHT}{DEL}", "acde ", 2, 0, "undo"},
      {"del past the end beeps", "", 5, "abcde{DEL}", "abcde", 6, 1, "undo"},
      {"alt-f6 blanks the character before", "abcde", 5, "{RIGHT*2}{A-F6}", "a cde", 2, 0, "undo"},
      {"alt-f5 deletes the character before", "abcde", 5, "{RIGHT*2}{A-F5}", "acde ", 2, 0, "undo"},
      {"alt-f5 and alt-f6 at 1 beep", "abc", 5, "{A-F5}{A-F6}", "abc  ", 1, 2, "undo"},
      {"left at 1 and right at the width beep", "abc", 5, "{LEFT}{C-END}{RIGHT}", "abc  ", 5, 2, "undo"},
      {"ctrl-left from past the end", "ab cd", 5, "ab cd{C-LEFT}", "ab cd", 4, 0, "undo"},
      {"ctrl-left twice reaches the word before", "ab cd", 5, "{C-END}{C-LEFT*2}", "ab cd", 1, 0, "undo"},
      {"ctrl-left over blanks only goes to 1", "     ", 5, "{C-END}{C-LEFT}", "     ", 1, 0, "undo"},
      {"ctrl-right to the next word, then the end", "ab cd", 5, "{C-RIGHT}", "ab cd", 4, 0, "undo"},
      {"ctrl-right without a next word", "ab cd", 5, "{C-RIGHT*2}", "ab cd", 5, 0, "undo"},
      {"alt-f7 blanks before the cursor, keeping undo", "abcde", 5, "{RIGHT*2}{A-F7}", "  cde", 3, 0, "abcde"},
      {"alt-f7 at 1 beeps", "abcde", 5, "{A-F7}", "abcde", 1, 1, "undo"},
      {"alt-f8 blanks from the cursor on", "abcde", 5, "{RIGHT*2}{A-F8}", "ab   ", 3, 0, "abcde"},
      {"alt-f8 beyond a short line beeps", "ab", 5, "{RIGHT*3}{A-F8}", "ab   ", 4, 1, "undo"},
      {"alt-f9 blanks the line", "abcde", 5, "{A-F9}", "     ", 5, 0, "abcde"},
      {"ctrl-f9 brings the undo text back", "abcde", 5, "{A-F9}{C-F9}", "abcde", 5, 0, "abcde"},
      {"ctrl-f9 fits the undo text to the width", "ab", 3, "{C-F9}", "und", 3, 0, "undo"},
      {"alternate keys: s-f9 insert, s-f10 del", "abc", 5, "{S-F9}x{S-F10}", "xbc  ", 2, 0, "undo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fed f;
    f.e.begin_line(c.start, c.width);
    feed(f, c.keys);
    // The line itself may be shorter than the field, so the padded form is compared: "abc" in a
    // field of 5 is checked as "abc  ".
    EXPECT_EQ(f.e.fitted_line(), c.line);
    EXPECT_EQ(f.e.cursor_pos, c.pos);
    EXPECT_EQ(f.beeps, c.beeps);
    EXPECT_EQ(f.undo, c.undo);
    EXPECT_EQ(f.not_mine, 0);
  }
}

TEST(LineEditor, ChangesAndReverting) {
  Fed f;
  f.e.begin_line("abc", 5);
  // The two {INS} cancel each other. The {INS} in the next script therefore turns insert mode on,
  // and z pushes "abc" to the right instead of replacing the a.
  feed(f, "{RIGHT}{C-RIGHT}{C-HOME}{INS}{INS}");
  EXPECT_FALSE(f.e.line_changed);  // moves and mode switches change nothing
  feed(f, "{INS}z");
  EXPECT_TRUE(f.e.line_changed);
  EXPECT_TRUE(f.e.insert_mode);
  EXPECT_EQ(f.e.line, "zabc");

  f.e.revert_line();
  EXPECT_EQ(f.e.line, "abc");
  EXPECT_EQ(f.e.cursor_pos, 1);
  EXPECT_FALSE(f.e.line_changed);

  f.e.begin_line("new", 4);
  EXPECT_EQ(f.e.line_start_copy, "new");
  EXPECT_FALSE(f.e.insert_mode);
  EXPECT_EQ(f.e.line_width, 4);
}

TEST(LineEditor, ReplaceLineAndKeysLeftToTheCaller) {
  Fed f;
  f.e.begin_line("abcde", 5);
  // The new text may be the undo text itself: the two are swapped.
  f.e.replace_line(f.undo, f.undo);
  // The four characters are padded to the width of 5 and the cursor goes to the last position.
  // Both arguments are the same string, so its text must be taken before the old line is stored in
  // it.
  EXPECT_EQ(f.e.line, "undo ");
  EXPECT_EQ(f.undo, "abcde");
  EXPECT_EQ(f.e.cursor_pos, 5);
  EXPECT_TRUE(f.e.line_changed);

  const std::string before = f.e.line;
  feed(f, "{F10}{UP}{DOWN}{PGDN}{C-F10}{A-F10}{C-F1}");
  // kNotMine is an answer apart from kBeep, so the caller can still act on these seven keys
  // itself.
  EXPECT_EQ(f.not_mine, 7);
  EXPECT_EQ(f.beeps, 0);
  EXPECT_EQ(f.e.line, before);
}

TEST(LineEditor, QuestionAnswers) {
  struct Q {
    EditorMode mode;
    const char* key;
    QuestionAnswer answer;
    EditorMode after;
    bool saved;
  } cases[] = {
      {EditorMode::kEscQuestion, "\r", QuestionAnswer::kLeft, EditorMode::kDone, false},
      {EditorMode::kSaveQuestion, "\r", QuestionAnswer::kLeft, EditorMode::kDone, true},
      {EditorMode::kSaveQuestion, "\x1b", QuestionAnswer::kBackToForm, EditorMode::kSaveQuestion, false},
      {EditorMode::kEscQuestion, "y", QuestionAnswer::kRefused, EditorMode::kEscQuestion, false},
  };
  for (const Q& c : cases) {
    EditorMode mode = c.mode;
    bool saved = false;
    // The call changes mode and saved in place. Enter ends either question with kDone but sets
    // saved just for the save question. Esc there leaves mode at kSaveQuestion, so the way back
    // shows in the returned kBackToForm alone.
    EXPECT_EQ(answer_question(mode, saved, c.key), c.answer) << c.key;
    EXPECT_EQ(mode, c.after) << c.key;
    EXPECT_EQ(saved, c.saved) << c.key;
  }
}

TEST(LineEditor, FitText) {
  EXPECT_EQ(fit_text("abc", 5), "abc  ");
  EXPECT_EQ(fit_text("abcdef", 3), "abc");
  EXPECT_EQ(fit_text("abc", 0), "");
}

}  // namespace
}  // namespace gnx
