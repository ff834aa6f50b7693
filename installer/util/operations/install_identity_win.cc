#include "installer/util/operations/install_identity_win.h"

#include "install_modes/install_util.h"
#include "kit/win/guid_string.h"

namespace installer {

std::wstring GetClsidRegistryPath() {
  return L"Software\\Classes\\CLSID\\" +
         kit::GuidToString(install_modes::GetToastActivatorClsid());
}

bool IsNotSystemInstall() { return !install_modes::IsSystemInstall(); }

}  // namespace installer
