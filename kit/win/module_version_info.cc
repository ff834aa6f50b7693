#include "kit/win/module_version_info.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <utility>

namespace kit {

std::unique_ptr<ModuleVersionInfo> ModuleVersionInfo::Create(
    const PathName& path) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.value().c_str(), &ignored);
  if (size == 0) return nullptr;
  std::vector<char> data(size);
  if (!::GetFileVersionInfoW(path.value().c_str(), 0, size, data.data()))
    return nullptr;
  return std::unique_ptr<ModuleVersionInfo>(
      new ModuleVersionInfo(std::move(data)));
}

ModuleVersionInfo::ModuleVersionInfo(std::vector<char> data)
    : data_(std::move(data)) {}

ModuleVersionInfo::~ModuleVersionInfo() = default;

std::wstring ModuleVersionInfo::GetStringValue(std::wstring_view name) const {
  struct Translation {
    WORD language;
    WORD code_page;
  };
  // VerQueryValueW takes a non-const block although it only reads it.
  void* block = const_cast<char*>(data_.data());
  void* translations = nullptr;
  UINT translations_size = 0;
  if (!::VerQueryValueW(block, L"\\VarFileInfo\\Translation", &translations,
                        &translations_size) ||
      translations_size < sizeof(Translation)) {
    return std::wstring();
  }
  const auto* first = static_cast<const Translation*>(translations);
  wchar_t table[40];
  std::swprintf(table, std::size(table), L"\\StringFileInfo\\%04x%04x\\",
                first->language, first->code_page);
  const std::wstring sub_block = table + std::wstring(name);

  void* value = nullptr;
  UINT value_length = 0;  // In characters, with or without the final NUL.
  if (!::VerQueryValueW(block, sub_block.c_str(), &value, &value_length) ||
      value == nullptr) {
    return std::wstring();
  }
  const auto* text = static_cast<const wchar_t*>(value);
  return std::wstring(text, ::wcsnlen(text, value_length));
}

}  // namespace kit
