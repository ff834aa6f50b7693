#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/launchling/setup_command_line.h"
#include "installer/launchling/testing/setup_command_line_parser.h"

namespace {

constexpr size_t kCommandLineChars = 1300;

// `launchling` links nothing of ours, so the fuzzer stops on its own.
void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsCodeCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
         (c >= L'0' && c <= L'9') || c == L'-';
}

}  // namespace

// Any stub name gives a code that `setup` can take whole or none, and any
// raw command line gives `setup` a command line that fits, in which the
// switches naming the payload read back unchanged whatever follows them. The
// input is 16-bit units; the first 0xFFFF unit ends the stub path and starts
// the raw command line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring stub_path;
  std::wstring raw;
  std::wstring* text = &stub_path;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0xFFFF && text == &stub_path) {
      text = &raw;
      continue;
    }
    text->push_back(unit);
  }

  wchar_t code[launchling::kReferralCodeMaxLength + 1];
  const bool has_code = launchling::ReferralCodeFromStubName(
      stub_path.c_str(), code, launchling::kReferralCodeMaxLength + 1);
  const std::wstring code_text = code;
  Require(has_code == !code_text.empty());
  for (wchar_t c : code_text) Require(IsCodeCharacter(c));

  launchling::SetupCommandLineParts parts;
  parts.setup_path = L"C:\\Down loads\\CR_0A1B2.tmp\\setup.exe";
  parts.own_path = L"C:\\Down loads\\launchling.exe";
  parts.archive_name = L"TRESK.PACKED.7Z";
  parts.archive_type = L"B7";
  parts.raw_command_line = raw.c_str();
  parts.previous_version = L"155.0.7.1";
  parts.referral_code = code;
  for (size_t buffer_size : {kCommandLineChars, size_t{160}}) {
    std::wstring buffer(buffer_size, L'#');
    if (!launchling::BuildSetupCommandLine(parts, buffer.data(), buffer_size)) {
      Require(buffer[0] == L'\0');
      continue;
    }
    const std::wstring built = buffer.c_str();
    Require(built.size() < buffer_size);
    const auto parsed = launchling::test_support::ParseAsSetupDoes(built);
    Require(parsed.program == parts.setup_path);
    Require(parsed.switches.size() >= 3);
    Require(parsed.switches[0].first == "launch-ling-path");
    Require(parsed.switches[0].second == parts.own_path);
    Require(parsed.switches[1].second == parts.archive_name);
    Require(parsed.switches[2].second == parts.archive_type);
  }
  return 0;
}
