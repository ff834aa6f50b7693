#ifndef INSTALLER_UTIL_VERSIONS_TESTING_FAKE_WOF_API_WIN_H_
#define INSTALLER_UTIL_VERSIONS_TESTING_FAKE_WOF_API_WIN_H_

// Test support: overlay filter calls that record what they were asked and
// report chosen files as stored by a provider already.

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "installer/util/versions/wof_api_win.h"
#include "kit/path_name.h"

namespace installer::test_support {

class FakeWofApi : public WofApi {
 public:
  // One SetFileDataLocation call, with the name of the file its handle was
  // open on and the record's bytes.
  struct SetCall {
    std::wstring file_name;
    ULONG provider = 0;
    std::vector<uint8_t> info;
  };

  FakeWofApi();
  ~FakeWofApi() override;

  // IsExternalFile reports `path` as external with `provider`.
  void SetExternal(const kit::PathName& path, ULONG provider) {
    external_[path.value()] = provider;
  }

  // Paths asked about, in order.
  const std::vector<std::wstring>& is_external_calls() const {
    return is_external_calls_;
  }
  const std::vector<SetCall>& set_calls() const { return set_calls_; }

  HRESULT IsExternalFile(const kit::PathName& path, BOOL* is_external,
                         ULONG* provider) override;
  HRESULT SetFileDataLocation(HANDLE file, ULONG provider, const void* info,
                              ULONG length) override;

 private:
  std::map<std::wstring, ULONG> external_;
  std::vector<std::wstring> is_external_calls_;
  std::vector<SetCall> set_calls_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_VERSIONS_TESTING_FAKE_WOF_API_WIN_H_
