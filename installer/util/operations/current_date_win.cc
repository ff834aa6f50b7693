#include "installer/util/operations/current_date_win.h"

#include <windows.h>

#include <iterator>

#include "kit/logging.h"

namespace installer {

std::wstring GetCurrentDate() {
  wchar_t date[9];
  const int length = ::GetDateFormatW(LOCALE_INVARIANT, 0, nullptr, L"yyyyMMdd",
                                      date, std::size(date));
  if (length == 0) {
    PLOG(ERROR) << "GetDateFormat";
    return std::wstring();
  }
  return std::wstring(date, length - 1);
}

}  // namespace installer
