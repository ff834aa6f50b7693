#ifndef KIT_SYSTEM_ERROR_H_
#define KIT_SYSTEM_ERROR_H_

#include <string>

namespace kit {

// The system's own message text for an error code (a Win32 error or an
// HRESULT on Windows, an errno value elsewhere), as UTF-8 without trailing
// line breaks or blanks. A code the system has no text for gives
// "Unknown error".
std::string SystemErrorText(unsigned long error);

}  // namespace kit

#endif  // KIT_SYSTEM_ERROR_H_
