// Text Entry run headless: the menus, appending and emptying records, the
// record selection, the record screen and print, the editor on its screen,
// leaving with the program information file written back, and the trap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfiles/text_record.h"
#include "framework/numbers.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"
#include "textentry/editor.h"
#include "textentry/textentry_module.h"

namespace gnx::textentry {
namespace {

using test::Outcome;
using test::Session;
using test::WorkFolder;

// The ruler is what the text lines of a new record hold, 60 characters long. As a std::string it
// can be cut and joined to build the lines expected after typing over it.
const std::string kRuler(kRulerLine);

// One program run that keeps the screen as it was at every key wait.
struct TeRun : test::ProgramRun {
  // The tests use two kinds of look at the screen: run.seen searches the screens kept during the
  // run, while run.s shows the one left at the end.
  TeRun(const WorkFolder& wf, std::string_view keys) : ProgramRun(wf, keys, run_text_entry, {.skip_repeats = true}) {}
};

// A work folder whose FAMILY.TXT holds `n` records appended empty.
void write_text_file(const WorkFolder& wf, int n) {
  // Records are numbered from 1 in file order, and n = 0 writes an empty file. The number must fit
  // 16 bits.
  std::string bytes;
  for (int i = 1; i <= n; ++i) bytes += TextRecord::appended(static_cast<int16_t>(i)).to_bytes();
  wf.write("FAMILY.TXT", bytes);
}

// Record n, counted from 1, starts at (n - 1) times the record length: record 1 at byte 0.
// from_bytes is given the rest of the file from there and takes the first record of it. A start
// beyond the end of the file makes substr throw.
TextRecord record_of(const WorkFolder& wf, int n) {
  std::string bytes = wf.read("FAMILY.TXT");
  return TextRecord::from_bytes(bytes.substr(static_cast<size_t>(n - 1) * kTextRecordLength));
}

// Overwrites one record in place and writes the whole file back. The other records keep their
// places because the new bytes are exactly as long as the old ones. The record must already exist.
void put_record(const WorkFolder& wf, int n, const TextRecord& r) {
  std::string bytes = wf.read("FAMILY.TXT");
  bytes.replace(static_cast<size_t>(n - 1) * kTextRecordLength, kTextRecordLength, r.to_bytes());
  wf.write("FAMILY.TXT", bytes);
}

// ------------------------------------------------------------ main menu, adding, leaving
TEST(TextEntry, MainMenuOfAnEmptyFile) {
  WorkFolder wf;
  write_text_file(wf, 0);
  TeRun run(wf, "");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  // Column 5 is index 4 of the row. The checks below compare the position found with 0, so the
  // text must start right there.
  auto from_col5 = [&](int r) { return run.s.row(r).substr(4, 74); };
  EXPECT_EQ(from_col5(9).find("Text Entry Module Main Menu: (Current File: FAMILY.TXT, Count = 0 )"), 0u);
  EXPECT_EQ(from_col5(11).find("A.......Add a New Record "), 0u);
  EXPECT_EQ(from_col5(17).find("Esc.....Exit Back to GNX Modules Menu "), 0u);
  EXPECT_EQ(run.s.row(21).substr(1, 2), "\xc8\xcd");  // the shorter frame ends on row 21
}

TEST(TextEntry, AddThreeRecordsAndLeave) {
  WorkFolder wf;
  write_text_file(wf, 0);
  wf.set_line("PROGINFO.GNX", 40, " 3");
  // The first A opens the menu for adding, the second appends. Esc goes back to the main menu, the
  // next Esc asks about leaving, and Enter confirms it.
  TeRun run(wf, "AA{ESC}{ESC}{ENTER}");
  Outcome o = run.go();
  EXPECT_EQ(o.how, Outcome::kChained);
  EXPECT_EQ(o.next, "GNXMMENU");
  EXPECT_TRUE(run.seen("A.......Add 3 `TXT' Records"));
  EXPECT_TRUE(run.seen("FAMILY.TXT Count = 3 "));
  ASSERT_EQ(wf.read("FAMILY.TXT").size(), 3 * kTextRecordLength);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    TextRecord r = record_of(wf, n);
    EXPECT_EQ(r, TextRecord::appended(static_cast<int16_t>(n)));
    EXPECT_EQ(r.edit_flags, "I...");
    EXPECT_EQ(r.line(8), kRuler);
  }
  auto lines = wf.lines("PROGINFO.GNX");
  ASSERT_EQ(lines.size(), 120u);
  EXPECT_EQ(lines[39], " 3");
  EXPECT_EQ(lines[77], "FAMILY");
  EXPECT_EQ(lines[78], "");
}

TEST(TextEntry, AddValueFromLine40) {
  struct Case {
    const char* line40;
    const char* keys;
    const char* shown;
    const char* written;
  } cases[] = {
      {"0", "A{ESC}{ESC}{ENTER}", "A.......Add 1 `TXT' Record ", " 1"},
      {"12", "A{ESC}{ESC}{ENTER}", "A.......Add 1 `TXT' Record ", " 1"},
      {"AB", "A{ESC}{ESC}{ENTER}", "A.......Add 1 `TXT' Record ", " 1"},
      {" 2", "A{ESC}{ESC}{ENTER}", "A.......Add 2 `TXT' Records", " 2"},
      {" 1", "AC7{ESC}{ESC}{ENTER}", "A.......Add 7 `TXT' Records", " 7"},
      {" 4", "AC{ESC}{ESC}{ESC}{ENTER}", "A.......Add 4 `TXT' Records", " 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line40) + " " + c.keys);
    WorkFolder wf;
    write_text_file(wf, 0);
    wf.set_line("PROGINFO.GNX", 40, c.line40);
    TeRun run(wf, c.keys);
    EXPECT_EQ(run.go().how, Outcome::kChained);
    EXPECT_TRUE(run.seen(c.shown));
    EXPECT_EQ(wf.lines("PROGINFO.GNX")[39], c.written);
  }
}

TEST(TextEntry, ChangingTheAddValueRefusesZeroAndLetters) {
  WorkFolder wf;
  write_text_file(wf, 0);
  // 0 and x are each refused with a beep while the question stays open, which makes the two beeps;
  // 5 is then taken at once, without Enter.
  TeRun run(wf, "AC0x5");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(run.s.beeps(), 2);
  EXPECT_EQ(run.s.row(13).substr(4, 28), "A.......Add 5 `TXT' Records ");
}

TEST(TextEntry, EscAtTheLeavePromptReturnsToTheMenu) {
  WorkFolder wf;
  write_text_file(wf, 2);
  // The file is written only when leaving is confirmed, so going back to the menu must keep it
  // byte for byte.
  const std::string before = wf.read("PROGINFO.GNX");
  TeRun run(wf, "{ESC}{ESC}");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(run.seen("Press <Enter> to Exit or <Esc> to Return to TE Menu "));
  EXPECT_TRUE(run.s.screen_has("Text Entry Module Main Menu: (Current File: FAMILY.TXT, Count = 2 )"));
  EXPECT_EQ(wf.read("PROGINFO.GNX"), before);
}

// ------------------------------------------------------------ emptying
TEST(TextEntry, EmptyingAsksForConfirmation) {
  // Only Enter empties the record. Another key leaves the question standing: 0 alone changes
  // nothing, and an x before Enter does no harm.
  struct Case {
    const char* keys;
    bool emptied;
  } cases[] = {{"E2{ENTER}{ESC}", false}, {"E2{ENTER}0", false}, {"E2{ENTER}x{ENTER}", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    write_text_file(wf, 3);
    // The record gets contents unlike those of a new one, so the values seen on the screen must
    // come from the file, and an unwanted change would show.
    TextRecord saved = TextRecord::appended(2);
    saved.edit_flags = "A788";
    saved.set_line(1, "Some text");
    saved.paragraph_number = 4;
    put_record(wf, 2, saved);
    TeRun run(wf, c.keys);
    run.go();
    EXPECT_TRUE(run.seen("Record count: FAMILY.TXT = 3 "));
    // The screen runs the record's letter T and its flags A788 together.
    EXPECT_TRUE(run.seen("ID and Edit Flags...... TA788"));
    EXPECT_TRUE(run.seen("Line 1 Some text"));
    EXPECT_TRUE(run.seen("Paragraph Number....... 4"));
    EXPECT_TRUE(run.seen("Press <Enter> to Confirm Emptying This Record, <Esc> to Abort"));
    if (c.emptied) {
      EXPECT_EQ(record_of(wf, 2), TextRecord::emptied(2));
      EXPECT_TRUE(run.seen("TXT RECORD 2 EMPTIED . . . ."));
    } else {
      EXPECT_EQ(record_of(wf, 2), saved);
    }
    // The neighbour must stay as it was, which shows that the emptied record was written to its
    // own place.
    EXPECT_EQ(record_of(wf, 3), TextRecord::appended(3));
  }
}

// ------------------------------------------------------------ selection
TEST(TextEntry, EnterOffersTheNextRecordsThenExceeds) {
  WorkFolder wf;
  write_text_file(wf, 5);
  // Each Enter offers the next record and N turns it down, five times over. The last Enter would
  // offer record 6 of a file of 5, which gives the message and the only beep.
  std::string keys = "E";
  for (int i = 0; i < 5; ++i) keys += "{ENTER}N";
  keys += "{ENTER}";
  TeRun run(wf, keys);
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_TRUE(run.seen("    Next Record in TXT File is:" + std::string(37, ' ') + " " + std::to_string(n))) << n;
  }
  EXPECT_TRUE(run.seen("Do You Wish to EMPTY This Record? (<Enter>=Yes/N=No/<Esc>=Exit)"));
  EXPECT_TRUE(run.s.screen_has("Record 6 Exceeds TXT Size"));
  EXPECT_EQ(run.s.beeps(), 1);
}

TEST(TextEntry, TypedNumbersNotFound) {
  const char* typed[] = {"0", "9", "-3", "abc", "99999"};
  for (const char* t : typed) {
    SCOPED_TRACE(t);
    WorkFolder wf;
    write_text_file(wf, 5);
    TeRun run(wf, std::string("P") + t + "{ENTER}");
    EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
    // Numbers are printed with a blank in front when they are not negative, and with the minus
    // sign in its place when they are: 9 gives "Record 9", -3 gives "Record-3". Letters count as
    // 0.
    std::string shown = std::string(t) == "abc" ? " 0" : t[0] == '-' ? t : std::string(" ") + t;
    EXPECT_TRUE(run.s.screen_has("Record" + shown + " Not Found"));
    EXPECT_FALSE(run.seen("Do You Wish"));
    EXPECT_EQ(run.s.beeps(), 1);
  }
}

// The row of a selection message holds the message alone: the prompt and the
// typed number it replaces are gone.
TEST(TextEntry, SelectionMessagesReplaceThePromptRow) {
  const struct {
    const char* keys;
    std::string row;
  } cases[] = {
      {"P999{ENTER}", std::string(30, ' ') + "Record 999 Not Found"},
      {"P0{ENTER}", std::string(30, ' ') + "Record 0 Not Found"},
      {"E{ENTER}N{ENTER}N{ENTER}", "    Record 3 Exceeds TXT Size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    write_text_file(wf, 2);
    TeRun run(wf, c.keys);
    EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
    // The question is asked again on the row under the message.
    const int row = run.s.rt->cursor_row();
    EXPECT_EQ(run.s.trimmed_row(row - 1), c.row) << run.s.screen_text();
    EXPECT_EQ(run.s.trimmed_row(row).substr(0, 69),
              "    Enter TXT Record Number, OR <Enter> For Next, OR <Esc> to Exit   ");
  }
}

// Which record the Enter key offers after earlier selections.
TEST(TextEntry, NextRecordAfterEarlierSelections) {
  // Printing and emptying share the last record selected: turning down record 1 while printing
  // makes emptying offer 2, and typing 3 makes the next offer 4. The offer moves on even when the
  // record was declined or its output was cancelled.
  struct Case {
    const char* keys;
    int offered;
  } cases[] = {
      {"P{ENTER}N{ESC}U{ENTER}", 1},  // the update routine starts at record 1
      {"P{ENTER}N{ESC}E{ENTER}", 2},  // print and empty go on
      {"P3{ENTER}{ESC}P{ENTER}", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    write_text_file(wf, 5);
    TeRun run(wf, c.keys);
    EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
    // Only the last screen is searched, because an earlier one can show a different offer from the
    // first selection.
    const std::string last = run.screens.back();
    EXPECT_NE(
        last.find("    Next Record in TXT File is:" + std::string(37, ' ') + " " + std::to_string(c.offered) + " "),
        std::string::npos)
        << last;
  }
}

// ------------------------------------------------------------ print
TEST(TextEntry, PrintToTheScreen) {
  WorkFolder wf;
  write_text_file(wf, 3);
  TextRecord r = TextRecord::appended(2);
  r.set_line(3, "Third line");
  r.following_record = 3;
  put_record(wf, 2, r);
  TeRun run(wf, "P2{ENTER}S");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(run.s.trimmed_row(1), "");
  // One blank, ten characters of name, 53 blanks, ten of date and six blanks fill the 80 columns.
  EXPECT_EQ(run.s.row(2), " FAMILY.TXT" + std::string(53, ' ') + "12-23-2026      ");
  EXPECT_EQ(run.s.trimmed_row(4), "  1:TXT RECORD.-->2");
  EXPECT_EQ(run.s.trimmed_row(5), "  2:LINE#1.(60)-->" + kRuler);
  EXPECT_EQ(run.s.trimmed_row(7), "  4:LINE#3.(60)-->Third line");
  EXPECT_EQ(run.s.trimmed_row(15), " 12:FOLL REC...-->3");
  EXPECT_EQ(run.s.trimmed_row(16), " 13:PED REF....-->0");
  EXPECT_EQ(run.s.row(25).substr(0, 18), "    Press <Enter> ");
}

TEST(TextEntry, PrintToThePrinterSendsItsCodes) {
  WorkFolder wf;
  write_text_file(wf, 1);
  // Readable marks take the place of real printer codes, so the output shows which code was sent
  // and at what point. The expected text below has the fourth and third at the start, and the
  // first and fifth at the end.
  wf.write_lines("PTRCODE1.GNX", {"<EJECT>", "<C-ON>", "<C-OFF>", "<88>", "<66>", "", "", "", "", "", ""});
  TeRun run(wf, "P1{ENTER}P{ENTER}");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(run.seen("Align and Turn on Printer, Press <Enter> "));
  std::string expected = "<88><C-OFF>\r\n " + std::string("FAMILY.TXT") + std::string(53, ' ') + "12-23-2026\r\n\r\n";
  const FieldArray f = fields_of(TextRecord::appended(1));
  // The fields are counted from 1 to 13, as on the paper.
  for (int k = 1; k <= 13; ++k) {
    std::string head = print_using("###_:", k) + kFieldLabels[static_cast<size_t>(k)];
    // resize cuts as well as pads, so the arrow starts at the same column for each field, whatever
    // the length of its label.
    head.resize(15, ' ');
    expected += head + "-->" + f[static_cast<size_t>(k)] + "\r\n";
  }
  expected += "<EJECT><66>";
  // What goes to the printer lands in LPT1.PRN in the work folder, where it can be compared byte
  // for byte.
  EXPECT_EQ(wf.read("LPT1.PRN"), expected);
  EXPECT_TRUE(run.s.screen_has("Text Entry Module Main Menu"));
}

// ------------------------------------------------------------ the editor on its screen
TEST(TextEntry, EditorFormAndSave) {
  WorkFolder wf;
  write_text_file(wf, 3);
  // The literal is split because a hex escape takes in as many hex digits as follow, and c is one
  // of them. F1 types this text in the editor, where the byte before the c comes out as a blank.
  wf.set_line("PROGINFO.GNX", 61,
              "ab\xdb"
              "c");
  TeRun run(wf, "U2{ENTER}Hello {F1}{ENTER}{INS}12{F10}{ENTER}{ESC}{ESC}{ENTER}");
  EXPECT_EQ(run.go().how, Outcome::kChained);
  EXPECT_TRUE(run.seen(" UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)"));
  EXPECT_TRUE(run.seen("  1:TXT RECORD. :2 "));
  EXPECT_TRUE(run.seen("  2:LINE#1.(60) :" + kRuler));
  EXPECT_TRUE(run.seen(" 13:PED REF.... :0 "));
  EXPECT_TRUE(run.seen(" 1  Press <Enter> for down, <Shift-Tab> for up)"));
  EXPECT_TRUE(run.seen("<INS>"));
  EXPECT_TRUE(run.seen(RecordEditor::kSaveQuestionText));
  EXPECT_TRUE(run.seen(" 2 Re-Written . . ."));
  EXPECT_TRUE(run.seen("FAMILY.TXT Count = 3 "));  // the selection again, with the count
  TextRecord r = record_of(wf, 2);
  EXPECT_EQ(r.record_id, 'T');
  EXPECT_EQ(r.edit_flags, "AD26");
  EXPECT_EQ(r.record_number, 2);
  // Six characters typed and four from F1 cover the first ten; the rest of the ruler stays, since
  // typing overwrites at first.
  EXPECT_EQ(r.line(1), "Hello ab c" + kRuler.substr(10));
  // After INS the two digits push the ruler to the right, and its last two characters fall off, so
  // the line stays 60 long.
  EXPECT_EQ(r.line(2), "12" + kRuler.substr(0, 58));
  EXPECT_EQ(r.filler, "filler");
  EXPECT_EQ(record_of(wf, 1), TextRecord::appended(1));
}

// Row 24 shows the position as the run-time prints numbers and one more
// blank, over the start of the help text.
TEST(TextEntry, PositionOnRow24KeepsItsBlanks) {
  // The help text starts at column 4. Position 3 takes four columns with its blanks and covers
  // only the bracket; position 11 takes five and covers the P as well.
  const std::string help = "(Press <Enter> for down, <Shift-Tab> for up)";
  const struct {
    const char* keys;
    std::string row;
  } cases[] = {
      {"", " 1  " + help.substr(1)},
      {"{RIGHT*2}", " 3  " + help.substr(1)},
      {"{RIGHT*10}", " 11  " + help.substr(2)},
      {"{C-END}", " 60  " + help.substr(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    write_text_file(wf, 1);
    TeRun run(wf, std::string("U1{ENTER}") + c.keys);
    EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
    EXPECT_EQ(run.s.trimmed_row(24), c.row);
  }
}

// A character typed at position 60 replaces the 60th; the cursor stays on
// it, and nothing is drawn right of the field.
TEST(TextEntry, TypingAtPosition60StaysInTheField) {
  WorkFolder wf;
  write_text_file(wf, 1);
  // Both characters land on position 60, so d replaces c, and the first 59 characters stay as they
  // were.
  const std::string line = kRuler.substr(0, 59) + "d";
  {
    TeRun run(wf, "U1{ENTER}{C-END}cd");
    EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
    // Column 77 shows the blinking cursor over the "d".
    EXPECT_EQ(run.s.row(4).substr(0, 76), "  2:LINE#1.(60) :" + line.substr(0, 59));
    EXPECT_EQ(run.s.row(4).substr(77), "   ");
    EXPECT_EQ(run.s.rt->cursor_col(), 77);
    EXPECT_EQ(run.s.trimmed_row(24).substr(0, 5), " 60  ");
    EXPECT_EQ(run.s.beeps(), 0);
  }
  // The first run ended without saving, so this one starts from the same record and shows that
  // what is stored is also limited to 60 characters.
  TeRun run(wf, "U1{ENTER}{C-END}cd{F10}{ENTER}");
  run.go();
  EXPECT_EQ(record_of(wf, 1).line(1), line);
}

TEST(TextEntry, EscapeWithoutSavingLeavesTheRecord) {
  WorkFolder wf;
  write_text_file(wf, 2);
  const std::string before = wf.read("FAMILY.TXT");
  // The first Esc asks whether to leave without saving, Enter agrees, and the last Esc leaves the
  // record selection for the main menu.
  TeRun run(wf, "U1{ENTER}xyz{C-HOME}{ESC}{ENTER}{ESC}");
  run.go();
  EXPECT_TRUE(run.seen(RecordEditor::kEscQuestionText));
  EXPECT_EQ(wf.read("FAMILY.TXT"), before);
  EXPECT_TRUE(run.s.screen_has("Text Entry Module Main Menu"));
}

TEST(TextEntry, LinkBeyondTheCountOnScreen) {
  WorkFolder wf;
  write_text_file(wf, 20);
  // The editor opens on field 2, the first text line, and ten steps down reach field 12. Field k
  // is on row k + 2 here, which gives the row 14 checked below. With 20 records in the file, 999
  // is refused and the cursor does not move on.
  TeRun run(wf, "U5{ENTER}{DOWN*10}999{ENTER}");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(run.s.trimmed_row(24), "*****>> Cannot Exceed 20");
  EXPECT_EQ(run.s.rt->cursor_row(), 14);  // FOLL REC's row
}

TEST(TextEntry, PreviousRecordLinesComeFromTheLastSave) {
  WorkFolder wf;
  write_text_file(wf, 2);
  // Record 1 is saved with Hello in its first line, then record 2 is chosen. Alt-F10 brings in the
  // line from the saved record, so Hello gets into record 2 without being typed again.
  TeRun run(wf, "U1{ENTER}Hello{ENTER}{F10}{ENTER}2{ENTER}{A-F10}{ENTER}{F10}{ENTER}{ESC}");
  run.go();
  EXPECT_EQ(record_of(wf, 2).line(1), "Hello" + kRuler.substr(5));
}

// ------------------------------------------------------------ the trap
TEST(TextEntry, DiskFullWhileAppending) {
  WorkFolder wf;
  write_text_file(wf, 1);
  TeRun run(wf, "AA{ENTER}");
  // The first write of the run fails, which is the one that appends a record.
  run.s.rt->inject_fault({FaultKind::kWrite, 1, 61, false});
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(run.seen("***** Out of disk space; verify with the PCDOS CHKDSK command. Press <Enter> "));
  // Enter on the message leads back to the main menu, and the count is still 1: a record whose
  // write failed is not counted.
  EXPECT_TRUE(run.s.screen_has("Text Entry Module Main Menu: (Current File: FAMILY.TXT, Count = 1 )"));
}

TEST(TextEntry, PrinterFaultWhilePrinting) {
  WorkFolder wf;
  write_text_file(wf, 1);
  // After the fault one Enter answers the error. The second print goes to the screen, and its last
  // Enter returns to the menu.
  TeRun run(wf, "P1{ENTER}P{ENTER}{ENTER}P1{ENTER}S{ENTER}");
  run.s.rt->inject_fault({FaultKind::kDevice, 2, 27, false});  // the first write after opening
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(run.seen("ERROR ***** ALIGN AND TURN ON PRINTER, Press <Enter> "));
  // Back at the menu with the device closed: a print to the screen works.
  EXPECT_TRUE(run.seen("  1:TXT RECORD.-->1"));
  EXPECT_TRUE(run.s.screen_has("Text Entry Module Main Menu: (Current File: FAMILY.TXT, Count = 1 )"));
}

}  // namespace
}  // namespace gnx::textentry
