#ifndef INSTALLER_SETUP_ENTRY_TESTING_FAKE_PROCESSOR_INFO_H_
#define INSTALLER_SETUP_ENTRY_TESTING_FAKE_PROCESSOR_INFO_H_

// A processor that reports the features a test chooses, such as an old one
// without SSE3, which no machine running the tests is.

#include "installer/setup/entry/processor_info.h"

namespace installer::test_support {

// Put in place with ScopedProcessorInfoOverride; counts the questions asked.
class FakeProcessorInfo : public ProcessorInfo {
 public:
  explicit FakeProcessorInfo(bool has_sse3) : has_sse3_(has_sse3) {}

  bool HasSse3() override;

  int calls() const { return calls_; }

 private:
  const bool has_sse3_;
  int calls_ = 0;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_ENTRY_TESTING_FAKE_PROCESSOR_INFO_H_
