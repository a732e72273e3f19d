// The host's error numbers as the run-time's.
#include <cerrno>

#include "framework/runtime/error.h"

namespace gnx {

// Many host errors share one number, so the exact cause can't be told from the result. Any value
// not listed counts as a device I/O error, so the result is never 0, not even for 0.
int error_from_errno(int err) {
  switch (err) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case ENOSPC:
#ifdef EDQUOT
    // A used-up quota is reported like a full disk.
    case EDQUOT:
#endif
    case EFBIG:
      return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return kErrPathAccess;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kErrDiskNotReady;
    case ENAMETOOLONG:
    case EINVAL:
      return kErrBadFileName;
    case EPIPE:
      return kErrDeviceFault;
    case EIO:
    default:
      return kErrDeviceIO;
  }
}

int device_error_from_errno(int err) {
  // Goes through the general mapping first, so a quota or file size limit also stays 61, while a
  // missing file, 53 there, becomes 25 here.
  const int e = error_from_errno(err);
  return e == kErrDiskFull ? kErrDiskFull : kErrDeviceFault;
}

std::string error_words(int number) {
  switch (number) {
    case kErrDiskFull:
      return "disk full";
    case kErrFileNotFound:
      return "not found";
    case kErrPathAccess:
      return "access denied";
    case kErrPathNotFound:
      return "path not found";
    case kErrDiskNotReady:
      return "drive not ready";
    case kErrBadFileName:
      return "bad file name";
    case kErrInputPastEnd:
      return "not readable";
    case kErrDiskMedia:
      return "disk media error";
    default:
      // Numbers without words of their own stay recognisable: 68 gives "device I/O error (68)".
      return "device I/O error (" + std::to_string(number) + ")";
  }
}

}  // namespace gnx
