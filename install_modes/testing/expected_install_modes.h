#ifndef INSTALL_MODES_TESTING_EXPECTED_INSTALL_MODES_H_
#define INSTALL_MODES_TESTING_EXPECTED_INSTALL_MODES_H_

// Test support: the four install modes' identity written out as the product
// fixes it, for the tests that pin the mode table and what is read from it.

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "install_modes/install_modes.h"

namespace install_modes::test_support {

inline constexpr char kZeroGuidText[] =
    "{00000000-0000-0000-0000-000000000000}";

// Every field of one row, as the product's identity fixes it.
struct ExpectedMode {
  const char* name;
  uint64_t index;
  const char* install_switch;
  const wchar_t* install_suffix;
  const wchar_t* logo_suffix;
  const wchar_t* app_guid;
  const wchar_t* base_app_name;
  const wchar_t* base_app_id;
  const wchar_t* browser_prog_id_prefix;
  const wchar_t* browser_prog_id_description;
  const char* direct_launch_url_scheme;
  const wchar_t* pdf_prog_id_prefix;
  const wchar_t* pdf_prog_id_description;
  const char* toast_activator_clsid;
  const char* elevator_clsid;
  const char* elevator_iid;
  const wchar_t* default_channel_name;
  ChannelStrategy channel_strategy;
  int32_t app_icon_resource_index;
  int32_t app_icon_resource_id;
  const wchar_t* sandbox_sid_last_group;
};

inline const ExpectedMode kExpectedModes[] = {
    {"Stable",
     0,
     "",
     L"",
     L"",
     L"{AB3E02AE-6B57-4964-9386-FD93D824BB7A}",
     L"Kestrav",
     L"Kestrav",
     L"KstrvHTML",
     L"Kestrav HTML Document",
     "kestrav-browser",
     L"KstrvPDF",
     L"Kestrav PDF Document",
     "{39059A8F-BC36-451F-A477-CA856CB03975}",
     "{0E087E72-939F-46CD-8DAB-066FD71CD36B}",
     "{45E838E1-F15E-4953-8487-8D9DD43CA83A}",
     L"",
     ChannelStrategy::FROM_UPDATER,
     0,
     101,
     L"700000001-"},
    {"Beta",
     1,
     "tresk-beta",
     L"-Beta",
     L"Beta",
     L"{B6278743-1F2D-442E-B080-544568318C31}",
     L"Kestrav Beta",
     L"KestravBeta",
     L"KstrvBHTML",
     L"Kestrav Beta HTML Document",
     "kestrav-browser-beta",
     L"KstrvBPDF",
     L"Kestrav Beta PDF Document",
     "{5FE092D6-6336-49B3-B148-C261949DC398}",
     "{AA19FD6C-4461-4801-A652-94CC8D7FF413}",
     "{8EA74DCB-CE06-4FD6-8734-7BB070724424}",
     L"beta",
     ChannelStrategy::FIXED,
     9,
     128,
     L"700000002-"},
    {"Dev",
     2,
     "tresk-dev",
     L"-Dev",
     L"Dev",
     L"{CCF8A632-1CDF-4209-903A-452F5EAE355A}",
     L"Kestrav Dev",
     L"KestravDev",
     L"KstrvDHTML",
     L"Kestrav Dev HTML Document",
     "kestrav-browser-dev",
     L"KstrvDPDF",
     L"Kestrav Dev PDF Document",
     "{1F9219E4-F174-4CD8-BB22-50D10A277966}",
     "{70EECE82-02BB-45EE-85B0-609FDE762A06}",
     "{EB43FECE-BB3F-42F8-8A87-C9C0D4094127}",
     L"dev",
     ChannelStrategy::FIXED,
     8,
     127,
     L"700000003-"},
    {"Nightly",
     3,
     "tresk-sxs",
     L"-Nightly",
     L"Canary",
     L"{771FB3FE-291C-402D-91F2-CB8F06BA3D8B}",
     L"Kestrav Nightly",
     L"KestravNightly",
     L"KstrvSHTML",
     L"Kestrav Nightly HTML Document",
     "kestrav-browser-nightly",
     L"KstrvSPDF",
     L"Kestrav Nightly PDF Document",
     "{0AFBDCF3-48A0-4803-A325-66494DA8724E}",
     "{0F4DCEAB-AF1C-46EC-A0B8-9C4132D76E1A}",
     "{9C0E44F0-EB6D-4C6F-8C0B-80198C59FFF6}",
     L"nightly",
     ChannelStrategy::FIXED,
     4,
     126,
     L"700000004-"},
};

// Keeps the test names short: ctest lists each row by its mode's name.
inline void PrintTo(const ExpectedMode& mode, std::ostream* os) {
  *os << mode.name;
}

}  // namespace install_modes::test_support

#endif  // INSTALL_MODES_TESTING_EXPECTED_INSTALL_MODES_H_
