#ifndef KIT_ONCE_CALLBACK_H_
#define KIT_ONCE_CALLBACK_H_

// OnceCallback: a move-only callable that runs at most once and releases what
// it holds when it has run.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "kit/logging.h"

namespace kit {

template <typename Signature>
class OnceCallback;

// A callable that runs at most once and owns what it captured: it can be
// moved but not copied, and running it consumes it (it is null afterwards),
// so whatever it holds is released as soon as it has run. Running a null
// callback is a programming error and ends the process.
template <typename R, typename... Args>
class OnceCallback<R(Args...)> {
 public:
  OnceCallback() = default;
  OnceCallback(std::nullptr_t) {}
  template <typename F,
            typename = std::enable_if_t<
                !std::is_same_v<std::decay_t<F>, OnceCallback> &&
                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  OnceCallback(F&& function)
      : holder_(std::make_unique<Holder<std::decay_t<F>>>(
            std::forward<F>(function))) {}

  OnceCallback(OnceCallback&&) noexcept = default;
  OnceCallback& operator=(OnceCallback&&) noexcept = default;
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;

  bool is_null() const { return !holder_; }
  explicit operator bool() const { return !is_null(); }
  void Reset() { holder_.reset(); }

  // Runs the callable and releases it (together with what it captured)
  // before returning.
  R Run(Args... args) && {
    CHECK(holder_) << "A null one-shot callback was run.";
    std::unique_ptr<HolderBase> holder = std::move(holder_);
    return holder->Invoke(std::forward<Args>(args)...);
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    virtual R Invoke(Args... args) = 0;
  };
  template <typename F>
  struct Holder final : HolderBase {
    explicit Holder(F f) : function(std::move(f)) {}
    R Invoke(Args... args) override {
      return std::invoke(function, std::forward<Args>(args)...);
    }
    F function;
  };

  std::unique_ptr<HolderBase> holder_;
};

}  // namespace kit

#endif  // KIT_ONCE_CALLBACK_H_
