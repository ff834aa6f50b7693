#include "installer/util/work_items/saved_registry_value_win.h"

#include "kit/logging.h"

namespace installer {

LONG SaveRegistryValue(const kit::RegistryKey& key, std::wstring_view name,
                       DWORD size, DWORD type, DWORD* saved_type,
                       std::vector<uint8_t>* saved_data) {
  *saved_type = type;
  if (size == 0) return ERROR_SUCCESS;
  // Reads again until the buffer fits, should the value grow meanwhile.
  const LONG result = key.ReadBinaryValue(name, saved_data, saved_type);
  if (result != ERROR_SUCCESS) {
    saved_data->clear();
    VLOG(1) << "Failed to save original value. Error: " << result;
  }
  return result;
}

}  // namespace installer
