#include "installer/setup/entry/processor_info.h"

#include <cpuid.h>

namespace installer {
namespace {

class CpuidProcessorInfo : public ProcessorInfo {
 public:
  bool HasSse3() override {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & bit_SSE3) != 0;
  }
};

ProcessorInfo* g_processor_info_override = nullptr;

}  // namespace

ProcessorInfo& GetProcessorInfo() {
  static CpuidProcessorInfo* info = new CpuidProcessorInfo();
  return g_processor_info_override ? *g_processor_info_override : *info;
}

ScopedProcessorInfoOverride::ScopedProcessorInfoOverride(ProcessorInfo* info)
    : previous_(g_processor_info_override) {
  g_processor_info_override = info;
}

ScopedProcessorInfoOverride::~ScopedProcessorInfoOverride() {
  g_processor_info_override = previous_;
}

bool IsProcessorSupported() { return GetProcessorInfo().HasSse3(); }

}  // namespace installer
