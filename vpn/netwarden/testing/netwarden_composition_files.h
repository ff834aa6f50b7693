#ifndef VPN_NETWARDEN_TESTING_NETWARDEN_COMPOSITION_FILES_H_
#define VPN_NETWARDEN_TESTING_NETWARDEN_COMPOSITION_FILES_H_

// Test support: the files beside netwarden's test composition through which
// a test steers it. A program started by the service manager inherits
// nothing of the test's, so it finds them by itself, beside it; the call
// journal (vpn/common/testing/call_journal_win.h) is where it answers.

namespace vpn::test_support {

// Its settings, one "name value" a line: "poll-ms" and "exit-ms", the DNS
// handler's periods in milliseconds. Missing, or a line missing: the
// shipped periods.
inline constexpr wchar_t kNetwardenSettingsName[] = L"netwarden_settings.txt";

// The state of the IKEv2 entry's RAS connection, read at every look RAS
// gets: "connected" or "connecting"; anything else, or no file, is no
// connection.
inline constexpr wchar_t kNetwardenRasEntryName[] = L"netwarden_ras_entry.txt";

// The interface LUID of the composition's one adapter, described as the
// entry is named; the permit filters show it.
inline constexpr unsigned long long kNetwardenAdapterLuid = 0x7E57;

}  // namespace vpn::test_support

#endif  // VPN_NETWARDEN_TESTING_NETWARDEN_COMPOSITION_FILES_H_
