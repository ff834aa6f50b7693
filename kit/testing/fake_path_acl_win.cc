#include "kit/testing/fake_path_acl_win.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <gtest/gtest.h>

#include "kit/string_conversions.h"

namespace kit::test_support {
namespace {

// As the system's conversion would take it (its error set when not).
bool Parses(const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
    return false;
  }
  ::LocalFree(descriptor);
  return true;
}

}  // namespace

FakePathAcl::FakePathAcl() = default;
FakePathAcl::~FakePathAcl() = default;

void FakePathAcl::Fail(Operation operation, DWORD error, bool always) {
  failures_.Fail(operation, error, always);
}

void FakePathAcl::ClearFailures() { failures_.Clear(); }

void FakePathAcl::SetOwner(const PathName& path, const std::wstring& sid) {
  owners_[ToLowerASCII(path.value())] = sid;
}

bool FakePathAcl::AddACEToPath(const PathName& path,
                               const std::vector<PSID>& sids, DWORD access_mask,
                               DWORD inheritance) {
  if (::GetFileAttributesW(path.value().c_str()) == INVALID_FILE_ATTRIBUTES) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  Call call{path.value(), {}, access_mask, inheritance};
  for (PSID sid : sids) {
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) return false;
    call.sids.emplace_back(text);
    ::LocalFree(text);
  }
  calls_.push_back(std::move(call));
  return true;
}

bool FakePathAcl::CreateDirectoryWithDescriptor(const PathName& path,
                                                const wchar_t* descriptor) {
  if (failures_.Take(Operation::kCreateDirectory) || !Parses(descriptor) ||
      !::CreateDirectoryW(path.value().c_str(), nullptr)) {
    return false;
  }
  descriptors_.push_back({L"CreateDirectory", path.value(), descriptor});
  return true;
}

OwnedHandle FakePathAcl::CreateFileWithDescriptor(const PathName& path,
                                                  const wchar_t* descriptor) {
  if (failures_.Take(Operation::kCreateFile) || !Parses(descriptor)) {
    return OwnedHandle();
  }
  OwnedHandle file(::CreateFileW(path.value().c_str(), GENERIC_WRITE, 0,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
  if (file) descriptors_.push_back({L"CreateFile", path.value(), descriptor});
  return file;
}

OwnedHandle FakePathAcl::OpenForDaclChange(const PathName& path) {
  if (failures_.Take(Operation::kOpenForDaclChange)) return OwnedHandle();
  // Wine would refuse WRITE_DAC to nothing it stores; attribute reading
  // shows the same existence and sharing.
  OwnedHandle object(::CreateFileW(
      path.value().c_str(), FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (object) opened_[object.get()] = path.value();
  return object;
}

bool FakePathAcl::SetProtectedDacl(HANDLE object, const wchar_t* descriptor) {
  auto it = opened_.find(object);
  if (it == opened_.end()) {
    ADD_FAILURE() << "SetProtectedDacl on a handle OpenForDaclChange did not "
                     "give";
    ::SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (failures_.Take(Operation::kSetProtectedDacl) || !Parses(descriptor)) {
    return false;
  }
  descriptors_.push_back({L"SetProtectedDacl", it->second, descriptor});
  return true;
}

bool FakePathAcl::GetPathOwner(const PathName& path, PathOwner* owner) {
  if (failures_.Take(Operation::kGetPathOwner)) return false;
  const DWORD attributes = ::GetFileAttributesW(path.value().c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  auto it = owners_.find(ToLowerASCII(path.value()));
  owner->owner_sid =
      it == owners_.end() ? std::wstring(kLocalSystem) : it->second;
  owner->attributes = attributes;
  return true;
}

void PrintTo(const FakePathAcl::Descriptor& descriptor, std::ostream* out) {
  *out << "{" << WideToUTF8(descriptor.operation) << " "
       << WideToUTF8(descriptor.path) << " " << WideToUTF8(descriptor.sddl)
       << "}";
}

}  // namespace kit::test_support
