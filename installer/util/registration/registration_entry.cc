#include "installer/util/registration/registration_entry.h"

#include <utility>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_names.h"
#include "kit/string_conversions.h"

namespace installer {

namespace {

constexpr wchar_t kClassesKey[] = L"Software\\Classes";

std::wstring ClassKey(std::wstring_view name) {
  std::wstring key = kClassesKey;
  key.append(L"\\").append(name);
  return key;
}

void AddString(RegistrationEntryList* list, std::wstring key,
               std::wstring value_name, std::wstring data) {
  list->push_back(std::make_unique<RegistrationEntry>(
      std::move(key), std::move(value_name), std::move(data)));
}

void AddDefault(RegistrationEntryList* list, std::wstring key,
                std::wstring data) {
  list->push_back(
      std::make_unique<RegistrationEntry>(std::move(key), std::move(data)));
}

std::wstring Quoted(const kit::PathName& program) {
  return L"\"" + program.value() + L"\"";
}

// The generic file ProgId's icon: one per channel, counting down from 14.
int32_t FileTypeIconIndex() {
  install_modes::Channel channel = install_modes::GetChannel();
  if (channel == install_modes::Channel::UNKNOWN) {
    channel = install_modes::Channel::STABLE;
  }
  return 14 - static_cast<int32_t>(channel);
}

}  // namespace

RegistrationEntry::RegistrationEntry(std::wstring key_path,
                                     std::wstring string_data)
    : key_path_(std::move(key_path)),
      is_string_(true),
      string_data_(std::move(string_data)) {}

RegistrationEntry::RegistrationEntry(std::wstring key_path,
                                     std::wstring value_name,
                                     std::wstring string_data)
    : key_path_(std::move(key_path)),
      value_name_(std::move(value_name)),
      is_string_(true),
      string_data_(std::move(string_data)) {}

RegistrationEntry::RegistrationEntry(std::wstring key_path,
                                     std::wstring value_name,
                                     uint32_t dword_data)
    : key_path_(std::move(key_path)),
      value_name_(std::move(value_name)),
      is_string_(false),
      dword_data_(dword_data) {}

void BuildProgIdEntries(const ProgIdInfo& info, RegistrationEntryList* list) {
  const std::wstring key = ClassKey(info.prog_id);
  const std::wstring application = key + L"\\Application";
  AddDefault(list, key, info.file_type_name);
  AddDefault(
      list, key + L"\\DefaultIcon",
      BuildIconPath(info.file_type_icon_path, info.file_type_icon_index));
  AddDefault(list, key + L"\\shell\\open\\command", info.open_command);
  if (!info.app_user_model_id.empty()) {
    AddString(list, key, L"AppUserModelId", info.app_user_model_id);
    AddString(list, application, L"AppUserModelId", info.app_user_model_id);
  }
  if (!info.application_icon_path.empty()) {
    AddString(
        list, application, L"ApplicationIcon",
        BuildIconPath(info.application_icon_path, info.application_icon_index));
  }
  if (!info.application_name.empty()) {
    AddString(list, application, L"ApplicationName", info.application_name);
  }
  if (!info.application_description.empty()) {
    AddString(list, application, L"ApplicationDescription",
              info.application_description);
  }
  if (!info.publisher_name.empty()) {
    AddString(list, application, L"ApplicationCompany", info.publisher_name);
  }
}

void BuildProgIdRegistrationEntries(const kit::PathName& program,
                                    std::wstring_view suffix,
                                    const BrowserShellTexts& texts,
                                    RegistrationEntryList* list) {
  ProgIdInfo info;
  info.file_type_icon_path = program.value();
  info.open_command = GetShellOpenCommand(program);
  info.app_user_model_id = texts.app_user_model_id;
  info.application_name = texts.product_name;
  info.application_icon_path = program.value();
  info.application_icon_index = install_modes::GetAppIconResourceIndex();
  info.application_description = texts.shortcut_tooltip;
  info.publisher_name = texts.publisher_name;

  info.prog_id = GetBrowserProgId(suffix);
  info.file_type_name = install_modes::GetBrowserProgIdDescription();
  info.file_type_icon_index = install_modes::GetHtmlDocIconResourceIndex();
  BuildProgIdEntries(info, list);

  info.prog_id = GetFileProgIdPrefix();
  info.file_type_icon_index = FileTypeIconIndex();
  BuildProgIdEntries(info, list);

  info.prog_id = GetPdfProgId(suffix);
  info.file_type_name = install_modes::GetPdfProgIdDescription();
  info.file_type_icon_index = install_modes::GetPdfDocIconResourceIndex();
  BuildProgIdEntries(info, list);
}

void BuildOpenWithProgidsEntries(std::wstring_view prog_id,
                                 std::wstring_view extension,
                                 RegistrationEntryList* list) {
  std::wstring value_name = IsProgIdDocumentExtension(extension)
                                ? GetFileProgIdPrefix()
                                : std::wstring(prog_id);
  AddString(list, ClassKey(extension) + L"\\OpenWithProgids",
            std::move(value_name), L"");
}

void BuildFileAssociationEntries(const kit::PathName& program,
                                 std::wstring_view suffix,
                                 RegistrationEntryList* list) {
  const std::wstring app_path =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" +
      program.BaseName().value();
  AddDefault(list, app_path, program.value());
  AddString(list, app_path, L"Path", program.DirName().value());

  const std::wstring html_prog_id = GetBrowserProgId(suffix);
  for (const wchar_t* extension : kCandidateFileExtensions) {
    BuildOpenWithProgidsEntries(html_prog_id, extension, list);
  }
  BuildOpenWithProgidsEntries(GetPdfProgId(suffix), L".pdf", list);
  // An older registration listed the HTML ProgId for PDF documents too.
  AddString(list, ClassKey(L".pdf") + L"\\OpenWithProgids", html_prog_id, L"");
  list->back()->MarkForRemoval(EntryRemoval::Value);
}

void BuildAppRegistrationEntries(const kit::PathName& program,
                                 std::wstring_view suffix,
                                 const BrowserShellTexts& texts,
                                 RegistrationEntryList* list) {
  const std::wstring client = GetStartMenuInternetKeyPath(suffix);
  const std::wstring capabilities = client + L"\\Capabilities";
  const std::wstring install_info = client + L"\\InstallInfo";
  const std::wstring quoted = Quoted(program);
  const std::wstring icon =
      BuildIconPath(program.value(), install_modes::GetAppIconResourceIndex());
  std::wstring app_name = install_modes::GetBaseAppName();
  app_name.append(suffix);
  const std::wstring html_prog_id = GetBrowserProgId(suffix);

  AddDefault(list, client, texts.product_name);
  AddDefault(list, client + L"\\shell\\open\\command", quoted);
  AddDefault(list, client + L"\\DefaultIcon", icon);
  AddString(list, install_info, L"ReinstallCommand",
            quoted + L" --make-default-browser");
  AddString(list, install_info, L"HideIconsCommand", quoted + L" --hide-icons");
  AddString(list, install_info, L"ShowIconsCommand", quoted + L" --show-icons");
  list->push_back(
      std::make_unique<RegistrationEntry>(install_info, L"IconsVisible", 1u));
  AddString(list, L"Software\\RegisteredApplications", app_name, capabilities);
  AddString(list, capabilities, L"ApplicationDescription",
            texts.app_description);
  AddString(list, capabilities, L"ApplicationIcon", icon);
  AddString(list, capabilities, L"ApplicationName", texts.product_name);
  AddString(list, capabilities + L"\\Startmenu", L"StartMenuInternet",
            app_name);

  const std::wstring file_associations = capabilities + L"\\FileAssociations";
  for (const wchar_t* extension : kCandidateFileExtensions) {
    AddString(list, file_associations, extension,
              IsProgIdDocumentExtension(extension) ? GetFileProgIdPrefix()
                                                   : html_prog_id);
  }
  AddString(list, file_associations, L".pdf", GetPdfProgId(suffix));

  const std::wstring url_associations = capabilities + L"\\URLAssociations";
  for (const wchar_t* protocol : kCandidateProtocols) {
    AddString(list, url_associations, protocol, html_prog_id);
  }
  const std::wstring scheme =
      kit::ASCIIToWide(install_modes::GetDirectLaunchUrlScheme());
  if (!scheme.empty()) {
    AddString(list, url_associations, scheme, html_prog_id);
  }
}

void BuildDirectLaunchSchemeEntries(const kit::PathName& program,
                                    RegistrationEntryList* list) {
  const std::wstring scheme =
      kit::ASCIIToWide(install_modes::GetDirectLaunchUrlScheme());
  if (scheme.empty()) return;
  const std::wstring key = ClassKey(scheme);
  AddDefault(list, key, L"URL:" + scheme);
  AddString(list, key, L"URL Protocol", L"");
  AddDefault(list, key + L"\\shell\\open\\command",
             GetShellOpenCommand(program));
}

void BuildProtocolEntries(std::wstring_view protocol,
                          std::wstring_view icon_location,
                          std::wstring_view open_command,
                          RegistrationEntryList* list) {
  const std::wstring key = ClassKey(protocol);
  AddString(list, key, L"URL Protocol", L"");
  AddDefault(list, key + L"\\DefaultIcon", std::wstring(icon_location));
  AddDefault(list, key + L"\\shell\\open\\command", std::wstring(open_command));
  AddDefault(list, key + L"\\shell\\open\\ddeexec", L"");
  AddDefault(list, key + L"\\shell", L"open");
}

void BuildProtocolCapabilityEntries(std::wstring_view suffix,
                                    const ProtocolMap& protocols,
                                    RegistrationEntryList* list) {
  const std::wstring url_associations =
      GetStartMenuInternetKeyPath(suffix) + L"\\Capabilities\\URLAssociations";
  for (const auto& [protocol, prog_id] : protocols) {
    AddString(list, url_associations, protocol, prog_id);
  }
}

}  // namespace installer
