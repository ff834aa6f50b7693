#ifndef VARNICK_TESTING_MEMORY_STREAM_H_
#define VARNICK_TESTING_MEMORY_STREAM_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "varnick/bsdiff/bsdiff_apply.h"

namespace varnick::test_support {

// A bsdiff stream over memory: reads from `input`, appends writes to `output`.
// The size it reports and the number of bytes it accepts can be set to simulate
// a changing file or a full disk.
class MemoryStream : public BsdiffStream {
 public:
  explicit MemoryStream(std::vector<uint8_t> input = {})
      : input_(std::move(input)), reported_size_(input_.size()) {}

  int64_t Read(void* buffer, uint32_t count) override {
    const size_t n = std::min<size_t>(count, input_.size() - position_);
    if (n != 0) std::memcpy(buffer, input_.data() + position_, n);
    position_ += n;
    return static_cast<int64_t>(n);
  }
  int64_t Write(const void* buffer, uint32_t count) override {
    const size_t n = std::min<size_t>(
        count, write_limit_ - std::min(write_limit_, output_.size()));
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    output_.insert(output_.end(), bytes, bytes + n);
    return static_cast<int64_t>(n);
  }
  bool GetSize(uint64_t* size) override {
    *size = reported_size_;
    return true;
  }

  void set_reported_size(uint64_t size) { reported_size_ = size; }
  void set_write_limit(size_t limit) { write_limit_ = limit; }
  const std::vector<uint8_t>& output() const { return output_; }

 private:
  std::vector<uint8_t> input_;
  size_t position_ = 0;
  uint64_t reported_size_;
  std::vector<uint8_t> output_;
  size_t write_limit_ = SIZE_MAX;
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_MEMORY_STREAM_H_
