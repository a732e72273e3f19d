// The module framework run headless through the test-only module: start-up,
// line files, the trap's start-up cases, the entry routine, the exit prompt
// and module dispatch, the banner and the frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include "framework/db_module.h"
#include "framework/numbers.h"
#include "framework/runtime/keys.h"
#include "framework/stamp.h"
#include "menu/modules_menu.h"
#include "tests/harness/harness.h"
#include "tests/harness/program_texts.h"
#include "tests/testmodule/test_module.h"

namespace gnx {
namespace {

using test::Outcome;
using test::Session;
using test::WorkFolder;
using testmodule::TestModule;
using testmodule::TestOptions;

// Passed to the runs that must go through the database part of the start-up: the stamp check, the
// reading of FAMILY.DBI and the settings taken from it. Runs that leave it out use the default
// options.
constexpr TestOptions kDatabase{true, true, false};

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const WorkFolder& wf) {
  // The keys are paths relative to the work folder, so two snapshots are equal when the same files
  // hold the same bytes. Folders are not recorded: a new empty folder would go unnoticed.
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(wf.path()))
    if (e.is_regular_file())
      out[fs::relative(e.path(), wf.path()).string()] = wf.read(fs::relative(e.path(), wf.path()).string());
  return out;
}

// Writes a shell script and marks it executable, so that module dispatch finds something it can
// start. The folder it goes into must exist beforehand.
void make_program(const fs::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "w");
  std::fputs("#!/bin/sh\n", f);
  std::fclose(f);
  ::chmod(p.c_str(), 0755);
}

// One run of the test module, with every screen it showed while it waited
// or paused.
struct ModuleRun {
  // The callback keeps a pointer to this object, so a ModuleRun must stay where it was built and
  // not be copied or moved afterwards. The session must have all its keys now, while files may
  // still be changed up to go().
  ModuleRun(const WorkFolder& wf, std::string_view keys, ModuleCode code, TestOptions o = {})
      : s(wf.path(), keys), m(*s.rt, code, o) {
    s.console.set_on_present([this](const ScreenModel& sc) {
      std::string text;
      for (int r = 1; r <= ScreenModel::kRows; ++r) text += sc.row_text(r) + "\n";
      // A screen equal to the one before it is dropped, so long waits do not fill the list. A
      // screen that comes back after a different one is recorded again.
      if (shown.empty() || shown.back() != text) shown.push_back(text);
      // Called after the screen is recorded. A test's hook may therefore change files in answer to
      // a prompt, and seen() still finds that prompt.
      if (on_present) on_present(sc);
    });
  }
  // Returns how the run stopped: ended, chained to another program, or out of keys. With an empty
  // key script a healthy start stops at the first wait for a key, the main menu, which is why many
  // tests expect kScriptEnd.
  Outcome go() {
    return s.run([&](Runtime&) { m.run(); });
  }
  // Looks at each recorded screen separately. Since every row was stored with a newline after it,
  // a search text with "\n" in it also pins down where a row begins or ends.
  bool seen(std::string_view text) const {
    for (auto& t : shown)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  // Must be declared before m: members are built in declaration order, and m takes the runtime
  // that s owns.
  Session s;
  TestModule m;
  std::vector<std::string> shown;
  std::function<void(const ScreenModel&)> on_present;
};

// ------------------------------------------------------------ start-up
TEST(FrameworkStartUp, StampMismatchEndsBeforeTheInfoFileAndWritesNothing) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 100, menu_stamp_text("12-22-2026"));
  fs::remove(wf / "FAMILY.DBI");  // reading it would give the "not found" prompt
  // Taken after the test's own changes to the folder, so that the comparison at the end covers
  // just what the module did.
  const auto before = snapshot(wf);
  ModuleRun r(wf, "", ModuleCode::CD, kDatabase);
  std::string row25_at_pause;
  // Overwritten at each present, so after the run it holds row 25 of the last screen presented.
  r.on_present = [&](const ScreenModel& sc) { row25_at_pause = sc.row_text(25); };
  Outcome o = r.go();
  EXPECT_EQ(o.how, Outcome::kEnded);
  EXPECT_TRUE(r.seen("Modules Menu (MM) Module must be run first."));
  EXPECT_FALSE(r.seen("not found"));
  EXPECT_EQ(r.s.beeps(), 1);
  EXPECT_GE(r.s.clock.slept_ms(), 2000);            // the configured pause, line 34
  EXPECT_EQ(row25_at_pause, std::string(80, ' '));  // the first line-file read shows nothing
  EXPECT_EQ(snapshot(wf), before);
  const Cell& c = r.s.console.screen().at(1, 1);  // leaving colours, screen cleared
  EXPECT_EQ(c.fg, 7);
  EXPECT_EQ(c.bg, 0);
  EXPECT_EQ(r.s.console.screen().border(), 0);
  // Twenty-five empty rows joined by 24 newlines.
  EXPECT_EQ(r.s.screen_text(), std::string(24, '\n'));
}

// PROGINFO.GNX needs at least 120 lines. 119 is one short and gives the prompt, 120 just passes,
// and 125 passes with the surplus ignored.
TEST(FrameworkStartUp, ProginfoLineCount) {
  struct Case {
    size_t lines;
    bool readable;
  };
  for (const Case c : {Case{119, false}, Case{0, false}, Case{120, true}, Case{125, true}}) {
    SCOPED_TRACE(c.lines);
    WorkFolder wf;
    auto lines = wf.lines("PROGINFO.GNX");
    // Cuts the list or pads it with "EXTRA", whichever the case needs; for 0 it leaves an empty
    // file, which must be refused like a short one.
    lines.resize(c.lines, "EXTRA");
    wf.write_lines("PROGINFO.GNX", lines);
    // The Enter answers the "Not Readable" prompt. In the readable cases no such prompt comes, and
    // the same key does not get the run away from the main menu.
    ModuleRun r(wf, "{ENTER}", ModuleCode::CD);
    Outcome o = r.go();
    if (c.readable) {
      EXPECT_EQ(o.how, Outcome::kScriptEnd);  // at the main menu
      EXPECT_TRUE(r.s.screen_has("Convert Database Module Main Menu:"));
      EXPECT_EQ(r.m.program_lines[120], lines[119]);
      EXPECT_EQ(r.m.program_lines[1], "FAMILY");
    } else {
      EXPECT_TRUE(r.seen("PROGINFO.GNX Not Readable, See Appendix for Assistance, Press <Enter> "));
      EXPECT_EQ(o.how, Outcome::kChained);
      EXPECT_EQ(o.next, "GNXMMENU");
    }
  }
}

// The other modules chain to GNXMMENU when the file is unreadable. If the Modules Menu did that it
// would start itself, meet the same file and go round for ever, so here the outcome must be
// kEnded.
TEST(FrameworkStartUp, ModulesMenuWithAnUnreadableFileEndsInsteadOfRestartingItself) {
  WorkFolder wf;
  auto lines = wf.lines("PROGINFO.GNX");
  lines.resize(119);
  wf.write_lines("PROGINFO.GNX", lines);
  Session s(wf.path(), "{ENTER}");
  Outcome o = s.run(run_modules_menu);
  EXPECT_EQ(o.how, Outcome::kEnded);
  EXPECT_EQ(wf.lines("PROGINFO.GNX"), lines);  // nothing written
}

TEST(FrameworkStartUp, MissingProginfoAsksForDiskOne) {
  struct Case {
    ModuleCode code;
    const char* keys;
    bool insert_disk;  // PROGINFO.GNX comes back while the prompt is shown again
    Outcome::How how;
    // One beep for each showing of the prompt: two Enters with the file still missing show it
    // three times, which gives 3, and the refused "x" shows it twice, which gives 2.
    long beeps;
    const char* first_line;
  };
  const char* cd_line = "If Disk #1 is not inserted, reinsert and press <Enter> ";
  const char* te_line = "If DISK #1 is not inserted, reinsert and press <Enter> ";
  const Case cases[] = {
      {ModuleCode::CD, "{ESC}", false, Outcome::kEnded, 1, cd_line},
      // A letter beeps and shows the prompt again; Enter starts afresh.
      {ModuleCode::CD, "x{ENTER}", true, Outcome::kScriptEnd, 2, cd_line},
      // Enter with the disk still missing asks again.
      {ModuleCode::CF, "{ENTER}{ENTER}", false, Outcome::kScriptEnd, 3, cd_line},
      {ModuleCode::TE, "{ESC}", false, Outcome::kEnded, 1, te_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    // Kept before the file is removed, so that the hook can put back exactly the same bytes.
    const std::string proginfo = wf.read("PROGINFO.GNX");
    fs::remove(wf / "PROGINFO.GNX");
    ModuleRun r(wf, c.keys, c.code);
    int prompts = 0;
    r.on_present = [&](const ScreenModel& sc) {
      // Counts presents with the prompt in row 1, and restores the file at the second one. The
      // count goes up whether or not the case inserts the disk, because insert_disk is tested
      // last.
      if (sc.row_text(1).rfind(c.first_line, 0) == 0 && ++prompts == 2 && c.insert_disk)
        wf.write("PROGINFO.GNX", proginfo);
    };
    Outcome o = r.go();
    EXPECT_EQ(o.how, c.how);
    EXPECT_EQ(r.s.beeps(), c.beeps);
    // The first text is padded to the full 80 columns, so the match also proves that the "ELSE"
    // text starts in column 1 of the very next row.
    EXPECT_TRUE(r.seen(std::string(c.first_line) + std::string(80 - std::strlen(c.first_line), ' ') +
                       "\nELSE Press <Esc> to Exit "));
    if (c.insert_disk) {
      EXPECT_TRUE(r.s.screen_has(" Module Main Menu:"));
    }
  }
}

TEST(FrameworkStartUp, MissingInfoFileShowsItsFullName) {
  for (const char* keys : {"{ENTER}", "{ESC}"}) {
    SCOPED_TRACE(keys);
    WorkFolder wf;
    wf.set_line("PROGINFO.GNX", 2, "B:");
    wf.set_line("PROGINFO.GNX", 82, "\\FAMILY\\");
    fs::create_directories(wf / "B" / "FAMILY");
    const std::string info = wf.read("FAMILY.DBI");
    ModuleRun r(wf, keys, ModuleCode::AP, kDatabase);
    // The file appears as soon as the prompt is shown. Enter then finds it and the start-up goes
    // on to the main menu; Esc leaves for the Modules Menu although the file is there by then.
    r.on_present = [&](const ScreenModel& sc) {
      if (sc.row_text(1).find("not found") != std::string::npos) wf.write("B/FAMILY/FAMILY.DBI", info);
    };
    Outcome o = r.go();
    EXPECT_TRUE(r.seen("B:\\FAMILY\\FAMILY.DBI not found, insert correct disk and press <Enter>"));
    EXPECT_TRUE(r.seen("\nELSE press <Esc> to Exit "));
    if (std::string(keys) == "{ESC}") {
      EXPECT_EQ(o.how, Outcome::kChained);
      EXPECT_EQ(o.next, "GNXMMENU");
    } else {
      EXPECT_EQ(o.how, Outcome::kScriptEnd);  // the test again, then the main menu
      EXPECT_EQ(r.m.main_menu_passes, 1);
      EXPECT_TRUE(r.seen("READING B:\\FAMILY\\FAMILY.DBI "));
    }
  }
}

// The first line-file read of a module is silent and takes no time; from the second on, the name
// is shown in row 25 for a second. The two reads must therefore be made on one module object and
// in this order.
TEST(FrameworkStartUp, LineFileReadsShowTheirStatusFromTheSecondOn) {
  WorkFolder wf;
  Session s(wf.path(), "");
  TestModule m(*s.rt, ModuleCode::CD);
  m.file_table[1] = "PROGINFO.GNX";
  m.file_table[2] = "FAMILY.DBI";
  m.colour_fg = 7;
  m.colour_bg = 1;
  // Puts 7 on 1 into effect before anything is printed, so the reversed status text can be told
  // apart as 1 on 7.
  m.normal_colours();
  s.rt->locate(24, 1);
  s.rt->print_text("ROW 24 STAYS");
  m.read_lines_file(1, 120);
  EXPECT_EQ(s.trimmed_row(25), "");
  EXPECT_EQ(s.clock.slept_ms(), 0);
  EXPECT_EQ(m.work_lines[1], "FAMILY");
  m.read_lines_file(2, 60);
  EXPECT_EQ(s.trimmed_row(25), "READING FAMILY.DBI");
  const ScreenModel& sc = s.console.screen();
  // "READING " is 8 characters and "FAMILY.DBI" 10, with one blank after them: 19 reversed
  // columns. Column 20 must be back in the normal background.
  for (int c = 1; c <= 19; ++c) {  // the text, the name and one blank reversed
    EXPECT_EQ(sc.at(25, c).fg, 1) << c;
    EXPECT_EQ(sc.at(25, c).bg, 7) << c;
  }
  EXPECT_EQ(sc.at(25, 20).bg, 1);
  // Whole-number division, so anything from 1000 to 1999 ms passes.
  EXPECT_EQ(s.clock.slept_ms() / 1000, 1);  // one second, whatever line 34 says
  // Each read puts its lines into the same work_lines, so FAMILY.DBI's first line has replaced
  // "FAMILY" from the first read.
  EXPECT_EQ(m.work_lines[1], "1");
  EXPECT_EQ(s.trimmed_row(24), "ROW 24 STAYS");  // the status line never scrolls
}

// The pause ends once the seconds field is far enough from its start in either direction, so
// crossing the minute cuts it short: 5 from second 57 ends at 10:01:00, after 3 seconds, because 0
// is 57 away. Zero and negative values do not wait at all, and 90 is limited to 59, so from second
// 0 it ends at 10:00:59.
TEST(FrameworkStartUp, TimedPauseComparesTheSecondsField) {
  struct Case {
    int seconds, start_second;
    const char* end;
  };
  for (const Case c :
       {Case{0, 10, "10:00:10"}, Case{-3, 10, "10:00:10"}, Case{5, 10, "10:00:15"}, Case{5, 57, "10:01:00"},
        Case{3, 58, "10:01:00"}, Case{1, 59, "10:01:00"}, Case{90, 0, "10:00:59"}}) {
    SCOPED_TRACE(c.seconds);
    WorkFolder wf;
    Session s(wf.path(), "");
    TestModule m(*s.rt, ModuleCode::CD);
    s.clock.set(2026, 12, 23, 10, 0, c.start_second);
    m.pause_seconds = c.seconds;
    m.timed_pause();
    EXPECT_EQ(s.clock.time_now(), c.end);
  }
}

// The seconds field alone never moves 45 away from second 20 (nor 59 away
// from most seconds): such pauses end after that many seconds have passed.
// Each runs on a thread of its own, so that a pause that never ends fails
// the test instead of hanging it.
TEST(FrameworkStartUp, TimedPauseEndsAfterItsSecondsWhateverTheStartSecond) {
  struct Case {
    int seconds, start_second;
    const char* end;
  };
  // From second 20 the field gets at most 39 away (at 59), so 45 is reached by elapsed time, at
  // 10:01:05. The huge value is limited to 59 and ends at 10:01:19. With 30 from second 45 the
  // field still wins: at 10:01:00 it is 45 away, after just 15 seconds.
  for (const Case c : {Case{45, 20, "10:01:05"}, Case{59, 30, "10:01:29"}, Case{1000000000, 20, "10:01:19"},
                       Case{30, 45, "10:01:00"}}) {
    SCOPED_TRACE(c.seconds);
    // Holds all that the thread touches. The folder comes first, then the session built on it,
    // then the module built on the session's runtime.
    struct Run {
      WorkFolder wf;
      Session s{wf.path(), ""};
      TestModule m{*s.rt, ModuleCode::CD};
      std::atomic<bool> done{false};
    };
    // Shared, because a thread that is detached goes on using these objects after this pass of the
    // loop has ended. The lambda holds its own copy of the pointer, which keeps them alive.
    auto run = std::make_shared<Run>();
    run->s.clock.set(2026, 12, 23, 10, 0, c.start_second);
    run->m.pause_seconds = c.seconds;
    std::thread t([run] {
      run->m.timed_pause();
      run->done = true;
    });
    // Waits up to 500 times 10 ms, about 5 seconds of real time. The pause itself runs on the
    // session's clock, so one that works is over long before that.
    for (int i = 0; i < 500 && !run->done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!run->done) {
      t.detach();  // still pausing: left to run on until the test program ends
      // Records the failure without leaving the test, so the remaining cases still run. The clock
      // is not read here, since the other thread may be changing it.
      ADD_FAILURE() << "the pause did not end";
      continue;
    }
    // Joining first makes it valid to read the clock on this thread: done is atomic, but the clock
    // is not known to be.
    t.join();
    EXPECT_EQ(run->s.clock.time_now(), c.end);
  }
}

TEST(FrameworkStartUp, ColourFileOptionAndDatabaseOverrides) {
  using Lines = std::vector<std::pair<int, const char*>>;
  struct Case {
    const char* what;
    // Pairs of a line number, counted from 1, and the text to put there. Lines not listed keep
    // what the work folder came with.
    Lines proginfo, info;
    int fg, bg, border, file_option;
    const char* date_format;
    const char* lds;
    int persons;
  };
  // A colour that is no number counts as 0, and leading blanks are skipped, so " 2" is 2. The file
  // options 0, 7 and 9 all become 4, while 2 and 3 are kept. The same limit applies whichever of
  // the two files the option came from.
  const Case cases[] = {
      {"defaults", {}, {}, 7, 1, 1, 1, "1", "NO", 0},
      {"non-numeric colour", {{3, "WHITE"}, {4, " 2"}}, {}, 0, 2, 1, 1, "1", "NO", 0},
      {"file option 7", {{60, "7"}}, {}, 7, 1, 1, 4, "1", "NO", 0},
      {"file option 0", {{60, "0"}}, {}, 7, 1, 1, 4, "1", "NO", 0},
      {"file option 3", {{60, "3"}}, {}, 7, 1, 1, 3, "1", "NO", 0},
      {"info colours not set", {}, {{6, "N"}, {3, "14"}, {4, "2"}, {5, "3"}}, 7, 1, 1, 1, "1", "NO", 0},
      {"info colours set", {}, {{6, "Y"}, {3, "14"}, {4, "2"}, {5, "3"}}, 14, 2, 3, 1, "1", "NO", 0},
      {"info file option", {}, {{13, "Y"}, {12, "2"}}, 7, 1, 1, 2, "1", "NO", 0},
      {"info file option 9", {}, {{13, "Y"}, {12, "9"}}, 7, 1, 1, 4, "1", "NO", 0},
      {"info file option not set", {{60, "3"}}, {{13, "N"}, {12, "2"}}, 7, 1, 1, 3, "1", "NO", 0},
      {"date format", {{13, "2"}}, {{2, "Y"}, {1, "4"}}, 7, 1, 1, 1, "4", "NO", 0},
      {"date format default", {{13, "2"}}, {{2, "N"}, {1, "4"}}, 7, 1, 1, 1, "2", "NO", 0},
      {"lds option", {{14, "NO"}}, {{8, "Y"}, {7, "LDS"}}, 7, 1, 1, 1, "1", "LDS", 0},
      {"counts", {}, {{18, " 25"}, {19, " 12"}, {20, " 3"}}, 7, 1, 1, 1, "1", "NO", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder wf;
    for (auto& [n, t] : c.proginfo) wf.set_line("PROGINFO.GNX", n, t);
    for (auto& [n, t] : c.info) wf.set_line("FAMILY.DBI", n, t);
    ModuleRun r(wf, "", ModuleCode::CD, kDatabase);
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
    EXPECT_EQ(r.m.colour_fg, c.fg);
    EXPECT_EQ(r.m.colour_bg, c.bg);
    EXPECT_EQ(r.m.colour_border, c.border);
    EXPECT_EQ(r.m.file_option, c.file_option);
    EXPECT_EQ(r.m.date_format, c.date_format);
    EXPECT_EQ(r.m.lds_option, c.lds);
    EXPECT_EQ(r.m.person_count, c.persons);
    // The top left block of the banner. Its colours show that the final values were in force when
    // the main menu was drawn, not merely stored.
    const Cell& block = r.s.console.screen().at(2, 2);
    EXPECT_EQ(block.fg, c.fg);
    EXPECT_EQ(block.bg, c.bg);
    EXPECT_EQ(r.s.console.screen().border(), c.border);
  }
}

// ------------------------------------------------------------ line files written
TEST(FrameworkLineFiles, RewriteKeepsEveryLineByteForByte) {
  WorkFolder wf;
  auto lines = wf.lines("PROGINFO.GNX");
  const char* odd[] = {"  leading", "trailing  ", "a, b ,c", "\xe9\xdb\xb0", "", "tab\there", "\"quoted\""};
  for (int i = 100; i < 120; ++i) lines[static_cast<size_t>(i)] = odd[i % 7];
  wf.write_lines("PROGINFO.GNX", lines);
  // Without the disk #1 marker the module must ask before it writes. The hook below creates the
  // marker once that prompt is on the screen.
  fs::remove(wf / "DISK1.GNX");
  const std::string before = wf.read("PROGINFO.GNX");
  // Text Entry writes the file back when the user leaves, after asking for
  // disk #1 until its marker is there.
  ModuleRun r(wf, "{ESC}{ENTER}x", ModuleCode::TE);
  r.on_present = [&](const ScreenModel& sc) {
    if (sc.row_text(1).rfind("About to Re-Write PROGINFO.GNX, Reinsert DISK #1 and Press <Enter>  ", 0) == 0)
      wf.write("DISK1.GNX", "x");
  };
  Outcome o = r.go();
  EXPECT_TRUE(r.seen("About to Re-Write PROGINFO.GNX"));
  EXPECT_EQ(o.how, Outcome::kChained);
  EXPECT_EQ(o.next, "GNXMMENU");
  EXPECT_EQ(wf.read("PROGINFO.GNX"), before);
}

TEST(FrameworkLineFiles, ModulesMenuWritesOnlyTheStamp) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 100, "19991231");
  wf.set_line("PROGINFO.GNX", 120, " last line ");
  auto lines = wf.lines("PROGINFO.GNX");
  Session s(wf.path(), "{ESC}");
  Outcome o = s.run(run_modules_menu);
  EXPECT_EQ(o.how, Outcome::kEnded);
  lines[99] = menu_stamp_text(test::kTestToday);
  EXPECT_EQ(wf.lines("PROGINFO.GNX"), lines);
  EXPECT_EQ(wf.read("PROGINFO.GNX").size(), wf.read("PROGINFO.GNX").find(" last line \r\n") + 13);

  // A module started afterwards passes the stamp check.
  ModuleRun r(wf, "", ModuleCode::CF, kDatabase);
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.m.check_menu_stamp());
}

// ------------------------------------------------------------ record counts
TEST(FrameworkDatabase, CountScanShowsEachNumberInTheScreenForm) {
  // Adds nothing but the menu a module has to have, so that count_records can be called directly
  // without a start-up.
  struct Db : DatabaseModule {
    using DatabaseModule::DatabaseModule;
    void main_menu() override {}
  };
  struct Case {
    const char* keys;
    int count;
    const char* row3;
  };
  // With no keys the scan counts 1, 2, 3 and stops at the empty record. With Esc it returns -1,
  // and row 3 stays blank because the key is noticed before the first number is shown.
  for (const Case c : {Case{"", 3, " 1  2  3 "}, Case{"{POLL}{ESC}", -1, ""}}) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    // Three records of 218 bytes with something in them. With the zero-filled one after them the
    // file holds four, so a count taken from the file size would give 4 and fail.
    std::string records(3 * 218, 'x');
    records += std::string(218, '\0');  // an empty record ends the count
    wf.write("COUNT.PED", records);
    Session s(wf.path(), c.keys);
    Db m(*s.rt, module_texts(ModuleCode::DS));
    // Starts at a value that neither case expects, so a call that did not return would show.
    int got = 0;
    s.run([&](Runtime&) { got = m.count_records("COUNT.PED", 218); });
    EXPECT_EQ(got, c.count);
    EXPECT_EQ(s.trimmed_row(1), "Verifying record count for COUNT.PED");
    // The expected text is padded to nine columns, so the Esc case checks that all nine are blank.
    EXPECT_EQ(s.row(3).substr(0, 9), std::string(c.row3) + std::string(9 - std::strlen(c.row3), ' '));
  }
}

// ------------------------------------------------------------ the entry routine
TEST(FrameworkEntry, EnterTextEdgeCases) {
  struct Case {
    int max_chars;
    bool upper, redo;
    const char* keys;
    std::string typed, last_key;
    long beeps;
    const char* echoed;  // row 10 from column 1, trailing blanks cut
  };
  const Key esc = "\x1b", enter = "\r";
  // An entry ends by itself when max_chars is reached: "pp" with a limit of 2 needs no Enter, and
  // its last key is the upper-cased "P". Esc empties the text but leaves the echo on the screen.
  // Backspace with nothing to remove beeps, and so does each function or arrow key. Ctrl-F10 beeps
  // as well unless the redo key is allowed; then it ends the entry and keeps the text.
  const Case cases[] = {
      {1, true, false, "2", "2", "2", 0, "2"},
      {1, true, false, "a", "A", "A", 0, "A"},
      {1, false, false, "a", "a", "a", 0, "a"},
      {2, true, false, "pp", "PP", "P", 0, "PP"},
      {2, true, false, "P{ENTER}", "P", enter, 0, "P"},
      {3, true, false, "{BKSP}x{ENTER}", "X", enter, 1, "X"},
      {3, true, false, "AB{BKSP}C{ENTER}", "AC", enter, 0, "AC"},
      {3, true, false, "AB{BKSP}{ENTER}", "A", enter, 0, "AB"},  // the removed letter stays visible
      {3, true, false, "A{BKSP}{BKSP}B{ENTER}", "B", enter, 1, "B"},
      {6, true, false, "12{ESC}", "", esc, 0, "12"},
      {2, true, false, "{F1}{UP}{PGDN}1{ENTER}", "1", enter, 3, "1"},
      {2, true, false, "{C-F10}1{ENTER}", "1", enter, 1, "1"},
      {3, true, true, "AB{C-F10}", "AB", ext_key(103), 0, "AB"},
      {40, false, false, "Smith, John{ENTER}", "Smith, John", enter, 0, "Smith, John"},
      // Control characters are no text: refused with a beep, not echoed.
      {3, true, false, "A{#3}{#17}B{ENTER}", "AB", enter, 2, "AB"},
      {2, true, false, "{#1}{#26}{#31}{#127}{#0}Q{ENTER}", "Q", enter, 5, "Q"},
      // Tab stays a character of the text.
      {3, true, false, "A{TAB}B", "A\tB", "B", 0, "A\tB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    Session s(wf.path(), c.keys);
    EntryRoutine e(*s.rt);
    e.max_chars = c.max_chars;
    e.upper_case = c.upper;
    e.allow_redo_key = c.redo;
    // The echo starts at the cursor, so this fixes where the typed text is looked for.
    s.rt->locate(10, 1);
    Outcome o = s.run([&](Runtime&) { e.enter_text(); });
    // kEnded means that enter_text returned. Had it wanted another key after the script ran out,
    // the outcome would be kScriptEnd.
    EXPECT_EQ(o.how, Outcome::kEnded);
    EXPECT_EQ(e.last_key, c.last_key);
    EXPECT_EQ(e.redo_pressed, c.redo && c.last_key == ext_key(103) ? "1" : "0");
    EXPECT_EQ(e.typed_text, c.typed);
    EXPECT_EQ(s.beeps(), c.beeps);
    EXPECT_EQ(s.trimmed_row(10), c.echoed);
  }
}

// A console fed the bytes a terminal sends, through the key decoder: the
// path a real terminal takes, without one.
class TerminalBytesConsole : public Console {
 public:
  // Feeds all the bytes at time 0 and then flushes at the decoder's timeout, so that an unfinished
  // sequence at the end is not held back waiting for more bytes.
  explicit TerminalBytesConsole(std::string_view bytes) {
    decoder_.feed(bytes, 0);
    decoder_.flush(KeyDecoder::kPartialTimeoutMs);
  }
  void present() override {}
  // Decoded keys go first. After them a poll with timeout 0 gets an empty key, as when nobody is
  // typing; any other timeout throws, since no more input can arrive.
  Key read_key(int timeout_ms) override {
    Key k;
    if (decoder_.next(k)) return k;
    if (timeout_ms == 0) return {};
    throw ScriptExhausted{};  // a wait with nothing left: the test has seen it all
  }
  void beep() override { ++beeps; }
  long beeps = 0;

 private:
  KeyDecoder decoder_;
};

TEST(FrameworkEntry, ControlAndForeignCharactersAtTheModuleCodePromptBeep) {
  // Ctrl-C, Ctrl-Q, "À", an em dash and F11: each refused with a beep, nothing
  // echoed, the prompt still waiting for the first character.
  WorkFolder wf;
  // Eleven bytes or more, but five keys: the two bytes of the accented letter, the three of the
  // dash and the whole escape sequence each count once. A decoder that passed on single bytes
  // would give more than five beeps.
  TerminalBytesConsole console("\x03\x11\xc3\x80\xe2\x80\x94\x1b[23~");
  FixedClock clock{2026, 12, 23, 10, 0, 0};
  Runtime rt(console, clock, wf.path(), DeviceMap::load(wf.path()));
  bool waiting = false;
  // There is no Session here to turn the end of the input into an Outcome, so the exception comes
  // straight out of the menu and is caught by the test.
  try {
    run_modules_menu(rt);
  } catch (const ScriptExhausted&) {
    waiting = true;
  }
  EXPECT_TRUE(waiting);
  EXPECT_EQ(console.beeps, 5);
  EXPECT_EQ(rt.cursor_row(), 20);
  EXPECT_EQ(rt.cursor_col(), 25);
  const std::string row = console.screen().row_text(20);
  // Index 4 is column 5, so the prompt's 20 characters fill columns 5 to 24 and the cursor stands
  // in column 25.
  EXPECT_EQ(row.substr(4, 20), "Type a module code: ");
  EXPECT_EQ(row.substr(23, 4), " _  ");  // the blinking cursor in column 25, nothing typed
}

// Two letters are typed into an entry of three, so the routine is still waiting for the third when
// the keys run out. That leaves the counter at 3 and the cursor on the screen to be checked.
TEST(FrameworkEntry, BlinkingCursorAndPositionCounter) {
  WorkFolder wf;
  Session s(wf.path(), "AB");
  EntryRoutine e(*s.rt);
  e.max_chars = 3;
  e.show_position = true;
  e.cursor_char = 254;
  std::vector<std::string> row24;
  std::vector<uint8_t> at_cursor;
  // Row 24 is kept just when its first five columns change, which gives the counter's steps. The
  // character at the cursor is kept at every present, because the blinking is to be seen there.
  s.console.set_on_present([&](const ScreenModel& sc) {
    if (row24.empty() || row24.back() != sc.row_text(24).substr(0, 5)) row24.push_back(sc.row_text(24).substr(0, 5));
    at_cursor.push_back(sc.at(sc.row(), sc.col()).ch);
  });
  s.rt->locate(10, 7);
  // Puts a letter under the place where the entry starts, then goes back to it. The first present
  // must still show that "Q", and later the "A" typed over it replaces it.
  s.rt->print_text("Q");
  s.rt->locate(10, 7);
  EXPECT_EQ(s.run([&](Runtime&) { e.enter_text(); }).how, Outcome::kScriptEnd);
  EXPECT_EQ(row24, (std::vector<std::string>{" 1   ", " 2   ", " 3   "}));
  // The cursor character and the character under it take turns.
  EXPECT_NE(std::find(at_cursor.begin(), at_cursor.end(), 254), at_cursor.end());
  EXPECT_EQ(at_cursor.front(), 'Q');
  // The typed letters echoed; the cursor blinks where the third one goes.
  EXPECT_EQ(s.trimmed_row(10), "      AB\xfe");
  EXPECT_GE(e.blink_phase_ms(), 30);
}

TEST(FrameworkEntry, RecordNumberConvention) {
  struct Case {
    ModuleCode code;
    const char* keys;
    std::optional<int> result;
    const char* message;
    long beeps;
  };
  // Fractions are rounded (2.6 gives 3), text without a number counts as 0 and is refused, and the
  // highest number itself is allowed. The entry takes six characters: "000011" ends without Enter,
  // is read as 11 and refused, and the "1" after it belongs to the next try. Esc gives no value.
  // The wording of the refusals depends on the program.
  const Case cases[] = {
      {ModuleCode::CD, "5{ENTER}", 5, nullptr, 0},
      {ModuleCode::CD, "2.6{ENTER}", 3, nullptr, 0},
      {ModuleCode::CD, "{ESC}", std::nullopt, nullptr, 0},
      {ModuleCode::CD, "0{ENTER}5{ENTER}", 5, "***** ZERO or NEGATIVE NUMBER INVALID ", 1},
      {ModuleCode::CD, "-5{ENTER}5{ENTER}", 5, "***** ZERO or NEGATIVE NUMBER INVALID ", 1},
      {ModuleCode::CD, "abc{ENTER}{ESC}", std::nullopt, "***** ZERO or NEGATIVE NUMBER INVALID ", 1},
      {ModuleCode::CD, "11{ENTER}10{ENTER}", 10, "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 10", 1},
      {ModuleCode::CD,
       "000011"
       "1{ENTER}",
       1, "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 10", 1},
      {ModuleCode::AP, "0{ENTER}1{ENTER}", 1, "***** ZERO OR NEGATIVE NUMBER INVALID ", 1},
      {ModuleCode::TP, "0{ENTER}1{ENTER}", 1, "    ***** ZERO OR NEGATIVE RECORD NUMBER INVALID ", 1},
      {ModuleCode::TP, "99{ENTER}1{ENTER}", 1, "    ***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkFolder wf;
    Session s(wf.path(), c.keys);
    TestModule m(*s.rt, c.code);
    s.rt->locate(5, 1);
    // Starts as -1, which is neither "no value" nor an expected number, so a result that was not
    // assigned fails in the Esc cases too.
    std::optional<int> got = -1;
    EXPECT_EQ(s.run([&](Runtime&) { got = m.enter_record_number("    Enter the lowest number  ", 10); }).how,
              Outcome::kEnded);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(s.beeps(), c.beeps);
    if (c.message) {
      EXPECT_EQ(s.trimmed_row(6), "");  // an empty line before the message
      EXPECT_EQ(s.row(7).substr(0, std::strlen(c.message)), c.message);
      EXPECT_EQ(s.row(8).substr(0, 29), "    Enter the lowest number  ");  // asked again
    }
  }
}

// The "2" picks the menu item. 0 and 101 are refused and 42 is taken, so the instruction line
// appears three times. Unlike a direct call of enter_record_number, the menu item repeats the
// whole block and not just the question.
TEST(FrameworkEntry, RecordNumberAskedAgainFromTheInstructionLine) {
  WorkFolder wf;
  ModuleRun r(wf,
              "2"
              "0{ENTER}"
              "101{ENTER}"
              "42{ENTER}",
              ModuleCode::CD);
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r.m.last_number, 42);
  const char* expected[] = {
      "    Press <Esc> to Exit, or . . .",
      "    Enter a record number           0",
      "",
      "***** ZERO or NEGATIVE NUMBER INVALID",
      "    Press <Esc> to Exit, or . . .",
      "    Enter a record number           101",
      "",
      "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 100",
      "    Press <Esc> to Exit, or . . .",
      "    Enter a record number           42",
      "    Record 42 chosen.",
  };
  for (int i = 0; i < 11; ++i) EXPECT_EQ(r.s.trimmed_row(i + 1), expected[i]) << i + 1;
  EXPECT_EQ(r.s.beeps(), 2);
}

// 99999 is above 32767, the largest BASIC integer, so it ends in error 6, overflow, and not in the
// "TOO HIGH" refusal. The last Enter answers the trap's message, after which the module gives way
// to the Modules Menu.
TEST(FrameworkTrap, TooLargeANumberGivesTheCatchAllThenTheModulesMenu) {
  WorkFolder wf;
  ModuleRun r(wf,
              "2"
              "99999{ENTER}"
              "{ENTER}",
              ModuleCode::CD);
  Outcome o = r.go();
  EXPECT_TRUE(r.seen("BASIC Error 6 has occurred in line 8 , Press <Enter> "));
  EXPECT_EQ(o.how, Outcome::kChained);
  EXPECT_EQ(o.next, "GNXMMENU");
  EXPECT_EQ(r.s.console.screen().fg(), 7);  // leaving colours
  EXPECT_EQ(r.s.console.screen().bg(), 0);
}

// Each program's trap messages and resume points come from its own table; a
// program the framework knows nothing of (the test program's kTestModuleTexts)
// brings its own the same way, and gets the common form for what it leaves out.
TEST(FrameworkTrap, MessagesAndResumePointsComeFromTheProgramsTexts) {
  struct Case {
    const char* name;
    const ModuleTexts& texts;
    int error;
    int step;
    const char* message;  // nullptr: the catch-all
    Resume::Kind resume;
  };
  const ModuleTexts& tm = testmodule::kTestModuleTexts;
  // The same error may differ between programs both in its wording and in where the program goes
  // on. DS has no text for a bad record or the printer, so it gets the catch-all and leaves; its
  // drive error goes back to the program start where the others return to the main menu.
  const Case cases[] = {
      {"DE disk full", module_texts(ModuleCode::DE), kErrDiskFull, kStepModule,
       "***** Out of disk space; verify with the DOS CHKDSK command. Press <Enter> ", Resume::kMainMenu},
      {"TE disk full", module_texts(ModuleCode::TE), kErrDiskFull, kStepModule,
       "***** Out of disk space; verify with the PCDOS CHKDSK command. Press <Enter> ", Resume::kMainMenu},
      {"DS disk full", module_texts(ModuleCode::DS), kErrDiskFull, kStepModule,
       "***** Out of disk space; verify with the DOS CHKDSK command, Press <Enter> ", Resume::kMainMenu},
      {"AP bad record", module_texts(ModuleCode::AP), kErrBadRecordNumber, kStepModule,
       "***** Trying to load bad record in line 100 (0 or too big).", Resume::kMainMenu},
      {"CD bad record", module_texts(ModuleCode::CD), kErrBadRecordNumber, kStepModule,
       "***** Trying to load bad record number (0 or too big). Re-check your pointers.", Resume::kMainMenu},
      {"DS bad record", module_texts(ModuleCode::DS), kErrBadRecordNumber, kStepModule, nullptr, Resume::kLeave},
      {"CD data file", module_texts(ModuleCode::CD), kErrFileNotFound, kStepDatabaseOpen,
       "X.PED file not found. Cannot proceed without it, Press <Enter> ", Resume::kLeave},
      {"AP data file", module_texts(ModuleCode::AP), kErrFileNotFound, kStepDatabaseOpen,
       "* X.PED NOT FOUND *  Press <Enter> ", Resume::kLeave},
      {"TP data file", module_texts(ModuleCode::TP), kErrFileNotFound, kStepDatabaseOpen, nullptr, Resume::kLeave},
      {"TP printer", module_texts(ModuleCode::TP), kErrOutOfPaper, kStepModule,
       "ERROR ***** ALIGN AND TURN ON PRINTER , Press <Enter> ", Resume::kMainMenu},
      {"CF printer", module_texts(ModuleCode::CF), kErrDeviceFault, kStepModule,
       "ERROR ***** ALIGN AND TURN ON PRINTER , Press <enter> ", Resume::kMainMenu},
      {"DS printer", module_texts(ModuleCode::DS), kErrDeviceFault, kStepModule, nullptr, Resume::kLeave},
      {"CF drive", module_texts(ModuleCode::CF), kErrDiskNotReady, kStepModule,
       "ERROR ***** CHECK DRIVE DOOR, Press <enter> ", Resume::kMainMenu},
      {"DS drive", module_texts(ModuleCode::DS), kErrDiskNotReady, kStepModule,
       "ERROR ***** CHECK DRIVE DOOR, Press <Enter> ", Resume::kProgramStart},
      {"TM disk full", tm, kErrDiskFull, kStepModule, "***** TM: the disk is full. Press <Enter> ", Resume::kMainMenu},
      {"TM bad record", tm, kErrBadRecordNumber, kStepModule, "***** TM: bad record at 100 .", Resume::kMainMenu},
      {"TM drive", tm, kErrDiskNotReady, kStepModule, "***** TM: drive not ready. Press <Enter> ", Resume::kMainMenu},
      {"TM printer, the common form", tm, kErrDeviceFault, kStepModule,
       "ERROR ***** ALIGN AND TURN ON PRINTER, Press <Enter> ", Resume::kMainMenu},
  };
  // A module without a menu of its own. The trap is called directly and hands back its resume
  // point, so no start-up or dispatch has to run.
  struct Probe : Module {
    using Module::Module;
    void main_menu() override {}
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder wf;
    Session s(wf.path(), "{ENTER}");
    Probe m(*s.rt, c.texts);
    // The "file not found" messages take the name from the table entry that current_file points
    // to, so both must be set before the trap is called.
    m.file_table[11] = "X.PED";
    m.current_file = 11;
    Resume got;
    s.run([&](Runtime&) { got = m.trap(c.error, c.step); });
    EXPECT_EQ(got.kind, c.resume);
    std::string message = c.message ? c.message : "";
    while (!message.empty() && message.back() == ' ') message.pop_back();  // the screen text ends rows there
    if (c.message)
      EXPECT_TRUE(s.screen_has(message));
    else
      EXPECT_TRUE(s.screen_has("BASIC Error" + num_print(c.error) + "has occurred in line"));
  }
}

// A trap message printed with the cursor on the status row lands on row 24;
// the status text it interrupted is gone from row 25.
TEST(FrameworkTrap, MessageFromTheStatusRowClearsIt) {
  struct Case {
    const char* name;
    int error;
    int step;
    const char* row23;  // nullptr: not looked at
    const char* row24;
  };
  // The bad record message takes two rows. Its second part ends up on row 24 like the others, with
  // the first part above it on row 23.
  const Case cases[] = {
      {"database file", kErrFileNotFound, kStepDatabaseOpen, nullptr,
       "* B:\\DB\\FAMILY.PED NOT FOUND *  Press <Enter>"},
      {"disk full", kErrDiskFull, kStepModule, nullptr,
       "***** Out of disk space; verify with the DOS CHKDSK command. Press <Enter>"},
      {"bad record", kErrBadRecordNumber, kStepModule, "***** Trying to load bad record in line 100 (0 or too big).",
       "Re-check pointers. Press <Enter>"},
      {"catch-all", 6, kStepModule, nullptr, "BASIC Error 6 has occurred in line 100 , Press <Enter>"},
  };
  struct Probe : Module {
    using Module::Module;
    void main_menu() override {}
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder wf;
    // No keys, so the run stops at the message's key wait with the screen just as the trap left
    // it.
    Session s(wf.path(), "");
    Probe m(*s.rt, module_texts(ModuleCode::AP));
    m.file_table[11] = "B:\\DB\\FAMILY.PED";
    m.current_file = 11;
    s.run([&](Runtime&) {
      // Leaves its text and the cursor on row 25, the state in which a failing file access would
      // reach the trap.
      m.show_status("READING ", "PTRCODE1.GNX");
      m.trap(c.error, c.step);
    });
    // The key wait's cursor follows the message.
    EXPECT_EQ(s.trimmed_row(24), std::string(c.row24) + " _");
    if (c.row23) {
      EXPECT_EQ(s.trimmed_row(23), c.row23);
    }
    EXPECT_EQ(s.trimmed_row(25), "");
  }
}

// A program's own record number texts, without a framework change.
TEST(FrameworkEntry, RecordNumberTextsOfAProgramTheFrameworkDoesNotKnow) {
  // With a limit of 10, 0 is too low, 11 too high and 5 is taken, so both of the program's own
  // texts appear once. The limit is added behind the second text.
  WorkFolder wf;
  Session s(wf.path(), "0{ENTER}11{ENTER}5{ENTER}");
  TestModule m(*s.rt, ModuleCode::DE, TestOptions{.own_texts = true});
  std::optional<int> got;
  s.run([&](Runtime&) { got = m.enter_record_number("    Enter the lowest number  ", 10); });
  EXPECT_EQ(got, 5);
  EXPECT_TRUE(s.screen_has("***** TM: NUMBER BELOW 1\n"));
  EXPECT_TRUE(s.screen_has("***** TM: NUMBER ABOVE 10"));
}

// ------------------------------------------------------------ leaving
TEST(FrameworkExitPrompt, DispatchAndDiskPrompts) {
  struct Case {
    const char* what;
    ModuleCode code;
    const char* keys;
    std::vector<std::pair<int, const char*>> proginfo;
    std::vector<const char*> files;  // programs (upper case GNX...) and markers
    Outcome::How how;
    const char* next;
    // When set, it must be seen at the start of a row. When nullptr, no "Insert Disk" text at all
    // may have appeared during the run.
    const char* prompt;  // a disk prompt seen on row 25, or none
    long beeps;          // a failed start or a missing marker beeps, as trapped errors do
  };
  const char* disk2 = "    Insert Disk #2, Press <Enter>                          ";
  const char* disk3 = "    Insert Disk #3, Press <Enter>                          ";
  const Case cases[] = {
      {"cd restarts CD", ModuleCode::CD, "{ESC}cd", {}, {"gnxdatac"}, Outcome::kChained, "GNXDATAC", nullptr, 0},
      {"X and Enter", ModuleCode::CD, "{ESC}X{ENTER}", {}, {}, Outcome::kChained, "GNXMMENU", nullptr, 0},
      {"Enter alone", ModuleCode::AP, "{ESC}{ENTER}", {}, {}, Outcome::kChained, "GNXMMENU", nullptr, 0},
      {"MM", ModuleCode::CF, "{ESC}mm", {}, {}, Outcome::kChained, "GNXMMENU", nullptr, 0},
      // PP's program disk (disk 2, drive B:) does not hold GNXPEDPR.
      {"not installed",
       ModuleCode::CD,
       "{ESC}PP",
       {{45, "2"}, {6, "B:"}, {55, "N"}},
       {},
       Outcome::kChained,
       "GNXMMENU",
       nullptr,
       1},
      {"disk 1 with line 55 Y",
       ModuleCode::CD,
       "{ESC}AP",
       {{47, "1"}, {55, "Y"}},
       {"GNXADRPR"},
       Outcome::kChained,
       "GNXADRPR",
       nullptr,
       0},
      {"disk 2 without asking",
       ModuleCode::CD,
       "{ESC}AP",
       {{47, "2"}, {55, "N"}},
       {"B/GNXADRPR"},
       Outcome::kChained,
       "B:GNXADRPR",
       nullptr,
       0},
      {"disk 2 asked",
       ModuleCode::CD,
       "{ESC}AP{ENTER}",
       {{47, "2"}, {55, "Y"}},
       {"B/GNXADRPR", "B/DISK2.GNX"},
       Outcome::kChained,
       "B:GNXADRPR",
       disk2,
       0},
      {"disk 2 marker missing",
       ModuleCode::CD,
       "{ESC}AP{ENTER}",
       {{47, "2"}, {55, "Y"}},
       {"B/GNXADRPR"},
       Outcome::kScriptEnd,
       "",
       disk2,
       1},
      {"disk 3 in the current folder",
       ModuleCode::AP,
       "{ESC}TE{ENTER}",
       {{42, "3"}},
       {"GNXTEXTE", "DISK3.GNX"},
       Outcome::kChained,
       "GNXTEXTE",
       disk3,
       0},
      {"disk 3 not under the prefix",
       ModuleCode::AP,
       "{ESC}TE{ENTER}",
       {{42, "3"}},
       {"GNXTEXTE", "B/DISK3.GNX"},
       Outcome::kScriptEnd,
       "",
       disk3,
       1},
      {"bad prefix", ModuleCode::CD, "{ESC}DS", {{51, "2"}, {6, "Q:"}}, {}, Outcome::kChained, "GNXMMENU", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder wf;
    for (auto& [n, t] : c.proginfo) wf.set_line("PROGINFO.GNX", n, t);
    for (const char* f : c.files) {
      std::string name = f;
      // Names with ".GNX" become empty marker files, of which just the presence counts. All others
      // become executable scripts.
      if (name.find(".GNX") == std::string::npos)  // a program, else a marker
        make_program(wf / name);
      else
        wf.write(name, "");
    }
    ModuleRun r(wf, c.keys, c.code);
    Outcome o = r.go();
    EXPECT_TRUE(r.seen(module_texts(c.code).exit_prompt));
    EXPECT_EQ(o.how, c.how);
    EXPECT_EQ(o.next, c.next);
    // Compares in both directions, so a prompt that should not have come fails the case as well.
    EXPECT_EQ(r.seen("Insert Disk"), c.prompt != nullptr);
    if (c.prompt) {
      EXPECT_TRUE(r.seen(std::string("\n") + c.prompt));
    }
    EXPECT_EQ(r.s.beeps(), c.beeps);
    // A run that stopped for lack of keys is still showing the module's screen, so the cleared
    // screen is checked for chained outcomes alone.
    if (c.how == Outcome::kChained) {
      EXPECT_EQ(r.s.screen_text(), std::string(24, '\n'));  // cleared before the start
    }
  }
}

// The first Esc opens the exit prompt and the second one closes it. The main menu is then drawn a
// second time, hence two passes, and nothing of the prompt may be left on it.
TEST(FrameworkExitPrompt, EscStaysInTheModule) {
  WorkFolder wf;
  ModuleRun r(wf, "{ESC}{ESC}", ModuleCode::CD);
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r.m.main_menu_passes, 2);
  EXPECT_TRUE(r.s.screen_has("Convert Database Module Main Menu:"));
  EXPECT_FALSE(r.s.screen_has("Press <Enter> to Exit"));
}

// ------------------------------------------------------------ screen
TEST(FrameworkScreen, BannerRowsAndFrameInBothHeights) {
  for (ModuleCode code :
       {ModuleCode::CD, ModuleCode::AP, ModuleCode::TE, ModuleCode::TP, ModuleCode::CF, ModuleCode::DS}) {
    const ModuleTexts& t = module_texts(code);
    SCOPED_TRACE(t.code);
    WorkFolder wf;
    ModuleRun r(wf, "", code);
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
    const ScreenModel& sc = r.s.console.screen();
    const std::string B(1, '\xdb');
    // Takes columns counted from 1, as the screen does, and turns them into the string's index
    // from 0.
    auto cells = [&](int row, int from, int n) {
      return sc.row_text(row).substr(static_cast<size_t>(from - 1), static_cast<size_t>(n));
    };
    // The 78 columns are a block, 22 of the left box, a block, 32 of the middle, a block, 20 of
    // the right box and a block. Here the side boxes are solid, which gives 24, 32 and 22.
    EXPECT_EQ(cells(2, 2, 78), std::string(24, '\xdb') + std::string(32, '\xdf') + std::string(22, '\xdb'));
    EXPECT_EQ(cells(7, 2, 78), std::string(24, '\xdb') + std::string(32, '\xdc') + std::string(22, '\xdb'));
    const std::string left[4] = {std::string(22, ' '), "  KINSTEMWEAVERS 3.2.7", "  A Genealogy System  ",
                                 std::string(22, ' ')};
    const std::string middle[4] = {t.middle3, t.middle4, kBannerRow5, "     Today's Date: 12-23-2026   "};
    for (int i = 0; i < 4; ++i) {
      const int row = 3 + i;
      EXPECT_EQ(cells(row, 2, 78), B + left[i] + B + middle[i] + B + t.right[i] + B) << row;
      for (int c = 2; c <= 79; ++c) {
        // Columns 3 to 24 and 59 to 78 are the insides of the left and right boxes; these are
        // reversed. The blocks and the middle keep the normal colours.
        const bool reverse = (c >= 3 && c <= 24) || (c >= 59 && c <= 78);
        EXPECT_EQ(sc.at(row, c).fg, reverse ? 1 : 7) << row << "," << c;
        EXPECT_EQ(sc.at(row, c).bg, reverse ? 7 : 1) << row << "," << c;
      }
    }
    for (int row = 1; row <= 7; ++row) {
      EXPECT_EQ(sc.at(row, 1).ch, ' ') << row;
      EXPECT_EQ(sc.at(row, 80).ch, ' ') << row;
    }
    EXPECT_EQ(r.s.trimmed_row(1), "");
    // The frame: corners, edges, and the shorter one of Text Entry and Text Print.
    const int bottom = code == ModuleCode::TE || code == ModuleCode::TP ? 21 : 23;
    EXPECT_EQ(cells(8, 2, 78), "\xc9" + std::string(76, '\xcd') + "\xbb");
    EXPECT_EQ(cells(bottom, 2, 78), "\xc8" + std::string(76, '\xcd') + "\xbc");
    for (int row = 9; row < bottom; ++row) {
      EXPECT_EQ(sc.at(row, 2).ch, 186) << row;
      EXPECT_EQ(sc.at(row, 79).ch, 186) << row;
    }
    // For the taller frame the loop has no rows to look at. For the shorter one it checks that
    // rows 22 and 23 are empty.
    for (int row = bottom + 1; row <= 23; ++row) EXPECT_EQ(r.s.trimmed_row(row), "") << row;
    // Between the frame's sides, columns 5 to 78 are 74 wide. The fixed part of the title takes
    // 18, and the blanks fill what the module's name leaves over.
    EXPECT_EQ(r.s.trimmed_row(9), std::string(" \xba  ") + t.name +
                                      " Module Main Menu:" + std::string(74 - 18 - std::strlen(t.name), ' ') + "\xba");
  }
}

TEST(FrameworkScreen, StatusLineWithALongNameDoesNotScroll) {
  WorkFolder wf;
  Session s(wf.path(), "");
  TestModule m(*s.rt, ModuleCode::CD);
  // 87 characters, so with "REWRITING " the status text would be 97, too long for the row. It must
  // be cut at 79: writing in column 80 of the last row would scroll the screen.
  const std::string name = "B:" + std::string(40, 'P') + "\\" + std::string(40, 'Q') + ".DBI";
  s.run([&](Runtime& rt) {
    rt.locate(1, 1);
    rt.print_text("top row");
    rt.locate(25, 1);
    m.show_status("REWRITING ", name);
  });
  // Any scrolling would have moved this text off row 1.
  EXPECT_EQ(s.trimmed_row(1), "top row");
  EXPECT_EQ(s.row(25), ("REWRITING " + name).substr(0, 79) + " ");
  EXPECT_EQ(s.trimmed_row(24), "");
}

// Both "9" and F1 are refused with a beep. If the prompt were printed one row lower each time, the
// cursor would not be on row 15 and row 16 would hold more than the frame's sides.
TEST(FrameworkScreen, WrongMenuKeyBeepsAndPromptsOnTheSameRow) {
  WorkFolder wf;
  ModuleRun r(wf, "9{F1}", ModuleCode::CD);
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r.s.beeps(), 2);
  EXPECT_EQ(r.s.rt->cursor_row(), 15);
  EXPECT_EQ(r.s.rt->cursor_col(), 5);
  EXPECT_EQ(r.s.row(15).substr(5, 28), " <-----Enter Your Selection ");  // column 5 holds the cursor
  EXPECT_EQ(r.s.trimmed_row(16), " \xba" + std::string(76, ' ') + "\xba");
}

}  // namespace
}  // namespace gnx
