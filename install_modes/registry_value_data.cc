#include "install_modes/registry_value_data.h"

#include <algorithm>

namespace install_modes {

namespace {

// TitleIndex, Type, DataOffset, DataLength and NameLength, 32 bits each, then
// the name.
constexpr size_t kFullInformationHeaderSize = 20;
constexpr size_t kTypeOffset = 4;
constexpr size_t kDataOffsetOffset = 8;
constexpr size_t kDataLengthOffset = 12;

constexpr uint32_t kInitialBufferSize = 24;
constexpr int kMaxQueryCalls = 5;

uint32_t ReadUint32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) |
         static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace

bool QueryValueWithRetries(const ValueQuery& query, uint32_t* type,
                           std::vector<uint8_t>* data) {
  std::vector<uint8_t> buffer(kInitialBufferSize);
  for (int call = 0; call < kMaxQueryCalls; ++call) {
    uint32_t result_length = 0;
    const int32_t status = query(
        buffer.data(), static_cast<uint32_t>(buffer.size()), &result_length);
    if (status == kStatusBufferTooSmall || status == kStatusBufferOverflow) {
      buffer.resize(result_length);
      continue;
    }
    if (status < 0) return false;
    const size_t record_size = std::min<size_t>(result_length, buffer.size());
    return ParseKeyValueFullInformation(std::span(buffer).first(record_size),
                                        type, data);
  }
  return false;
}

bool ParseKeyValueFullInformation(std::span<const uint8_t> record,
                                  uint32_t* type, std::vector<uint8_t>* data) {
  if (record.size() < kFullInformationHeaderSize) return false;
  const uint64_t offset = ReadUint32(record, kDataOffsetOffset);
  const uint64_t length = ReadUint32(record, kDataLengthOffset);
  if (length != 0 && offset + length > record.size()) return false;
  *type = ReadUint32(record, kTypeOffset);
  if (length == 0) {
    data->clear();
  } else {
    data->assign(record.begin() + offset, record.begin() + offset + length);
  }
  return true;
}

void EnsureNulTerminated(std::vector<uint8_t>* data) {
  if (data->size() < 2) data->resize(2, 0);
  if (data->size() % 2 != 0) data->push_back(0);
  if ((*data)[data->size() - 2] != 0 || (*data)[data->size() - 1] != 0) {
    data->insert(data->end(), {0, 0});
  }
}

bool DwordFromRegistryData(std::span<const uint8_t> data, uint32_t* value) {
  if (data.size() < 4) return false;
  *value = ReadUint32(data, 0);
  return true;
}

std::wstring TextFromRegistryString(std::vector<uint8_t> data) {
  EnsureNulTerminated(&data);
  std::wstring text;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace install_modes
