#ifndef VPN_TUNNELKEEP_SERVICE_TESTING_FAKE_TUNNEL_LIBRARY_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TESTING_FAKE_TUNNEL_LIBRARY_WIN_H_

// Test support: the tunnel library's export as the test scripts it, with a
// record of the library's loads, runs and unloads.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kit/path_name.h"
#include "vpn/tunnelkeep/service/tunnel_library_seam_win.h"

namespace vpn::test_support {

class FakeTunnelLibrary {
 public:
  // What the export does with the configuration path it is given; its
  // result is the export's.
  using Run = std::function<bool(const kit::PathName& config_path)>;

  explicit FakeTunnelLibrary(Run run) : run_(std::move(run)) {}

  // Loads fail with `error` (0: they succeed).
  void FailLoads(DWORD error) { load_error_ = error; }

  // A loader of this library; it must not outlive the fake.
  TunnelLibraryLoader Loader();

  // "load <dir>", "run <path>", "unload", in order.
  std::vector<std::wstring> records() const;
  // The path of the last run; empty when there was none.
  kit::PathName last_config_path() const;

 private:
  class Loaded;

  void Record(std::wstring line);

  const Run run_;
  DWORD load_error_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::wstring> records_;
  kit::PathName last_config_path_;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_SERVICE_TESTING_FAKE_TUNNEL_LIBRARY_WIN_H_
