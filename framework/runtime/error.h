// Run-time errors. Every failing run-time operation throws BasicError with the
// run-time's error number; the module's trap decides what to do with it.
#pragma once
#include <stdexcept>
#include <string>

namespace gnx {

// The run-time's error numbers.
enum ErrorNumber : int {
  kErrOverflow = 6,
  kErrDeviceTimeout = 24,
  kErrDeviceFault = 25,
  kErrOutOfPaper = 27,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrDeviceIO = 57,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrBadRecordNumber = 63,
  kErrBadFileName = 64,
  kErrDeviceUnavailable = 68,
  kErrDiskNotReady = 71,
  kErrDiskMedia = 72,
  kErrPathAccess = 75,
  kErrPathNotFound = 76,
};

struct BasicError : std::runtime_error {
  int number;
  explicit BasicError(int n) : std::runtime_error("run-time error " + std::to_string(n)), number(n) {}
};

[[noreturn]] inline void raise_error(int number) { throw BasicError(number); }

// The host's errno values as the run-time's error numbers (one place for all).
int error_from_errno(int err);

}  // namespace gnx
