#include "installer/setup/entry/testing/fake_processor_info.h"

namespace installer::test_support {

bool FakeProcessorInfo::HasSse3() {
  ++calls_;
  return has_sse3_;
}

}  // namespace installer::test_support
