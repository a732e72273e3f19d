/*
 * Formats the host's local time for running programs and simulates a clock from a single
 * millisecond count. The simulated one turns a civil date into that count in set(), and today()
 * and time_now() work date and time back out of it. Its sleeps advance that count and a separate
 * total slept, which set() leaves alone.
 */
#include "framework/runtime/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace gnx {

namespace {

std::string two(int v) {
  char b[16];
  // The double modulo keeps a negative value at two digits: -5 gives -5 + 100 = 95.
  std::snprintf(b, sizeof b, "%02d", (v % 100 + 100) % 100);
  return b;
}

std::string date_text(int y, int m, int d) {
  char b[40];
  std::snprintf(b, sizeof b, "%02d-%02d-%04d", m, d, y);
  return b;
}

// Days from 2000-01-01 to a civil date and back (proleptic Gregorian).
long long days_from_civil(int y, int m, int d) {
  // Years are counted from March, so that a leap day comes last; January and February belong to
  // the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Moves the zero day to 2000-01-01: that date gives era 4 and doe 146037, so 584388 + 146037 -
  // 719468 - 10957 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468 - 10957;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468 + 10957;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

std::string SystemClock::today() {
  time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  return date_text(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string SystemClock::time_now() {
  time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  return two(tm.tm_hour) + ":" + two(tm.tm_min) + ":" + two(tm.tm_sec);
}

void SystemClock::sleep_ms(int ms) {
  if (ms <= 0) return;
  struct timespec ts {
    ms / 1000, (ms % 1000) * 1000000L
  };
  // When a signal interrupts it, nanosleep stores the time left in ts, so the next round sleeps
  // only the rest.
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}

long long SystemClock::monotonic_ms() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second) {
  set(year, month, day, hour, minute, second);
}

void FixedClock::set(int year, int month, int day, int hour, int minute, int second) {
  epoch_ms_ = (days_from_civil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second) * 1000LL;
}

std::string FixedClock::today() {
  int y, m, d;
  civil_from_days(epoch_ms_ / 86400000LL, y, m, d);
  return date_text(y, m, d);
}

std::string FixedClock::time_now() {
  long long s = (epoch_ms_ / 1000) % 86400;
  return two(static_cast<int>(s / 3600)) + ":" + two(static_cast<int>(s / 60 % 60)) + ":" +
         two(static_cast<int>(s % 60));
}

void FixedClock::sleep_ms(int ms) {
  // Even a zero sleep moves time on by 1 ms, so a loop that polls between such sleeps still
  // reaches its deadline.
  if (ms <= 0) ms = 1;
  epoch_ms_ += ms;
  slept_ms_ += ms;
}

}  // namespace gnx
