#ifndef KIT_FILE_ERROR_H_
#define KIT_FILE_ERROR_H_

#include <string>

namespace kit {

// A file operation's failure in a few portable kinds, for callers that branch
// on the kind (not found, access denied, disk full...) rather than on a system
// code.
enum class FileError {
  kOk = 0,
  kFailed = -1,
  kInUse = -2,
  kExists = -3,
  kNotFound = -4,
  kAccessDenied = -5,
  kTooManyOpened = -6,
  kNoMemory = -7,
  kNoSpace = -8,
  kNotADirectory = -9,
  kInvalidOperation = -10,
  kSecurity = -11,
  kAbort = -12,
  kNotAFile = -13,
  kNotEmpty = -14,
  kIo = -15,
};

// The kind of a Win32 error code (0 is kOk, an unknown code kFailed).
FileError FileErrorFromSystemError(unsigned long error);

// The error's name as logs show it, for example "FILE_ERROR_ACCESS_DENIED".
std::string FileErrorToString(FileError error);

}  // namespace kit

#endif  // KIT_FILE_ERROR_H_
