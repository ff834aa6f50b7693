#include "installer/util/testing/registry_test_util_win.h"

#include <algorithm>
#include <set>
#include <vector>

#include "absl/strings/str_format.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer::test_support {
namespace {

// Each value read with its data in one call: a whole machine's keys are
// dumped between the steps of the end-to-end fault runs, and under Wine every
// registry call is a round trip to the server.
void DumpValues(const kit::RegistryKey& key, const std::string& relative,
                std::set<std::string>* lines) {
  DWORD values = 0, max_name = 0, max_data = 0;
  if (::RegQueryInfoKeyW(key.Handle(), nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, &values, &max_name, &max_data,
                         nullptr, nullptr) != ERROR_SUCCESS) {
    return;
  }
  std::vector<wchar_t> name(max_name + 1);
  std::vector<uint8_t> data(max_data);
  for (DWORD index = 0; index < values;) {
    DWORD name_length = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = REG_NONE;
    const LONG result =
        ::RegEnumValueW(key.Handle(), index, name.data(), &name_length, nullptr,
                        &type, data.empty() ? nullptr : data.data(), &size);
    if (result == ERROR_MORE_DATA) {
      // A value grew since the sizes were asked: ask again, larger.
      name.resize(name.size() * 2 + 256);
      data.resize(std::max<size_t>(data.size() * 2, size));
      continue;
    }
    if (result != ERROR_SUCCESS) break;
    std::string line = absl::StrFormat(
        "value %s [%s] type=%u bytes=", relative,
        kit::WideToUTF8(std::wstring_view(name.data(), name_length)), type);
    for (DWORD i = 0; i < size; ++i) {
      absl::StrAppendFormat(&line, "%02x", data[i]);
    }
    lines->insert(line);
    ++index;
  }
}

void DumpKey(const kit::RegistryKey& key, const std::string& relative,
             std::set<std::string>* lines) {
  lines->insert("key " + relative);
  DumpValues(key, relative, lines);
  std::vector<std::wstring> names;
  key.GetSubkeyNames(&names);
  for (const std::wstring& name : names) {
    kit::RegistryKey subkey(key.Handle(), name, KEY_READ);
    DumpKey(subkey, relative + "\\" + kit::WideToUTF8(name), lines);
  }
}

}  // namespace

std::string DumpRegistryTree(HKEY root, std::wstring_view path,
                             REGSAM wow64_access) {
  kit::RegistryKey key(root, path, KEY_READ | wow64_access);
  if (!key.Valid()) return "(missing)";
  std::set<std::string> lines;
  DumpKey(key, ".", &lines);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace installer::test_support
