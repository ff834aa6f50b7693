#ifndef KIT_COM_COM_INIT_SCOPE_WIN_H_
#define KIT_COM_COM_INIT_SCOPE_WIN_H_

// COM initialised on the current thread for the life of a scope.

#include <objbase.h>

#include "kit/com/com_library_win.h"

namespace kit {

// CoInitializeEx with OLE1 DDE disabled (it needs a message pump on every
// thread, and nothing here uses it); CoUninitialize when the scope ends,
// if the initialisation succeeded. Both go through the COM library in use
// (kit/com/com_library_win.h). A thread already in the other apartment
// type fails with RPC_E_CHANGED_MODE and stays as it was.
class ComInitScope {
 public:
  enum class Apartment { kMultiThreaded, kSingleThreaded };

  explicit ComInitScope(Apartment apartment);
  ComInitScope(const ComInitScope&) = delete;
  ComInitScope& operator=(const ComInitScope&) = delete;
  ~ComInitScope();

  // S_FALSE (already initialised the same way) counts as success.
  bool Succeeded() const { return SUCCEEDED(result_); }
  HRESULT result() const { return result_; }

 private:
  ComLibrary& library_;
  const HRESULT result_;
};

}  // namespace kit

#endif  // KIT_COM_COM_INIT_SCOPE_WIN_H_
