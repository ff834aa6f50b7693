#ifndef KIT_WIN_OWNED_HANDLE_H_
#define KIT_WIN_OWNED_HANDLE_H_

#include <windows.h>

#include <utility>

namespace kit {

// A Windows handle closed when its owner goes away. `Traits` names the
// handle type, its invalid value(s) and the function that closes it, so
// that the same owner serves kernel handles and the handles of other APIs.
template <typename Traits>
class GenericOwnedHandle {
 public:
  using Handle = typename Traits::Handle;

  GenericOwnedHandle() = default;
  explicit GenericOwnedHandle(Handle handle) : handle_(handle) {}
  GenericOwnedHandle(GenericOwnedHandle&& other) noexcept
      : handle_(other.release()) {}
  GenericOwnedHandle& operator=(GenericOwnedHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  GenericOwnedHandle(const GenericOwnedHandle&) = delete;
  GenericOwnedHandle& operator=(const GenericOwnedHandle&) = delete;
  ~GenericOwnedHandle() { reset(); }

  bool is_valid() const { return Traits::IsValid(handle_); }
  explicit operator bool() const { return is_valid(); }
  Handle get() const { return handle_; }

  // Closes the handle held before (keeping the thread's last error as it
  // was, so a caller can still report the failure that led here) and holds
  // `handle` instead.
  void reset(Handle handle = Traits::NullHandle()) {
    if (handle == handle_) return;
    Handle old = std::exchange(handle_, handle);
    if (Traits::IsValid(old)) {
      const DWORD last_error = ::GetLastError();
      Traits::Close(old);
      ::SetLastError(last_error);
    }
  }

  // Gives up ownership without closing.
  Handle release() { return std::exchange(handle_, Traits::NullHandle()); }

 private:
  Handle handle_ = Traits::NullHandle();
};

// Kernel object handles: both null and INVALID_HANDLE_VALUE mean "none".
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
  }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};

using OwnedHandle = GenericOwnedHandle<KernelHandleTraits>;

}  // namespace kit

#endif  // KIT_WIN_OWNED_HANDLE_H_
