// The registry side of registration entries: writing a list as one
// transaction and telling whether the registry already holds it.

#include "installer/util/registration/registration_entry.h"

#include <windows.h>

#include <memory>

#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/win/registry_key.h"

namespace installer {

namespace {

// Shell registration keys are used in the registry's default view.
constexpr REGSAM kDefaultView = 0;

bool SameStringIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

void RegistrationEntry::AddToWorkItemList(HKEY root, WorkItemList* list) const {
  switch (removal_) {
    case EntryRemoval::Key:
      list->AddDeleteRegKeyWorkItem(root, key_path_, kDefaultView);
      return;
    case EntryRemoval::Value:
      list->AddDeleteRegValueWorkItem(root, key_path_, kDefaultView,
                                      value_name_);
      return;
    case EntryRemoval::None:
      break;
  }
  list->AddCreateRegKeyWorkItem(root, key_path_, kDefaultView);
  if (is_string_) {
    list->AddSetRegStringValueWorkItem(root, key_path_, kDefaultView,
                                       value_name_, string_data_, true);
  } else {
    list->AddSetRegDwordValueWorkItem(root, key_path_, kDefaultView,
                                      value_name_, dword_data_, true);
  }
}

EntryStatus RegistrationEntry::StatusUnderRoot(HKEY root) const {
  const kit::RegistryKey key(root, key_path_, KEY_QUERY_VALUE | kDefaultView);
  if (!key.Valid()) return EntryStatus::DoesNotExist;
  if (is_string_) {
    std::wstring value;
    if (key.ReadValue(value_name_, &value) != ERROR_SUCCESS) {
      return EntryStatus::DoesNotExist;
    }
    return SameStringIgnoringCase(value, string_data_)
               ? EntryStatus::SameValue
               : EntryStatus::DifferentValue;
  }
  DWORD value = 0;
  if (key.ReadDwordValue(value_name_, &value) != ERROR_SUCCESS) {
    return EntryStatus::DoesNotExist;
  }
  return value == dword_data_ ? EntryStatus::SameValue
                              : EntryStatus::DifferentValue;
}

bool RegistrationEntry::ExistsInRegistry(uint32_t look_in) const {
  if (look_in & kLookInCurrentUser) {
    const EntryStatus status = StatusUnderRoot(HKEY_CURRENT_USER);
    if (status != EntryStatus::DoesNotExist) {
      return status == EntryStatus::SameValue;
    }
  }
  if (look_in & kLookInLocalMachine) {
    return StatusUnderRoot(HKEY_LOCAL_MACHINE) == EntryStatus::SameValue;
  }
  return false;
}

bool EntriesMatchRegistry(const RegistrationEntryList& list, uint32_t look_in) {
  for (const auto& entry : list) {
    // An entry flagged for removal is as desired when the registry does not
    // hold its data, whether the value is missing or holds something else.
    if (entry->ExistsInRegistry(look_in) == entry->IsFlaggedForRemoval()) {
      return false;
    }
  }
  return true;
}

bool AddRegistryEntries(HKEY root, const RegistrationEntryList& list,
                        bool best_effort) {
  std::unique_ptr<WorkItemList> items = WorkItem::CreateWorkItemList();
  items->set_rollback_enabled(!best_effort);
  items->set_best_effort(best_effort);
  for (const auto& entry : list) entry->AddToWorkItemList(root, items.get());
  if (!items->Do()) {
    items->Rollback();
    return false;
  }
  return true;
}

}  // namespace installer
