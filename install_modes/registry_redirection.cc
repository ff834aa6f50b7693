#include "install_modes/registry_redirection.h"

#include <span>
#include <string_view>

#include "kit/string_conversions.h"

namespace install_modes {

namespace {

enum class RedirectionType {
  kShared,        // Not redirected.
  kInsertBefore,  // "WOW6432Node\" goes in front of the node's text.
  kInsertAfter,   // "\WOW6432Node" goes after the node's text.
};

struct RedirectionNode {
  std::wstring_view prefix;
  RedirectionType type;
  std::span<const RedirectionNode> children;
};

constexpr RedirectionNode kUserClassesChildren[] = {
    {L"CLSID", RedirectionType::kInsertBefore, {}},
    {L"DirectShow", RedirectionType::kInsertBefore, {}},
    {L"Interface", RedirectionType::kInsertBefore, {}},
    {L"Media Type", RedirectionType::kInsertBefore, {}},
    {L"MediaFoundation", RedirectionType::kInsertBefore, {}},
};
constexpr RedirectionNode kUserTree[] = {
    {L"SOFTWARE\\Classes", RedirectionType::kShared, kUserClassesChildren},
};

// The redirected class keys come before the shared "Classes" node, which would
// match them too.
constexpr RedirectionNode kMachineSoftwareChildren[] = {
    {L"Classes\\CLSID", RedirectionType::kInsertBefore, {}},
    {L"Classes\\DirectShow", RedirectionType::kInsertBefore, {}},
    {L"Classes\\Interface", RedirectionType::kInsertBefore, {}},
    {L"Classes\\Media Type", RedirectionType::kInsertBefore, {}},
    {L"Classes\\MediaFoundation", RedirectionType::kInsertBefore, {}},
    {L"Classes", RedirectionType::kShared, {}},
    {L"Clients", RedirectionType::kShared, {}},
    {L"Microsoft\\COM3", RedirectionType::kShared, {}},
    {L"Microsoft\\Cryptography\\Calais\\Current", RedirectionType::kShared, {}},
    {L"Microsoft\\Cryptography\\Calais\\Readers", RedirectionType::kShared, {}},
    {L"Microsoft\\Cryptography\\Services", RedirectionType::kShared, {}},
    {L"Microsoft\\CTF\\SystemShared", RedirectionType::kShared, {}},
    {L"Microsoft\\CTF\\TIP", RedirectionType::kShared, {}},
    {L"Microsoft\\DFS", RedirectionType::kShared, {}},
    {L"Microsoft\\Driver Signing", RedirectionType::kShared, {}},
    {L"Microsoft\\EnterpriseCertificates", RedirectionType::kShared, {}},
    {L"Microsoft\\EventSystem", RedirectionType::kShared, {}},
    {L"Microsoft\\MSMQ", RedirectionType::kShared, {}},
    {L"Microsoft\\Non-Driver Signing", RedirectionType::kShared, {}},
    {L"Microsoft\\Notepad\\DefaultFonts", RedirectionType::kShared, {}},
    {L"Microsoft\\OLE", RedirectionType::kShared, {}},
    {L"Microsoft\\RAS", RedirectionType::kShared, {}},
    {L"Microsoft\\RPC", RedirectionType::kShared, {}},
    {L"Microsoft\\SOFTWARE\\Microsoft\\Shared Tools\\MSInfo",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\SystemCertificates", RedirectionType::kShared, {}},
    {L"Microsoft\\TermServLicensing", RedirectionType::kShared, {}},
    {L"Microsoft\\Transaction Server", RedirectionType::kShared, {}},
    {L"Microsoft\\Windows\\CurrentVersion\\App Paths",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cursors\\Schemes",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Explorer\\DriveIcons",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Explorer\\KindMap",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Group Policy",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Policies",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\PreviewHandlers",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Setup",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Console",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\FontDpi",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\FontLink",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\FontMapper",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Fonts",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Gre_Initialize",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\LanguagePack",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\NetworkCards",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Perflib",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Ports",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Print",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
     RedirectionType::kShared,
     {}},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Time Zones",
     RedirectionType::kShared,
     {}},
    {L"Policies", RedirectionType::kShared, {}},
    {L"RegisteredApplications", RedirectionType::kShared, {}},
};
static_assert(std::size(kMachineSoftwareChildren) == 54);
constexpr RedirectionNode kMachineTree[] = {
    {L"SOFTWARE", RedirectionType::kInsertAfter, kMachineSoftwareChildren},
};

// True when `rest` begins with the node's prefix (any case) followed by a
// backslash or its end.
bool NodeMatches(const RedirectionNode& node, std::wstring_view rest) {
  if (rest.size() < node.prefix.size()) return false;
  if (!kit::EqualsCaseInsensitiveASCII(rest.substr(0, node.prefix.size()),
                                       node.prefix)) {
    return false;
  }
  return rest.size() == node.prefix.size() || rest[node.prefix.size()] == L'\\';
}

}  // namespace

void SanitizeRegistryPath(std::wstring* path) {
  std::wstring clean;
  clean.reserve(path->size());
  for (wchar_t c : *path) {
    if (c == L'\\' && (clean.empty() || clean.back() == L'\\')) continue;
    clean.push_back(c);
  }
  while (!clean.empty() && clean.back() == L'\\') clean.pop_back();
  *path = std::move(clean);
}

void ApplyWow64Redirection(RegistryRoot root, uint32_t access,
                           const Wow64Facts& facts, std::wstring* path) {
  if (path->empty()) return;
  if ((access & kKeyWow64_64Key) && (access & kKeyWow64_32Key)) return;
  if (facts.is_x86_system || (access & kKeyWow64_64Key)) return;
  if (!facts.is_wow64 && !(access & kKeyWow64_32Key)) return;

  std::span<const RedirectionNode> candidates =
      root == RegistryRoot::CURRENT_USER
          ? std::span<const RedirectionNode>(kUserTree)
          : std::span<const RedirectionNode>(kMachineTree);
  size_t position = 0;
  size_t insertion_point = 0;
  RedirectionType last_type = RedirectionType::kShared;
  for (;;) {
    const std::wstring_view rest = std::wstring_view(*path).substr(position);
    const RedirectionNode* match = nullptr;
    for (const RedirectionNode& node : candidates) {
      if (NodeMatches(node, rest)) {
        match = &node;
        break;
      }
    }
    if (!match) break;
    last_type = match->type;
    if (match->type == RedirectionType::kInsertBefore)
      insertion_point = position;
    if (match->type == RedirectionType::kInsertAfter) {
      insertion_point = position + match->prefix.size();
    }
    position += match->prefix.size();
    while (position < path->size() && (*path)[position] == L'\\') ++position;
    candidates = match->children;
  }
  if (last_type == RedirectionType::kInsertBefore)
    path->insert(insertion_point, L"WOW6432Node\\");
  if (last_type == RedirectionType::kInsertAfter)
    path->insert(insertion_point, L"\\WOW6432Node");
}

}  // namespace install_modes
