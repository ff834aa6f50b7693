#ifndef INSTALLER_SETUP_WORK_LIST_DM_TOKEN_H_
#define INSTALLER_SETUP_WORK_LIST_DM_TOKEN_H_

// Whether the bytes stored as the device-management token stand for a
// machine enrolled in cloud management.

#include <cstdint>
#include <span>

namespace installer {

// False for an empty token and for one that, without leading and trailing
// ASCII white space, is exactly "INVALID_DM_TOKEN": the server's mark of an
// enrollment it revoked.
bool IsUsableDmToken(std::span<const uint8_t> token);

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_DM_TOKEN_H_
