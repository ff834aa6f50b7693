// The netwarden program: the DNS helper service, or with "console" the same
// guard in the foreground.

#include <string>
#include <vector>

#include "vpn/netwarden/netwarden_process_win.h"

int wmain(int argc, wchar_t** argv) {
  return vpn::RunNetwardenProcess(std::vector<std::wstring>(argv, argv + argc),
                                  vpn::NetwardenBindings());
}
