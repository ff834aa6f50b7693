#include "installer/util/work_items/set_reg_value_work_item_win.h"

#include <cstring>
#include <utility>

#include "installer/util/work_items/saved_registry_value_win.h"
#include "kit/logging.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// The text followed by one NUL unit.
std::vector<uint8_t> StringBytes(std::wstring_view text) {
  std::vector<uint8_t> bytes((text.size() + 1) * sizeof(wchar_t), 0);
  if (!text.empty()) {
    std::memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
  }
  return bytes;
}

template <typename T>
std::vector<uint8_t> NumberBytes(T value) {
  std::vector<uint8_t> bytes(sizeof(value));
  std::memcpy(bytes.data(), &value, sizeof(value));
  return bytes;
}

// REG_SZ bytes as text without one terminating NUL.
std::wstring TextOf(const std::vector<uint8_t>& bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) {
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  }
  if (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

SetRegValueWorkItem::SetRegValueWorkItem(HKEY predefined_root,
                                         std::wstring_view key_path,
                                         REGSAM wow64_access,
                                         std::wstring_view value_name,
                                         DWORD type, std::vector<uint8_t> value,
                                         bool overwrite)
    : predefined_root_(predefined_root),
      key_path_(key_path),
      value_name_(value_name),
      overwrite_(overwrite),
      wow64_access_(wow64_access),
      type_(type),
      value_(std::move(value)) {}

SetRegValueWorkItem::SetRegValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, std::wstring_view value, bool overwrite)
    : SetRegValueWorkItem(predefined_root, key_path, wow64_access, value_name,
                          REG_SZ, StringBytes(value), overwrite) {}

SetRegValueWorkItem::SetRegValueWorkItem(HKEY predefined_root,
                                         std::wstring_view key_path,
                                         REGSAM wow64_access,
                                         std::wstring_view value_name,
                                         DWORD value, bool overwrite)
    : SetRegValueWorkItem(predefined_root, key_path, wow64_access, value_name,
                          REG_DWORD, NumberBytes(value), overwrite) {}

SetRegValueWorkItem::SetRegValueWorkItem(HKEY predefined_root,
                                         std::wstring_view key_path,
                                         REGSAM wow64_access,
                                         std::wstring_view value_name,
                                         int64_t value, bool overwrite)
    : SetRegValueWorkItem(predefined_root, key_path, wow64_access, value_name,
                          REG_QWORD, NumberBytes(value), overwrite) {}

SetRegValueWorkItem::SetRegValueWorkItem(HKEY predefined_root,
                                         std::wstring_view key_path,
                                         REGSAM wow64_access,
                                         std::wstring_view value_name,
                                         GetValueCallback get_value_callback)
    : SetRegValueWorkItem(predefined_root, key_path, wow64_access, value_name,
                          REG_SZ, {}, /*overwrite=*/true) {
  CHECK(!get_value_callback.is_null());
  get_value_callback_ = std::move(get_value_callback);
}

SetRegValueWorkItem::~SetRegValueWorkItem() = default;

bool SetRegValueWorkItem::DoImpl() {
  status_ = VALUE_UNCHANGED;
  kit::RegistryKey key;
  LONG result = key.Open(predefined_root_, key_path_,
                         wow64_access_ | KEY_READ | KEY_SET_VALUE);
  if (result != ERROR_SUCCESS) {
    VLOG(1) << "can not open " << key_path_ << " error: " << result;
    return false;
  }

  DWORD type = REG_NONE;
  DWORD size = 0;
  result = key.ReadValue(value_name_, nullptr, &size, &type);
  if (result != ERROR_FILE_NOT_FOUND) {
    if (!overwrite_) return true;
    const bool needs_previous =
        rollback_enabled() || !get_value_callback_.is_null();
    if (result == ERROR_SUCCESS && needs_previous) {
      previous_saved_ = true;
      result = SaveRegistryValue(key, value_name_, size, type, &previous_type_,
                                 &previous_value_);
    }
    // Overwriting a value that could not be saved would make rollback lose
    // it, so nothing is changed.
    if (result != ERROR_SUCCESS && rollback_enabled()) {
      LOG(ERROR) << "Not writing value " << value_name_ << " of " << key_path_
                 << ": the previous value could not be saved, error: "
                 << result;
      return false;
    }
  }

  if (!get_value_callback_.is_null()) {
    const std::wstring existing =
        previous_type_ == REG_SZ ? TextOf(previous_value_) : std::wstring();
    value_ = StringBytes(std::move(get_value_callback_).Run(existing));
  }

  result = key.WriteValue(value_name_, value_.data(),
                          static_cast<DWORD>(value_.size()), type_);
  if (result != ERROR_SUCCESS) {
    VLOG(1) << "Failed to write value " << key_path_ << " error: " << result;
    return false;
  }
  if (type_ == REG_SZ) {
    VLOG(1) << "Successfully wrote value " << TextOf(value_) << " into "
            << key_path_;
  } else {
    VLOG(1) << "Successfully wrote into " << key_path_;
  }
  status_ = previous_saved_ ? VALUE_OVERWRITTEN : VALUE_CREATED;
  return true;
}

void SetRegValueWorkItem::RollbackImpl() {
  if (status_ == VALUE_UNCHANGED) {
    status_ = VALUE_ROLLED_BACK;
    VLOG(1) << "rollback: setting unchanged, nothing to do";
    return;
  }
  kit::RegistryKey key;
  LONG result =
      key.Open(predefined_root_, key_path_, wow64_access_ | KEY_SET_VALUE);
  if (result != ERROR_SUCCESS) {
    VLOG(1) << "rollback: can not open " << key_path_ << " error: " << result;
    return;
  }
  if (status_ == VALUE_OVERWRITTEN) {
    result = key.WriteValue(value_name_, previous_value_, previous_type_);
    VLOG(1) << "rollback: restoring " << value_name_ << " error: " << result;
  } else if (status_ == VALUE_CREATED) {
    result = key.DeleteValue(value_name_);
    VLOG(1) << "rollback: deleting " << value_name_ << " error: " << result;
  }
  status_ = VALUE_ROLLED_BACK;
}

}  // namespace installer
