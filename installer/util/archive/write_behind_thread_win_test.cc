#include "installer/util/archive/write_behind_thread_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace installer {
namespace {

TEST(WriteBehindThreadTest, EachWaitGivesTheResultOfTheWriteHandedOverLast) {
  WriteBehindThread thread;
  EXPECT_EQ(thread.Wait(), 0u);  // Nothing handed over yet.
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ran_on;
  thread.Start([&] {
    ran_on = std::this_thread::get_id();
    return DWORD{ERROR_DISK_FULL};
  });
  EXPECT_EQ(thread.Wait(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_NE(ran_on, caller);
  // A result is taken once.
  EXPECT_EQ(thread.Wait(), 0u);
  thread.Start([] { return DWORD{0}; });
  EXPECT_EQ(thread.Wait(), 0u);
}

TEST(WriteBehindThreadTest, DestructionLetsTheWriteInHandFinish) {
  std::promise<void> started;
  std::promise<void> release;
  std::atomic<bool> finished = false;
  std::thread releaser;
  {
    WriteBehindThread thread;
    thread.Start([&, gate = release.get_future().share()] {
      started.set_value();
      gate.wait();
      finished = true;
      return DWORD{0};
    });
    started.get_future().wait();
    // The write ends only when released from another thread, which the
    // destructor has to wait for.
    releaser = std::thread([&] { release.set_value(); });
  }
  EXPECT_TRUE(finished);
  releaser.join();
}

}  // namespace
}  // namespace installer
