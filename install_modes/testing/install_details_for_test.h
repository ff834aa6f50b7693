#ifndef INSTALL_MODES_TESTING_INSTALL_DETAILS_FOR_TEST_H_
#define INSTALL_MODES_TESTING_INSTALL_DETAILS_FOR_TEST_H_

// Test support: install details for a chosen mode and channel text, and the
// registry form of a GUID, for tests of the code that reads product identity.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"

namespace install_modes::test_support {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
inline std::string GuidText(const Guid& guid) {
  char text[40];
  std::snprintf(text, sizeof(text),
                "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3,
                guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

// A record of the mode at `mode_index` whose channel text is `channel`.
inline std::unique_ptr<InstallDetails> DetailsFor(size_t mode_index,
                                                  std::wstring_view channel,
                                                  bool system_level = false) {
  auto details = std::make_unique<InstallDetails>();
  details->set_mode(&kInstallModes[mode_index]);
  details->set_channel(channel);
  details->set_system_level(system_level);
  return details;
}

// Makes DetailsFor(...) the process-wide record.
inline void UseInstallDetails(size_t mode_index, std::wstring_view channel,
                              bool system_level = false) {
  SetInstallDetails(DetailsFor(mode_index, channel, system_level));
}

}  // namespace install_modes::test_support

#endif  // INSTALL_MODES_TESTING_INSTALL_DETAILS_FOR_TEST_H_
