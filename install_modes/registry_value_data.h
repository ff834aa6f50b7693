#ifndef INSTALL_MODES_REGISTRY_VALUE_DATA_H_
#define INSTALL_MODES_REGISTRY_VALUE_DATA_H_

// The value side of the native registry reader: the retry loop around a value
// query, the checked reading of the record it returns and the typed views of
// the value's bytes.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace install_modes {

// Registry value types with the values Windows gives them.
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegDword = 4;

// Native status codes the query loop tells apart (NTSTATUS values).
inline constexpr int32_t kStatusSuccess = 0;
inline constexpr int32_t kStatusBufferOverflow =
    static_cast<int32_t>(0x80000005);
inline constexpr int32_t kStatusBufferTooSmall =
    static_cast<int32_t>(0xC0000023);

// One full-information value query into `buffer` of `size` bytes; stores the
// record's full length in `result_length` and returns the native status.
using ValueQuery = std::function<int32_t(void* buffer, uint32_t size,
                                         uint32_t* result_length)>;

// Runs `query` with a 24-byte buffer, growing it to the reported length while
// the status says it is too small, five calls at most. On success reads the
// record's type and data; false when the value stays too large, the query fails
// or the record is malformed.
bool QueryValueWithRetries(const ValueQuery& query, uint32_t* type,
                           std::vector<uint8_t>* data);

// Reads the type and the data of a full-information value record. False unless
// the record's header and the data its offset and length name lie within
// `record`.
bool ParseKeyValueFullInformation(std::span<const uint8_t> record,
                                  uint32_t* type, std::vector<uint8_t>* data);

// Pads `data` so that it ends with a UTF-16 NUL on an even length.
void EnsureNulTerminated(std::vector<uint8_t>* data);

// The little-endian number in the first four bytes; false for shorter data.
bool DwordFromRegistryData(std::span<const uint8_t> data, uint32_t* value);

// The UTF-16LE text of a string value up to its first NUL, terminated or not.
std::wstring TextFromRegistryString(std::vector<uint8_t> data);

}  // namespace install_modes

#endif  // INSTALL_MODES_REGISTRY_VALUE_DATA_H_
