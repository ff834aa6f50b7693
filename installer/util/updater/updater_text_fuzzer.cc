// Feeds arbitrary text to the "ap" rules and the Active Setup version
// computation, both of which read values other programs write: every input
// ends in a result that stays within the text, and rewriting never crashes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/util/updater/active_setup_version.h"
#include "installer/util/updater/additional_parameters.h"
#include "kit/testing/scoped_log_capture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::test_support::ScopedLogCapture quiet(kit::LOG_FATAL);
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  }
  const installer::AdditionalParameters ap(text);
  const installer::ChannelMatch match = installer::ChannelFromApText(ap);
  if (match.offset > text.size() || match.length > text.size() - match.offset) {
    std::abort();
  }
  for (int channel = 0; channel <= 4; ++channel) {
    installer::AdditionalParameters rewritten = ap;
    installer::AdditionalParametersForChannel(
        rewritten, static_cast<install_modes::Channel>(channel),
        (size & 1) != 0);
    if (!rewritten.text().has_value()) std::abort();
  }
  installer::AdditionalParameters marked = ap;
  installer::SetFullSuffix(marked, true);
  installer::SetFullSuffix(marked, false);
  // Adding and removing the marker is neutral, but for a text that had it
  // already and for the empty text, which becomes "-full" and then absent.
  if (marked != ap && !text.ends_with(L"-full") && !text.empty()) {
    std::abort();
  }

  for (auto operation :
       {installer::ActiveSetupOperation::UPDATE,
        installer::ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER}) {
    const std::wstring version =
        installer::ComputeActiveSetupVersion(text, operation);
    if (!version.starts_with(L"43,")) std::abort();
  }
  return 0;
}
