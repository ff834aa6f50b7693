#include "kit/file_error.h"

namespace kit {

FileError FileErrorFromSystemError(unsigned long error) {
  // Win32 codes by value, so that the mapping is the same in every
  // configuration.
  switch (error) {
    case 0:
      return FileError::kOk;
    case 2:     // ERROR_FILE_NOT_FOUND
    case 3:     // ERROR_PATH_NOT_FOUND
    case 15:    // ERROR_INVALID_DRIVE
    case 53:    // ERROR_BAD_NETPATH
    case 67:    // ERROR_BAD_NET_NAME
    case 123:   // ERROR_INVALID_NAME
    case 161:   // ERROR_BAD_PATHNAME
    case 1231:  // ERROR_NETWORK_UNREACHABLE
      return FileError::kNotFound;
    case 4:  // ERROR_TOO_MANY_OPEN_FILES
      return FileError::kTooManyOpened;
    case 5:     // ERROR_ACCESS_DENIED
    case 19:    // ERROR_WRITE_PROTECT
    case 65:    // ERROR_NETWORK_ACCESS_DENIED
    case 1920:  // ERROR_CANT_ACCESS_FILE
      return FileError::kAccessDenied;
    case 8:     // ERROR_NOT_ENOUGH_MEMORY
    case 14:    // ERROR_OUTOFMEMORY
    case 1450:  // ERROR_NO_SYSTEM_RESOURCES
      return FileError::kNoMemory;
    case 32:  // ERROR_SHARING_VIOLATION
    case 33:  // ERROR_LOCK_VIOLATION
      return FileError::kInUse;
    case 39:    // ERROR_HANDLE_DISK_FULL
    case 112:   // ERROR_DISK_FULL
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
      return FileError::kNoSpace;
    case 80:   // ERROR_FILE_EXISTS
    case 183:  // ERROR_ALREADY_EXISTS
      return FileError::kExists;
    case 145:  // ERROR_DIR_NOT_EMPTY
      return FileError::kNotEmpty;
    case 267:  // ERROR_DIRECTORY
      return FileError::kNotADirectory;
    case 995:   // ERROR_OPERATION_ABORTED
    case 1223:  // ERROR_CANCELLED
      return FileError::kAbort;
    case 1117:  // ERROR_IO_DEVICE
    case 23:    // ERROR_CRC
    case 483:   // ERROR_DEVICE_HARDWARE_ERROR
      return FileError::kIo;
    case 1:   // ERROR_INVALID_FUNCTION
    case 87:  // ERROR_INVALID_PARAMETER
      return FileError::kInvalidOperation;
    default:
      return FileError::kFailed;
  }
}

std::string FileErrorToString(FileError error) {
  switch (error) {
    case FileError::kOk:
      return "FILE_OK";
    case FileError::kFailed:
      return "FILE_ERROR_FAILED";
    case FileError::kInUse:
      return "FILE_ERROR_IN_USE";
    case FileError::kExists:
      return "FILE_ERROR_EXISTS";
    case FileError::kNotFound:
      return "FILE_ERROR_NOT_FOUND";
    case FileError::kAccessDenied:
      return "FILE_ERROR_ACCESS_DENIED";
    case FileError::kTooManyOpened:
      return "FILE_ERROR_TOO_MANY_OPENED";
    case FileError::kNoMemory:
      return "FILE_ERROR_NO_MEMORY";
    case FileError::kNoSpace:
      return "FILE_ERROR_NO_SPACE";
    case FileError::kNotADirectory:
      return "FILE_ERROR_NOT_A_DIRECTORY";
    case FileError::kInvalidOperation:
      return "FILE_ERROR_INVALID_OPERATION";
    case FileError::kSecurity:
      return "FILE_ERROR_SECURITY";
    case FileError::kAbort:
      return "FILE_ERROR_ABORT";
    case FileError::kNotAFile:
      return "FILE_ERROR_NOT_A_FILE";
    case FileError::kNotEmpty:
      return "FILE_ERROR_NOT_EMPTY";
    case FileError::kIo:
      return "FILE_ERROR_IO";
  }
  return "FILE_ERROR_FAILED";
}

}  // namespace kit
