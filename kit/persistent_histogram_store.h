#ifndef KIT_PERSISTENT_HISTOGRAM_STORE_H_
#define KIT_PERSISTENT_HISTOGRAM_STORE_H_

#include <filesystem>
#include <string>

#include "kit/histograms.h"

namespace kit {

// Keeps a program's histograms past its end: when the store goes away (the
// program releases it as its last act), every histogram of its recorder is
// written, in the text form of SerializeHistograms, into a new file in the
// directory "<base directory>/<store name>". The file is named
// "<store name>-<process id>-<milliseconds since 1970>.hist" (numbers in
// lower-case hexadecimal) and appears complete or not at all. Nothing is
// written when the store was disabled, when no base directory was set, when
// that directory does not exist (the store never creates it) or when no
// histogram has a sample.
class PersistentHistogramStore {
 public:
  explicit PersistentHistogramStore(
      std::string name,
      HistogramRecorder* recorder = &HistogramRecorder::ForCurrentProcess());
  PersistentHistogramStore(const PersistentHistogramStore&) = delete;
  PersistentHistogramStore& operator=(const PersistentHistogramStore&) = delete;
  ~PersistentHistogramStore();

  const std::string& name() const { return name_; }
  void SetBaseDirectory(std::filesystem::path directory);
  // The store will write nothing.
  void Disable() { enabled_ = false; }

  // Writes the file now and disables the store; true when a file was
  // written. The destructor calls it for a store still enabled.
  bool WriteFile();

 private:
  std::string name_;
  HistogramRecorder* recorder_;
  std::filesystem::path base_directory_;
  bool enabled_ = true;
};

}  // namespace kit

#endif  // KIT_PERSISTENT_HISTOGRAM_STORE_H_
