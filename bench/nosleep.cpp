// LD_PRELOAD shim for the benchmarks: the programs' timed pauses (messages
// shown for a second or two) are user-facing waits, not work. This library
// makes every sleep return at once and moves the wall clock the programs read
// (time()) on by the time slept, so a pause still "lasts" as long for the
// program while the benchmark measures only the work. At exit it reports the
// total skipped time on standard error as "gnxbench: slept N ms".
#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

namespace {
long long g_slept_ns = 0;

struct Report {
  ~Report() {
    if (g_slept_ns > 0) std::fprintf(stderr, "gnxbench: slept %lld ms\n", g_slept_ns / 1000000);
  }
} g_report;

using time_fn = time_t (*)(time_t*);
using clock_gettime_fn = int (*)(clockid_t, struct timespec*);

clock_gettime_fn real_clock_gettime() {
  static auto fn = reinterpret_cast<clock_gettime_fn>(dlsym(RTLD_NEXT, "clock_gettime"));
  return fn;
}
}  // namespace

extern "C" {

int nanosleep(const struct timespec* req, struct timespec* rem) {
  if (!req || req->tv_nsec < 0 || req->tv_nsec > 999999999) {
    errno = EINVAL;
    return -1;
  }
  g_slept_ns += static_cast<long long>(req->tv_sec) * 1000000000LL + req->tv_nsec;
  if (rem) rem->tv_sec = rem->tv_nsec = 0;
  return 0;
}

int clock_nanosleep(clockid_t, int flags, const struct timespec* req, struct timespec* rem) {
  if (flags & TIMER_ABSTIME) return 0;
  return nanosleep(req, rem) == 0 ? 0 : errno;
}

time_t time(time_t* out) {
  struct timespec ts {};
  real_clock_gettime()(CLOCK_REALTIME, &ts);
  time_t t = ts.tv_sec + static_cast<time_t>((ts.tv_nsec + g_slept_ns % 1000000000LL) / 1000000000LL) +
             static_cast<time_t>(g_slept_ns / 1000000000LL);
  if (out) *out = t;
  return t;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  int rc = real_clock_gettime()(id, ts);
  if (rc == 0 && (id == CLOCK_REALTIME || id == CLOCK_MONOTONIC)) {
    long long ns = static_cast<long long>(ts->tv_sec) * 1000000000LL + ts->tv_nsec + g_slept_ns;
    ts->tv_sec = static_cast<time_t>(ns / 1000000000LL);
    ts->tv_nsec = static_cast<long>(ns % 1000000000LL);
  }
  return rc;
}

}  // extern "C"
