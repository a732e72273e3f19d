// Preloaded into programs that the reliability tests run headless: a sleep
// passes at once and moves the program's clock on by the time it asked for,
// so timed pauses (status lines, messages) end at once and a storm of 20000
// keys runs in seconds instead of hours.
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace {

long long slept_ns = 0;

void advance(const struct timespec* req) {
  if (req && req->tv_sec >= 0 && req->tv_nsec >= 0) slept_ns += req->tv_sec * 1000000000LL + req->tv_nsec;
}

int real_clock(clockid_t id, struct timespec* ts) { return static_cast<int>(syscall(SYS_clock_gettime, id, ts)); }

}  // namespace

extern "C" {

int nanosleep(const struct timespec* req, struct timespec* rem) {
  advance(req);
  if (rem) rem->tv_sec = rem->tv_nsec = 0;
  return 0;
}

int clock_nanosleep(clockid_t, int flags, const struct timespec* req, struct timespec* rem) {
  if (!(flags & TIMER_ABSTIME)) advance(req);
  if (rem) rem->tv_sec = rem->tv_nsec = 0;
  return 0;
}

int usleep(useconds_t us) {
  slept_ns += static_cast<long long>(us) * 1000;
  return 0;
}

unsigned int sleep(unsigned int s) {
  slept_ns += static_cast<long long>(s) * 1000000000LL;
  return 0;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  int rc = real_clock(id, ts);
  if (rc == 0) {
    long long ns = ts->tv_nsec + slept_ns;
    ts->tv_sec += ns / 1000000000LL;
    ts->tv_nsec = ns % 1000000000LL;
  }
  return rc;
}

int gettimeofday(struct timeval* tv, void*) {
  struct timespec ts {};
  int rc = clock_gettime(CLOCK_REALTIME, &ts);
  {
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
  }
  return rc;
}

time_t time(time_t* out) {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (out) *out = ts.tv_sec;
  return ts.tv_sec;
}

}  // extern "C"
