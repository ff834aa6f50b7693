#ifndef KIT_TASK_WEAK_REF_H_
#define KIT_TASK_WEAK_REF_H_

// Weak references to an object and callbacks bound through them, so that a
// late callback into an object that is gone does nothing.

#include <memory>
#include <utility>

namespace kit {

namespace internal {
struct WeakRefFlag {
  bool valid = true;
};
}  // namespace internal

// Null once the object's WeakRefFactory has invalidated it. A WeakRef may be
// copied, moved and destroyed on any thread, but it is checked (get, bool)
// only on the owner's sequence, which is also where the owner invalidates
// it: the check is not synchronised.
template <typename T>
class WeakRef {
 public:
  WeakRef() = default;

  T* get() const { return flag_ && flag_->valid ? target_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }

 private:
  template <typename U>
  friend class WeakRefFactory;
  WeakRef(std::shared_ptr<const internal::WeakRefFlag> flag, T* target)
      : flag_(std::move(flag)), target_(target) {}

  std::shared_ptr<const internal::WeakRefFlag> flag_;
  T* target_ = nullptr;
};

// Hands out weak references to its owner; a member of the owner, declared
// last so that it invalidates them before any other member goes. Used on the
// owner's sequence only.
template <typename T>
class WeakRefFactory {
 public:
  explicit WeakRefFactory(T* owner) : owner_(owner) {}
  WeakRefFactory(const WeakRefFactory&) = delete;
  WeakRefFactory& operator=(const WeakRefFactory&) = delete;
  ~WeakRefFactory() { InvalidateWeakRefs(); }

  WeakRef<T> GetWeakRef() {
    if (!flag_) flag_ = std::make_shared<internal::WeakRefFlag>();
    return WeakRef<T>(flag_, owner_);
  }

  // Every reference handed out so far becomes null; later ones are valid.
  void InvalidateWeakRefs() {
    if (!flag_) return;
    flag_->valid = false;
    flag_.reset();
  }

  bool HasWeakRefs() const { return flag_ && flag_.use_count() > 1; }

 private:
  T* const owner_;
  std::shared_ptr<internal::WeakRefFlag> flag_;
};

// A callable that calls `method` on the referenced object with `bound`
// followed by its own arguments, and does nothing once the object is gone.
// It converts to a OnceCallback, or to a std::function when `bound` copies.
template <typename T, typename... Params, typename... Bound>
auto BindWeak(void (T::*method)(Params...), WeakRef<T> ref, Bound&&... bound) {
  return [method, ref = std::move(ref),
          ... bound = std::forward<Bound>(bound)](auto&&... args) mutable {
    if (T* target = ref.get()) {
      (target->*method)(bound..., std::forward<decltype(args)>(args)...);
    }
  };
}

}  // namespace kit

#endif  // KIT_TASK_WEAK_REF_H_
