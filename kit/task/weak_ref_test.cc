#include "kit/task/weak_ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/task/run_loop.h"
#include "kit/task/single_thread_executor.h"

namespace kit {
namespace {

class Owner {
 public:
  explicit Owner(std::vector<std::string>* journal) : journal_(journal) {}

  void Note(const std::string& first, int second) {
    journal_->push_back(first + std::to_string(second));
  }
  WeakRef<Owner> GetWeakRef() { return weak_factory_.GetWeakRef(); }
  WeakRefFactory<Owner>& weak_factory() { return weak_factory_; }

 private:
  std::vector<std::string>* const journal_;
  WeakRefFactory<Owner> weak_factory_{this};
};

TEST(WeakRefTest, AWeaklyBoundTaskPostedBeforeItsOwnerWentDoesNothing) {
  SingleThreadExecutor executor;
  std::vector<std::string> journal;
  auto owner = std::make_unique<Owner>(&journal);
  executor.task_runner()->PostTask(
      "test", BindWeak(&Owner::Note, owner->GetWeakRef(), std::string("a"), 1));
  owner.reset();
  RunLoop().RunUntilIdle();
  EXPECT_TRUE(journal.empty());
}

TEST(WeakRefTest, BoundValuesComeBeforeTheCallersArguments) {
  std::vector<std::string> journal;
  Owner owner(&journal);
  std::function<void(int)> repeating =
      BindWeak(&Owner::Note, owner.GetWeakRef(), std::string("n"));
  repeating(1);
  repeating(2);
  OnceCallback<void(int)> once =
      BindWeak(&Owner::Note, owner.GetWeakRef(), std::string("o"));
  std::move(once).Run(3);
  EXPECT_EQ(journal, std::vector<std::string>({"n1", "n2", "o3"}));
}

TEST(WeakRefTest, InvalidatingNullsTheRefsHandedOutButNotLaterOnes) {
  std::vector<std::string> journal;
  Owner owner(&journal);
  WeakRef<Owner> early = owner.GetWeakRef();
  EXPECT_TRUE(owner.weak_factory().HasWeakRefs());
  owner.weak_factory().InvalidateWeakRefs();
  EXPECT_FALSE(early);
  EXPECT_FALSE(owner.weak_factory().HasWeakRefs());
  WeakRef<Owner> late = owner.GetWeakRef();
  EXPECT_EQ(late.get(), &owner);
  EXPECT_FALSE(WeakRef<Owner>());
}

}  // namespace
}  // namespace kit
