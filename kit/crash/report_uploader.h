#ifndef KIT_CRASH_REPORT_UPLOADER_H_
#define KIT_CRASH_REPORT_UPLOADER_H_

// The crash layer's one way off the machine, as a seam: the real one posts
// over WinHTTP (report_uploader_win.cc), and tests put a recording fake in
// place, so that no test ever sends.

#include <string>

namespace kit {

class ReportUploader {
 public:
  virtual ~ReportUploader() = default;

  // WinHttpOpen, WinHttpConnect, WinHttpOpenRequest("POST"),
  // WinHttpSendRequest and WinHttpReceiveResponse: posts `body` to `url`
  // (http or https) with `content_type`. True only when the endpoint
  // answers 200; any WinHTTP failure or other status is false, logged.
  virtual bool Post(const std::string& url, const std::string& content_type,
                    const std::string& body) = 0;
};

// The uploader in use: the real one unless a test has put another in place.
ReportUploader& GetReportUploader();

// Puts `uploader` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedReportUploaderOverride {
 public:
  explicit ScopedReportUploaderOverride(ReportUploader* uploader);
  ScopedReportUploaderOverride(const ScopedReportUploaderOverride&) = delete;
  ScopedReportUploaderOverride& operator=(const ScopedReportUploaderOverride&) =
      delete;
  ~ScopedReportUploaderOverride();

 private:
  ReportUploader* previous_;
};

}  // namespace kit

#endif  // KIT_CRASH_REPORT_UPLOADER_H_
