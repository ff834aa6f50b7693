#include "installer/util/versions/testing/fake_wof_api_win.h"

#include <cstdint>
#include <vector>

namespace installer::test_support {
namespace {

// The base name of the file `handle` is open on, or "" when it cannot be
// told (an invalid handle).
std::wstring FileNameOf(HANDLE handle) {
  std::vector<uint8_t> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * 2 * 2);
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
  if (!::GetFileInformationByHandleEx(handle, FileNameInfo, info,
                                      static_cast<DWORD>(buffer.size()))) {
    return std::wstring();
  }
  const std::wstring path(info->FileName,
                          info->FileNameLength / sizeof(wchar_t));
  return kit::PathName(path).BaseName().value();
}

}  // namespace

FakeWofApi::FakeWofApi() = default;
FakeWofApi::~FakeWofApi() = default;

HRESULT FakeWofApi::IsExternalFile(const kit::PathName& path, BOOL* is_external,
                                   ULONG* provider) {
  is_external_calls_.push_back(path.value());
  const auto found = external_.find(path.value());
  *is_external = found != external_.end();
  *provider = *is_external ? found->second : 0;
  return S_OK;
}

HRESULT FakeWofApi::SetFileDataLocation(HANDLE file, ULONG provider,
                                        const void* info, ULONG length) {
  const auto* bytes = static_cast<const uint8_t*>(info);
  set_calls_.push_back({FileNameOf(file), provider,
                        std::vector<uint8_t>(bytes, bytes + length)});
  return S_OK;
}

}  // namespace installer::test_support
