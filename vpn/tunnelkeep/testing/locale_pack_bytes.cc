#include "vpn/tunnelkeep/testing/locale_pack_bytes.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vpn::test_support {
namespace {

void Put16(uint16_t value, std::vector<uint8_t>* bytes) {
  bytes->push_back(static_cast<uint8_t>(value & 0xFF));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<uint8_t> MakeLocalePack(const LocalePackEntries& entries) {
  std::vector<uint8_t> bytes = {'K', 'L', 'P', 'K'};
  Put16(1, &bytes);
  Put16(static_cast<uint16_t>(entries.size()), &bytes);
  for (const auto& [id, text] : entries) {
    Put16(id, &bytes);
    Put16(static_cast<uint16_t>(text.size()), &bytes);
    for (wchar_t unit : text) Put16(static_cast<uint16_t>(unit), &bytes);
  }
  return bytes;
}

bool WriteLocalePackFile(const kit::PathName& path,
                         const std::vector<uint8_t>& bytes) {
  const std::filesystem::path file(path.value());
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

}  // namespace vpn::test_support
