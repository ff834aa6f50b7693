#include "kit/at_exit_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

// Notes its own destruction.
class Singleton {
 public:
  Singleton(std::string name, std::vector<std::string>* journal)
      : name_(std::move(name)), journal_(journal) {}
  ~Singleton() { journal_->push_back(name_); }

 private:
  const std::string name_;
  std::vector<std::string>* const journal_;
};

TEST(AtExitManagerTest, DestroysItsSingletonsNewestFirst) {
  std::vector<std::string> journal;
  {
    AtExitManager manager;
    Singleton* first = AtExitManager::RegisterSingleton(
        std::make_unique<Singleton>("first", &journal));
    EXPECT_NE(first, nullptr);
    AtExitManager::RegisterSingleton(
        std::make_unique<Singleton>("second", &journal));
    AtExitManager::RegisterCallback([&] { journal.push_back("callback"); });
    AtExitManager::RegisterSingleton(
        std::make_unique<Singleton>("third", &journal));
    EXPECT_TRUE(journal.empty());
  }
  EXPECT_EQ(journal,
            std::vector<std::string>({"third", "callback", "second", "first"}));
}

TEST(AtExitManagerTest, WhatIsRegisteredWhileTheManagerEndsStillRuns) {
  std::vector<std::string> journal;
  {
    AtExitManager manager;
    AtExitManager::RegisterCallback([&] {
      journal.push_back("outer");
      AtExitManager::RegisterCallback([&] { journal.push_back("late"); });
    });
  }
  EXPECT_EQ(journal, std::vector<std::string>({"outer", "late"}));
}

TEST(AtExitManagerTest, ANewerManagerTakesTheRegistrationsWhileItLives) {
  std::vector<std::string> journal;
  {
    AtExitManager outer;
    AtExitManager::RegisterCallback([&] { journal.push_back("outer"); });
    {
      AtExitManager inner;
      AtExitManager::RegisterCallback([&] { journal.push_back("inner"); });
    }
    EXPECT_EQ(journal, std::vector<std::string>({"inner"}));
  }
  EXPECT_EQ(journal, std::vector<std::string>({"inner", "outer"}));
}

TEST(AtExitManagerDeathTest, RegisteringWithoutAManagerEndsTheProcess) {
  EXPECT_DEATH(AtExitManager::RegisterCallback([] {}),
               "No AtExitManager to register with");
}

}  // namespace
}  // namespace kit
