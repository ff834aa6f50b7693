#ifndef INSTALLER_LAUNCHLING_TESTING_PAYLOAD_FIXTURES_WIN_H_
#define INSTALLER_LAUNCHLING_TESTING_PAYLOAD_FIXTURES_WIN_H_

// Test support: the payload images and the files in them that the build makes
// (testdata/payload_images/*.rc through windres, cabinets through gcab).

#include <windows.h>

#include <string>

namespace launchling::test_support {

// The fixture file `name` ("setup.cab", "setup_body.bin", ...).
std::wstring PayloadFixturePath(const std::wstring& name);

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);

// The resource-only image built from testdata/payload_images/<name>.rc, mapped
// as an image for its resources, as the program's own image is, for the
// scope's lifetime.
class PayloadImage {
 public:
  explicit PayloadImage(const std::wstring& name);
  PayloadImage(const PayloadImage&) = delete;
  PayloadImage& operator=(const PayloadImage&) = delete;
  ~PayloadImage();

  // Null when the image cannot be loaded.
  HMODULE module() const { return module_; }

 private:
  HMODULE module_;
};

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_PAYLOAD_FIXTURES_WIN_H_
