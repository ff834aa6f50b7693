#include "installer/setup/msi/properties_child_calls_win.h"

namespace installer {
namespace {

class SystemPropertiesChildCalls : public PropertiesChildCalls {
 public:
  kit::OwnedHandle CreateStartupEvent() override {
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, TRUE};
    return kit::OwnedHandle(::CreateEventW(&attributes, /*bManualReset=*/TRUE,
                                           /*bInitialState=*/FALSE,
                                           /*lpName=*/nullptr));
  }
  kit::OwnedHandle LaunchProcess(const kit::CommandLineArgs& command,
                                 const kit::LaunchOptions& options) override {
    return kit::LaunchProcess(command, options);
  }
  DWORD WaitForAny(DWORD count, const HANDLE* handles,
                   DWORD milliseconds) override {
    return ::WaitForMultipleObjects(count, handles, FALSE, milliseconds);
  }
};

PropertiesChildCalls* g_properties_child_calls_override = nullptr;

}  // namespace

PropertiesChildCalls& GetPropertiesChildCalls() {
  static SystemPropertiesChildCalls* calls = new SystemPropertiesChildCalls();
  return g_properties_child_calls_override ? *g_properties_child_calls_override
                                           : *calls;
}

ScopedPropertiesChildCallsOverride::ScopedPropertiesChildCallsOverride(
    PropertiesChildCalls* calls)
    : previous_(g_properties_child_calls_override) {
  g_properties_child_calls_override = calls;
}

ScopedPropertiesChildCallsOverride::~ScopedPropertiesChildCallsOverride() {
  g_properties_child_calls_override = previous_;
}

}  // namespace installer
