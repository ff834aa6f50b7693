#include "installer/util/registration/registration_names.h"

#include <openssl/md5.h>

#include <array>
#include <cstdint>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "kit/command_line_args.h"
#include "kit/encoding/base32.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {

namespace {

constexpr size_t kMaxSuffixNameLength = 256;

bool IsRefusedSuffixCharacter(wchar_t c) {
  return c == L'\\' || c == L'/' || c < 0x20 || c == 0x7F;
}

}  // namespace

std::wstring NewStyleSuffixFromSid(std::wstring_view sid_text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(sid_text.size());
  for (wchar_t unit : sid_text) bytes.push_back(static_cast<uint8_t>(unit));
  std::array<uint8_t, MD5_DIGEST_LENGTH> digest;
  MD5(bytes.data(), bytes.size(), digest.data());
  const std::string encoded =
      kit::Base32Encode(digest, kit::Base32EncodePolicy::kOmitPadding);
  return L"." + std::wstring(encoded.begin(), encoded.end());
}

bool IsValidRegistrationSuffix(std::wstring_view suffix) {
  bool valid = suffix.empty();
  if (!valid && suffix.front() == L'.' && suffix.size() > 1 &&
      suffix.size() - 1 <= kMaxSuffixNameLength) {
    valid = true;
    for (wchar_t c : suffix.substr(1)) {
      if (IsRefusedSuffixCharacter(c)) valid = false;
    }
  }
  if (!valid) {
    LOG(ERROR) << "Refusing the registration suffix \""
               << kit::WideToUTF8(suffix)
               << "\": it must be empty or \".\" and 1 to 256 characters "
                  "without \"\\\", \"/\" or control characters";
  }
  return valid;
}

std::wstring ShortenAppUserModelId(std::wstring_view id, size_t max_length) {
  if (id.size() <= max_length) return std::wstring(id);
  std::wstring shortened(id.substr(0, max_length / 2));
  shortened.append(id.substr(id.size() - (max_length + 1) / 2));
  return shortened;
}

std::wstring GetStartMenuInternetKeyPath(std::wstring_view suffix) {
  std::wstring path = L"Software\\Clients\\StartMenuInternet\\";
  path.append(install_modes::GetBaseAppName());
  path.append(suffix);
  return path;
}

std::wstring GetBrowserProgId(std::wstring_view suffix) {
  std::wstring prog_id = install_modes::GetBrowserProgIdPrefix();
  prog_id.append(suffix);
  return prog_id;
}

std::wstring GetPdfProgId(std::wstring_view suffix) {
  std::wstring prog_id = install_modes::GetPdfProgIdPrefix();
  prog_id.append(suffix);
  return prog_id;
}

std::wstring GetFileProgIdPrefix() {
  switch (install_modes::GetChannel()) {
    case install_modes::Channel::BETA:
      return L"KstrvBFile";
    case install_modes::Channel::DEV:
      return L"KstrvDFile";
    case install_modes::Channel::CANARY:
      return L"KstrvSFile";
    case install_modes::Channel::STABLE:
    case install_modes::Channel::UNKNOWN:
      break;
  }
  return L"KstrvFile";
}

bool IsProgIdDocumentExtension(std::wstring_view extension) {
  return extension == L".pdf" || extension == L".svg";
}

std::wstring GetShellOpenCommand(const kit::PathName& program) {
  kit::CommandLineArgs command(program.value());
  command.AppendSwitch("single-argument");
  command.AppendArgument(L"%1");
  return command.ToString();
}

}  // namespace installer
