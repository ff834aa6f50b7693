#include "install_modes/install_path.h"

#include "kit/string_conversions.h"

namespace install_modes {

namespace {

constexpr std::wstring_view kApplicationDir = L"\\Application";
constexpr std::wstring_view kProductWord = L"Kestrav";
// Shorter paths cannot hold a product directory and "\Application".
constexpr size_t kMinPathLength = 20;

}  // namespace

std::wstring GetInstallSuffixFromPath(std::wstring_view exe_path) {
  if (exe_path.size() < kMinPathLength) return {};
  size_t found = std::wstring_view::npos;
  for (size_t pos = exe_path.size() - kApplicationDir.size() + 1; pos-- > 0;) {
    if (kit::EqualsCaseInsensitiveASCII(
            exe_path.substr(pos, kApplicationDir.size()), kApplicationDir)) {
      found = pos;
      break;
    }
  }
  if (found == std::wstring_view::npos) return {};
  const size_t after = found + kApplicationDir.size();
  if (after != exe_path.size() && exe_path[after] != L'\\') return {};

  const std::wstring_view before = exe_path.substr(0, found);
  const size_t separator = before.rfind(L'\\');
  const std::wstring_view component = separator == std::wstring_view::npos
                                          ? before
                                          : before.substr(separator + 1);
  if (!kit::StartsWithCaseInsensitiveASCII(component, kProductWord)) return {};
  return std::wstring(component.substr(kProductWord.size()));
}

const InstallMode& InstallModeForSuffix(std::wstring_view suffix) {
  for (const InstallMode& mode : kInstallModes) {
    if (kit::EqualsCaseInsensitiveASCII(suffix, mode.install_suffix))
      return mode;
  }
  return kInstallModes[kStableIndex];
}

bool IsPathInDirectory(std::wstring_view path, std::wstring_view directory) {
  while (!directory.empty() && directory.back() == L'\\')
    directory.remove_suffix(1);
  if (directory.empty()) return false;
  if (!kit::StartsWithCaseInsensitiveASCII(path, directory)) return false;
  return path.size() == directory.size() || path[directory.size()] == L'\\';
}

}  // namespace install_modes
