#ifndef KIT_CRASH_TESTING_FAKE_REPORT_UPLOADER_H_
#define KIT_CRASH_TESTING_FAKE_REPORT_UPLOADER_H_

// Test support: an uploader that keeps what it is given and answers as told,
// put in place for its lifetime, so that no test reaches the network.

#include <string>
#include <vector>

#include "kit/crash/report_uploader.h"

namespace kit::test_support {

class FakeReportUploader : public ReportUploader {
 public:
  struct Post {
    std::string url;
    std::string content_type;
    std::string body;
  };

  FakeReportUploader();
  ~FakeReportUploader() override;

  bool Post(const std::string& url, const std::string& content_type,
            const std::string& body) override;

  void set_succeeds(bool succeeds) { succeeds_ = succeeds; }
  const std::vector<struct Post>& posts() const { return posts_; }

 private:
  ScopedReportUploaderOverride override_;
  bool succeeds_ = true;
  std::vector<struct Post> posts_;
};

}  // namespace kit::test_support

#endif  // KIT_CRASH_TESTING_FAKE_REPORT_UPLOADER_H_
