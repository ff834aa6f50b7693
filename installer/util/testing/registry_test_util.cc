#include "installer/util/testing/registry_test_util.h"

#include <set>
#include <vector>

#include "absl/strings/str_format.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer::test_support {
namespace {

void DumpKey(const kit::RegistryKey& key, const std::string& relative,
             std::set<std::string>* lines) {
  lines->insert("key " + relative);
  std::vector<std::wstring> names;
  key.GetValueNames(&names);
  for (const std::wstring& name : names) {
    std::vector<uint8_t> data;
    DWORD type = REG_NONE;
    key.ReadBinaryValue(name, &data, &type);
    std::string line = absl::StrFormat("value %s [%s] type=%u bytes=", relative,
                                       kit::WideToUTF8(name), type);
    for (uint8_t byte : data) absl::StrAppendFormat(&line, "%02x", byte);
    lines->insert(line);
  }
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
