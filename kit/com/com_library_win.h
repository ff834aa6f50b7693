#ifndef KIT_COM_COM_LIBRARY_WIN_H_
#define KIT_COM_COM_LIBRARY_WIN_H_

// The entry into COM, as a seam: Wine's COM library never refuses it, so
// tests of that failure put a fake in place.

#include <objbase.h>

namespace kit {

class ComLibrary {
 public:
  virtual ~ComLibrary() = default;

  // CoInitializeEx(nullptr, flags): S_OK, or S_FALSE when the thread is
  // already in that apartment; an error such as RPC_E_CHANGED_MODE when the
  // thread cannot enter it.
  virtual HRESULT CoInitializeEx(DWORD flags) = 0;
  // CoUninitialize: leaves what a successful CoInitializeEx entered.
  virtual void CoUninitialize() = 0;
};

// The library in use: the real one unless a test has put another in place.
ComLibrary& GetComLibrary();

// Puts `library` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedComLibraryOverride {
 public:
  explicit ScopedComLibraryOverride(ComLibrary* library);
  ScopedComLibraryOverride(const ScopedComLibraryOverride&) = delete;
  ScopedComLibraryOverride& operator=(const ScopedComLibraryOverride&) = delete;
  ~ScopedComLibraryOverride();

 private:
  ComLibrary* previous_;
};

}  // namespace kit

#endif  // KIT_COM_COM_LIBRARY_WIN_H_
