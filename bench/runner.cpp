// Runs one program and measures it: wall time, peak resident memory and CPU
// time of the child (getrusage), in a form the benchmark script reads.
//
//   gnxbench_run [--preload LIB] [--cwd DIR] [--out FILE] -- PROGRAM ARGS...
// Prints "wall_ms maxrss_kib user_ms sys_ms exit_status"; the child's
// standard output and error go to FILE (default /dev/null).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string preload, cwd, out = "/dev/null";
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) break;
    if (a == "--preload")
      preload = argv[++i];
    else if (a == "--cwd")
      cwd = argv[++i];
    else if (a == "--out")
      out = argv[++i];
    else {
      std::fprintf(stderr, "gnxbench_run: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: gnxbench_run [--preload LIB] [--cwd DIR] [--out FILE] -- PROGRAM ARGS...\n");
    return 2;
  }
  struct timespec t0 {
  }, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    if (!preload.empty()) setenv("LD_PRELOAD", preload.c_str(), 1);
    execv(argv[i], argv + i);
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  while (wait4(pid, &status, 0, &ru) < 0) {
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  double wall = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
  auto ms = [](const timeval& tv) { return tv.tv_sec * 1e3 + tv.tv_usec / 1e3; };
  std::printf("%.2f %ld %.1f %.1f %d\n", wall, ru.ru_maxrss, ms(ru.ru_utime), ms(ru.ru_stime),
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
