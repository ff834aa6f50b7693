#ifndef INSTALLER_UTIL_REGISTRATION_REGISTRATION_ENTRY_H_
#define INSTALLER_UTIL_REGISTRATION_REGISTRATION_ENTRY_H_

// One registry key or value that the browser's shell registration wants
// present or absent, and the builders of the ordered lists of them. A list
// carries no root: its writer chooses the hive.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/path_name.h"

namespace installer {

// Roots to examine, as bits.
enum RegistryLookIn : uint32_t {
  kLookInCurrentUser = 1,
  kLookInLocalMachine = 2,
};

enum class EntryStatus : int32_t {
  DoesNotExist = 0,
  DifferentValue = 1,
  SameValue = 2,
};

enum class EntryRemoval : int32_t {
  // The key and value are to exist with the data.
  None = 0,
  // The named value is to be deleted.
  Value = 1,
  // The key and everything below it are to be deleted.
  Key = 2,
};

class RegistrationEntry {
 public:
  // The key's default value.
  RegistrationEntry(std::wstring key_path, std::wstring string_data);
  RegistrationEntry(std::wstring key_path, std::wstring value_name,
                    std::wstring string_data);
  RegistrationEntry(std::wstring key_path, std::wstring value_name,
                    uint32_t dword_data);

  const std::wstring& key_path() const { return key_path_; }
  const std::wstring& value_name() const { return value_name_; }
  bool is_string() const { return is_string_; }
  const std::wstring& string_data() const { return string_data_; }
  uint32_t dword_data() const { return dword_data_; }
  EntryRemoval removal() const { return removal_; }

  void MarkForRemoval(EntryRemoval removal) { removal_ = removal; }
  bool IsFlaggedForRemoval() const { return removal_ != EntryRemoval::None; }

 private:
  std::wstring key_path_;
  std::wstring value_name_;
  bool is_string_;
  std::wstring string_data_;
  uint32_t dword_data_ = 0;
  EntryRemoval removal_ = EntryRemoval::None;
};

using RegistrationEntryList = std::vector<std::unique_ptr<RegistrationEntry>>;

// From protocol name to the ProgId that handles it.
using ProtocolMap = std::map<std::wstring, std::wstring>;

struct ProgIdInfo {
  std::wstring prog_id;
  std::wstring file_type_name;
  std::wstring file_type_icon_path;
  int32_t file_type_icon_index = 0;
  std::wstring open_command;
  std::wstring app_user_model_id;
  std::wstring application_name;
  std::wstring application_icon_path;
  int32_t application_icon_index = 0;
  std::wstring application_description;
  std::wstring publisher_name;
};

// What the builders show users and Windows, in the installer's language: the
// caller loads the texts, so the builders stay pure.
struct BrowserShellTexts {
  std::wstring product_name;
  // The short description ("Access the Internet").
  std::wstring shortcut_tooltip;
  std::wstring publisher_name;
  // The long product description.
  std::wstring app_description;
  std::wstring app_user_model_id;
};

inline constexpr const wchar_t* kCandidateFileExtensions[] = {
    L".htm", L".html", L".mhtml", L".shtml",
    L".svg", L".xht",  L".xhtml", L".webp"};
inline constexpr const wchar_t* kCandidateProtocols[] = {
    L"http", L"https", L"irc",   L"mailto", L"mms", L"news",  L"nntp",
    L"sms",  L"smsto", L"snews", L"tel",    L"urn", L"webcal"};
inline constexpr const wchar_t* kDefaultFileExtensions[] = {
    L".htm", L".html", L".shtml", L".xht", L".xhtml"};
inline constexpr const wchar_t* kBrowserProtocols[] = {L"http", L"https"};

// The builders append to `list` and never fail; they read the mode of the
// install details, which must be set.
void BuildProgIdEntries(const ProgIdInfo& info, RegistrationEntryList* list);
// The HTML, generic file and PDF ProgIds.
void BuildProgIdRegistrationEntries(const kit::PathName& program,
                                    std::wstring_view suffix,
                                    const BrowserShellTexts& texts,
                                    RegistrationEntryList* list);
void BuildOpenWithProgidsEntries(std::wstring_view prog_id,
                                 std::wstring_view extension,
                                 RegistrationEntryList* list);
// App Paths and the OpenWithProgids values.
void BuildFileAssociationEntries(const kit::PathName& program,
                                 std::wstring_view suffix,
                                 RegistrationEntryList* list);
// StartMenuInternet, its Capabilities and RegisteredApplications.
void BuildAppRegistrationEntries(const kit::PathName& program,
                                 std::wstring_view suffix,
                                 const BrowserShellTexts& texts,
                                 RegistrationEntryList* list);
// The class of the mode's own URL scheme; nothing when the mode has none.
void BuildDirectLaunchSchemeEntries(const kit::PathName& program,
                                    RegistrationEntryList* list);
void BuildProtocolEntries(std::wstring_view protocol,
                          std::wstring_view icon_location,
                          std::wstring_view open_command,
                          RegistrationEntryList* list);
void BuildProtocolCapabilityEntries(std::wstring_view suffix,
                                    const ProtocolMap& protocols,
                                    RegistrationEntryList* list);

}  // namespace installer

#endif  // INSTALLER_UTIL_REGISTRATION_REGISTRATION_ENTRY_H_
