// The printers (LPT1:, LPT2:) and the screen as devices a program writes
// text to: a printer appends to a file or feeds a command through a pipe.
//
// A printer command is one print job from its first write to the end of the
// job (end_print_jobs, or the channel's close): then its pipe is closed and
// the command waited for, and the next write starts it again. Its pipe is
// written without blocking: when the command stops taking the output, row 25
// says so while the program waits, and after printer_wait_limit_ms without
// progress (or Esc) the write fails as a device fault.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

#include "framework/runtime/cp437.h"
#include "framework/runtime/host_files.h"
#include "framework/runtime/open_file.h"

extern char** environ;

namespace gnx {

namespace {

void close_quietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// Row 25 while the program waits for a printer.
constexpr std::string_view kPrinterNotTaking =
    "***** PRINTER IS NOT TAKING THE OUTPUT, waiting . . .  Press <Esc> to stop";

}  // namespace

// Row 25 saved while the printer message stands there, and put back after.
struct Runtime::PrinterWait {
  explicit PrinterWait(ScreenModel& s) : s_(s) {}
  ~PrinterWait() { take_down(); }
  PrinterWait(const PrinterWait&) = delete;
  PrinterWait& operator=(const PrinterWait&) = delete;
  void put_up() {
    if (up_) return;
    up_ = true;
    row_ = s_.row(), col_ = s_.col(), fg_ = s_.fg(), bg_ = s_.bg();
    for (int c = 1; c <= ScreenModel::kCols; ++c) saved_[static_cast<size_t>(c - 1)] = s_.at(25, c);
    s_.set_cursor(25, 1);
    std::string text(kPrinterNotTaking);
    text.resize(ScreenModel::kCols - 1, ' ');
    s_.put_text(text);
    s_.set_cursor(row_, col_);
  }
  void take_down() {
    if (!up_) return;
    up_ = false;
    for (int c = 1; c <= ScreenModel::kCols; ++c) {
      const Cell& cell = saved_[static_cast<size_t>(c - 1)];
      s_.set_cursor(25, c);
      s_.set_colours(cell.fg, cell.bg, s_.border());
      s_.put(cell.ch);
    }
    s_.set_colours(fg_, bg_, s_.border());
    s_.set_cursor(row_, col_);
  }

 private:
  ScreenModel& s_;
  bool up_ = false;
  int row_ = 1, col_ = 1, fg_ = 7, bg_ = 0;
  std::array<Cell, ScreenModel::kCols> saved_{};
};

std::unique_ptr<Runtime::OpenFile> Runtime::open_printer(std::string_view device, TextMode mode) {
  if (mode == kModeIn) raise_error(kErrBadFileMode);
  maybe_fail(FaultKind::kDevice);
  PrinterTarget t = devices_.printer(device[3] - '0');
  auto f = std::make_unique<OpenFile>();
  f->kind = OpenFile::kDevice;
  f->text_form = t.text;
  f->print_target = true;
  f->shown_name = t.name;
  if (t.kind == PrinterTarget::kFile) {
    f->fp = std::fopen(t.file.c_str(), "ab");
    if (!f->fp) raise_error(device_error_from_errno(errno));
    f->path = t.file;
    struct stat st {};
    f->may_block = fstat(fileno(f->fp), &st) != 0 || !S_ISREG(st.st_mode);
    return f;
  }
  if (t.argv.empty()) raise_error(kErrDeviceUnavailable);
  f->command = t.argv;
  start_command(*f);
  return f;
}

void Runtime::start_command(OpenFile& f) {
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) raise_error(kErrDeviceFault);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
  int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devnull >= 0) posix_spawn_file_actions_adddup2(&fa, devnull, 1);
  std::vector<char*> argv;
  for (auto& a : f.command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A process group of its own, so that a command that has to be stopped
  // goes with everything it started.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  close_quietly(devnull);
  ::close(pipefd[0]);
  if (rc != 0) {
    ::close(pipefd[1]);
    raise_error(kErrDeviceUnavailable);
  }
  // Written without waiting: a command that stops reading must not hold the
  // program for ever (see write_to_command).
  fcntl(pipefd[1], F_SETFL, fcntl(pipefd[1], F_GETFL) | O_NONBLOCK);
  f.fd = pipefd[1];
  f.child = pid;
  f.may_block = true;
}

namespace {
// Real time, whatever clock the program reads the time of day from: the
// printer's limit counts the time the program actually waits.
long long steady_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

bool Runtime::wait_for_printer(int fd, short events, PrinterWait& note) {
  // The screen is brought up to date before the program waits.
  console_.present();
  console_.present_before_block();
  const long long start = steady_ms();
  const long long deadline = start + printer_wait_limit_ms_;
  // A moment's wait is normal (the command is busy); after that row 25 tells
  // the user why nothing happens.
  const long long note_at = start + std::min(500, printer_wait_limit_ms_ / 2);
  constexpr int kSlice = 250;  // how often Esc is looked for meanwhile
  for (;;) {
    const long long now = steady_ms();
    if (now >= deadline) return false;
    if (now >= note_at) {
      note.put_up();
      console_.present();
      console_.present_before_block();
    }
    const long long next = now < note_at ? note_at : std::min(deadline, now + kSlice);
    struct pollfd p {
      fd, events, 0
    };
    const int r = ::poll(&p, 1, static_cast<int>(next - now));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
    // Keys typed meanwhile are kept for the program; Esc gives up.
    Key k = console_.read_key(0);
    if (k == "\x1b") return false;
    if (!k.empty()) held_keys_.push_back(std::move(k));
  }
}

void Runtime::write_to_command(OpenFile& f, std::string_view bytes) {
  if (f.child <= 0) start_command(f);  // the job before this one has ended
  std::size_t done = 0;
  PrinterWait note(screen());
  while (done < bytes.size()) {
    const ssize_t w = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (w >= 0) {
      done += static_cast<std::size_t>(w);
      note.take_down();
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // The pipe is full: the command does not keep up, or has stopped.
      if (wait_for_printer(f.fd, POLLOUT, note)) continue;
    }
    note.take_down();
    stop_command(f, true);
    raise_error(kErrDeviceFault);
  }
}

int Runtime::stop_command(OpenFile& f, bool kill_it) {
  close_quietly(f.fd);
  f.fd = -1;
  if (f.child <= 0) return 0;
  const pid_t pid = f.child;
  f.child = -1;
  int err = 0;
  if (!kill_it) {
    // The command prints what it was given, then ends: waited for as long as
    // a stalled write would be.
    int pfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    PrinterWait note(screen());
    if (pfd < 0 || !wait_for_printer(pfd, POLLIN, note)) {
      kill_it = true;
      err = kErrDeviceFault;
    }
    close_quietly(pfd);
  }
  if (kill_it) ::kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kErrDeviceFault;
  }
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) err = kErrDeviceFault;
  return err;
}

void Runtime::end_print_jobs() {
  int err = 0;
  std::vector<int> failed;
  for (auto& [no, f] : files_) {
    if (f->kind != OpenFile::kDevice && f->kind != OpenFile::kTextOut) continue;
    if (f->fp) {
      if (std::fflush(f->fp) == 0) continue;
      // The job is lost; the channel goes, so that the failure is told once
      // and the next job opens it afresh.
      if (err == 0) err = f->kind == OpenFile::kDevice ? device_error_from_errno(errno) : error_from_errno(errno);
      failed.push_back(no);
    } else if (f->child > 0) {
      if (int e = stop_command(*f, false); e && err == 0) err = e;
    }
  }
  for (int no : failed) {
    try {
      close_file(no);
    } catch (const BasicError&) {
    }
  }
  if (err) raise_error(err);
}

bool Runtime::is_command_printer(int fileno) const {
  auto it = files_.find(fileno);
  return it != files_.end() && !it->second->command.empty();
}

void Runtime::write_screen_device(std::string_view bytes) {
  ScreenModel& s = screen();
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      s.new_line();
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      s.new_line();
    } else if (c == 12) {
      clear_screen();
    } else if (c == 7) {
      beep();
    } else {
      s.put(c);
    }
  }
  console_.working();
}

void Runtime::write_device(OpenFile& f, std::string_view bytes) {
  if (f.kind == OpenFile::kScreen) {
    write_screen_device(bytes);
    return;
  }
  maybe_fail(FaultKind::kDevice);
  // A printer line holds 132 characters; the device starts a new line after
  // that, as the printer driver did.
  std::string& out = device_out_;
  out.clear();
  for (char ch : bytes) {
    if (ch == '\r' || ch == '\n' || ch == 12) {
      f.device_col = 0;
    } else {
      if (f.device_col == 132) {
        out += "\r\n";
        f.device_col = 0;
      }
      ++f.device_col;
    }
    out += ch;
  }
  if (f.text_form) out = printer_text_utf8(out);
  if (f.fp) {
    if (f.may_block) console_.present_before_block();
    if (std::fwrite(out.data(), 1, out.size(), f.fp) != out.size()) raise_error(device_error_from_errno(errno));
    return;
  }
  write_to_command(f, out);
}

}  // namespace gnx
