#ifndef VPN_TUNNELKEEP_E2E_SCREEN_CAPTURE_WIN_H_
#define VPN_TUNNELKEEP_E2E_SCREEN_CAPTURE_WIN_H_

// Test support: a part of the screen read through GDI, kept as a PNG file for
// a person to look at after the run.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/path_name.h"

namespace vpn::test_support {

struct ScreenCapture {
  int width = 0;
  int height = 0;
  // Top row first, each pixel 0x00RRGGBB.
  std::vector<uint32_t> pixels;

  // A blank capture has one colour only.
  size_t CountColours() const;
};

// The screen inside `rect`; empty when GDI cannot read it.
ScreenCapture CaptureScreen(const RECT& rect);

// An 8-bit RGB PNG of `capture`; false when the file cannot be written.
bool WritePng(const ScreenCapture& capture, const kit::PathName& path);

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_E2E_SCREEN_CAPTURE_WIN_H_
