#ifndef KIT_WIN_MODULE_VERSION_INFO_H_
#define KIT_WIN_MODULE_VERSION_INFO_H_

// The string values of a file's version resource ("FileVersion",
// "ProductVersion", "SpecialBuild" and the like).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/path_name.h"

namespace kit {

// A copy of one file's version resource. Values are read from the string
// table of the resource's first translation, the one Windows itself shows.
class ModuleVersionInfo {
 public:
  // Reads the version resource of `path` (GetFileVersionInfoSizeW,
  // GetFileVersionInfoW). Null when the file cannot be read or has no version
  // resource; the Win32 error is then the thread's last error.
  static std::unique_ptr<ModuleVersionInfo> Create(const PathName& path);

  ModuleVersionInfo(const ModuleVersionInfo&) = delete;
  ModuleVersionInfo& operator=(const ModuleVersionInfo&) = delete;
  ~ModuleVersionInfo();

  // The string value `name` of the first translation (VerQueryValueW), up to
  // its first NUL; empty when the resource has no such value or no
  // translation.
  std::wstring GetStringValue(std::wstring_view name) const;

 private:
  explicit ModuleVersionInfo(std::vector<char> data);

  // The resource as GetFileVersionInfoW copied it; VerQueryValueW answers
  // with pointers into it.
  std::vector<char> data_;
};

}  // namespace kit

#endif  // KIT_WIN_MODULE_VERSION_INFO_H_
