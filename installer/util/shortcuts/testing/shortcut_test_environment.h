#ifndef INSTALLER_UTIL_SHORTCUTS_TESTING_SHORTCUT_TEST_ENVIRONMENT_H_
#define INSTALLER_UTIL_SHORTCUTS_TESTING_SHORTCUT_TEST_ENVIRONMENT_H_

// Test support: the folders shortcuts go to, moved into a scratch directory,
// with the shell's link properties and taskbar pins replaced by recording
// fakes.

#include <memory>
#include <string>
#include <vector>

#include "installer/util/shortcuts/taskbar_pin_list_win.h"
#include "installer/util/shortcuts/testing/fake_taskbar_pin_list_win.h"
#include "kit/com/com_init_scope_win.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/testing/fake_link_property_store_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/link_property_store.h"

namespace installer::test_support {

// For its lifetime: COM on the calling thread; every shortcut folder key of
// the process's path lookup (both desktops, Quick Launch, the taskbar pins,
// the Programs and Startup folders of both levels and the
// application-shortcuts folder) answered by an existing folder in
// `scratch`; the link property store and the taskbar-pin list replaced by
// recording fakes.
class ShortcutTestEnvironment {
 public:
  explicit ShortcutTestEnvironment(
      const kit::test_support::ScratchDir& scratch);
  ShortcutTestEnvironment(const ShortcutTestEnvironment&) = delete;
  ShortcutTestEnvironment& operator=(const ShortcutTestEnvironment&) = delete;
  ~ShortcutTestEnvironment();

  // The folder that answers the kit's path key `key`.
  kit::PathName Folder(int key) const;
  // The files below the scratch directory, by their paths relative to it,
  // sorted.
  std::vector<std::wstring> Files() const;

  kit::test_support::FakeLinkPropertyStore& link_store() { return link_store_; }
  FakeTaskbarPinList& pin_list() { return pin_list_; }

 private:
  const kit::test_support::ScratchDir& scratch_;
  kit::ComInitScope com_;
  std::vector<std::unique_ptr<kit::ScopedPathOverride>> folders_;
  kit::test_support::FakeLinkPropertyStore link_store_;
  kit::ScopedLinkPropertyStoreOverride link_store_override_{&link_store_};
  FakeTaskbarPinList pin_list_;
  ScopedTaskbarPinListOverride pin_list_override_{&pin_list_};
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_SHORTCUTS_TESTING_SHORTCUT_TEST_ENVIRONMENT_H_
