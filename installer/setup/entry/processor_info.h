#ifndef INSTALLER_SETUP_ENTRY_PROCESSOR_INFO_H_
#define INSTALLER_SETUP_ENTRY_PROCESSOR_INFO_H_

// What setup asks of the processor before anything else, as a seam: Wine
// passes the host's processor through, so tests of an older one put a fake in
// place.

namespace installer {

class ProcessorInfo {
 public:
  virtual ~ProcessorInfo() = default;

  // CPUID leaf 1, register ECX bit 0. False when the processor has no leaf 1.
  virtual bool HasSse3() = 0;
};

// The processor in use: the real one unless a test has put another in place.
ProcessorInfo& GetProcessorInfo();

// Puts `info` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedProcessorInfoOverride {
 public:
  explicit ScopedProcessorInfoOverride(ProcessorInfo* info);
  ScopedProcessorInfoOverride(const ScopedProcessorInfoOverride&) = delete;
  ScopedProcessorInfoOverride& operator=(const ScopedProcessorInfoOverride&) =
      delete;
  ~ScopedProcessorInfoOverride();

 private:
  ProcessorInfo* previous_;
};

// The browser and setup are built for processors with SSE3; true when the one
// in use has it.
bool IsProcessorSupported();

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_PROCESSOR_INFO_H_
