// Feeds arbitrary text (two bytes per unit) to the path rules of the
// install-modes layer: key path clean-up and WOW64 redirection, the install
// suffix and the directory check.

#include <cstddef>
#include <cstdint>
#include <string>

#include "install_modes/install_path.h"
#include "install_modes/registry_redirection.h"
#include "kit/byte_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  const uint8_t selector = bytes[0];
  kit::ByteCursor units({bytes + 1, size - 1});
  std::wstring text;
  for (uint16_t unit = 0; units.ReadValue(&unit);)
    text.push_back(static_cast<wchar_t>(unit));

  std::wstring key_path = text;
  install_modes::SanitizeRegistryPath(&key_path);
  const install_modes::RegistryRoot root =
      (selector & 1) ? install_modes::RegistryRoot::CURRENT_USER
                     : install_modes::RegistryRoot::MACHINE;
  const install_modes::Wow64Facts facts = {.is_x86_system = (selector & 2) != 0,
                                           .is_wow64 = (selector & 4) != 0};
  const uint32_t access = (selector & 8 ? install_modes::kKeyWow64_32Key : 0) |
                          (selector & 16 ? install_modes::kKeyWow64_64Key : 0);
  const size_t before = key_path.size();
  install_modes::ApplyWow64Redirection(root, access, facts, &key_path);
  if (key_path.size() != before && key_path.size() != before + 12)
    __builtin_trap();

  const std::wstring suffix = install_modes::GetInstallSuffixFromPath(text);
  if (suffix.size() > text.size()) __builtin_trap();
  install_modes::InstallModeForSuffix(suffix);
  const size_t half = text.size() / 2;
  install_modes::IsPathInDirectory(text,
                                   std::wstring_view(text).substr(0, half));
  return 0;
}
