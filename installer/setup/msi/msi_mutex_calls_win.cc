#include "installer/setup/msi/msi_mutex_calls_win.h"

namespace installer {
namespace {

class SystemMsiMutexCalls : public MsiMutexCalls {
 public:
  kit::OwnedHandle OpenMutex(const wchar_t* name) override {
    return kit::OwnedHandle(::OpenMutexW(SYNCHRONIZE, FALSE, name));
  }
  DWORD WaitForMutex(HANDLE mutex) override {
    return ::WaitForSingleObject(mutex, INFINITE);
  }
  bool ReleaseMutex(HANDLE mutex) override { return ::ReleaseMutex(mutex); }
  bool SetPriorityClass(DWORD priority_class) override {
    return ::SetPriorityClass(::GetCurrentProcess(), priority_class);
  }
  void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
};

MsiMutexCalls* g_msi_mutex_calls_override = nullptr;

}  // namespace

MsiMutexCalls& GetMsiMutexCalls() {
  static SystemMsiMutexCalls* calls = new SystemMsiMutexCalls();
  return g_msi_mutex_calls_override ? *g_msi_mutex_calls_override : *calls;
}

ScopedMsiMutexCallsOverride::ScopedMsiMutexCallsOverride(MsiMutexCalls* calls)
    : previous_(g_msi_mutex_calls_override) {
  g_msi_mutex_calls_override = calls;
}

ScopedMsiMutexCallsOverride::~ScopedMsiMutexCallsOverride() {
  g_msi_mutex_calls_override = previous_;
}

}  // namespace installer
