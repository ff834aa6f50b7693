#include "installer/util/archive/archive_entry_path.h"

#include <string>
#include <string_view>

#include "kit/string_conversions.h"

namespace installer {
namespace {

// Windows resolves these names to devices in every directory, whatever follows
// a dot and whatever blanks or dots trail them.
bool IsDeviceName(std::wstring_view component) {
  std::wstring_view stem = component.substr(0, component.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ' || stem.back() == L'.'))
    stem.remove_suffix(1);
  const std::wstring name = kit::ToLowerASCII(stem);
  static constexpr std::wstring_view kDevices[] = {
      L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$", L"clock$"};
  for (std::wstring_view device : kDevices) {
    if (name == device) return true;
  }
  if (name.size() == 4 &&
      (name.starts_with(L"com") || name.starts_with(L"lpt"))) {
    const wchar_t n = name[3];
    // COM0 and LPT0 are devices too, and so are the superscript digits ¹ ² ³.
    return (n >= L'0' && n <= L'9') || n == L'\u00b9' || n == L'\u00b2' ||
           n == L'\u00b3';
  }
  return false;
}

// Windows strips a name's trailing dots and blanks, so "file." and "file "
// would be written as "file": the unpacked tree would differ from the archive,
// and two entries could land on one file.
bool EndsInDotOrBlank(std::wstring_view component) {
  return !component.empty() &&
         (component.back() == L'.' || component.back() == L' ');
}

}  // namespace

bool IsSafeArchiveEntryPath(const kit::PathName& destination,
                            const kit::PathName& entry_path) {
  const std::wstring& path = entry_path.value();
  if (path.empty() || kit::PathName::IsSeparator(path.front()))
    return false;  // Rooted or UNC.
  for (wchar_t c : path) {
    // A drive prefix or a data stream; or a control character, which Windows
    // refuses in names and which, as a NUL, would end the path early after it
    // was checked.
    if (c == L':' || c < 0x20) return false;
  }
  if (entry_path.ReferencesParent()) return false;
  for (const std::wstring& component : entry_path.GetComponents()) {
    if (IsDeviceName(component) || EndsInDotOrBlank(component)) return false;
  }
  return destination.IsParent(destination.Append(entry_path));
}

}  // namespace installer
