#include "installer/launchling/testing/fake_temp_dir_system_win.h"

#include <cstring>

namespace launchling::test_support {

bool FakeTempDirSystem::GenerateRandom(void* buffer, ULONG size) {
  const size_t index = random_calls++;
  if (random_fails) {
    ::SetLastError(NTE_FAIL);
    return false;
  }
  const DWORD value =
      index < draws.size() ? draws[index] : static_cast<DWORD>(index + 1) << 12;
  unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24),
                            static_cast<unsigned char>(value >> 16),
                            static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value)};
  std::memcpy(buffer, bytes, size < sizeof(bytes) ? size : sizeof(bytes));
  return true;
}

bool FakeTempDirSystem::GetVolumeFlags(const wchar_t* path, DWORD* flags) {
  if (!volume_known) return false;
  *flags = volume_flags;
  return true;
}

bool FakeTempDirSystem::GetProcessOwnerSid(wchar_t** sid_text) {
  ++owner_lookups;
  *sid_text = nullptr;
  if (owner_error != ERROR_SUCCESS) {
    ::SetLastError(owner_error);
    return false;
  }
  const size_t bytes = (owner_sid.size() + 1) * sizeof(wchar_t);
  *sid_text = static_cast<wchar_t*>(::LocalAlloc(LMEM_FIXED, bytes));
  std::memcpy(*sid_text, owner_sid.c_str(), bytes);
  return true;
}

bool FakeTempDirSystem::MakeDirectory(const wchar_t* path,
                                      SECURITY_ATTRIBUTES* attributes) {
  std::vector<BYTE>& copy = directory_descriptors.emplace_back();
  if (attributes && attributes->lpSecurityDescriptor) {
    const auto* bytes =
        static_cast<const BYTE*>(attributes->lpSecurityDescriptor);
    copy.assign(bytes, bytes + ::GetSecurityDescriptorLength(
                                   attributes->lpSecurityDescriptor));
  }
  return ::CreateDirectoryW(path, attributes) != FALSE;
}

}  // namespace launchling::test_support
