// Feeds arbitrary text to the protocol list reader, whose input comes from
// another program's command line: whatever it accepts holds only URL schemes
// as protocols and reads back from its own text form unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "installer/util/shell/protocol_list.h"
#include "kit/testing/scoped_log_capture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::test_support::ScopedLogCapture quiet(kit::LOG_FATAL);
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  }
  const std::optional<installer::ProtocolMap> protocols =
      installer::SplitKeyValuePairList(text);
  if (!protocols) return 0;
  if (protocols->empty()) std::abort();
  for (const auto& [protocol, prog_id] : *protocols) {
    if (prog_id.empty() || protocol.find_first_not_of(
                               L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS"
                               L"TUVWXYZ0123456789+-.") != std::wstring::npos) {
      std::abort();
    }
  }
  const std::optional<installer::ProtocolMap> again =
      installer::SplitKeyValuePairList(installer::ProtocolListText(*protocols));
  if (!again || *again != *protocols) std::abort();
  return 0;
}
