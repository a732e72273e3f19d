// The run-time's write-all and read-all helpers and its host-path files.
#include "framework/runtime/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>

#include "framework/runtime/error.h"

namespace gnx {
namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gnx_host_files_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

std::atomic<long> g_alarms{0};
void count_alarm(int) { ++g_alarms; }

// A pipe written while a timer keeps interrupting the writer (no restart of
// the calls) and the reader takes small pieces: short and interrupted writes
// both happen, and every byte still arrives once, in order.
TEST(WriteAll, GoesOnAfterShortAndInterruptedWrites) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  std::string data(4 << 20, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);

  struct sigaction sa {
  }, old{};
  sa.sa_handler = count_alarm;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked write ends with EINTR
  ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);

  std::string got;
  std::thread reader([&] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    char buf[3000];
    for (;;) {
      ssize_t n = ::read(p[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
  });
  itimerval every{{0, 200}, {0, 200}};
  setitimer(ITIMER_REAL, &every, nullptr);
  const IoResult r = write_all(p[1], data);
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  ::close(p[1]);
  reader.join();
  ::close(p[0]);
  sigaction(SIGALRM, &old, nullptr);

  EXPECT_TRUE(r.ok()) << r.err;
  EXPECT_EQ(r.bytes, data.size());
  EXPECT_TRUE(got == data);
  EXPECT_GT(g_alarms.load(), 0);
}

TEST(WriteAll, FailuresGiveTheErrnoAndTheBytesWritten) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    const IoResult r = write_all(full, "some bytes", 0);
    EXPECT_EQ(r.err, ENOSPC);
    EXPECT_EQ(r.bytes, 0u);
    EXPECT_EQ(error_from_errno(r.err), kErrDiskFull);
    ::close(full);
  }
  // A reader that has gone (a print command that ended early): EPIPE, a
  // device fault, and the test program lives on (SIGPIPE is ignored).
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ::close(p[0]);
  const IoResult r = write_all(p[1], "to nobody");
  EXPECT_EQ(r.err, EPIPE);
  EXPECT_EQ(device_error_from_errno(r.err), kErrDeviceFault);
  ::close(p[1]);
}

TEST_F(HostFilesTest, ReadAllStopsAtTheEndOfTheFile) {
  write_host_file(dir_ / "F", "0123456789");
  const int fd = ::open((dir_ / "F").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char buf[32] = {};
  IoResult r = read_all(fd, buf, sizeof buf, 4);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(std::string(buf, r.bytes), "456789");
  r = read_all(fd, buf, sizeof buf, 100);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.bytes, 0u);
  ::close(fd);
  r = read_all(fd, buf, sizeof buf, 0);  // no longer open
  EXPECT_EQ(r.err, EBADF);
}

TEST_F(HostFilesTest, HostPathFiles) {
  EXPECT_TRUE(write_new_host_file(dir_ / "NEW.GNX", "first\r\n"));
  EXPECT_FALSE(write_new_host_file(dir_ / "NEW.GNX", "second\r\n"));
  EXPECT_EQ(read_host_file(dir_ / "NEW.GNX"), "first\r\n");

  replace_host_file(dir_ / "NEW.GNX", "third\r\n");
  EXPECT_EQ(read_host_file(dir_ / "NEW.GNX"), "third\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "NEW.GNX.~NEW"));

  make_host_folder(dir_ / "A" / "B");
  EXPECT_TRUE(fs::is_directory(dir_ / "A" / "B"));
  EXPECT_TRUE(host_file_exists(dir_ / "A"));

  auto error_of = [](auto&& f) {
    try {
      f();
    } catch (const BasicError& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(error_of([&] { read_host_file(dir_ / "MISSING"); }), kErrFileNotFound);
  EXPECT_EQ(error_of([&] { write_new_host_file(dir_ / "NO" / "FILE", "x"); }), kErrFileNotFound);
  EXPECT_EQ(error_of([&] { make_host_folder(dir_ / "NEW.GNX" / "SUB"); }), kErrPathNotFound);
}

}  // namespace
}  // namespace gnx
