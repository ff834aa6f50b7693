#include "installer/setup/unpack/guarded_image_source_win.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "installer/setup/unpack/testing/faulting_image_source_win.h"

namespace installer {
namespace {

using test_support::FaultingImageSource;
using test_support::kDeviceError;

class GuardedImageSourceTest : public ::testing::Test {
 protected:
  GuardedImageSourceTest() : image_(1000) {
    std::iota(image_.begin(), image_.end(), 0);
  }

  kit::ConstByteRange Image() const { return image_; }
  kit::ConstByteRange Data() const { return Image().subspan(100, 500); }

  std::vector<uint8_t> image_;
};

TEST_F(GuardedImageSourceTest, ReadsLikeMemoryAndStopsAtTheEnd) {
  GuardedImageSource source(Data(), Image());
  EXPECT_EQ(source.Size(), 500u);
  std::array<uint8_t, 16> buffer = {};
  size_t read = 0;
  ASSERT_TRUE(source.ReadAt(10, buffer.data(), buffer.size(), &read));
  EXPECT_EQ(read, 16u);
  EXPECT_EQ(buffer[0], static_cast<uint8_t>(110));
  ASSERT_TRUE(source.ReadAt(490, buffer.data(), buffer.size(), &read));
  EXPECT_EQ(read, 10u);
  EXPECT_EQ(buffer[9], static_cast<uint8_t>(599 & 0xFF));
  ASSERT_TRUE(source.ReadAt(500, buffer.data(), buffer.size(), &read));
  EXPECT_EQ(read, 0u);
  EXPECT_FALSE(source.in_page_status());
}

TEST_F(GuardedImageSourceTest, AnInPageErrorInTheImageFailsThisAndLaterReads) {
  FaultingImageSource source(Data(), Image(), kDeviceError,
                             /*outside_image=*/false);
  std::array<uint8_t, 16> buffer = {};
  size_t read = 99;
  EXPECT_FALSE(source.ReadAt(0, buffer.data(), buffer.size(), &read));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(source.in_page_status(), kDeviceError);
  EXPECT_FALSE(source.ReadAt(32, buffer.data(), buffer.size(), &read));
  EXPECT_EQ(source.in_page_status(), kDeviceError);
}

TEST_F(GuardedImageSourceTest, AFaultOutsideTheImageIsNotOurs) {
  const auto read_faulting_outside = [this] {
    test_support::ExitOnUnhandledException();
    FaultingImageSource source(Data(), Image(), kDeviceError,
                               /*outside_image=*/true);
    std::array<uint8_t, 16> buffer = {};
    size_t read = 0;
    source.ReadAt(0, buffer.data(), buffer.size(), &read);
  };
  EXPECT_EXIT(
      read_faulting_outside(),
      ::testing::ExitedWithCode(static_cast<int>(test_support::kInPageError)),
      "");
}

TEST_F(GuardedImageSourceTest, CopiesOfHeadersAreGuardedToo) {
  std::array<uint8_t, 8> buffer = {};
  EXPECT_FALSE(CopyFromMappedImage(buffer, image_.data() + 3, Image()));
  EXPECT_EQ(buffer[7], 10);
}

}  // namespace
}  // namespace installer
