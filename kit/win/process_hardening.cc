#include "kit/win/process_hardening.h"

#include <stdlib.h>
#include <windows.h>

#include <new>

namespace kit {
namespace {

// A trap rather than an orderly exit: the crash handler then records the
// stack that made the fault.
[[noreturn]] void Crash() { __builtin_trap(); }

void OnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*,
                        unsigned int, uintptr_t) {
  Crash();
}

void OnPureCall() { Crash(); }

void OnOutOfMemory() { Crash(); }

}  // namespace

void HardenProcess() {
  ::HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);
  std::set_new_handler(&OnOutOfMemory);
  _set_invalid_parameter_handler(&OnInvalidParameter);
  _set_purecall_handler(&OnPureCall);
}

void EnforceRedirectionTrust() {
  PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY policy = {};
  policy.EnforceRedirectionTrust = 1;
  ::SetProcessMitigationPolicy(ProcessRedirectionTrustPolicy, &policy,
                               sizeof(policy));
}

}  // namespace kit
