#include "kit/com/com_library_win.h"

namespace kit {
namespace {

class SystemComLibrary : public ComLibrary {
 public:
  HRESULT CoInitializeEx(DWORD flags) override {
    return ::CoInitializeEx(nullptr, flags);
  }
  void CoUninitialize() override { ::CoUninitialize(); }
};

ComLibrary* g_override = nullptr;

}  // namespace

ComLibrary& GetComLibrary() {
  static SystemComLibrary* library = new SystemComLibrary();
  return g_override ? *g_override : *library;
}

ScopedComLibraryOverride::ScopedComLibraryOverride(ComLibrary* library)
    : previous_(g_override) {
  g_override = library;
}

ScopedComLibraryOverride::~ScopedComLibraryOverride() {
  g_override = previous_;
}

}  // namespace kit
