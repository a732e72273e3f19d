// The Address Print main menu, the labels of choices 1 to 4, 6, 7 and 8 as
// they reach the printer or a print file, the selections' checks and the
// codes sent on leaving.
#include <gtest/gtest.h>

#include "framework/numbers.h"
#include "tests/scenario/addrprint/ap_fixture.h"

namespace gnx::addrprint::test {
namespace {

// 1 ANNA (print flag "Y"), 2 BERT (no address), 3 CARL (flag "N"), 4 DORA
// (flag "n"), 5 EMIL (address number past the address file).
Db five_persons() {
  // Address numbers run apart from person numbers, because BERT adds no address: ANNA is address
  // 1, CARL (person 3) address 2 and DORA (person 4) address 3.
  Db db;
  db.labelled("ANNA");
  db.person("BERT");
  db.person("CARL", 0, db.address("CARL", "N"));
  db.person("DORA", 0, db.address("DORA", "n"));
  // Three addresses exist by now, so 9 names no record. This differs from BERT's 0, which means no
  // address at all; OneLabelChecks expects a different message for each.
  db.person("EMIL", 0, 9);
  return db;
}

// Takes an address number, where labels_of() takes person numbers. In five_persons() the label of
// person 4 is therefore addr(db, 3).
std::string addr(const Db& db, int a, int column = 1) {
  return label_bytes(db.addresses[static_cast<std::size_t>(a - 1)], column);
}

TEST(AddressPrintMenu, OptionEightOnlyWithALoadedList) {
  for (bool with_list : {false, true}) {
    SCOPED_TRACE(with_list);
    WorkFolder wf;
    five_persons().write(wf);
    if (with_list) wf.write("FAMILY.ARR", list_bytes({1, 4}));
    ApRun r(wf, with_list ? "L" : "8");
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd);  // waiting at the menu again
    EXPECT_EQ(r.s.trimmed_row(9),
              " \xba  Address Print Module Main Menu:  (Current Database: FAMILY)" + std::string(15, ' ') + "\xba");
    EXPECT_NE(r.s.row(17).find("7.......To PRINT a TEST LABEL and/or reset STARTING POSITION"), std::string::npos);
    if (with_list) {
      EXPECT_NE(r.s.row(18).find("8.......To PRINT ADDRESS LABELS using current MEMORY ARRAY "), std::string::npos);
      EXPECT_NE(r.s.row(19).find("Esc.....Exit Back to GNX Modules Menu"), std::string::npos);
    } else {
      EXPECT_NE(r.s.row(18).find("Esc.....Exit Back to GNX Modules Menu"), std::string::npos);
      EXPECT_EQ(r.s.beeps(), 1);  // 8 refused, the prompt again on its row
      EXPECT_NE(r.s.row(20).find("<-----Enter Your Selection"), std::string::npos);
    }
  }
}

// One run per case: the keys after start-up and the bytes of LPT1.PRN.
struct PrintCase {
  const char* name;
  // Must end at the main menu, because kLeave is appended and its Esc has to be read there.
  const char* keys;                                // from the main menu back to it
  std::function<std::string(const Db&)> expected;  // the labels, between the codes
  // Counts runs that print no label too: choosing a start column under choice 7 sends the codes
  // even when no test label follows.
  int code_runs = 1;                               // print runs, each sending the codes once
};

// Choice 2 prints a label whatever its flag, while choices 3, 4 and 6 drop a capital "N" but keep
// DORA's small "n". A range of 1 to 5 thus leaves addresses 1 and 3: CARL is flagged, BERT has no
// address and EMIL's does not exist.
TEST(AddressPrintLabels, BytesOnThePrinterByChoice) {
  const PrintCase cases[] = {
      {"choice 2, flag Y", "2{ENTER}1{ENTER}{ESC}", [](const Db& db) { return addr(db, 1); }},
      {"choice 2 prints flag N", "2{ENTER}3{ENTER}{ESC}", [](const Db& db) { return addr(db, 2); }},
      {"choice 2 prints flag n", "2{ENTER}4{ENTER}{ESC}", [](const Db& db) { return addr(db, 3); }},
      {"choice 2, two labels", "2{ENTER}4{ENTER}1{ENTER}{ESC}", [](const Db& db) { return addr(db, 3) + addr(db, 1); }},
      {"choice 3 leaves out N, no address, missing address", "3{ENTER}1{ENTER}5{ENTER}",
       [](const Db& db) { return addr(db, 1) + addr(db, 3); }},
      {"choice 6 the same", "6{ENTER}", [](const Db& db) { return addr(db, 1) + addr(db, 3); }},
      {"choice 4 leaves out N", "4{ENTER}3{ENTER}4{ENTER}1{ENTER}{ESC}4{ENTER}",
       [](const Db& db) { return addr(db, 3) + addr(db, 1); }},
      {"choice 7: test label at column 45", "7{ENTER}N45{ENTER}{ESC}{ESC}{ESC}",
       [](const Db&) { return label_bytes(test_label_address(), 45); }},
      {"choice 7 then choice 2 at column 45", "7{ENTER}N45{ESC}{ESC}{ESC}2{ENTER}1{ENTER}{ESC}",
       [](const Db& db) { return addr(db, 1, 45); }, 2},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder wf;
    const Db db = five_persons();
    db.write(wf);
    ApRun r(wf, std::string(c.keys) + kLeave);
    const Outcome o = r.go();
    EXPECT_EQ(o.how, Outcome::kChained);
    EXPECT_EQ(o.next, "GNXMMENU");
    // Every run sends the codes once; leaving after a label sends the reset
    // codes once more.
    std::string codes;
    // All the start codes are put before the labels, which holds for a two-run case because its
    // first run prints no label. A case with labels in both runs would need them interleaved.
    for (int i = 0; i < c.code_runs; ++i) codes += kStartCodes;
    EXPECT_EQ(wf.read("LPT1.PRN"), codes + c.expected(db) + kStartCodes);
  }
}

// Of the list 4, 3, 1, 0, 1, person 4 gives address 3, person 3 is dropped for the "N" flag and
// person 1 gives address 1. The 0 ends the list, so the last 1 brings no second ANNA label.
TEST(AddressPrintLabels, ChoiceEightPrintsTheLoadedListInOrder) {
  WorkFolder wf;
  Db db = five_persons();
  db.write(wf);
  // 12, 40, 0, 55: the list ends at the 0.
  wf.write("FAMILY.ARR", list_bytes({4, 3, 1, 0, 1}));
  ApRun r(wf, std::string("L8{ENTER}") + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("Press L to load FAMILY.ARR file, D to delete it, <Esc> to Ignore it "));
  EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + addr(db, 3) + addr(db, 1) + kStartCodes);
  // Loading reads the list into memory and leaves the file in place, so it can be offered again on
  // a later start.
  EXPECT_TRUE(wf.exists("FAMILY.ARR"));
}

TEST(AddressPrintLabels, ChoiceEightTakesTheFirst2000OfALongList) {
  WorkFolder wf;
  Db db;
  db.labelled("ANNA");
  db.labelled("BERT");
  db.write(wf);
  std::vector<int> numbers(2000, 1);
  // resize() keeps the 2000 ones and fills the 500 new places with 2, so reading past the limit
  // would show up as BERT labels after the ANNA ones.
  numbers.resize(2500, 2);
  wf.write("FAMILY.ARR", list_bytes(numbers));
  ApRun r(wf, std::string("L8{ENTER}") + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  // The module outlives the run inside ApRun, so its state can still be read after go().
  EXPECT_EQ(r.m.loaded_count, 2000);
  EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + labels_of(db, std::vector<int>(2000, 1)) + kStartCodes);
}

TEST(AddressPrintLabels, MissingDataFileLeavesToTheModulesMenu) {
  for (const char* missing : {"FAMILY.PED", "FAMILY.ADR"}) {
    SCOPED_TRACE(missing);
    WorkFolder wf;
    five_persons().write(wf);
    // The file has to go after write(), which creates all three, and before the run starts. The
    // single Enter in the script answers the message, and the program then chains to the menu
    // module.
    fs::remove(wf / missing);
    ApRun r(wf, "{ENTER}");
    const Outcome o = r.go();
    EXPECT_EQ(o.how, Outcome::kChained);
    EXPECT_EQ(o.next, "GNXMMENU");
    EXPECT_TRUE(r.seen(std::string("* ") + missing + " NOT FOUND *  Press <Enter> "));
  }
}

TEST(AddressPrintLabels, RecordListOfferDeleteAndIgnore) {
  struct Case {
    const char* keys;
    bool kept;
    bool offered_again;
  } cases[] = {{"D", false, false}, {"{ESC}", true, true}, {"X{ESC}", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    five_persons().write(wf);
    wf.write("FAMILY.ARR", list_bytes({1}));
    // Leave to the exit prompt and come back with Esc: the offer again.
    ApRun r(wf, std::string(c.keys) + "{ESC}{ESC}");
    r.go();
    EXPECT_EQ(wf.exists("FAMILY.ARR"), c.kept);
    EXPECT_EQ(r.s.screen_has("Press L to load FAMILY.ARR"), c.offered_again);
    EXPECT_EQ(r.s.screen_has("8......."), false);
  }
}

// The 5 typed on the printer screen sends the output to a print file. PRINTADR.1 is already there,
// so the next free number, 2, is taken and the old file keeps its contents.
TEST(AddressPrintLabels, NumberedPrintFileInsteadOfThePrinter) {
  WorkFolder wf;
  Db db = five_persons();
  db.write(wf);
  wf.write("PRINTADR.1", "old");
  ApRun r(wf, std::string("25{ENTER}1{ENTER}{ESC}") + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("PRINTADR.1"), "old");
  EXPECT_EQ(wf.read("PRINTADR.2"), kStartCodes + addr(db, 1) + kStartCodes);
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(AddressPrintLabels, LeavingSendsResetCodesOnlyAfterPrinting) {
  struct Case {
    const char* keys;
    const char* prn;  // "" when no file
  } cases[] = {
      {"", ""},                            // nothing at all
      {"2{ENTER}{ESC}", "codes"},          // codes sent, no label: no reset
      {"2{ENTER}2{ENTER}{ESC}", "codes"},  // person without address: no label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    five_persons().write(wf);
    ApRun r(wf, std::string(c.keys) + kLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    // The text "codes" is just a marker: any text that is not empty stands for one set of start
    // codes and nothing after it.
    EXPECT_EQ(wf.read("LPT1.PRN"), std::string(c.prn).empty() ? "" : kStartCodes);
  }
}

// Choice 7 first sets column 5, a value unlike both the default and the 25 of choice 1. The choice
// 2 label at the end then shows whether choice 1 gave the column back.
TEST(AddressPrintLabels, ChoiceOneShowsAtColumn25AndRestoresTheColumn) {
  WorkFolder wf;
  Db db = five_persons();
  db.write(wf);
  // Person 3's address is flagged "N": choice 1 shows it all the same.
  ApRun r(wf, std::string("7{ENTER}N5{ENTER}{ESC}{ESC}{ESC}") + "11{ENTER}3{ENTER}{ESC}2{ENTER}1{ENTER}{ESC}" + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  for (const char* name : {"ANNA", "CARL"}) {
    bool at25 = false;
    // Each label is looked for in every recorded screen, since a later screen may have replaced
    // it. The newline in the searched text ties the 24 blanks to the start of a row, which puts
    // the name at column 25.
    for (const auto& screen : r.screens)
      if (screen.find("\n" + std::string(24, ' ') + name + std::string(26, ' ') + " ") != std::string::npos)
        at25 = true;
    EXPECT_TRUE(at25) << name;
  }
  // The printer got the label at column 5, and the codes of the choice 7
  // run, the choice 2 run and the reset.
  EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + kStartCodes + addr(db, 1, 5) + kStartCodes);
}

// Text that is no number, such as AB, gets the same message as 0. Person 2 has address number 0,
// and person 5 has 9 where the file ends at 3, so those two pass the range check and fail on the
// address.
TEST(AddressPrintLabels, OneLabelChecks) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"6", "***** TOO HIGH, CANNOT EXCEED 5"},         {"0", "***** TOO LOW, CANNOT BE LESS THAN 1"},
      {"AB", "***** TOO LOW, CANNOT BE LESS THAN 1"},   {"-3", "***** TOO LOW, CANNOT BE LESS THAN 1"},
      {"2", "***** NO ADR RECORD FOR THIS PED RECORD"}, {"5", "***** ADR RECORD NOT FOUND, CHECK YOUR POINTERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WorkFolder wf;
    five_persons().write(wf);
    ApRun r(wf, std::string("2{ENTER}") + c.typed + "{ENTER}");
    // The script runs out while the program waits, which shows that a refused number brings the
    // prompt back and does not leave choice 2.
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
    EXPECT_TRUE(r.s.screen_has(c.message));
    EXPECT_EQ(r.s.beeps(), 1);
    EXPECT_TRUE(r.s.screen_has("Enter PED record number to do label for (or <Esc>)"));
  }
}

// A database of 100 persons; person n has an address only when n is a
// multiple of 10.
Db hundred_persons() {
  Db db;
  for (int n = 1; n <= 100; ++n) {
    // Addresses are numbered 1 to 10 here, so person 30 has address 3. Tests on this database name
    // persons and let labels_of() find the address.
    if (n % 10 == 0)
      db.labelled("P" + std::to_string(n));
    else
      db.person("P" + std::to_string(n));
  }
  return db;
}

// The range 30 to 60 covers 31 persons but gives four labels, as just the multiples of 10 have
// addresses. An end past 100 has two messages: 1 to 150 and 60 to 40000 get CANNOT EXCEED, 60 to
// 150 gets TOO HIGH. Six characters fill the entry, so 999999 and -99999 need no Enter.
TEST(AddressPrintRange, ChecksInOrder) {
  struct Case {
    const char* keys;     // after "3{ENTER}"
    const char* message;  // "" for none
    std::vector<int> printed;
  } cases[] = {
      {"10{ENTER}10{ENTER}", "", {10}},
      {"30{ENTER}60{ENTER}", "", {30, 40, 50, 60}},
      {"10{ENTER}4{ENTER}{ESC}", "***** MUST BE GREATER THAN OR EQUAL TO 10", {}},
      {"1{ENTER}150{ENTER}{ESC}", "***** CANNOT EXCEED 100", {}},
      {"60{ENTER}150{ENTER}{ESC}", "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 100", {}},
      {"60{ENTER}0{ENTER}{ESC}", "***** ZERO OR NEGATIVE NUMBER INVALID", {}},
      {"0{ENTER}{ESC}", "***** ZERO OR NEGATIVE NUMBER INVALID", {}},
      {"101{ENTER}{ESC}", "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 100", {}},
      // Beyond the 16-bit range: refused by the same checks, never the catch-all.
      {"999999{ESC}", "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 100", {}},
      {"-99999{ESC}", "***** ZERO OR NEGATIVE NUMBER INVALID", {}},
      {"60{ENTER}40000{ENTER}{ESC}", "***** CANNOT EXCEED 100", {}},
      {"{ESC}", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    const Db db = hundred_persons();
    db.write(wf);
    ApRun r(wf, std::string("3{ENTER}") + c.keys + kLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    EXPECT_TRUE(r.seen("    Maximum Range is: ( 1 - 100 ) "));
    if (*c.message) {
      EXPECT_TRUE(r.seen(c.message));
      EXPECT_EQ(r.s.beeps(), 1);
    } else {
      EXPECT_EQ(r.s.beeps(), 0);
    }
    const std::string labels = labels_of(db, c.printed);
    // The codes go out before the range is asked, so they are in the file even after a refusal or
    // an Esc. The closing set follows only when a label was printed.
    EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + labels + (labels.empty() ? "" : kStartCodes));
  }
}

// Person 10 is the first with a label. Had the run gone on that far, the file would hold a label
// and the closing codes too.
TEST(AddressPrintRange, EscDuringAllLabelsStopsAfterTheRecordJustRead) {
  WorkFolder wf;
  const Db db = hundred_persons();
  db.write(wf);
  // The Esc is typed ahead: the poll after the first record reads it, though
  // that record has no label (persons 1 to 9 have none).
  ApRun r(wf, std::string("6{ENTER}{POLL}{ESC}") + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes);  // no label, so no closing codes
}

TEST(AddressPrintRange, ScreenOutputEndsWithPressEnter) {
  WorkFolder wf;
  const Db db = hundred_persons();
  db.write(wf);
  // The 6 picks all labels and the 8 on the printer screen turns the output to the screen, so no
  // printer file may appear. P100 belongs to the last person, which shows the run reached the end.
  ApRun r(wf, "68{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);  // waiting at "Press <Enter>"
  EXPECT_TRUE(r.s.screen_has("P100"));
  // rfind() with position 0 can match at the start of the row only, so this asks whether the row
  // begins with the prompt; text after it is allowed.
  EXPECT_EQ(r.s.trimmed_row(r.s.rt->cursor_row()).rfind("Press <Enter>", 0), 0u);
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(AddressPrintVector, MenuActions) {
  struct Case {
    const char* name;
    // Numbers are typed until Esc opens the vector menu, where 1 adds, 2 deletes, 3 sorts and 4
    // prints after a confirming Enter. So "230{ENTER}" is 2 and then number 30, and "34{ENTER}"
    // sorts and prints. In "99999910" the first six characters are refused as one entry and 10 is
    // the next.
    const char* keys;  // after "4{ENTER}"
    // Deleting takes out one copy, the first: 30, 10, 30, 70 without 30 becomes 10, 30, 70.
    std::vector<int> printed;
    const char* message;
  } cases[] = {
      {"typed order, duplicates kept", "30{ENTER}10{ENTER}30{ENTER}70{ENTER}{ESC}4{ENTER}", {30, 10, 30, 70}, ""},
      {"sorted", "30{ENTER}10{ENTER}30{ENTER}70{ENTER}{ESC}34{ENTER}", {10, 30, 30, 70}, ""},
      {"one of two deleted", "30{ENTER}10{ENTER}30{ENTER}70{ENTER}{ESC}230{ENTER}{ESC}4{ENTER}", {10, 30, 70}, ""},
      {"delete a number not there", "30{ENTER}{ESC}299{ENTER}{ESC}4{ENTER}", {30}, ""},
      {"add another after the menu", "30{ENTER}{ESC}110{ENTER}{ESC}4{ENTER}", {30, 10}, ""},
      {"N at are you sure", "30{ENTER}{ESC}4N4{ENTER}", {30}, ""},
      {"other key at are you sure", "30{ENTER}{ESC}4X{ENTER}", {30}, ""},
      {"Esc then N keeps the vector", "30{ENTER}{ESC}{ESC}N4{ENTER}", {30}, ""},
      {"Esc then Enter starts again", "30{ENTER}{ESC}{ESC}{ENTER}20{ENTER}{ESC}4{ENTER}", {20}, ""},
      {"Esc at the first number", "{ESC}", {}, ""},
      {"checks", "0{ENTER}101{ENTER}10{ENTER}{ESC}4{ENTER}", {10}, "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 100"},
      {"beyond 32767", "99999910{ENTER}{ESC}4{ENTER}", {10}, "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 100"},
      {"beyond 32767 to delete", "10{ENTER}{ESC}299999{ENTER}{ESC}4{ENTER}", {10}, ""},
      {"emptied vector", "30{ENTER}{ESC}230{ENTER}{ESC}3{ENTER}{ESC}", {}, "    Vector empty. Press <Enter> "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder wf;
    const Db db = hundred_persons();
    db.write(wf);
    ApRun r(wf, std::string("4{ENTER}") + c.keys + kLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    if (*c.message) {
      EXPECT_TRUE(r.seen(c.message));
    }
    const std::string labels = labels_of(db, c.printed);
    EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + labels + (labels.empty() ? "" : kStartCodes));
  }
}

TEST(AddressPrintVector, FiftyNumbersAtMost) {
  WorkFolder wf;
  const Db db = hundred_persons();
  db.write(wf);
  std::string keys = "4{ENTER}";
  // One more number than fits: 50 are kept and the last try is refused with the single beep. No
  // Esc is needed before the 4 that follows, because the vector menu is already waiting.
  for (int i = 0; i < 51; ++i) keys += "10{ENTER}";
  ApRun r(wf, keys + "4{ENTER}" + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(r.s.beeps(), 1);
  EXPECT_TRUE(r.seen("***** THE VECTOR HOLDS 50 NUMBERS, NO MORE CAN BE ADDED"));
  EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + labels_of(db, std::vector<int>(50, 10)) + kStartCodes);
}

// The vector and the loaded list share one array. Typing 50 overwrites the first place of 10, 20,
// 30 and leaves the rest, so choice 8 then prints 50, 20, 30. The closing codes come once, on
// leaving, and not after each run.
TEST(AddressPrintVector, ChoiceEightSeesTheVectorOverTheLoadedList) {
  WorkFolder wf;
  const Db db = hundred_persons();
  db.write(wf);
  wf.write("FAMILY.ARR", list_bytes({10, 20, 30}));
  ApRun r(wf, std::string("L4{ENTER}50{ENTER}{ESC}4{ENTER}8{ENTER}") + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("LPT1.PRN"),
            kStartCodes + labels_of(db, {50}) + kStartCodes + labels_of(db, {50, 20, 30}) + kStartCodes);
}

// Column 45 is accepted in BytesOnThePrinterByChoice and 46 is refused here, which fixes the upper
// limit; 0 lies just below the lowest column, 1. Column 12 is set first so that a kept value can
// be told from the default.
TEST(AddressPrintStartPosition, OutOfRangeKeepsTheColumn) {
  // Two characters end the entry by themselves.
  for (const char* typed : {"0{ENTER}", "46", "X{ENTER}"}) {
    SCOPED_TRACE(typed);
    WorkFolder wf;
    five_persons().write(wf);
    ApRun r(wf, std::string("7{ENTER}N12{ESC}") + typed + "{ESC}");
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
    EXPECT_TRUE(r.seen("***** OUT OF RANGE"));
    EXPECT_EQ(r.s.beeps(), 1);
    EXPECT_EQ(r.m.start_column, 12);
    EXPECT_TRUE(r.s.screen_has("Starting position set at: 12, ok? (<Enter>=Yes,N=No)"));
  }
}

// These entries turn the number into a 16-bit whole number before any range check, so 99999 and
// 40000 overflow with BASIC error 6. The range and vector prompts of choices 3 and 4 refuse such
// numbers with their own messages instead.
TEST(AddressPrintTrap, NumberBeyondAWholeNumberEndsInTheCatchAll) {
  struct Case {
    const char* keys;
    const char* step;  // the failing step as the message prints it
  } cases[] = {
      {"11{ENTER}99999", " 101 "},        // choice 1, five characters
      {"2{ENTER}99999", " 102 "},         // choice 2
      {"5{ENTER}{ENTER}40000", " 105 "},  // the ancestor prompt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    five_persons().write(wf);
    // Five characters complete the entry by themselves, so this Enter is left to answer the error
    // message, after which the program leaves for the modules menu.
    ApRun r(wf, std::string(c.keys) + "{ENTER}");
    const Outcome o = r.go();
    EXPECT_EQ(o.how, Outcome::kChained);
    EXPECT_EQ(o.next, "GNXMMENU");
    EXPECT_TRUE(r.seen(std::string("BASIC Error 6 has occurred in line") + c.step + ", Press <Enter> "));
    // Choice 1 works at column 25 while it shows labels, so a 25 here would mean the error skipped
    // the step that restores the column.
    EXPECT_EQ(r.m.start_column, 1);  // choice 1 put its column back
  }
}

TEST(AddressPrintTrap, PrinterFailureBackToMenuWithStartSwitches) {
  WorkFolder wf;
  five_persons().write(wf);
  // Switch 2 on for the run; the printer fails while the codes are sent.
  ApRun r(wf, "22{ENTER}1{ENTER}{ENTER}");
  // The fault is set after ApRun has built the runtime and before go(), so it is waiting when the
  // program first reaches the printer.
  r.s.rt->inject_fault({FaultKind::kDevice, 3, kErrOutOfPaper, false});
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("ERROR ***** ALIGN AND TURN ON PRINTER, Press <Enter> "));
  EXPECT_TRUE(r.s.screen_has("Address Print Module Main Menu:"));
  // The run had switched the second mode on; a true value here would carry that choice over into
  // the next print run.
  EXPECT_FALSE(r.m.printer.state.second_mode);
}

}  // namespace
}  // namespace gnx::addrprint::test
