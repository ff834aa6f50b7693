#include "installer/util/shortcuts/taskbar_pin_list_win.h"

#include <gtest/gtest.h>

#include "kit/com/com_init_scope_win.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

// The shell's own list is asked nothing it could act on: a shortcut that
// does not exist gives no item, and where the pin object is missing (as
// under Wine) it cannot be created at all. Either way the call fails cleanly.
TEST(TaskbarPinListTest, TheShellsListRefusesAShortcutThatDoesNotExist) {
  kit::ComInitScope com(kit::ComInitScope::Apartment::kSingleThreaded);
  ASSERT_TRUE(com.Succeeded());
  kit::test_support::ScratchDir scratch;
  const kit::PathName missing = scratch.Append(L"Missing.lnk");
  EXPECT_TRUE(FAILED(GetTaskbarPinList().Modify(nullptr, &missing, 4)));
  EXPECT_TRUE(FAILED(GetTaskbarPinList().Modify(&missing, nullptr, 4)));
}

}  // namespace
}  // namespace installer
