#include "kit/persistent_histogram_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/testing/scratch_dir.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

class PersistentHistogramStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { recorder_.RecordSparse("Setup.Install.Test", 5); }

  std::vector<fs::path> FilesIn(const fs::path& directory) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
      files.push_back(entry.path());
    }
    return files;
  }

  test_support::ScratchDir scratch_;
  const fs::path base_{scratch_.path().value()};
  HistogramRecorder recorder_;
};

TEST_F(PersistentHistogramStoreTest,
       WritesOneFileIntoTheExistingStoreDirectoryAtTheEnd) {
  fs::create_directories(base_ / "SetupMetrics");
  {
    PersistentHistogramStore store("SetupMetrics", &recorder_);
    store.SetBaseDirectory(base_);
    EXPECT_TRUE(FilesIn(base_ / "SetupMetrics").empty());
  }
  auto files = FilesIn(base_ / "SetupMetrics");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".hist");
  EXPECT_EQ(files[0].filename().string().rfind("SetupMetrics-", 0), 0u);
  std::ifstream file(files[0], std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), SerializeHistograms(recorder_.Snapshot()));
}

TEST_F(PersistentHistogramStoreTest,
       WritesNothingWithoutItsDirectoryOrWhenDisabled) {
  {
    PersistentHistogramStore store("SetupMetrics", &recorder_);
    store.SetBaseDirectory(base_);
  }
  EXPECT_TRUE(FilesIn(base_).empty())
      << "the store must not create its directory";

  fs::create_directories(base_ / "SetupMetrics");
  {
    PersistentHistogramStore store("SetupMetrics", &recorder_);
    store.SetBaseDirectory(base_);
    store.Disable();
  }
  { PersistentHistogramStore store("SetupMetrics", &recorder_); }
  EXPECT_TRUE(FilesIn(base_ / "SetupMetrics").empty());
}

TEST_F(PersistentHistogramStoreTest, ExplicitWriteHappensOnce) {
  fs::create_directories(base_ / "Metrics");
  {
    PersistentHistogramStore store("Metrics", &recorder_);
    store.SetBaseDirectory(base_);
    EXPECT_TRUE(store.WriteFile());
    EXPECT_FALSE(store.WriteFile());
  }
  EXPECT_EQ(FilesIn(base_ / "Metrics").size(), 1u);
}

}  // namespace
}  // namespace kit
