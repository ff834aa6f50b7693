#ifndef KIT_TESTING_INJECTED_FAILURES_WIN_H_
#define KIT_TESTING_INJECTED_FAILURES_WIN_H_

// Test support: the failures a fake is told to give, by operation, for the
// fakes of system calls that report through the thread's last error.

#include <windows.h>

#include <map>

namespace kit::test_support {

// Not thread-safe: a fake that is called from several threads holds its own
// lock around it.
template <typename Operation>
class InjectedFailures {
 public:
  // The next call of `operation` fails with `error`; with `always`, every
  // call does until Clear.
  void Fail(Operation operation, DWORD error, bool always = false) {
    failures_[operation] = {error, always};
  }
  void Clear() { failures_.clear(); }

  // True, with the thread's last error set to the injected one, when the
  // call of `operation` being made is to fail.
  bool Take(Operation operation) {
    auto it = failures_.find(operation);
    if (it == failures_.end()) return false;
    ::SetLastError(it->second.error);
    if (!it->second.always) failures_.erase(it);
    return true;
  }

 private:
  struct Failure {
    DWORD error;
    bool always;
  };
  std::map<Operation, Failure> failures_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_INJECTED_FAILURES_WIN_H_
