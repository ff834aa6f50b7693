#include "kit/crash/testing/fake_report_uploader.h"

namespace kit::test_support {

FakeReportUploader::FakeReportUploader() : override_(this) {}

FakeReportUploader::~FakeReportUploader() = default;

bool FakeReportUploader::Post(const std::string& url,
                              const std::string& content_type,
                              const std::string& body) {
  posts_.push_back({url, content_type, body});
  return succeeds_;
}

}  // namespace kit::test_support
