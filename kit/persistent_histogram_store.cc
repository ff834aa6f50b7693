#include "kit/persistent_histogram_store.h"

#include <chrono>
#include <fstream>
#include <system_error>
#include <utility>

#include "absl/strings/str_format.h"
#include "kit/logging.h"
#include "kit/system_calls.h"

namespace kit {
namespace {

std::string PathForLog(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

PersistentHistogramStore::PersistentHistogramStore(std::string name,
                                                   HistogramRecorder* recorder)
    : name_(std::move(name)), recorder_(recorder) {}

PersistentHistogramStore::~PersistentHistogramStore() {
  if (enabled_) WriteFile();
}

void PersistentHistogramStore::SetBaseDirectory(
    std::filesystem::path directory) {
  base_directory_ = std::move(directory);
}

bool PersistentHistogramStore::WriteFile() {
  if (!enabled_ || base_directory_.empty()) return false;
  enabled_ = false;
  std::error_code error;
  const std::filesystem::path directory = base_directory_ / name_;
  if (!std::filesystem::is_directory(directory, error)) return false;
  std::vector<HistogramSnapshot> snapshot = recorder_->Snapshot();
  if (snapshot.empty()) return false;

  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string file_name =
      absl::StrFormat("%s-%lx-%llx.hist", name_, CurrentProcessId(),
                      static_cast<unsigned long long>(millis));
  const std::filesystem::path final_path = directory / file_name;
  std::filesystem::path partial_path = final_path;
  partial_path += ".partial";

  const std::string text = SerializeHistograms(snapshot);
  {
    std::ofstream file(partial_path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
      LOG(ERROR) << "Failed to write the histogram file "
                 << PathForLog(partial_path);
      std::filesystem::remove(partial_path, error);
      return false;
    }
  }
  std::filesystem::rename(partial_path, final_path, error);
  if (error) {
    LOG(ERROR) << "Failed to complete the histogram file "
               << PathForLog(final_path) << ": " << error.message();
    std::filesystem::remove(partial_path, error);
    return false;
  }
  return true;
}

}  // namespace kit
