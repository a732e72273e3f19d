// The record list file on disk: the start-up offer with both modules'
// prompts, the load, and the staged save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfiles/fields.h"
#include "framework/record_list_io.h"
#include "tests/harness/harness.h"
#include "tests/harness/program_texts.h"

namespace gnx {
namespace {

using test::Session;
using test::WorkFolder;

// A module to run the offer in: only its code and names matter here.
struct Probe : Module {
  // The code picks the text set handed to the base class, so one probe can show either module's
  // wording of the prompt.
  Probe(Runtime& runtime, ModuleCode code) : Module(runtime, module_texts(code)) {
    db_name = "FAMILY";
    // Drive B: is the folder B of the work folder, so the tests reach this same file as
    // B/FAMILY.ARR.
    record_list_file = "B:\\FAMILY.ARR";
  }
  void main_menu() override {}
};

// Each value is narrowed to 16 bits and appended with no header or count, so a test can put zero,
// negative or surplus entries exactly where it wants them.
std::string file_of(const std::vector<int>& values) {
  std::string b;
  for (int v : values) b += int16_bytes(static_cast<int16_t>(v));
  return b;
}

struct Offer {
  RecordList list;
  std::string screen;
  long beeps = 0;
};

// The list is filled by reference inside the run, while screen and beeps are read from the session
// after the run ends. The run's outcome is not returned, so callers judge by these three results.
Offer offer(const WorkFolder& wf, ModuleCode code, std::string_view keys) {
  Session s(wf.path(), keys);
  Offer out;
  s.run([&](Runtime& rt) {
    Probe m(rt, code);
    offer_record_list(m, out.list);
  });
  out.screen = s.screen_text();
  out.beeps = s.beeps();
  return out;
}

TEST(RecordListOffer, LoadsUpToTheFirstValueBelowOneOrTwoThousandEntries) {
  std::vector<int> many;
  for (int i = 1; i <= 2500; ++i) many.push_back(i);
  struct Case {
    std::string file;
    std::size_t length;
    bool loaded;
  };
  // {12, 7, 0, 9, 3} stops at the 0 and keeps 2 entries; {12, -7, 9} keeps 1. A list that starts
  // with 0 counts as not loaded, just like an empty file. 2500 entries are cut to 2000, and a
  // single odd byte after the 5 still counts as a second entry.
  for (const Case& c :
       {Case{file_of({12, 7, 0, 9, 3}), 2, true}, Case{file_of({12, -7, 9}), 1, true}, Case{"", 0, false},
        Case{file_of({0, 4}), 0, false}, Case{file_of(many), 2000, true}, Case{file_of({5}) + "\x01", 2, true}}) {
    WorkFolder wf;
    wf.write("B/FAMILY.ARR", c.file);
    const Offer o = offer(wf, ModuleCode::CD, "L");
    EXPECT_EQ(o.list.length(), c.length) << c.file.size();
    EXPECT_EQ(o.list.loaded, c.loaded) << c.file.size();
    EXPECT_TRUE(wf.exists("B/FAMILY.ARR"));
  }
  // The table above compares lengths only; this checks that the values and their order survive.
  WorkFolder wf;
  wf.write("B/FAMILY.ARR", file_of({12, 7, 0, 9, 3}));
  EXPECT_EQ(offer(wf, ModuleCode::CD, "L").list.entries, (std::vector<int16_t>{12, 7}));
}

TEST(RecordListOffer, PromptsDeleteIgnoreAndOtherKeys) {
  struct Case {
    ModuleCode code;
    const char* keys;
    const char* prompt;
    bool file_stays;
    long beeps;
  };
  const char* cd = "Press L to load FAMILY.ARR, D to delete it, <Esc> to Ignore it";
  const char* ap = "Press L to load FAMILY.ARR file, D to delete it, <Esc> to Ignore it";
  // D works in either case. Q is refused with one beep and the prompt goes on waiting, so the Esc
  // after it still ends the offer.
  for (const Case& c : {Case{ModuleCode::CD, "{ESC}", cd, true, 0}, Case{ModuleCode::AP, "{ESC}", ap, true, 0},
                        Case{ModuleCode::CD, "D", cd, false, 0}, Case{ModuleCode::AP, "d", ap, false, 0},
                        Case{ModuleCode::CD, "Q{ESC}", cd, true, 1}}) {
    WorkFolder wf;
    wf.write("B/FAMILY.ARR", file_of({3}));
    const Offer o = offer(wf, c.code, c.keys);
    EXPECT_NE(o.screen.find(c.prompt), std::string::npos) << c.keys << "\n" << o.screen;
    EXPECT_EQ(wf.exists("B/FAMILY.ARR"), c.file_stays) << c.keys;
    if (!c.file_stays) {
      EXPECT_NE(o.screen.find("B:\\FAMILY.ARR deleted..."), std::string::npos);
    }
    EXPECT_EQ(o.beeps, c.beeps) << c.keys;
    EXPECT_FALSE(o.list.loaded);
  }
  // After D the next start offers nothing.
  WorkFolder wf;
  wf.write("B/FAMILY.ARR", file_of({3}));
  offer(wf, ModuleCode::CD, "D");
  const Offer again = offer(wf, ModuleCode::CD, "");
  EXPECT_EQ(again.screen.find("Press L"), std::string::npos);
  EXPECT_EQ(again.beeps, 0);
}

TEST(RecordListSave, StagesAppendAfterAFreshStart) {
  WorkFolder wf;
  // Eight old entries are more than the five saved below, so leftovers would show at the end of
  // the file if the first stage only overwrote it.
  wf.write("B/FAMILY.ARR", file_of({9, 9, 9, 9, 9, 9, 9, 9}));  // an old list
  Session s(wf.path(), "");
  s.run([&](Runtime& rt) {
    Probe m(rt, ModuleCode::AP);
    // The save reports on row 25, so the cursor is parked elsewhere to show that it is put back.
    rt.locate(10, 7);
    RecordListSave state;
    // Zero and negative numbers are skipped: of these five values 4, 6 and 8 are written, hence
    // the count of 3.
    const std::vector<int16_t> first = {4, 0, 6, -2, 8};
    save_record_list(m, first, state, true);
    EXPECT_EQ(state.records_written, 3);
    EXPECT_EQ(rt.cursor_row(), 10);
    EXPECT_EQ(rt.cursor_col(), 7);
    // The same state is passed again, so the count runs on from 3 to 5 and the numbers go after
    // the first stage's.
    const std::vector<int16_t> second = {11, 12};
    save_record_list(m, second, state, false);
    EXPECT_EQ(state.records_written, 5);
  });
  EXPECT_EQ(wf.read("B/FAMILY.ARR"), file_of({4, 6, 8, 11, 12}));
  EXPECT_NE(s.row(25).find("Saving PED numbers in B:\\FAMILY.ARR"), std::string::npos);
  // Offset 69 is screen column 70; the fields there show the running total 5 and the last number
  // saved, 12.
  EXPECT_EQ(s.row(25).substr(69, 7), " 5  12 ");
}

TEST(RecordListSave, OwnChannelLeavesTheCallersPedigreeFileOpen) {
  WorkFolder wf(true);
  Session s(wf.path(), "");
  s.run([&](Runtime& rt) {
    Probe m(rt, ModuleCode::AP);
    rt.open_random("FAMILY.PED", 1, 218);
    const std::string person = rt.get_record(1, 1);
    RecordListSave state;
    const std::vector<int16_t> numbers = {3, 1};
    // The last argument is the channel for the save. It differs from channel 1, which holds the
    // pedigree file, and must be closed again after each stage.
    save_record_list(m, numbers, state, true, 5);
    save_record_list(m, numbers, state, false, 5);
    ASSERT_TRUE(rt.is_open(1));
    // Reading the same record again shows that channel 1 still belongs to FAMILY.PED, not merely
    // that something is open on it.
    EXPECT_EQ(rt.get_record(1, 1), person);
    EXPECT_FALSE(rt.is_open(5));
  });
  EXPECT_EQ(wf.read("B/FAMILY.ARR"), file_of({3, 1, 3, 1}));
}

TEST(RecordListSave, FirstStageWithoutAnOldFileIsNoError) {
  WorkFolder wf;
  Session s(wf.path(), "");
  s.run([&](Runtime& rt) {
    Probe m(rt, ModuleCode::AP);
    RecordListSave state;
    const std::vector<int16_t> numbers = {1, 2};
    // A fresh start has no old list to replace here, and that must not stop the save.
    save_record_list(m, numbers, state, true);
  });
  EXPECT_EQ(wf.read("B/FAMILY.ARR"), file_of({1, 2}));
}

}  // namespace
}  // namespace gnx
