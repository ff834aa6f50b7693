#ifndef KIT_WIN_PROCESS_HARDENING_H_
#define KIT_WIN_PROCESS_HARDENING_H_

// Ends the process at once on faults that would otherwise let it run on in a
// broken state, so that the crash handler sees the fault where it happened;
// and keeps the process from following file-system redirections that a less
// trusted user planted.

namespace kit {

// Once at start-up, on the main thread: the process heap terminates the
// process on corruption (HeapSetInformation), a failed allocation by `new`
// ends the process instead of throwing, and the C run-time library's
// invalid-parameter and pure-virtual-call handlers end it too. Each of these
// crashes the process with a breakpoint, so a dump shows the faulting stack.
void HardenProcess();

// First thing at start-up: the process follows only junctions that an
// administrator created (the mitigation policy
// ProcessRedirectionTrustPolicy with EnforceRedirectionTrust). Systems
// older than the policy refuse it, which changes nothing, so the result is
// not reported.
void EnforceRedirectionTrust();

}  // namespace kit

#endif  // KIT_WIN_PROCESS_HARDENING_H_
