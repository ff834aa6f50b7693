#include "installer/setup/unpack/archive_resource_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/setup/unpack/testing/faulting_image_source_win.h"
#include "installer/setup/unpack/testing/histogram_samples.h"
#include "installer/setup/unpack/testing/unpack_fixtures.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::HistogramSamples;
using test_support::kCompressedHistogram;
using test_support::kUncompressedHistogram;
using test_support::ReadBytes;
using test_support::UnpackFixture;

class ArchiveResourceTest : public ::testing::Test {
 protected:
  UnPackStatus Unpack(
      const std::wstring& name, const std::wstring& type,
      const kit::PathName& image = UnpackFixture(L"payload_image.dll")) {
    return UnpackArchiveFromResource(image, name, type, out_.path(),
                                     &out_path_);
  }

  kit::test_support::ScratchDir out_;
  kit::PathName out_path_;
};

TEST_F(ArchiveResourceTest, ACompressedResourceGivesItsLastFile) {
  for (const wchar_t* type : {L"B7", L"b7"}) {
    SCOPED_TRACE(kit::WideToUTF8(type));
    const int64_t before = HistogramSamples(kCompressedHistogram, 0);
    EXPECT_EQ(Unpack(L"TRESK.PACKED.7Z", type), UnpackSucceeded);
    EXPECT_EQ(out_path_, out_.Append(L"tresk.7z"));
    EXPECT_EQ(ReadBytes(out_path_), ReadBytes(UnpackFixture(L"tresk_v2.7z")));
    EXPECT_EQ(HistogramSamples(kCompressedHistogram, 0), before + 1);
    ASSERT_TRUE(kit::RemoveFile(out_path_));
  }
}

TEST_F(ArchiveResourceTest, OfSeveralFilesTheLastUnpackedIsTaken) {
  EXPECT_EQ(Unpack(L"TRESK.PACKED.TWO", L"B7"), UnpackSucceeded);
  EXPECT_EQ(out_path_, out_.Append(L"tresk.7z"));
  EXPECT_TRUE(kit::PathExists(out_.Append(L"notes.txt")));
}

TEST_F(ArchiveResourceTest, AnyOtherTypeIsTheInnerArchiveItself) {
  for (const wchar_t* type : {L"BX", L"B7Z"}) {
    SCOPED_TRACE(kit::WideToUTF8(type));
    const int64_t before = HistogramSamples(kUncompressedHistogram, 0);
    EXPECT_EQ(Unpack(L"TRESK.7Z", type), UnpackSucceeded);
    EXPECT_TRUE(out_path_.empty());
    EXPECT_TRUE(kit::PathExists(
        out_.Append(L"Tresk-bin\\2.0.0.0\\Locales\\en-US.pak")));
    EXPECT_EQ(HistogramSamples(kUncompressedHistogram, 0), before + 1);
    ASSERT_TRUE(kit::RemoveTree(out_.Append(L"Tresk-bin")));
  }
}

TEST_F(ArchiveResourceTest, FailuresGiveTheirStatusAndLine) {
  struct Case {
    std::wstring image;
    std::wstring name;
    std::wstring type;
    UnPackStatus status;
    std::string line_start;
  };
  const std::vector<Case> cases = {
      {L"absent.dll", L"TRESK.PACKED.7Z", L"B7", UnpackArchiveNotFound,
       "Failed to load "},
      {L"not_7z.bin", L"TRESK.PACKED.7Z", L"B7", UnpackArchiveOpenFailed,
       "Failed to load "},
      {L"payload_image.dll", L"TRESK.NONE", L"B7", UnpackArchiveNotFound,
       "Failed to find archive resource TRESK.NONE of type B7"},
      {L"payload_image.dll", L"TRESK.PACKED.7Z", L"BZ", UnpackArchiveNotFound,
       "Failed to find archive resource TRESK.PACKED.7Z of type BZ"},
      {L"payload_image.dll", L"TRESK.NOT7Z", L"B7", UnpackArchiveUnreadable,
       "Unable to uncompress in-memory archive"},
      {L"payload_image.dll", L"TRESK.NOT7Z", L"BX", UnpackArchiveUnreadable,
       "Unable to uncompress in-memory archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kit::WideToUTF8(c.image + L" " + c.name + L" " + c.type));
    kit::test_support::ScopedLogCapture log;
    EXPECT_EQ(Unpack(c.name, c.type, UnpackFixture(c.image)), c.status);
    EXPECT_EQ(log.last_line().rfind(c.line_start, 0), 0u) << log.text();
    EXPECT_TRUE(out_path_.empty());
  }
}

TEST_F(ArchiveResourceTest, ACutPayloadFailsWithoutACrash) {
  EXPECT_NE(Unpack(L"TRESK.PACKED.CUT", L"B7"), UnpackSucceeded);
  EXPECT_TRUE(out_path_.empty());
}

TEST_F(ArchiveResourceTest, AnInPageErrorInTheImageIsAnIoDeviceError) {
  test_support::ScopedInPageFault fault(test_support::kDeviceError);
  kit::test_support::ScopedLogCapture log;
  const int64_t before = HistogramSamples(kCompressedHistogram, 14);
  EXPECT_EQ(Unpack(L"TRESK.PACKED.7Z", L"B7"), UnpackIoDeviceError);
  EXPECT_EQ(log.last_line(),
            "EXCEPTION_IN_PAGE_ERROR while accessing mapped module; NTSTATUS "
            "= 0xc0000185");
  EXPECT_EQ(HistogramSamples(kCompressedHistogram, 14), before + 1);
  EXPECT_EQ(out_.Names(), std::vector<std::wstring>());
}

TEST_F(ArchiveResourceTest, AnInPageErrorOutsideTheImageIsNotCaught) {
  const auto unpack_faulting_outside = [this] {
    test_support::ExitOnUnhandledException();
    test_support::ScopedInPageFault fault(test_support::kDeviceError,
                                          /*outside_image=*/true);
    Unpack(L"TRESK.PACKED.7Z", L"B7");
  };
  EXPECT_EXIT(
      unpack_faulting_outside(),
      ::testing::ExitedWithCode(static_cast<int>(test_support::kInPageError)),
      "");
}

}  // namespace
}  // namespace installer
