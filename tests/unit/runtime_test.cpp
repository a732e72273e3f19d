// The run-time layer: DOS names, random files, text files, devices, chaining.
#include "framework/runtime/runtime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "framework/runtime/headless_console.h"

namespace gnx {
namespace {

// A working folder with drive A: a relative folder, B: an absolute one, and
// C: mapped to a folder that does not exist.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gnxrt-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "A");
    drive_b = dir / "elsewhere" / "B";
    fs::create_directories(drive_b / "Family");
    write(drive_b / "Family" / "Notes.txt", "x");
    write(dir / "Proginfo.gnx", "x");
    std::string devices =
        "# test drives\nA: A\nB: " + drive_b.string() + "\nC: NOFOLDER\n" + "LPT1: file PRINTED.OUT\r\n";
    rt = std::make_unique<Runtime>(console, clock, dir, DeviceMap::parse(devices, dir));
  }
  void TearDown() override {
    rt.reset();
    fs::remove_all(dir);
  }
  static void write(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void make_program(const fs::path& p) {
    write(p, "#!/bin/sh\n");
    ::chmod(p.c_str(), 0755);
  }
  // The error number an operation raises, 0 when none.
  static int error_of(const std::function<void()>& op) {
    try {
      op();
    } catch (const BasicError& e) {
      return e.number;
    }
    return 0;
  }

  fs::path dir, drive_b;
  HeadlessConsole console;
  FixedClock clock{2026, 12, 23};
  std::unique_ptr<Runtime> rt;
};

TEST_F(RuntimeTest, DosNameResolution) {
  struct Case {
    const char* name;
    const char* host;  // relative to the working folder ("@B" = drive B's folder)
    int error;
  };
  const Case cases[] = {
      // The current drive is the working folder; existing entries match
      // ignoring case, new names are upper case.
      {"PROGINFO.GNX", "Proginfo.gnx", 0},
      {"proginfo.gnx", "Proginfo.gnx", 0},
      {"new.txt", "NEW.TXT", 0},
      {"\\new.txt", "NEW.TXT", 0},
      // Drive letters: a relative and an absolute folder, paths with and
      // without the leading backslash, either separator.
      {"A:X.DAT", "A/X.DAT", 0},
      {"a:\\x.dat", "A/X.DAT", 0},
      {"B:\\FAMILY\\NOTES.TXT", "@B/Family/Notes.txt", 0},
      {"b:family\\notes.txt", "@B/Family/Notes.txt", 0},
      {"B:/family/NOTES.TXT", "@B/Family/Notes.txt", 0},
      {"B:\\FAMILY\\NEW.TXT", "@B/Family/NEW.TXT", 0},
      // Missing folders, unmapped drives and drives whose folder is gone.
      {"B:\\NOFOLDER\\X.TXT", nullptr, 76},
      {"B:\\FAMILY\\NOTES.TXT\\X", nullptr, 76},
      {"D:X.TXT", nullptr, 71},
      {"C:X.TXT", nullptr, 71},
      // Names that never reach the host file system.
      {"..\\X.TXT", nullptr, 64},
      {"B:\\..\\X.TXT", nullptr, 64},
      {"B:\\FAMILY\\..\\..\\X.TXT", nullptr, 64},
      {"B:\\.\\X.TXT", nullptr, 64},
      {"B:\\\\X.TXT", nullptr, 64},
      {"B:\\FAMILY\\", nullptr, 64},
      {"B:\\", nullptr, 64},
      {"", nullptr, 64},
      {"B:", nullptr, 64},
      {"1:X.TXT", nullptr, 64},
      {"TOOLONGNAME.TXT", nullptr, 64},
      {"X.TEXT", nullptr, 64},
      {"X.", nullptr, 64},
      {".GNX", nullptr, 64},
      {"A.B.C", nullptr, 64},
      {"A B.TXT", nullptr, 64},
      {"A*.TXT", nullptr, 64},
      {"A?.TXT", nullptr, 64},
      {"A<B.TXT", nullptr, 64},
      {"A|B.TXT", nullptr, 64},
      {"A\"B.TXT", nullptr, 64},
      {"A;1.TXT", nullptr, 64},
      {"A\tB.TXT", nullptr, 64},
      {"A:B:X.TXT", nullptr, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path got;
    int err = error_of([&] { got = rt->host_path(c.name); });
    EXPECT_EQ(err, c.error);
    if (c.host) {
      std::string h = c.host;
      fs::path want = h.rfind("@B", 0) == 0 ? drive_b / h.substr(3) : dir / h;
      EXPECT_EQ(got, want);
    }
  }
}

// A symlink in a drive's folder is followed only while it stays inside that
// folder: one that leads out is refused as ".." is, 76 for a folder and 64
// for a file, and nothing outside is read, written or created.
TEST_F(RuntimeTest, SymlinksOutOfADriveAreRefused) {
  const fs::path out = dir / "outside";
  fs::create_directories(out);
  write(out / "victim.txt", "VICTIM");
  fs::create_directories(dir / "A" / "SUB");
  write(dir / "A" / "SUB" / "REAL.TXT", "REAL");
  fs::create_symlink(out / "victim.txt", dir / "A" / "FAMILY.GDC");
  fs::create_symlink(out / "victim.txt", dir / "A" / "FAMILY.PED");
  fs::create_symlink(out / "new.txt", dir / "A" / "DANGLE.TXT");
  fs::create_symlink("../outside", dir / "A" / "UP");
  fs::create_symlink("LOOP", dir / "A" / "LOOP");
  fs::create_symlink(out, drive_b / "LINK");
  fs::create_symlink("SUB/REAL.TXT", dir / "A" / "IN.TXT");
  fs::create_symlink(dir / "A" / "SUB" / "REAL.TXT", dir / "A" / "ABS.TXT");
  fs::create_symlink(drive_b / "Family", drive_b / "INLINK");
  fs::create_symlink("..", dir / "A" / "SUB" / "BACK");  // back to A itself
  struct Case {
    const char* name;
    int error;  // of host_path, and of every open below
  };
  const Case cases[] = {
      {"A:FAMILY.GDC", 64},
      {"A:\\FAMILY.PED", 64},
      {"A:DANGLE.TXT", 64},
      {"A:LOOP", 64},
      {"A:\\UP\\VICTIM.TXT", 76},
      {"A:\\UP\\NEW.TXT", 76},
      {"B:\\LINK\\VICTIM.TXT", 76},
      {"B:\\LINK\\NEW.TXT", 76},
      {"A:IN.TXT", 0},
      {"A:ABS.TXT", 0},
      {"B:\\INLINK\\NOTES.TXT", 0},
      {"A:\\SUB\\BACK\\IN.TXT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of([&] { rt->host_path(c.name); }), c.error);
    EXPECT_EQ(error_of([&] {
                rt->open_text_output(c.name, 1);
                rt->write_line(1, "OVERWRITTEN");
                rt->close_file(1);
              }),
              c.error);
    EXPECT_EQ(error_of([&] {
                rt->open_text_input(c.name, 1);
                rt->close_file(1);
              }),
              c.error);
    EXPECT_EQ(error_of([&] {
                rt->open_random(c.name, 2, 8);
                rt->close_file(2);
              }),
              c.error);
    EXPECT_EQ(error_of([&] { rt->rewrite_text_file(c.name, {"NEW"}); }), c.error);
  }
  EXPECT_FALSE(rt->folder_exists("B:\\LINK\\"));
  EXPECT_FALSE(rt->folder_exists("A:\\UP\\"));
  EXPECT_TRUE(rt->folder_exists("B:\\INLINK\\"));
  EXPECT_EQ(read(out / "victim.txt"), "VICTIM");
  EXPECT_FALSE(fs::exists(out / "new.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(RuntimeTest, FolderAndFileExistence) {
  EXPECT_TRUE(rt->folder_exists("B:\\FAMILY\\"));
  EXPECT_TRUE(rt->folder_exists("b:"));
  EXPECT_TRUE(rt->folder_exists("B:\\"));
  EXPECT_FALSE(rt->folder_exists("B:\\NOPE\\"));
  EXPECT_EQ(error_of([&] { rt->folder_exists("D:"); }), 71);
  EXPECT_TRUE(rt->exists("B:\\FAMILY\\NOTES.TXT"));
  EXPECT_FALSE(rt->exists("B:\\NOPE\\NOTES.TXT"));
  EXPECT_EQ(error_of([&] { rt->file_exists("B:\\FAMILY\\OTHER.TXT"); }), 53);
  EXPECT_EQ(error_of([&] { rt->file_exists("B:\\FAMILY"); }), 53);  // a folder is no file
}

TEST_F(RuntimeTest, RandomFileRecords) {
  // Record length 10; the file starts with 25 bytes: two whole records and a
  // short last one.
  write(dir / "DATA.PED", "AAAAAAAAAABBBBBBBBBBCCCCC");
  rt->open_random("DATA.PED", 1, 10);
  struct Read {
    long n;
    std::string bytes;
  };
  for (const Read& r :
       {Read{1, "AAAAAAAAAA"}, Read{2, "BBBBBBBBBB"}, Read{3, std::string("CCCCC") + std::string(5, '\0')},
        Read{4, std::string(10, '\0')}, Read{500, std::string(10, '\0')}}) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(rt->get_record(1, r.n), r.bytes);
  }
  EXPECT_EQ(rt->file_length(1), 25);  // reading past the end does not extend

  // Writing past the end extends the file; the gap reads as zeros. A short
  // record is filled up, a long one cut at the record length.
  rt->put_record(1, 6, "FFF");
  EXPECT_EQ(rt->file_length(1), 60);
  EXPECT_EQ(rt->get_record(1, 6), std::string("FFF") + std::string(7, '\0'));
  EXPECT_EQ(rt->get_record(1, 5), std::string(10, '\0'));
  rt->put_record(1, 2, "0123456789TOO LONG");
  EXPECT_EQ(rt->get_record(1, 2), "0123456789");
  EXPECT_EQ(rt->get_record(1, 3).substr(0, 5), "CCCCC");
  EXPECT_EQ(error_of([&] { rt->get_record(1, 0); }), 63);
  EXPECT_EQ(error_of([&] { rt->put_record(1, -1, "x"); }), 63);
  rt->close_file(1);
  EXPECT_EQ(read(dir / "DATA.PED").size(), 60u);

  // A missing file is created; a closed channel is a bad file number.
  rt->open_random("B:\\FAMILY\\NEW.GRP", 2, 281);
  EXPECT_TRUE(fs::exists(drive_b / "Family" / "NEW.GRP"));
  rt->close_all();
  EXPECT_EQ(error_of([&] { rt->get_record(2, 1); }), 52);
}

TEST_F(RuntimeTest, TextLineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"ONE\nTWO\n", {"ONE", "TWO"}},
      {"ONE\rTWO\r", {"ONE", "TWO"}},
      {"ONE\rTWO\nTHREE\r\n", {"ONE", "TWO", "THREE"}},
      {"ONE\r\nTWO", {"ONE", "TWO"}},  // no end on the last line
      {"ONE\r\n\r\nTHREE\r\n", {"ONE", "", "THREE"}},
      {"\r\r", {"", ""}},
      {"\n\r\n", {"", ""}},
      {"A, B  ,C \r\n", {"A, B  ,C "}},  // a line is read whole
      {"ONE\r\n\x1aJUNK\r\n", {"ONE"}},  // Ctrl-Z ends a DOS text file
      {"", {}},
      // Around the end of the 64 KiB block the file is read in.
      {std::string(65535, 'x') + "\r\nNEXT\r", {std::string(65535, 'x'), "NEXT"}},
      {std::string(65535, 'x') + "\rNEXT", {std::string(65535, 'x'), "NEXT"}},
      {std::string(65534, 'x') + "\r\nNEXT", {std::string(65534, 'x'), "NEXT"}},
      {"AB\r" + std::string(65540, 'y') + "\rC", {"AB", std::string(65540, 'y'), "C"}},
      {std::string(65536, 'x') + "\x1a", {std::string(65536, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 20)) + " " + std::to_string(c.bytes.size()));
    write(dir / "LINES.TXT", c.bytes);
    rt->open_text_input("LINES.TXT", 3);
    std::vector<std::string> got;
    while (!rt->at_end(3)) got.push_back(rt->read_line(3));
    EXPECT_EQ(got, c.lines);
    rt->close_file(3);
    // The lines as views, each looked at before the next is read.
    rt->open_text_input("LINES.TXT", 3);
    got.clear();
    while (!rt->at_end(3)) got.emplace_back(rt->read_line_view(3));
    EXPECT_EQ(got, c.lines);
    // Reading past the end raises 62, however often it is tried.
    EXPECT_EQ(error_of([&] { rt->read_line(3); }), 62);
    EXPECT_EQ(error_of([&] { rt->read_line(3); }), 62);
    rt->close_file(3);
    EXPECT_EQ(rt->read_text_file("LINES.TXT"), c.lines);
  }
}

TEST_F(RuntimeTest, TextFilesAreWrittenWithCrLf) {
  rt->open_text_output("OUT.TXT", 1);
  rt->write_line(1, "ONE");
  rt->write_text(1, "TW");
  rt->write_line(1, "O");
  rt->close_file(1);
  rt->open_text_append("out.txt", 1);
  rt->write_line(1, "");
  rt->close_file(1);
  EXPECT_EQ(read(dir / "OUT.TXT"), "ONE\r\nTWO\r\n\r\n");
  EXPECT_EQ(error_of([&] { rt->open_text_input("MISSING.TXT", 2); }), 53);
  EXPECT_EQ(error_of([&] { rt->open_text_input("NOFOLDER\\X.TXT", 2); }), 76);

  // The atomic rewrite leaves no temporary file and keeps every byte.
  rt->rewrite_text_file("out.txt", {"A", " B ", ""});
  EXPECT_EQ(read(dir / "OUT.TXT"), "A\r\n B \r\n\r\n");
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename().string().find("~"), std::string::npos);
}

TEST_F(RuntimeTest, HeldFileOverwrittenRunByRun) {
  // 20 bytes: two whole 8-byte words and a part of a third, which passes the
  // file's end.
  std::string model = "0123456789ABCDEFGHIJ";
  write(dir / "COUNTS.DBI", model);
  const int held = rt->hold_for_overwrite("COUNTS.DBI");
  struct Step {
    long offset;
    std::string bytes;
    bool by_runs;
  } steps[] = {
      {3, "x", true},      // one byte in a word
      {7, "yz", true},     // a run across two words: one write
      {8, "zQAbC", true},  // runs with unchanged bytes between them
      {17, "hij", true},   // the last word, past the end
      {0, "P", false},     // a plain write, then seen by the next runs
      {0, "0", true},      // the byte put back
      {18, "abcd", true},  // past the end: written, the file grows
      {21, "X", true},     // beyond the mapping made at the start
  };
  for (const Step& st : steps) {
    if (st.by_runs)
      rt->overwrite_held_by_runs(held, st.offset, st.bytes);
    else
      rt->overwrite_held(held, st.offset, st.bytes);
    const auto at = static_cast<std::size_t>(st.offset);
    if (model.size() < at + st.bytes.size()) model.resize(at + st.bytes.size());
    model.replace(at, st.bytes.size(), st.bytes);
    EXPECT_EQ(read(dir / "COUNTS.DBI"), model) << "at " << st.offset << " \"" << st.bytes << "\"";
  }
  rt->release_held(held);
  EXPECT_EQ(read(dir / "COUNTS.DBI"), model);
}

TEST_F(RuntimeTest, Devices) {
  // LPT1: appends to the file DEVICES.GNX names; LPT2: to LPT2.PRN by default.
  write(dir / "PRINTED.OUT", "OLD\r\n");
  rt->open_text_output("LPT1:", 1);
  rt->write_line(1, "LINE");
  rt->write_text(1, std::string(140, 'x'));  // a printer line holds 132
  rt->close_file(1);
  EXPECT_EQ(read(dir / "PRINTED.OUT"), "OLD\r\nLINE\r\n" + std::string(132, 'x') + "\r\n" + std::string(8, 'x'));
  rt->open_text_output("lpt2:", 2);
  rt->write_line(2, "P2");
  rt->close_file(2);
  EXPECT_EQ(read(dir / "LPT2.PRN"), "P2\r\n");
  EXPECT_EQ(error_of([&] { rt->open_text_input("LPT1:", 3); }), 54);

  // SCRN: writes at the cursor.
  rt->locate(5, 3);
  rt->open_text_output("SCRN:", 4);
  rt->write_line(4, "HELLO");
  rt->close_file(4);
  EXPECT_EQ(rt->screen().row_text(5).substr(0, 8), "  HELLO ");
  EXPECT_EQ(rt->cursor_row(), 6);

  // A print command that fails is a device fault; one that works gets the bytes.
  DeviceMap map =
      DeviceMap::parse("LPT1: command false\nLPT2: command tee " + (dir / "PIPED.OUT").string() + "\n", dir);
  Runtime piped(console, clock, dir, map);
  piped.open_text_output("LPT1:", 1);
  // The fault shows at the write when the command has already ended, else at
  // the close.
  EXPECT_EQ(error_of([&] {
              try {
                piped.write_line(1, "lost");
              } catch (const BasicError&) {
                piped.close_all();
                throw;
              }
              piped.close_file(1);
            }),
            25);
  piped.open_text_output("LPT2:", 1);
  piped.write_line(1, "PIPED");
  piped.close_file(1);
  EXPECT_EQ(read(dir / "PIPED.OUT"), "PIPED\r\n");
}

// A printer command that stops taking the output: the screen is shown, row 25
// says why the program waits, and after the wait limit without progress (or
// at Esc) the write fails with 25; row 25 comes back, keys typed meanwhile
// stay for the program, and the command is stopped.
TEST_F(RuntimeTest, APrinterCommandThatStopsReading) {
  const std::string big(300000, 'x');  // far more than a pipe holds
  const std::string note = "***** PRINTER IS NOT TAKING THE OUTPUT, waiting . . .  Press <Esc> to stop";
  struct Case {
    const char* keys;  // typed while the program waits
    int limit_ms;
    const char* after;  // the key the program reads afterwards
  };
  // Esc is seen before the moment after which row 25 would speak.
  for (const Case c : {Case{"{POLL}A{POLL}{F2}", 300, "A"}, Case{"{POLL}{ESC}{POLL}B", 60000, "B"}}) {
    SCOPED_TRACE(c.keys);
    HeadlessConsole con(c.keys);
    std::vector<std::string> row25;
    con.set_on_present([&](const ScreenModel& m) { row25.push_back(m.row_text(25)); });
    Runtime piped(con, clock, dir, DeviceMap::parse("LPT1: command sleep 1000\n", dir));
    piped.set_printer_wait_limit(c.limit_ms);
    piped.locate(25, 1);
    piped.print_text("KEY LABELS");
    piped.locate(3, 4);
    piped.open_text_output("LPT1:", 1);
    EXPECT_EQ(error_of([&] { piped.write_text(1, big); }), 25);
    ASSERT_FALSE(row25.empty());
    EXPECT_EQ(row25.front().substr(0, 10), "KEY LABELS");  // shown before the wait
    if (c.limit_ms == 300) {
      EXPECT_EQ(row25.back().substr(0, note.size()), note);
    }
    EXPECT_EQ(piped.screen().row_text(25).substr(0, 11), "KEY LABELS ");
    EXPECT_EQ(piped.cursor_row(), 3);
    EXPECT_EQ(piped.cursor_col(), 4);
    EXPECT_EQ(piped.inkey(), c.after);
    if (std::string(c.after) == "A") {
      EXPECT_EQ(piped.inkey(), ext_key(60));
    }
    // The channel is still open; its next write starts the command again.
    EXPECT_TRUE(piped.is_open(1));
    piped.close_all();
  }
}

// Each print job of a command printer is one run of the command: its end
// closes the pipe and waits for it, and the next write starts it again.
TEST_F(RuntimeTest, EachPrintJobIsOneRunOfThePrinterCommand) {
  write(dir / "PRINTS", "#!/bin/sh\n{ cat; echo '<end>'; } >> " + (dir / "JOBS.OUT").string() + "\n");
  ::chmod((dir / "PRINTS").c_str(), 0755);
  Runtime piped(console, clock, dir, DeviceMap::parse("LPT1: command " + (dir / "PRINTS").string() + "\n", dir));
  piped.open_text_output("LPT1:", 1);
  piped.open_text_output("FILE.TXT", 2);
  piped.write_line(1, "JOB 1");
  piped.write_line(2, "TEXT");
  piped.end_print_jobs();
  EXPECT_EQ(read(dir / "JOBS.OUT"), "JOB 1\r\n<end>\n");
  EXPECT_EQ(read(dir / "FILE.TXT"), "TEXT\r\n");
  piped.end_print_jobs();  // nothing printed since: no empty job
  piped.write_line(1, "JOB 2");
  piped.close_file(1);
  EXPECT_EQ(read(dir / "JOBS.OUT"), "JOB 1\r\n<end>\nJOB 2\r\n<end>\n");
  EXPECT_TRUE(piped.is_open(2));
}

// A console that notes when the run-time shows the screen before a write
// that may wait.
struct BlockWatch : HeadlessConsole {
  int before_block = 0;
  std::string row1_then;
  void present_before_block() override {
    ++before_block;
    row1_then = screen().row_text(1).substr(0, 10);
  }
};

TEST_F(RuntimeTest, ScreenIsShownBeforeWaitingForAPrinterCommand) {
  // The command takes its input only after a while: the pipe fills up.
  const fs::path slow = dir / "slow.sh", out = dir / "SLOW.OUT";
  write(slow, "#!/bin/sh\nsleep 0.3\nexec cat > \"$1\"\n");
  ::chmod(slow.c_str(), 0755);
  BlockWatch watch;
  Runtime piped(watch, clock, dir, DeviceMap::parse("LPT1: command " + slow.string() + " " + out.string() + "\n", dir));
  piped.locate(1, 1);
  piped.print_text("Converting");
  piped.open_text_output("LPT1:", 1);
  const std::string line(99, 'x');
  for (int i = 0; i < 3000; ++i) piped.write_line(1, line);  // 300 KB, beyond a pipe's room
  piped.close_file(1);
  EXPECT_GE(watch.before_block, 2);  // at the full pipe and before waiting for the command's end
  EXPECT_EQ(watch.row1_then, "Converting");
  EXPECT_EQ(fs::file_size(out), 3000u * 101u);  // nothing lost on the way

  // A printer that is a plain file never waits.
  BlockWatch file_watch;
  Runtime to_file(file_watch, clock, dir, DeviceMap::parse("LPT1: file PRINTED.OUT\n", dir));
  to_file.open_text_output("LPT1:", 1);
  for (int i = 0; i < 3000; ++i) to_file.write_line(1, line);
  to_file.close_file(1);
  EXPECT_EQ(file_watch.before_block, 0);
}

TEST_F(RuntimeTest, RunModuleFindsProgramsIgnoringCase) {
  fs::create_directories(dir / "bin");
  make_program(dir / "gnxdatac");          // the working folder
  make_program(drive_b / "GnxAdrPr");      // a drive prefix
  make_program(dir / "bin" / "GNXMMENU");  // the program's own folder
  write(dir / "GNXTEXTE", "not executable");
  rt->set_program_dirs({dir / "bin"});
  struct Case {
    const char* name;
    fs::path program;  // empty: fails
    int error;
  };
  const Case cases[] = {
      {"GNXDATAC", dir / "gnxdatac", 0},
      {"gnxDataC", dir / "gnxdatac", 0},
      {"B:GNXADRPR", drive_b / "GnxAdrPr", 0},
      {"B:\\GNXADRPR", drive_b / "GnxAdrPr", 0},
      {"GNXMMENU", dir / "bin" / "GNXMMENU", 0},
      {"GNXADRPR", {}, 53},  // not in the working folder nor the program folder
      {"GNXTEXTE", {}, 53},  // there, but no program
      {"B:\\NOPE\\GNXDATAC", {}, 76},
      {"D:GNXDATAC", {}, 71},
      {"..\\GNXDATAC", {}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt->open_text_output("OPEN.TXT", 7);
    try {
      rt->run_module(c.name);
    } catch (const ProgramExit& e) {
      EXPECT_EQ(c.error, 0);
      EXPECT_EQ(fs::path(e.program), c.program);
      EXPECT_EQ(e.name, c.name);
      EXPECT_FALSE(rt->is_open(7));  // everything is closed before the next program
      continue;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, c.error);
      EXPECT_TRUE(rt->is_open(7));  // a failed start ends nothing
      rt->close_file(7);
    }
  }
}

TEST_F(RuntimeTest, ClockAndReadLinePrompt) {
  FixedClock c(2026, 12, 31, 23, 59, 58);
  EXPECT_EQ(c.today(), "12-31-2026");
  EXPECT_EQ(c.time_now(), "23:59:58");
  c.sleep_ms(3000);
  EXPECT_EQ(c.today(), "01-01-2027");
  EXPECT_EQ(c.time_now(), "00:00:01");

  // The console's line input: Backspace edits, Esc and extended keys are
  // ignored, Enter ends.
  console.add_keys("AB{BKSP}C{ESC}{F1}D{ENTER}");
  rt->locate(25, 1);
  EXPECT_EQ(rt->read_line_prompt("Disk? "), "ACD");
  EXPECT_EQ(rt->screen().row_text(25).substr(0, 10), "Disk? ACD ");
}

TEST_F(RuntimeTest, SoftKeyTextsAreTyped) {
  rt->define_key(2, "Died ");
  console.add_keys("{F2}{F3}x");
  std::string got;
  for (int i = 0; i < 7; ++i) got += rt->wait_key(-1);
  EXPECT_EQ(got, std::string("Died ") + ext_key(61) + "x");
  EXPECT_EQ(error_of([&] { rt->define_key(11, "x"); }), 5);
}

}  // namespace
}  // namespace gnx
