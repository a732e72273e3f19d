// Preloaded into programs that the reliability tests run headless: their
// timed pauses (status lines, messages) then pass at once, so a storm of
// 20000 keys runs in seconds. Only sleeping changes; the clock reads the same.
#include <time.h>
#include <unistd.h>

extern "C" {

int nanosleep(const struct timespec*, struct timespec* rem) {
  if (rem) rem->tv_sec = rem->tv_nsec = 0;
  return 0;
}

int clock_nanosleep(clockid_t, int, const struct timespec*, struct timespec* rem) {
  if (rem) rem->tv_sec = rem->tv_nsec = 0;
  return 0;
}

int usleep(useconds_t) { return 0; }

unsigned int sleep(unsigned int) { return 0; }

}  // extern "C"
