// Choice 5: the labels of an ancestor's descendants on small databases, the
// ancestor checks, broken group pointers, the twelve-generation limit, a
// family that loops, and the record list file it writes.
#include <gtest/gtest.h>

#include "tests/scenario/addrprint/ap_fixture.h"

namespace gnx::addrprint::test {
namespace {

constexpr const char* kEject = "\x0c";
// Choice 5 without saving (program information line 99 is "?": the question
// is asked), the printer screen left with Enter, then the ancestor.
std::string descendants_of(int ancestor) { return "5{ENTER}{ENTER}" + std::to_string(ancestor) + "{ENTER}"; }

struct Family {
  const char* name;
  std::function<void(Db&)> build;  // the ancestor is person 1
  std::vector<int> printed;        // persons whose labels are printed, in order
  const char* message = "";        // shown when the search stops early
};

// A chain of `n` persons, each the only child of the one before.
void chain(Db& db, int n) {
  for (int i = 1; i <= n; ++i) db.labelled("GEN" + std::to_string(i));
  for (int i = 1; i < n; ++i) db.set_group(i, db.group({i + 1}));
}

TEST(Descendants, WhoGetsALabelAndInWhichOrder) {
  const Family families[] = {
      {"no group: the ancestor alone", [](Db& db) { db.labelled("ANC"); }, {1}},
      {"children with a child's spouse; the ancestor's spouse left out",
       [](Db& db) {
         db.labelled("ANC", 0, 2);     // 1, spouse 2
         db.labelled("ANCSPOUSE");     // 2
         db.labelled("CHILD1", 0, 5);  // 3, married to 5
         db.labelled("CHILD2");        // 4
         db.labelled("CHILD1SP");      // 5
         db.set_group(1, db.group({3, 4}));
       },
       {1, 3, 5, 4}},
      {"an address flagged N left out",
       [](Db& db) {
         db.labelled("ANC");
         db.person("FLAGGED", 0, db.address("FLAGGED", "N"));
         db.labelled("CHILD2");
         db.set_group(1, db.group({2, 3}));
       },
       {1, 3}},
      {"a grandchild's spouse left out; slot 1 empty stops the line",
       [](Db& db) {
         db.labelled("ANC");          // 1
         db.labelled("CHILD", 0);     // 2
         db.labelled("GRAND", 0, 4);  // 3, married to 4
         db.labelled("GRANDSP");      // 4
         db.labelled("GREAT");        // 5: in slot 2 of 3's group, never reached
         db.set_group(1, db.group({2}));
         db.set_group(2, db.group({3}));
         db.set_group(3, db.group({0, 5}));
       },
       {1, 2, 3}},
      {"13 generations below the ancestor: the 13th is not searched",
       [](Db& db) { chain(db, 14); },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"a person who is their own child: twelve searches, then the end",
       [](Db& db) {
         db.labelled("LOOP");
         db.set_group(1, db.group({1}));
       },
       std::vector<int>(13, 1)},
      {"a child's group record empty: the first generation is printed, then the message",
       [](Db& db) {
         db.labelled("ANC");
         db.labelled("CHILD1");
         db.labelled("CHILD2");
         db.set_group(1, db.group({2, 3}));
         db.set_group(2, db.group({}, 0));  // group 2: an empty record
       },
       {1, 2, 3},
       "***** Group record 2 not found, check your record pointers"},
      {"the ancestor's group of type P",
       [](Db& db) {
         db.labelled("ANC");
         db.set_group(1, db.group({1}, 'P'));
       },
       {},
       "***** Group record 1 is type P or C, check record pointers"},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    WorkFolder wf;
    Db db;
    f.build(db);
    db.write(wf);
    const bool stops = *f.message != 0;
    // A search that stops comes back to the ancestor prompt: Esc there.
    ApRun r(wf, descendants_of(1) + (stops ? "{ESC}" : "") + kLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    const std::string labels = labels_of(db, f.printed);
    // The page eject ends a finished run only.
    EXPECT_EQ(wf.read("LPT1.PRN"),
              kStartCodes + labels + (stops ? "" : kEject) + (labels.empty() && stops ? "" : kStartCodes));
    if (stops) {
      EXPECT_TRUE(r.seen(f.message));
      EXPECT_EQ(r.s.beeps(), 1);
    }
  }
}

TEST(Descendants, AncestorChecks) {
  struct Case {
    const char* typed;
    const char* message;
    long beeps;
    bool searched;
  } cases[] = {
      {"0", "", 1, false},
      // The message follows the typed number and wraps at column 80.
      {"5", "labels 5 ***** Cannot ex", 1, false},
      {"2", "***** Pedigree record 2 not found, verify PED record count", 1, false},
      {"3", "***** Spouse#2 record 2 not found, verify spouse nos. in ped rec 3", 1, false},
      {"4", "***** Spouse#1 record 2 not found, verify spouse nos. in PED rec 4", 1, false},
      {"1", "WARNING: Spouse of PED rec 1 not found, check PED record 1", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WorkFolder wf;
    Db db;
    db.labelled("ANC");             // 1: no spouse
    db.persons.emplace_back();      // 2: an empty record
    db.person("BOTH", 0, 0, 1, 2);  // 3: spouse 2 is the empty record
    db.person("FIRST", 0, 0, 2);    // 4: spouse 1 is the empty record
    db.write(wf);
    ApRun r(wf, std::string("5{ENTER}{ENTER}") + c.typed + "{ENTER}" + (c.searched ? "" : "{ESC}") + kLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    if (*c.message) {
      EXPECT_TRUE(r.seen(c.message));
    }
    EXPECT_EQ(r.s.beeps(), c.beeps);
    EXPECT_EQ(r.seen("Searching for descendants . . ."), c.searched);
    EXPECT_EQ(wf.read("LPT1.PRN").find(kEject) != std::string::npos, c.searched);
  }
}

// Ancestor 1 with children 2 and 3 (2 married to 4), grandchildren 5 to 10.
Db two_generations() {
  Db db;
  for (int i = 1; i <= 10; ++i) db.labelled("P" + std::to_string(i));
  db.persons[1].spouse_1 = 4;
  db.set_group(1, db.group({2, 3}));
  db.set_group(2, db.group({5, 6, 7}));
  db.set_group(3, db.group({8, 9, 10}));
  return db;
}

TEST(Descendants, SavedListIsReadByChoiceEightOnTheNextStart) {
  WorkFolder wf;
  const Db db = two_generations();
  db.write(wf);
  wf.set_line("PROGINFO.GNX", 99, "Y");  // saves without asking
  const std::vector<int> order = {1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
  {
    ApRun r(wf, std::string("5{ENTER}1{ENTER}") + kLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    EXPECT_FALSE(r.seen("Save Descendant PED numbers"));
    EXPECT_TRUE(r.seen("Level 02-Searching for g-children . . ."));
    EXPECT_FALSE(r.seen("Level 03-"));
    EXPECT_EQ(wf.read("FAMILY.ARR"), list_bytes(order));  // 10 records, 20 bytes
  }
  wf.write("LPT1.PRN", "");
  ApRun r(wf, std::string("L8{ENTER}") + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + labels_of(db, order) + kStartCodes);
}

TEST(Descendants, SaveProgressFieldWipesTheLongerNumberBeforeIt) {
  // Ancestor 1000 with child 2, whose group record is empty: the first
  // generation (1000, 2) is saved, then the prompt comes back with row 25
  // still showing the last count and number.
  WorkFolder wf;
  Db db;
  for (int i = 1; i <= 1000; ++i) db.person("P" + std::to_string(i));
  db.set_group(1000, db.group({2}));
  db.set_group(2, db.group({}, 0));
  db.write(wf);
  wf.set_line("PROGINFO.GNX", 99, "Y");
  ApRun r(wf, "5{ENTER}1000{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.s.screen_has("***** Group record 2 not found, check your record pointers"));
  EXPECT_EQ(r.s.row(25).substr(69), " 2  2      ");
  EXPECT_EQ(wf.read("FAMILY.ARR"), list_bytes({1000, 2}));
}

TEST(Descendants, SaveQuestionByProgramInformationLine99) {
  struct Case {
    const char* line99;
    const char* answer;  // keys at the question, "" when it is not asked
    bool asked;
    bool saved;
  } cases[] = {
      {"Y", "", false, true},       {"N", "", false, false},        {"X", "Y", true, true},
      {"", "{ENTER}", true, false}, {"X", "Q{ENTER}", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line99) + "/" + c.answer);
    WorkFolder wf;
    two_generations().write(wf);
    wf.set_line("PROGINFO.GNX", 99, c.line99);
    ApRun r(wf, std::string("5") + c.answer + "{ENTER}1{ENTER}" + kLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    EXPECT_EQ(r.seen("Save Descendant PED numbers into .ARR File? <Enter>=No, Y=Yes "), c.asked);
    EXPECT_EQ(wf.exists("FAMILY.ARR"), c.saved);
  }
  // Esc at the question: the main menu again, nothing printed.
  WorkFolder wf;
  two_generations().write(wf);
  ApRun r(wf, "5{ESC}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.s.screen_has("Address Print Module Main Menu:"));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(Descendants, EscDuringTheLabelsEndsTheWholeRun) {
  WorkFolder wf;
  const Db db = two_generations();
  db.write(wf);
  ApRun r(wf, descendants_of(1) + "{POLL}{ESC}" + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("LPT1.PRN"), kStartCodes + labels_of(db, {1}) + kEject + kStartCodes);
}

TEST(Descendants, OnTheScreenOnePressEnterAtTheEnd) {
  WorkFolder wf;
  two_generations().write(wf);
  ApRun r(wf, "5{ENTER}8{ENTER}1{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r.s.trimmed_row(r.s.rt->cursor_row()), "Press <Enter>");
  EXPECT_TRUE(r.s.screen_has("P10"));
  EXPECT_FALSE(r.seen("Level "));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(Descendants, ADoublingLoopStopsAtTheListRoom) {
  // Person 1 is twice their own child: each generation doubles until the
  // lists are full; the run still ends after the twelfth search.
  WorkFolder wf;
  Db db;
  db.labelled("LOOP");
  db.set_group(1, db.group({1, 1}));
  db.write(wf);
  wf.set_line("PROGINFO.GNX", 99, "Y");
  ApRun r(wf, std::string("5{ENTER}1{ENTER}") + kLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("***** A list holds 2000 record numbers; the rest are left out"));
  // 3 + 4 + 8 + ... + 1024, then two generations of 2000.
  const std::size_t records = 3 + (2048 - 4) + 2 * 2000;
  EXPECT_EQ(wf.read("FAMILY.ARR").size(), 2 * records);
  const std::string label = labels_of(db, {1});
  const std::string prn = wf.read("LPT1.PRN");
  EXPECT_EQ(prn.size(), 2 * kStartCodes.size() + records * label.size() + 1);
}

}  // namespace
}  // namespace gnx::addrprint::test
