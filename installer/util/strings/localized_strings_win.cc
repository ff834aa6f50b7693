#include "installer/util/strings/localized_strings_win.h"

#include <limits>
#include <optional>

#include "install_modes/install_util.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/language_selection_win.h"
#include "installer/util/strings/mode_messages.h"
#include "installer/util/strings/string_table.h"
#include "kit/logging.h"
#include "kit/string_placeholders.h"

namespace installer {

std::wstring LoadLocalizedStringFrom(HMODULE module, size_t mode_index,
                                     int32_t language_offset,
                                     int32_t message_id) {
  const int64_t resource_id =
      int64_t{MessageIdForMode(message_id, mode_index)} + language_offset;
  CHECK(resource_id > 0 && resource_id <= std::numeric_limits<int32_t>::max())
      << "message " << message_id << " in language " << language_offset;
  const std::optional<StringTableSlot> slot = StringTableSlotOf(resource_id);
  CHECK(slot) << "string " << resource_id << " has no string-table block";
  const HRSRC found =
      ::FindResourceW(module, MAKEINTRESOURCEW(slot->block_id), RT_STRING);
  CHECK(found) << "no string-table block for string " << resource_id;
  const HGLOBAL loaded = ::LoadResource(module, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  CHECK(data) << "string-table block of string " << resource_id;
  const std::optional<std::wstring> text = ReadStringTableEntry(
      kit::ConstByteRange(static_cast<const uint8_t*>(data),
                          ::SizeofResource(module, found)),
      slot->entry);
  CHECK(text) << "string-table block too short for string " << resource_id;
  return *text;
}

std::wstring LoadLocalizedString(int32_t message_id) {
  return LoadLocalizedStringFrom(::GetModuleHandleW(nullptr),
                                 install_modes::GetInstallMode().index,
                                 GetLanguageSelection().offset, message_id);
}

std::wstring GetLocalizedStringF(int32_t message_id,
                                 std::span<const std::wstring> substitutions) {
  return kit::ReplaceStringPlaceholders(LoadLocalizedString(message_id),
                                        substitutions);
}

std::wstring GetLocalizedProductName() {
  return LoadLocalizedString(messages::kProductName);
}

std::wstring GetLocalizedPublisherName() {
  return LoadLocalizedString(messages::kPublisherName);
}

std::wstring GetLocalizedShortcutTooltip() {
  return LoadLocalizedString(messages::kShortcutTooltip);
}

std::wstring GetLocalizedAppsFolderName() {
  return LoadLocalizedString(messages::kAppsFolderName);
}

std::wstring GetLocalizedAppDescription() {
  return LoadLocalizedString(messages::kAppDescription);
}

}  // namespace installer
