#include "installer/util/registration/registration_entry_win.h"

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

// Appends the items that make `entry` true under `root`, in the default
// registry view.
void AddEntryToWorkItemList(const RegistrationEntry& entry, HKEY root,
                            WorkItemList* list) {
  switch (entry.removal()) {
    case EntryRemoval::Key:
      list->AddDeleteRegKeyWorkItem(root, entry.key_path(), kDefaultView);
      return;
    case EntryRemoval::Value:
      list->AddDeleteRegValueWorkItem(root, entry.key_path(), kDefaultView,
                                      entry.value_name());
      return;
    case EntryRemoval::None:
      break;
  }
  list->AddCreateRegKeyWorkItem(root, entry.key_path(), kDefaultView);
  if (entry.is_string()) {
    list->AddSetRegStringValueWorkItem(root, entry.key_path(), kDefaultView,
                                       entry.value_name(), entry.string_data(),
                                       true);
  } else {
    list->AddSetRegDwordValueWorkItem(root, entry.key_path(), kDefaultView,
                                      entry.value_name(), entry.dword_data(),
                                      true);
  }
}

}  // namespace

EntryStatus EntryStatusUnderRoot(const RegistrationEntry& entry, HKEY root) {
  const kit::RegistryKey key(root, entry.key_path(),
                             KEY_QUERY_VALUE | kDefaultView);
  if (!key.Valid()) return EntryStatus::DoesNotExist;
  if (entry.is_string()) {
    std::wstring value;
    if (key.ReadValue(entry.value_name(), &value) != ERROR_SUCCESS) {
      return EntryStatus::DoesNotExist;
    }
    return SameStringIgnoringCase(value, entry.string_data())
               ? EntryStatus::SameValue
               : EntryStatus::DifferentValue;
  }
  DWORD value = 0;
  if (key.ReadDwordValue(entry.value_name(), &value) != ERROR_SUCCESS) {
    return EntryStatus::DoesNotExist;
  }
  return value == entry.dword_data() ? EntryStatus::SameValue
                                     : EntryStatus::DifferentValue;
}

bool EntryExistsInRegistry(const RegistrationEntry& entry, uint32_t look_in) {
  if (look_in & kLookInCurrentUser) {
    const EntryStatus status = EntryStatusUnderRoot(entry, HKEY_CURRENT_USER);
    if (status != EntryStatus::DoesNotExist) {
      return status == EntryStatus::SameValue;
    }
  }
  if (look_in & kLookInLocalMachine) {
    return EntryStatusUnderRoot(entry, HKEY_LOCAL_MACHINE) ==
           EntryStatus::SameValue;
  }
  return false;
}

bool EntriesMatchRegistry(const RegistrationEntryList& list, uint32_t look_in) {
  for (const auto& entry : list) {
    // An entry flagged for removal is as desired when the registry does not
    // hold its data, whether the value is missing or holds something else.
    if (EntryExistsInRegistry(*entry, look_in) ==
        entry->IsFlaggedForRemoval()) {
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
  for (const auto& entry : list)
    AddEntryToWorkItemList(*entry, root, items.get());
  if (!items->Do()) {
    items->Rollback();
    return false;
  }
  return true;
}

}  // namespace installer
