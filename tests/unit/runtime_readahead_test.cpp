// The run-time's read-ahead of
// random files read record after record must stay exact when records are
// written through the same or another channel of the file, when the file
// grows, and when it is replaced; the exact-spelling open must find the same
// file as the case-insensitive search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "framework/runtime/headless_console.h"
#include "framework/runtime/runtime.h"

namespace gnx {
namespace {

struct ReadAhead : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gnxra-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string bytes;
    for (int n = 1; n <= 200; ++n) bytes += rec(n, 'a');
    std::ofstream(dir / "DATA.TXT", std::ios::binary) << bytes;
    rt = std::make_unique<Runtime>(console, clock, dir, DeviceMap::parse("", dir));
  }
  void TearDown() override {
    rt.reset();
    fs::remove_all(dir);
  }
  // Record n of length 100: its number and a letter.
  static std::string rec(int n, char c) {
    std::string r = std::to_string(n) + c;
    r.resize(100, c);
    return r;
  }
  fs::path dir;
  HeadlessConsole console;
  FixedClock clock{2026, 12, 23};
  std::unique_ptr<Runtime> rt;
};

TEST_F(ReadAhead, SequentialReadsSeeEveryWrite) {
  rt->open_random("DATA.TXT", 1, 100);
  rt->open_random("data.txt", 2, 100);  // the same file on a second channel
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(rt->get_record(1, n), rec(n, 'a'));
  rt->put_record(1, 12, rec(12, 'b'));  // ahead of the reader, same channel
  rt->put_record(2, 13, rec(13, 'c'));  // ahead of the reader, other channel
  for (int n = 11; n <= 14; ++n) {
    const char c = n == 12 ? 'b' : n == 13 ? 'c' : 'a';
    EXPECT_EQ(rt->get_record(1, n), rec(n, c)) << n;
  }
  // Reading to the end, then appending through the other channel.
  for (int n = 15; n <= 200; ++n) ASSERT_EQ(rt->get_record(1, n), rec(n, 'a')) << n;
  EXPECT_EQ(rt->get_record(1, 201), std::string(100, '\0'));
  rt->put_record(2, 201, rec(201, 'd'));
  EXPECT_EQ(rt->get_record(1, 201), rec(201, 'd'));
  EXPECT_EQ(rt->get_record(1, 202), std::string(100, '\0'));
}

TEST_F(ReadAhead, ReplacedFileIsReadAfresh) {
  rt->open_random("DATA.TXT", 1, 100);
  EXPECT_EQ(rt->get_record(1, 1), rec(1, 'a'));
  EXPECT_EQ(rt->get_record(1, 2), rec(2, 'a'));
  rt->close_file(1);
  rt->delete_file("DATA.TXT");
  rt->open_random("DATA.TXT", 1, 100);
  EXPECT_EQ(rt->get_record(1, 3), std::string(100, '\0'));
  rt->put_record(1, 1, rec(1, 'z'));
  EXPECT_EQ(rt->get_record(1, 1), rec(1, 'z'));
}

TEST_F(ReadAhead, ExactSpellingAndOtherCaseOpenTheSameFile) {
  rt->open_random("Data.Txt", 1, 100);  // no such spelling: found ignoring case
  rt->put_record(1, 1, rec(1, 'q'));
  rt->close_file(1);
  EXPECT_FALSE(fs::exists(dir / "DATA.TXT.~NEW"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
  rt->open_random("DATA.TXT", 1, 100);
  EXPECT_EQ(rt->get_record(1, 1), rec(1, 'q'));
}

}  // namespace
}  // namespace gnx
