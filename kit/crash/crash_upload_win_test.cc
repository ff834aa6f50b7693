#include "kit/crash/crash_upload_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit/crash/crash_reporting_win.h"
#include "kit/crash/report_files_win.h"
#include "kit/crash/report_uploader.h"
#include "kit/crash/testing/fake_report_uploader.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"

namespace kit {
namespace {

class CrashUploadTest : public ::testing::Test {
 protected:
  // A report folder as the handler leaves it.
  void WriteReport() {
    const PathName dir = scratch_.path();
    ASSERT_TRUE(WriteWholeFile(dir.Append(kMinidumpFileName), "MDMP-bytes"));
    ASSERT_TRUE(WriteWholeFile(dir.Append(kCrashKeysFileName), "key=v\\n1\n"));
    ASSERT_TRUE(WriteWholeFile(dir.Append(kReportDescriptionFileName),
                               "product=Kestrav\n"));
    const PathName attachments = dir.Append(kAttachmentsDirName);
    ASSERT_TRUE(CreateDirectoryW(attachments.value().c_str(), nullptr));
    // The tenth before the second: their order is their number's.
    ASSERT_TRUE(WriteWholeFile(attachments.Append(L"10-late.log"), "late"));
    ASSERT_TRUE(WriteWholeFile(attachments.Append(L"2-early.log"), "early"));
  }

  test_support::ScratchDir scratch_;
  test_support::FakeReportUploader uploader_;
};

TEST_F(CrashUploadTest, AReportIsPostedWithItsFieldsDumpAndAttachments) {
  WriteReport();
  ASSERT_TRUE(UploadCrashReport(scratch_.path(), "https://collect.example/"));
  ASSERT_EQ(uploader_.posts().size(), 1u);
  const auto& post = uploader_.posts()[0];
  EXPECT_EQ(post.url, "https://collect.example/");
  ASSERT_EQ(post.content_type.rfind("multipart/form-data; boundary=", 0), 0u);
  const std::string& body = post.body;
  const size_t product = body.find("name=\"product\"\r\n\r\nKestrav\r\n");
  const size_t key = body.find("name=\"key\"\r\n\r\nv\n1\r\n");
  const size_t dump =
      body.find("name=\"upload_file_minidump\"; filename=\"minidump.dmp\"");
  const size_t early = body.find("filename=\"2-early.log\"");
  const size_t late = body.find("filename=\"10-late.log\"");
  EXPECT_NE(product, std::string::npos);
  EXPECT_NE(key, std::string::npos);
  EXPECT_NE(body.find("MDMP-bytes"), std::string::npos);
  EXPECT_LT(product, key);
  EXPECT_LT(key, dump);
  EXPECT_LT(dump, early);
  EXPECT_LT(early, late);
  EXPECT_NE(late, std::string::npos);
}

TEST_F(CrashUploadTest, ARefusedPostIsAFailure) {
  WriteReport();
  uploader_.set_succeeds(false);
  EXPECT_FALSE(UploadCrashReport(scratch_.path(), "https://collect.example/"));
  EXPECT_EQ(uploader_.posts().size(), 1u);
}

TEST_F(CrashUploadTest, AReportWithoutItsDumpIsNotSent) {
  test_support::ScopedLogCapture log;
  EXPECT_FALSE(UploadCrashReport(scratch_.path(), "https://collect.example/"));
  EXPECT_TRUE(uploader_.posts().empty());
}

// The real uploader, loading its library on first use, without sending
// anything anywhere: an address it cannot read, and a port of this machine
// that nothing listens on (refused at once).
TEST(ReportUploaderTest, TheRealOneFailsWhereNothingCanBeSent) {
  test_support::ScopedLogCapture log;
  for (const char* url : {"not an address", "http://127.0.0.1:1/"}) {
    EXPECT_FALSE(GetReportUploader().Post(url, "text/plain", "body")) << url;
  }
  EXPECT_NE(log.text().find("Crash upload address not usable"),
            std::string::npos);
  EXPECT_NE(log.text().find("Crash upload failed"), std::string::npos);
}

}  // namespace
}  // namespace kit
