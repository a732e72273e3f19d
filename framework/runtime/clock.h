// The clock the programs read the date and time from, and sleep by.
#pragma once
#include <string>

namespace gnx {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string today() = 0;     // "MM-DD-YYYY"
  virtual std::string time_now() = 0;  // "HH:MM:SS"
  // Sleeps (a fixed clock just moves on by that much).
  virtual void sleep_ms(int ms) = 0;
  // Milliseconds from some fixed moment, never set back nor forward by
  // changes of the time of day: for how long something has waited.
  virtual long long monotonic_ms() = 0;
};

class SystemClock : public Clock {
 public:
  std::string today() override;
  std::string time_now() override;
  void sleep_ms(int ms) override;
  long long monotonic_ms() override;
};

// A clock that stands still until slept; for tests.
class FixedClock : public Clock {
 public:
  FixedClock(int year, int month, int day, int hour = 10, int minute = 0, int second = 0);
  std::string today() override;
  std::string time_now() override;
  void sleep_ms(int ms) override;
  // The time slept so far: set() moves only the time of day.
  long long monotonic_ms() override { return slept_ms_; }
  void set(int year, int month, int day, int hour, int minute, int second);
  long long slept_ms() const { return slept_ms_; }

 private:
  long long epoch_ms_ = 0;  // milliseconds since 2000-01-01 00:00:00
  long long slept_ms_ = 0;
};

}  // namespace gnx
