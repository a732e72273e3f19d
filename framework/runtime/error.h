// Run-time errors. Every failing run-time operation throws BasicError with the
// run-time's error number; the module's trap decides what to do with it.
#pragma once
#include <stdexcept>
#include <string>

namespace gnx {

// The run-time's error numbers.
enum ErrorNumber : int {
  kErrIllegalFunctionCall = 5,
  kErrOverflow = 6,
  kErrDeviceTimeout = 24,
  kErrDeviceFault = 25,
  kErrOutOfPaper = 27,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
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

// The same for a printer: a full disk under a printer file stays a full disk,
// every other failure of the device is a device fault.
int device_error_from_errno(int err);

// A run-time error number in a few words, for the one-line messages of the
// command-line tools and the logs ("disk full", "not found", ...).
std::string error_words(int number);

}  // namespace gnx
