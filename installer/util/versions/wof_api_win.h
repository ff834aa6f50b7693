#ifndef INSTALLER_UTIL_VERSIONS_WOF_API_WIN_H_
#define INSTALLER_UTIL_VERSIONS_WOF_API_WIN_H_

// The two calls of the Windows Overlay Filter that store a file compressed,
// behind a seam: Wine exports them but aborts the process when either is
// called, so tests put a fake in place.

#include <windows.h>

#include "kit/path_name.h"

namespace installer {

class WofApi {
 public:
  virtual ~WofApi() = default;

  // WofIsExternalFile without file information: whether `path` is stored by
  // an overlay provider, and which. An HRESULT; the outputs are meaningful
  // only on success.
  virtual HRESULT IsExternalFile(const kit::PathName& path, BOOL* is_external,
                                 ULONG* provider) = 0;
  // WofSetFileDataLocation: hands the open `file` to `provider` with its
  // `length` bytes of `info`. An HRESULT.
  virtual HRESULT SetFileDataLocation(HANDLE file, ULONG provider,
                                      const void* info, ULONG length) = 0;
};

// The WOF calls in use: the machine's, bound from the system's
// "wofutil.dll" on the first call and kept for the process lifetime, unless a
// test has put others in place. Null when the library or either export is
// missing.
WofApi* GetWofApi();

// Puts `api` in place for the scope's lifetime; null stands for a machine
// without the calls (tests only; not thread-safe).
class ScopedWofApiOverride {
 public:
  explicit ScopedWofApiOverride(WofApi* api);
  ScopedWofApiOverride(const ScopedWofApiOverride&) = delete;
  ScopedWofApiOverride& operator=(const ScopedWofApiOverride&) = delete;
  ~ScopedWofApiOverride();

 private:
  const bool previous_set_;
  WofApi* const previous_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_VERSIONS_WOF_API_WIN_H_
