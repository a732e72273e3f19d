// Database Setup run headless: the checks and their screens, the information
// screen, the files and the listing a run writes, the info file afterwards and
// the trap's restart paths.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "setup/setup_module.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"
#include "tests/scenario/setup/expected_setup.h"

namespace gnx::setup {
namespace {

using test::Outcome;
using test::Session;
using test::WorkFolder;

// Strips blanks at the end only; leading ones stay, since the listing lines begin with a blank
// that belongs to the number column.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One program run that also keeps the screen as it was at every key wait.
struct DsRun : test::ProgramRun {
  // With trim_rows the kept screens hold each row without its trailing blanks, so a test can
  // search for a text followed by "\n" and so prove that nothing else stands after it on the row.
  DsRun(const WorkFolder& wf, std::string_view keys) : ProgramRun(wf, keys, run_setup, {.trim_rows = true}) {}
};

// Rows count from 1: the loop steps over r - 1 newlines, so row 1 starts at offset 0. The last row
// needs no newline, because substr cuts an oversized length. The screen must have at least r rows;
// a newline that is not found gives npos + 1, which is 0 and leads back to row 1.
std::string row_of(const std::string& screen, int r) {
  std::size_t at = 0;
  for (int i = 1; i < r; ++i) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

const char* kBeginPrompt = "Press <Esc> to Exit or TURN ON YOUR PRINTER and Press <Enter> to Begin.";
const char* kExitPrompt = "Press <Enter> to Exit or <Esc> to Restart DS Module ";

// The text at row r from column col, as long as `text`.
std::string at(const Session& s, int r, int col, std::string_view text) {
  // Columns count from 1 as on the screen, so column 4 is index 3. Whatever follows the text on
  // the row is not compared. A row shorter than col - 1 makes substr throw.
  return s.row(r).substr(static_cast<std::size_t>(col - 1), text.size());
}
// A macro rather than a function, so that a failure is reported at the line of the test that used
// it. It calls the function at, so a test using it must not have a local variable of that name.
#define EXPECT_AT(s, r, col, text) EXPECT_EQ(at(s, r, col, text), std::string(text))

// ------------------------------------------------------------ byte-exact runs

struct RunCase {
  const char* label;
  // Serves twice: its values are written into the two settings files before the run, and the
  // expected bytes are computed from it afterwards.
  expected::Case c;
  const char* line35;   // program information line 35
  bool option_in_info;  // file option from info lines 12-13 instead of line 60
};

TEST(SetupRun, FilesAreByteExact) {
  using expected::Case;
  // Between them the cases use file options 1 to 4, date formats 1 to 4, both family sizes and
  // both places the file option can come from.
  const RunCase cases[] = {
      {"S11 P25 opt1 blanks letters fmt1", {11, 25, 1, "B", "L", "1", "", "Y", "U", 25}, "25", false},
      {"S11 P41 opt2 dots dots fmt2", {11, 41, 2, ".", "D", "2", "LDS", "Y", "U", 25}, "41", true},
      {"S11 P73 opt3 blanks letters fmt3 LDS", {11, 73, 3, "B", "L", "3", "LDS", "N", "X", 73}, "73", false},
      {"S11 P137 opt4 dots letters fmt4", {11, 137, 4, "X", "L", "4", "", "Y", "U", 25}, "137", true},
      {"S1 P15 opt1 dots blanks fmt4 DAT", {1, 15, 1, ".", "B", "4", "DAT", "", "F", 25}, "25", false},
      {"S1 P15 opt3 blanks letters fmt2", {1, 15, 3, "B", "L", "2", "OTH", "N", "U", 25}, "25", true},
  };
  for (const RunCase& rc : cases) {
    SCOPED_TRACE(rc.label);
    const Case& c = rc.c;
    WorkFolder wf;
    wf.set_line("PROGINFO.GNX", 35, rc.line35);
    wf.set_line("PROGINFO.GNX", 36, std::to_string(c.line36));
    wf.set_line("PROGINFO.GNX", 37, std::to_string(c.children));
    wf.set_line("PROGINFO.GNX", 13, c.date_format);
    if (rc.option_in_info) {
      wf.set_line("PROGINFO.GNX", 60, "1");
      wf.set_line("FAMILY.DBI", 12, std::to_string(c.file_option));
      wf.set_line("FAMILY.DBI", 13, "Y");
    } else {
      wf.set_line("PROGINFO.GNX", 60, std::to_string(c.file_option));
    }
    wf.set_line("FAMILY.DBI", 10, c.address_flag);
    wf.set_line("FAMILY.DBI", 11, c.default_sex);
    wf.set_line("FAMILY.DBI", 35, c.extra_usage);
    wf.set_line("FAMILY.DBI", 41, c.fill_style);
    wf.set_line("FAMILY.DBI", 42, c.date_fill_style);
    // Taken after the settings are in place and before the run, so a later difference can only
    // come from the run itself.
    const std::vector<std::string> before = wf.lines("FAMILY.DBI");

    // The first Enter answers the begin prompt, the second the exit prompt.
    DsRun run(wf, "{ENTER}{ENTER}");
    const Outcome o = run.go();
    EXPECT_EQ(o.how, Outcome::kChained);
    EXPECT_EQ(o.next, "GNXMMENU");

    const int g = expected::groups(c), a = expected::addresses(c);
    const std::string ped = wf.read("FAMILY.PED");
    const std::string grp = wf.read("FAMILY.GRP");
    const std::string adr = wf.read("FAMILY.ADR");
    // The sizes are asserted, not just expected, because the loop below cuts the files by record
    // number and substr would throw on a file that is too short.
    ASSERT_EQ(ped.size(), 218u * c.persons);
    ASSERT_EQ(grp.size(), 281u * g);
    ASSERT_EQ(adr.size(), 235u * a);
    // A size of 0 does not tell an empty file from a missing one. An option that leaves out groups
    // or addresses must not create the file at all.
    EXPECT_EQ(wf.exists("FAMILY.GRP"), g > 0);
    EXPECT_EQ(wf.exists("FAMILY.ADR"), a > 0);
    for (int k = 1; k <= c.persons; ++k) {
      SCOPED_TRACE("record " + std::to_string(k));
      // Record numbers start at 1, so record k begins at 218 * (k - 1): record 1 at byte 0, record
      // 2 at byte 218.
      EXPECT_EQ(ped.substr(218u * (k - 1), 218), expected::pedigree_bytes(c, k));
      // There can be fewer group and address records than persons, so each file is compared only
      // as far as its own count.
      if (k <= g) {
        EXPECT_EQ(grp.substr(281u * (k - 1), 281), expected::group_bytes(c, k));
      }
      if (k <= a) {
        EXPECT_EQ(adr.substr(235u * (k - 1), 235), expected::address_bytes(c, k));
      }
    }
    // The info file: lines 16 to 20 rewritten, every other line as it was.
    const std::vector<std::string> after = wf.lines("FAMILY.DBI");
    // Asserted because the loop and the checks after it index the lines directly.
    ASSERT_EQ(after.size(), 60u);
    for (int n = 1; n <= 60; ++n) {
      if (n < 16 || n > 20) {
        EXPECT_EQ(after[n - 1], before[n - 1]) << "line " << n;
      }
    }
    EXPECT_EQ(after[15], test::kTestToday);
    EXPECT_EQ(after[16], run.s.clock.time_now());
    // Counts are stored with one leading blank, so 25 persons give " 25".
    EXPECT_EQ(after[17], " " + std::to_string(c.persons));
    EXPECT_EQ(after[18], " " + std::to_string(g));
    EXPECT_EQ(after[19], " " + std::to_string(a));
  }
}

// The Part's own examples, cell by cell, read through the record codec.
TEST(SetupRun, FirstExampleRecords) {
  WorkFolder wf;
  // Only the number of persons is set; the eleven children and file option 1 come from the working
  // folder's defaults.
  wf.set_line("PROGINFO.GNX", 35, "25");
  DsRun run(wf, "{ENTER}{ENTER}");
  run.go();
  const std::string ped = wf.read("FAMILY.PED");
  // Holds ped by reference and cuts out the 218 bytes of record k, so ped must not change or go
  // out of scope while the lambda is in use.
  auto person = [&](int k) { return PedigreeRecord::from_bytes(std::string_view(ped).substr(218u * (k - 1), 218)); };
  struct Row {
    int k;
    const char* given;
    const char* middle;
    const char* surname;
    // Links are record numbers, and 0 means that nobody is linked.
    int father, mother, spouse;
  };
  // The rows follow one family through its generations: child 7 points to 12 and 13, 12 to his
  // parents 14 and 15, and 15 to hers, 20 and 21. Persons 18 and 25 belong to the oldest
  // generation and have no parents. A parent's surname field holds the number of the child, so 15
  // is "Mother of 12".
  const Row rows[] = {
      {12, "YOU", "IF", "MALE", 14, 15, 13}, {15, "Mother", "of", "12", 20, 21, 14},
      {18, "Father", "of", "14", 0, 0, 19},  {25, "Mother", "of", "17", 0, 0, 24},
      {7, "Your", "Child", "7", 12, 13, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    const PedigreeRecord p = person(r.k);
    // The names are compared at full field width, so the padding is checked along with the text.
    EXPECT_EQ(p.given_name, fit(r.given, 12));
    EXPECT_EQ(p.middle_name, fit(r.middle, 10));
    EXPECT_EQ(p.surname, fit(r.surname, 14));
    EXPECT_EQ(p.father, r.father);
    EXPECT_EQ(p.mother, r.mother);
    EXPECT_EQ(p.spouse_1, r.spouse);
  }
  // The couple's group record holds children 1 to 11 in links 6 to 16.
  const GroupRecord g12 = GroupRecord::from_bytes(wf.read("FAMILY.GRP").substr(281u * 11, 281));
  // Link 6 holds child 1 and link 16 child 11 (link - 5); links 17 to 29 have no child and must be
  // 0.
  for (int link = 6; link <= 29; ++link) EXPECT_EQ(g12.group_link(link), link <= 16 ? link - 5 : 0) << link;
  // The extension of the person whose spouse is record 13.
  EXPECT_EQ(person(12).extension(),
            "          "
            "          " +
                std::string("\x0d\x00", 2) + std::string(10, '\0') + "filler");
}

// ------------------------------------------------------------ the listing

const std::vector<std::string> kHeader = {
    "",
    "DATA SETUP MODULE - INITIALIZATION OF DATABASE: FAMILY           DATE: 12-23-2026",
    "",
    "PED FIRST       MIDDLE    LAST          BIRTH      DEATH   FATH MOTH SPO CHILD",
    "NO. NAME        NAME      NAME          DATE       DATE      NO. NO. NO. NO.",
    "--- ----------- --------- ------------- ---------- --------- --- --- --- ---",
};
// The numbers at the end are father, mother, spouse and first child, here 14, 15, 13 and 1. The
// trailing blank is part of the printed line; the screen test trims it off.
const char* kLine12 = " 12 YOU         IF        MALE          MM-DD-YYYY MM-DD-YYYY 14  15  13  1 ";
const char* kLine14 = " 14 Father      of        12            MM-DD-YYYY MM-DD-YYYY 18  19  15  12 ";
const char* kLine25 = " 25 Mother      of        17            MM-DD-YYYY MM-DD-YYYY 0  0  24  17 ";

void first_example(const WorkFolder& wf) {
  wf.set_line("PROGINFO.GNX", 35, "25");
  wf.set_line("FAMILY.DBI", 42, "L");
}

TEST(SetupListing, PrinterGetsHeaderLinesAndPageEject) {
  WorkFolder wf;
  first_example(wf);
  DsRun run(wf, "{ENTER}{ENTER}");
  run.go();
  const std::string prn = wf.read("LPT1.PRN");
  ASSERT_FALSE(prn.empty());
  EXPECT_EQ(prn.back(), '\x0c');
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Splits at CR LF and leaves the start of the unfinished rest in at, so the next check can show
  // that only the form feed follows the last line.
  for (std::size_t e; (e = prn.find("\r\n", at)) != std::string::npos; at = e + 2)
    lines.push_back(prn.substr(at, e - at));
  EXPECT_EQ(prn.substr(at), "\x0c");
  // Six header lines and one line for each of the 25 persons make 31.
  ASSERT_EQ(lines.size(), kHeader.size() + 25);
  for (std::size_t i = 0; i < kHeader.size(); ++i) EXPECT_EQ(lines[i], kHeader[i]);
  // Person k stands at index 6 + k - 1, so person 12 is at 17.
  EXPECT_EQ(lines[kHeader.size() + 11], kLine12);
  EXPECT_EQ(lines[kHeader.size() + 13], kLine14);
  EXPECT_EQ(lines[kHeader.size() + 24], kLine25);
}

// A failing info file rewrite: the listing is still on the screen while the
// message waits, the old info file stays whole, the run ends at the exit prompt.
TEST(SetupListing, ScreenShowsTheLinesAndAFailedRewriteKeepsTheOldInfoFile) {
  WorkFolder wf;
  first_example(wf);
  // Read before the run, because the date and time lines must keep their old values when the final
  // rewrite fails.
  std::vector<std::string> want = wf.lines("FAMILY.DBI");
  // Enter begins the run, the second Enter answers the disk message, and Esc at the exit prompt
  // restarts the module.
  DsRun run(wf, "{ENTER}{ENTER}{ESC}");
  // The fault hits the first rename, the step that puts a finished new info file in place of the
  // old one. It has to be set before go starts the program.
  run.s.rt->inject_fault({FaultKind::kRename, 1, kErrDiskFull});
  run.go();
  ASSERT_FALSE(run.screens.empty());
  // Without this flag the test would pass if the message never came up, since the loop skips every
  // screen that lacks it.
  bool shown = false;
  for (const auto& sc : run.screens) {
    if (sc.find("Out of disk space; verify with the DOS CHKDSK command, Press <Enter>") == std::string::npos) continue;
    shown = true;
    EXPECT_NE(sc.find(trimmed(kLine12) + "\n"), std::string::npos);
    EXPECT_NE(sc.find(trimmed(kLine14) + "\n"), std::string::npos);
    EXPECT_NE(sc.find(trimmed(kLine25) + "\n"), std::string::npos);
    EXPECT_EQ(sc.find("DATA SETUP MODULE"), std::string::npos);  // the header goes to the printer only
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(run.seen(kExitPrompt));
  // The counts saved as the run went count the 25 records written; the
  // failed final rewrite changed nothing else.
  for (int i : {17, 18, 19}) want[static_cast<std::size_t>(i)] = " 25";
  EXPECT_EQ(wf.lines("FAMILY.DBI"), want);
  // The half-finished replacement must not stay behind after the failed rename.
  EXPECT_FALSE(wf.exists("FAMILY.DBI.~NEW"));
  EXPECT_EQ(wf.read("LPT1.PRN").back(), '\x0c');  // the page eject still follows
}

// ------------------------------------------------------------ the checks

TEST(SetupCheck, NoQuestionWhenTheInfoFileCountsNoPersons) {
  // A missing pedigree file and an empty one are treated alike when the count is zero: there is
  // nothing to lose, so no warning screen comes up.
  for (bool empty_file : {false, true}) {
    WorkFolder wf;
    if (empty_file) wf.write("FAMILY.PED", "");
    // With no keys the run stops at its first key wait, and the screen it stopped on can be read
    // afterwards.
    DsRun run(wf, "");
    run.go();
    EXPECT_EQ(run.s.beeps(), 0);
    EXPECT_AT(run.s, 20, 4, kBeginPrompt);
    EXPECT_AT(run.s, 22, 15, "(File Option = 1 , PEDADD = 73 , GRPADD = 73 , ADRADD = 25 )");
    EXPECT_AT(run.s, 9, 4, "This program will create a NEW Kinstemweavers FAMILY.PED file, a new");
    EXPECT_AT(run.s, 15, 4, "..... 73 PED records will be written into the FAMILY.PED file.");
  }
}

TEST(SetupCheck, ScreenAProceedsAfterARefusedKey) {
  WorkFolder wf;
  test::set_record_counts(wf, 40, 40, 25);
  // The x is refused, P goes on, Esc declines at the begin prompt and Enter leaves at the exit
  // prompt.
  DsRun run(wf, "xP{ESC}{ENTER}");
  const Outcome o = run.go();
  EXPECT_EQ(o.how, Outcome::kChained);
  EXPECT_TRUE(run.seen("* FAMILY.PED does not exist but FAMILY.DBI reports 40\n"));
  EXPECT_TRUE(run.seen("* records (you may not have the correct data disk inserted)."));
  EXPECT_TRUE(run.seen(kBeginPrompt));
  EXPECT_EQ(run.s.beeps(), 2);  // the screen's beep and the refused "x"
  // Esc at the begin prompt: the info file is rewritten with the counts 0 and a page ejected.
  const auto lines = wf.lines("FAMILY.DBI");
  EXPECT_EQ(lines[17], " 0");
  EXPECT_EQ(lines[18], " 0");
  EXPECT_EQ(lines[19], " 0");
  // Just the page eject: the header is not printed unless the setup is begun.
  EXPECT_EQ(wf.read("LPT1.PRN"), "\x0c");
  EXPECT_TRUE(wf.exists("FAMILY.PED"));
}

TEST(SetupCheck, ScreenAEscLeavesEverythingAlone) {
  WorkFolder wf;
  test::set_record_counts(wf, 40, 40, 25);
  const std::string before = wf.read("FAMILY.DBI");
  DsRun run(wf, "{ESC}{ENTER}");
  EXPECT_EQ(run.go().next, "GNXMMENU");
  EXPECT_EQ(wf.read("FAMILY.DBI"), before);
  EXPECT_FALSE(wf.exists("FAMILY.PED"));
  // Leaving from the warning screen does not even eject a page, unlike Esc at the begin prompt.
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

// Screen B: only V is taken; the verification counts the files, rewrites the
// info file and starts the program again, which then finds screen D.
TEST(SetupCheck, ScreenBVerifiesThenRestarts) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "25");
  {
    // A real run makes files of 25 records; the inner block ends it before the second run opens
    // the same folder.
    DsRun first(wf, "{ENTER}{ENTER}");
    first.go();
  }
  // Zeroing the counts while the files keep their data creates the contradiction that screen B
  // reports.
  test::set_record_counts(wf, 0, 0, 0);
  DsRun run(wf, "{ESC}pv");
  run.go();
  EXPECT_TRUE(run.seen("* FAMILY.PED exists and has data in it but FAMILY.DBI reports\n"));
  EXPECT_TRUE(run.seen("* zero (0) records in FAMILY.PED, FAMILY.GRP, and FAMILY.ADR.\n"));
  EXPECT_TRUE(run.seen("* Press <v> to verify record counts "));
  EXPECT_EQ(run.s.beeps(), 4);  // B's beep, Esc, "p", then D's beep after the restart
  const auto lines = wf.lines("FAMILY.DBI");
  EXPECT_EQ(lines[17], " 25");
  EXPECT_EQ(lines[18], " 25");
  EXPECT_EQ(lines[19], " 25");
  EXPECT_TRUE(run.seen("* FAMILY.PED already exists and FAMILY.DBI reports 25\n"));
}

TEST(SetupCheck, ScreenBEscDuringTheCountChangesNothing) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "25");
  {
    DsRun first(wf, "{ENTER}{ENTER}");
    first.go();
  }
  test::set_record_counts(wf, 0, 0, 0);
  const std::string before = wf.read("FAMILY.DBI");
  // The Esc has to arrive while the records are being counted, not at a prompt, which is why
  // {POLL} stands between it and the v.
  DsRun run(wf, "v{POLL}{ESC}");
  run.go();
  EXPECT_TRUE(run.seen("* Press <v> to verify record counts "));
  EXPECT_EQ(wf.read("FAMILY.DBI"), before);
}

TEST(SetupCheck, ScreenCProceedsAndWritesFromRecordOne) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "25");
  test::set_record_counts(wf, 40, 40, 25);
  wf.write("FAMILY.PED", "");
  // P accepts the warning, and the two Enters then begin the setup and leave it.
  DsRun run(wf, "P{ENTER}{ENTER}");
  run.go();
  EXPECT_TRUE(run.seen("* FAMILY.PED already exists but is empty.  However, FAMILY.DBI\n"));
  EXPECT_TRUE(run.seen("* reports 40 records (you may not have the correct data disk inserted).\n"));
  EXPECT_TRUE(run.seen("* Type P to proceed anyway or press <Esc> to Exit "));
  // Exactly 25 records: the 40 that the info file claimed must not shift where writing starts.
  EXPECT_EQ(wf.read("FAMILY.PED").size(), 25u * 218);
  EXPECT_EQ(PedigreeRecord::from_bytes(wf.read("FAMILY.PED")).record_number, 1);
  EXPECT_EQ(wf.lines("FAMILY.DBI")[17], " 25");
}

TEST(SetupCheck, ScreenDTwicePDestroysAndRecreates) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "41");
  {
    DsRun first(wf, "{ENTER}{ENTER}");
    first.go();
  }
  ASSERT_EQ(wf.read("FAMILY.PED").size(), 41u * 218);
  // The size changes from 41 to 25 between the runs, so the 41 in the warning can only come from
  // the info file's count, not from the settings.
  wf.set_line("PROGINFO.GNX", 35, "25");
  // P answers the first question, x is refused at the second and P confirms it. The keys then run
  // out at the begin prompt, so the files are seen before a new setup fills them.
  DsRun run(wf, "PxP");
  run.go();
  EXPECT_TRUE(run.seen("* FAMILY.PED already exists and FAMILY.DBI reports 41\n"));
  EXPECT_TRUE(run.seen("* DS will completely destroy your existing FAMILY.PED, FAMILY.GRP\n"));
  EXPECT_TRUE(run.seen("* and FAMILY.ADR files.  This could be really bad!\n"));
  EXPECT_TRUE(run.seen("* Do you still want to proceed anyway? (Type P or <Esc>) "));
  EXPECT_EQ(run.s.beeps(), 3);
  // The files are there again, empty, and the note stands on row 25.
  EXPECT_EQ(wf.read("FAMILY.PED"), "");
  EXPECT_EQ(wf.read("FAMILY.GRP"), "");
  EXPECT_EQ(wf.read("FAMILY.ADR"), "");
  // The info file counts the empty files at once, before any run.
  EXPECT_EQ(wf.lines("FAMILY.DBI")[17], " 0");
  EXPECT_EQ(run.s.trimmed_row(25), "(Note: Previously existing PED/GRP/ADR database files have been destroyed.)");
  EXPECT_AT(run.s, 20, 4, kBeginPrompt);
}

TEST(SetupCheck, ScreenDEscAtTheSecondQuestionKeepsTheFiles) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "25");
  {
    DsRun first(wf, "{ENTER}{ENTER}");
    first.go();
  }
  const std::string ped = wf.read("FAMILY.PED");
  // The first P destroys nothing yet; Esc at the second question must still leave the pedigree
  // file as it was, byte for byte.
  DsRun run(wf, "P{ESC}{ENTER}");
  EXPECT_EQ(run.go().next, "GNXMMENU");
  EXPECT_EQ(wf.read("FAMILY.PED"), ped);
}

// ------------------------------------------------------------ the information screen

TEST(SetupInformation, TextsByParameters) {
  struct Row {
    const char* line35;
    const char* line37;
    const char* option;
    const char* row12;
    const char* row13;
    const char* row15;
    const char* row22;
  };
  const Row rows[] = {
      {"200", "11", "1", "finishes you will be record number 12 (if male), your spouse will be 13",
       "(if female).  Records 1-11 will be setup as your children but you can",
       "..... 73 PED records will be written into the FAMILY.PED file.",
       "(File Option = 1 , PEDADD = 73 , GRPADD = 73 , ADRADD = 25 )"},
      {"200", "1", "1", "finishes you will be record number 2 (if male), your spouse will be 3",
       "(if female).  Record number 1 will be setup as your first child.  If",
       "..... 63 PED records will be written into the FAMILY.PED file.",
       "(File Option = 1 , PEDADD = 63 , GRPADD = 63 , ADRADD = 15 )"},
      {"41", "11", "4", nullptr, nullptr, nullptr, "(File Option = 4 , PEDADD = 41 , GRPADD = 0 , ADRADD = 0 )"},
      {"25", "11", "3", nullptr, nullptr, nullptr, "(File Option = 3 , PEDADD = 25 , GRPADD = 0 , ADRADD = 25 )"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row22);
    WorkFolder wf;
    wf.set_line("PROGINFO.GNX", 35, r.line35);
    wf.set_line("PROGINFO.GNX", 37, r.line37);
    wf.set_line("PROGINFO.GNX", 60, r.option);
    DsRun run(wf, "");
    run.go();
    // A null text means the row is not checked in this case; it must not reach the macro, which
    // builds a string from it.
    if (r.row12) {
      EXPECT_AT(run.s, 12, 4, r.row12);
    }
    if (r.row13) {
      EXPECT_AT(run.s, 13, 4, r.row13);
    }
    if (r.row15) {
      EXPECT_AT(run.s, 15, 4, r.row15);
    }
    EXPECT_AT(run.s, 22, 15, r.row22);
  }
}

TEST(SetupInformation, FileOptionFourWritesOnlyPersons) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "25");
  wf.set_line("PROGINFO.GNX", 60, "4");
  DsRun run(wf, "{ENTER}{ENTER}");
  run.go();
  EXPECT_EQ(wf.read("FAMILY.PED").size(), 25u * 218);
  EXPECT_FALSE(wf.exists("FAMILY.GRP"));
  EXPECT_FALSE(wf.exists("FAMILY.ADR"));
  const PedigreeRecord p = PedigreeRecord::from_bytes(wf.read("FAMILY.PED"));
  // With no group or address file there is no record to point to, so both links must be 0.
  EXPECT_EQ(p.group_record, 0);
  EXPECT_EQ(p.address_record, 0);
}

TEST(SetupInformation, OtherKeysAtTheBeginPromptBeep) {
  WorkFolder wf;
  DsRun run(wf, "ab");
  run.go();
  EXPECT_EQ(run.s.beeps(), 2);
  EXPECT_AT(run.s, 20, 4, kBeginPrompt);
  // The printer is not touched before Enter begins the setup.
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

// ------------------------------------------------------------ the trap

// The printer fails while the header is printed: a beep, the begin prompt on
// its row again; Enter then runs the setup.
TEST(SetupTrap, PrinterFailureAtTheHeaderReturnsToTheBeginPrompt) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "25");
  // The first Enter runs into the printer fault, the second begins again, and the third leaves at
  // the exit prompt.
  DsRun run(wf, "{ENTER}{ENTER}{ENTER}");
  // Only the first device operation fails, so the second attempt gets through and writes all 25
  // records.
  run.s.rt->inject_fault({FaultKind::kDevice, 1, kErrDeviceFault});
  EXPECT_EQ(run.go().next, "GNXMMENU");
  EXPECT_EQ(run.s.beeps(), 1);
  ASSERT_GE(run.screens.size(), 2u);
  // Index 1 is the screen at the second key wait, after the failure. The prompt starts in column
  // 4, index 3, and its first 20 characters are enough to recognise it.
  EXPECT_EQ(row_of(run.screens[1], 20).substr(3, 20), std::string(kBeginPrompt).substr(0, 20));
  EXPECT_EQ(wf.read("FAMILY.PED").size(), 25u * 218);
}

// Disk full during the run ends it as ds_finish does: the counts reached are
// those of the records that are in the files.
TEST(SetupTrap, DiskFullEndsTheRunWithTheCountsReached) {
  // Failing at the first, eighth and twentieth write stops the run at different points, from
  // nothing written to partway through the records.
  for (long nth : {1L, 8L, 20L}) {
    SCOPED_TRACE(nth);
    WorkFolder wf;
    wf.set_line("PROGINFO.GNX", 35, "25");
    DsRun run(wf, "{ENTER}{ENTER}{ENTER}");
    run.s.rt->inject_fault({FaultKind::kWrite, nth, kErrDiskFull});
    EXPECT_EQ(run.go().next, "GNXMMENU");
    EXPECT_TRUE(run.seen("***** Out of disk space; verify with the DOS CHKDSK command, Press <Enter> "));
    const auto lines = wf.lines("FAMILY.DBI");
    // The expected counts are derived from the file sizes, so they hold wherever the run stopped.
    // The division drops any part of a record at the end.
    EXPECT_EQ(lines[17], " " + std::to_string(wf.read("FAMILY.PED").size() / 218));
    EXPECT_EQ(lines[18], " " + std::to_string(wf.read("FAMILY.GRP").size() / 281));
    EXPECT_EQ(lines[19], " " + std::to_string(wf.read("FAMILY.ADR").size() / 235));
    // Shows that the fault really cut the run short; the count checks alone would also pass after
    // a complete one.
    EXPECT_LT(wf.read("FAMILY.PED").size(), 25u * 218);
  }
}

// The printer stops after the header: the catch-all message and the modules
// menu, but the info file counts the records that were written.
TEST(SetupTrap, PrinterFailureDuringTheRunRecordsTheCountsReached) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 35, "25");
  DsRun run(wf, "{ENTER}{ENTER}");
  // Device operations: the open, six header lines, then one line per record.
  run.s.rt->inject_fault({FaultKind::kDevice, 10, kErrOutOfPaper});
  EXPECT_EQ(run.go().next, "GNXMMENU");
  EXPECT_TRUE(run.seen("BASIC Error 27 has occurred in line"));
  // The open is operation 1 and the header lines are 2 to 7, so operation 10 is the line for
  // record 3. That record is already in the files when its line fails, which is why 3 are counted
  // and not 2.
  EXPECT_EQ(wf.read("FAMILY.PED").size(), 3u * 218);
  const auto lines = wf.lines("FAMILY.DBI");
  EXPECT_EQ(lines[17], " 3");
  EXPECT_EQ(lines[18], " 3");
  EXPECT_EQ(lines[19], " 3");
}

TEST(SetupTrap, DriveNotReadyStartsTheProgramAgain) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 2, "Q:");  // a drive DEVICES.GNX does not map
  // The single Enter answers the first message; the restarted program then finds no key left at
  // the second.
  DsRun run(wf, "{ENTER}");
  run.go();
  EXPECT_TRUE(run.seen("ERROR ***** CHECK DRIVE DOOR, Press <Enter> "));
  // After the key the program starts again and stops at the same message.
  int shown = 0;
  for (const auto& sc : run.screens) shown += sc.find("CHECK DRIVE DOOR") != std::string::npos;
  EXPECT_GE(shown, 2);
}

// ------------------------------------------------------------ refusals that change nothing

TEST(SetupRefusal, UnusableFilesGiveAMessageAndChangeNothing) {
  struct Row {
    const char* label;
    const char* count18;
    // A dash stands for no file, because an empty string would mean a file without bytes.
    std::string ped;  // FAMILY.PED bytes, or "-" for no file
    int info_lines;
    const char* message;
  };
  // The partial file has 318 bytes, one whole record and 100 bytes over. 40000 lies above the
  // limit and -5 below it, and 59 lines are one too few. Some messages are given only in part,
  // since a piece of the screen is enough to find them.
  const Row rows[] = {
      {"partial pedigree record", " 0", std::string(218 + 100, 'P'), 60,
       "***** FAMILY.PED is not a whole number of records.\nNothing was changed, Press <Enter>"},
      {"count beyond 32767", " 40000", "-", 60,
       "***** FAMILY.DBI line 18 holds no valid record count (0 to 32767).\nNothing was changed"},
      {"negative count", "-5", "-", 60, "***** FAMILY.DBI line 18 holds no valid record count"},
      {"info file of 59 lines", " 0", "-", 59, "FAMILY.DBI Not Readable, See Appendix for Assistance, Press <Enter> "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    WorkFolder wf;
    wf.set_line("FAMILY.DBI", 18, r.count18);
    if (r.info_lines < 60) {
      auto l = wf.lines("FAMILY.DBI");
      l.resize(static_cast<std::size_t>(r.info_lines));
      wf.write_lines("FAMILY.DBI", l);
    }
    if (r.ped != "-") wf.write("FAMILY.PED", r.ped);
    // Read after the damage is done: the refusal must leave the file as the program found it, not
    // repair it.
    const std::string info = wf.read("FAMILY.DBI");
    DsRun run(wf, "{ENTER}{ENTER}");
    const Outcome o = run.go();
    EXPECT_TRUE(run.seen(r.message));
    EXPECT_EQ(o.next, "GNXMMENU");
    EXPECT_EQ(wf.read("FAMILY.DBI"), info);
    // A refused run may neither create a missing pedigree file nor remove an existing one.
    EXPECT_EQ(wf.exists("FAMILY.PED"), r.ped != "-");
    if (r.ped != "-") {
      EXPECT_EQ(wf.read("FAMILY.PED"), r.ped);
    }
    EXPECT_FALSE(wf.exists("LPT1.PRN"));
  }
}

}  // namespace
}  // namespace gnx::setup
