#include "vpn/tunnelkeep/service/tunnel_library_win.h"

#include <utility>

#include "kit/win/loaded_library.h"

namespace vpn {
namespace {

class LoadedTunnelLibrary : public TunnelLibrary {
 public:
  LoadedTunnelLibrary(kit::LoadedLibrary library,
                      WireGuardTunnelServiceFunction function)
      : library_(std::move(library)), function_(function) {}

  bool RunTunnelService(const wchar_t* config_path) override {
    return function_(config_path) != 0;
  }

 private:
  const kit::LoadedLibrary library_;
  const WireGuardTunnelServiceFunction function_;
};

}  // namespace

std::unique_ptr<TunnelLibrary> LoadTunnelLibrary(const kit::PathName& dir,
                                                 DWORD* error) {
  kit::LoadedLibrary library(dir.Append(kTunnelLibraryFileName));
  const auto function = library.GetFunction<WireGuardTunnelServiceFunction>(
      kTunnelServiceExportName);
  if (!function) {
    *error = library.is_loaded() ? static_cast<DWORD>(ERROR_PROC_NOT_FOUND)
                                 : library.load_error();
    return nullptr;
  }
  *error = 0;
  return std::make_unique<LoadedTunnelLibrary>(std::move(library), function);
}

}  // namespace vpn
