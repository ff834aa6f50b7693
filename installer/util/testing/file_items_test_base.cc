#include "installer/util/testing/file_items_test_base.h"

#include <string_view>

#include "kit/logging.h"

namespace installer::test_support {

FileItemsTestBase::FileItemsTestBase() {
  kit::SetMinLogLevel(-1);
  kit::SetLogMessageHandler([this](kit::LogSeverity, std::string_view line) {
    log_ += line;
    return true;
  });
}

FileItemsTestBase::~FileItemsTestBase() {
  kit::SetLogMessageHandler(nullptr);
  kit::SetMinLogLevel(kit::LOG_INFO);
}

}  // namespace installer::test_support
