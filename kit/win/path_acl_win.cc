#include <windows.h>
// aclapi.h and sddl.h need the types of windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "kit/win/last_error.h"
#include "kit/win/path_acl.h"

namespace kit {
namespace {

// A security descriptor made from SDDL text, freed with its owner.
class Descriptor {
 public:
  explicit Descriptor(const wchar_t* sddl) {
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            sddl, SDDL_REVISION_1, &descriptor_, nullptr)) {
      descriptor_ = nullptr;
    }
    attributes_.lpSecurityDescriptor = descriptor_;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Keeps the last error of the call the descriptor was made for.
  ~Descriptor() {
    const DWORD last_error = ::GetLastError();
    ::LocalFree(descriptor_);
    ::SetLastError(last_error);
  }

  bool is_valid() const { return descriptor_ != nullptr; }
  PSECURITY_DESCRIPTOR get() const { return descriptor_; }
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_ = {sizeof(attributes_), nullptr, FALSE};
};

class SystemPathAcl : public PathAcl {
 public:
  bool AddACEToPath(const PathName& path, const std::vector<PSID>& sids,
                    DWORD access_mask, DWORD inheritance) override {
    // The named-object calls take a writable name.
    std::wstring name = path.value();
    PACL old_dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = ::GetNamedSecurityInfoW(
        name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
        nullptr, &old_dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return FailWithLastError(error);
    std::vector<EXPLICIT_ACCESSW> entries(sids.size());
    for (size_t i = 0; i < sids.size(); ++i) {
      entries[i].grfAccessPermissions = access_mask;
      entries[i].grfAccessMode = GRANT_ACCESS;
      entries[i].grfInheritance = inheritance;
      entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
      entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
      entries[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i]);
    }
    PACL new_dacl = nullptr;
    error = ::SetEntriesInAclW(static_cast<ULONG>(entries.size()),
                               entries.data(), old_dacl, &new_dacl);
    if (error == ERROR_SUCCESS) {
      error = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, new_dacl, nullptr);
      ::LocalFree(new_dacl);
    }
    ::LocalFree(descriptor);
    return error == ERROR_SUCCESS || FailWithLastError(error);
  }

  bool CreateDirectoryWithDescriptor(const PathName& path,
                                     const wchar_t* descriptor) override {
    Descriptor security(descriptor);
    return security.is_valid() &&
           ::CreateDirectoryW(path.value().c_str(), security.attributes());
  }

  OwnedHandle CreateFileWithDescriptor(const PathName& path,
                                       const wchar_t* descriptor) override {
    Descriptor security(descriptor);
    if (!security.is_valid()) return OwnedHandle();
    return OwnedHandle(::CreateFileW(path.value().c_str(), GENERIC_WRITE, 0,
                                     security.attributes(), CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  OwnedHandle OpenForDaclChange(const PathName& path) override {
    return OwnedHandle(::CreateFileW(
        path.value().c_str(), WRITE_DAC, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  }

  bool SetProtectedDacl(HANDLE object, const wchar_t* descriptor) override {
    Descriptor security(descriptor);
    if (!security.is_valid()) return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!::GetSecurityDescriptorDacl(security.get(), &present, &dacl,
                                     &defaulted)) {
      return false;
    }
    const DWORD error = ::SetSecurityInfo(
        object, SE_KERNEL_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
        nullptr, nullptr, dacl, nullptr);
    return error == ERROR_SUCCESS || FailWithLastError(error);
  }

  bool GetPathOwner(const PathName& path, PathOwner* owner) override {
    OwnedHandle file(::CreateFileW(
        path.value().c_str(), READ_CONTROL,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return false;
    // By name, which never follows a link; Wine's handle of a link is its
    // target's.
    const DWORD attributes = ::GetFileAttributesW(path.value().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    PSID owner_sid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = ::GetSecurityInfo(
        file.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner_sid,
        nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return FailWithLastError(error);
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(owner_sid, &text)) {
      const DWORD conversion_error = ::GetLastError();
      ::LocalFree(descriptor);
      return FailWithLastError(conversion_error);
    }
    owner->owner_sid = text;
    owner->attributes = attributes;
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return true;
  }
};

PathAcl* g_path_acl_override = nullptr;

}  // namespace

PathAcl& GetPathAcl() {
  static SystemPathAcl* acl = new SystemPathAcl();
  return g_path_acl_override ? *g_path_acl_override : *acl;
}

ScopedPathAclOverride::ScopedPathAclOverride(PathAcl* acl)
    : previous_(g_path_acl_override) {
  g_path_acl_override = acl;
}

ScopedPathAclOverride::~ScopedPathAclOverride() {
  g_path_acl_override = previous_;
}

}  // namespace kit
