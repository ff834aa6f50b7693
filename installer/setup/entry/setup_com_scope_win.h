#ifndef INSTALLER_SETUP_ENTRY_SETUP_COM_SCOPE_WIN_H_
#define INSTALLER_SETUP_ENTRY_SETUP_COM_SCOPE_WIN_H_

// The apartment setup's main thread works in.

#include "kit/com/com_library_win.h"

namespace installer {

// The calling thread in a single-threaded apartment with OLE1 DDE disabled
// for the scope's life, through the library in use; left at the end when it
// was entered.
class SetupComScope {
 public:
  SetupComScope();
  SetupComScope(const SetupComScope&) = delete;
  SetupComScope& operator=(const SetupComScope&) = delete;
  ~SetupComScope();

  bool Succeeded() const { return SUCCEEDED(result_); }

 private:
  kit::ComLibrary& library_;
  const HRESULT result_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_SETUP_COM_SCOPE_WIN_H_
