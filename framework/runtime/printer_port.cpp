// The printers (LPT1:, LPT2:) and the screen as devices a program writes
// text to: a printer appends to a file or feeds a command through a pipe.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

#include "framework/runtime/host_files.h"
#include "framework/runtime/open_file.h"

extern char** environ;

namespace gnx {

namespace {

void close_quietly(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::unique_ptr<Runtime::OpenFile> Runtime::open_printer(std::string_view device, TextMode mode) {
  if (mode == kModeIn) raise_error(kErrBadFileMode);
  maybe_fail(FaultKind::kDevice);
  PrinterTarget t = devices_.printer(device[3] - '0');
  auto f = std::make_unique<OpenFile>();
  f->kind = OpenFile::kDevice;
  if (t.kind == PrinterTarget::kFile) {
    f->fp = std::fopen(t.file.c_str(), "ab");
    if (!f->fp) raise_error(device_error_from_errno(errno));
    f->path = t.file;
    return f;
  }
  if (t.argv.empty()) raise_error(kErrDeviceUnavailable);
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) raise_error(kErrDeviceFault);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
  int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devnull >= 0) posix_spawn_file_actions_adddup2(&fa, devnull, 1);
  std::vector<char*> argv;
  for (auto& a : t.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close_quietly(devnull);
  ::close(pipefd[0]);
  if (rc != 0) {
    ::close(pipefd[1]);
    raise_error(kErrDeviceUnavailable);
  }
  f->fd = pipefd[1];
  f->child = pid;
  return f;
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
}

void Runtime::write_device(OpenFile& f, std::string_view bytes) {
  if (f.kind == OpenFile::kScreen) {
    write_screen_device(bytes);
    return;
  }
  maybe_fail(FaultKind::kDevice);
  // A printer line holds 132 characters; the device starts a new line after
  // that, as the printer driver did.
  std::string out;
  out.reserve(bytes.size() + 4);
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
  if (f.fp) {
    if (std::fwrite(out.data(), 1, out.size(), f.fp) != out.size()) raise_error(device_error_from_errno(errno));
    return;
  }
  if (!write_all(f.fd, out).ok()) raise_error(kErrDeviceFault);
}

}  // namespace gnx
