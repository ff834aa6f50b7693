#include "installer/launchling/testing/payload_fixtures_win.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace launchling::test_support {
namespace {

constexpr wchar_t kLaunchlingBinaryDir[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/";

}  // namespace

std::wstring PayloadFixturePath(const std::wstring& name) {
  return std::wstring(kLaunchlingBinaryDir) + L"payload_fixtures/" + name;
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

PayloadImage::PayloadImage(const std::wstring& name)
    : module_(::LoadLibraryExW(
          (std::wstring(kLaunchlingBinaryDir) + L"payload_images/" + name +
           L".dll")
              .c_str(),
          nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
}

PayloadImage::~PayloadImage() {
  if (module_) ::FreeLibrary(module_);
}

}  // namespace launchling::test_support
