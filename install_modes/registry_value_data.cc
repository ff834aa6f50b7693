#include "install_modes/registry_value_data.h"

#include <algorithm>
#include <optional>

#include "kit/byte_cursor.h"

namespace install_modes {

namespace {

constexpr uint32_t kInitialBufferSize = 24;
constexpr int kMaxQueryCalls = 5;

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
  // TitleIndex, Type, DataOffset, DataLength and NameLength, 32 bits each,
  // then the name: the whole header must be there, though the name is unused.
  kit::ByteCursor header(record);
  uint32_t title_index = 0, record_type = 0, offset = 0, length = 0,
           name_length = 0;
  if (!header.ReadValue(&title_index) || !header.ReadValue(&record_type) ||
      !header.ReadValue(&offset) || !header.ReadValue(&length) ||
      !header.ReadValue(&name_length)) {
    return false;
  }
  // Empty data may name any offset; other data must lie within the record.
  kit::ConstByteRange bytes;
  if (length != 0) {
    kit::ByteCursor from_start(record);
    std::optional<kit::ConstByteRange> region;
    if (!from_start.Skip(offset) || !(region = from_start.TakeRegion(length)))
      return false;
    bytes = *region;
  }
  *type = record_type;
  data->assign(bytes.begin(), bytes.end());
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
  return kit::ByteCursor(data).ReadValue(value);
}

std::wstring TextFromRegistryString(std::vector<uint8_t> data) {
  EnsureNulTerminated(&data);
  kit::ByteCursor cursor(data);
  std::wstring text;
  for (uint16_t unit = 0; cursor.ReadValue(&unit) && unit != 0;)
    text.push_back(static_cast<wchar_t>(unit));
  return text;
}

}  // namespace install_modes
