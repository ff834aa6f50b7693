#include "installer/setup/registration_removal/testing/registration_keys_win.h"

#include <gtest/gtest.h>

#include "install_modes/install_util.h"
#include "installer/util/operations/install_identity_win.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "kit/string_conversions.h"

namespace installer::test_support {
namespace {

constexpr wchar_t kAppPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kestrav.exe";
constexpr wchar_t kOtherClientCommand[] = L"\"C:\\Other\\other.exe\"";
constexpr wchar_t kOtherMailCommand[] = L"\"C:\\Other\\mail.exe\" %1";

const char* RootName(HKEY root) {
  if (root == HKEY_CURRENT_USER) return "HKCU\\";
  if (root == HKEY_LOCAL_MACHINE) return "HKLM\\";
  return "HKU\\";
}

std::wstring Scheme() {
  return kit::ASCIIToWide(install_modes::GetDirectLaunchUrlScheme());
}

}  // namespace

std::wstring ClassesPath(std::wstring_view name) {
  return L"Software\\Classes\\" + std::wstring(name);
}

std::vector<RegistrationRow> BrowserRegistrationRows(
    const kit::PathName& program, const std::wstring& suffix) {
  const std::wstring command = GetShellOpenCommand(program);
  const std::wstring quoted = L"\"" + program.value() + L"\"";
  const std::wstring prog_id = GetBrowserProgId(suffix);
  const std::wstring pdf_prog_id = GetPdfProgId(suffix);
  const std::wstring app = install_modes::GetBaseAppName() + suffix;
  const std::wstring app_id = install_modes::GetBaseAppId() + suffix;
  const std::wstring client =
      std::wstring(kStartMenuInternetPath) + L"\\" + app;
  const std::wstring open = L"\\shell\\open\\command";
  const Fate goes = Fate::kGoes;
  const Fate stays = Fate::kStays;
  return {
      {false, ClassesPath(prog_id), L"", L"Kestrav HTML Document", goes, L""},
      {false, ClassesPath(prog_id) + open, L"", command, goes, L""},
      {false, ClassesPath(pdf_prog_id) + open, L"", command, goes, L""},
      {false, ClassesPath(app_id) + L"\\Application", L"ApplicationName",
       L"Kestrav", goes, L""},
      {false, ClassesPath(Scheme()), L"URL Protocol", L"", goes, L""},
      {false, ClassesPath(Scheme()) + open, L"", command, goes, L""},
      {false, GetClsidRegistryPath() + L"\\LocalServer32", L"", quoted, goes,
       L""},
      {false, client + open, L"", quoted, goes, L""},
      {false, client + L"\\Capabilities", L"ApplicationName", app, goes, L""},
      {false, kStartMenuInternetPath, L"", app, goes, L""},
      {false, std::wstring(kStartMenuInternetPath) + L"\\Other.exe" + open, L"",
       kOtherClientCommand, stays, L""},
      {true, kDefaultUserStartMenuInternetPath, L"", app,
       Fate::kGoesUnderMachine, L""},
      {true, std::wstring(kDefaultUserStartMenuInternetPath) + L"\\Other.exe",
       L"", L"Other", stays, L""},
      {false, L"Software\\RegisteredApplications", app,
       client + L"\\Capabilities", goes, L""},
      {false, L"Software\\RegisteredApplications", L"Other",
       L"Software\\Other\\Capabilities", stays, L""},
      {false, ClassesPath(L"Applications\\kestrav.exe") + open, L"", command,
       goes, L""},
      {false, kAppPath, L"", program.value(), goes, L""},
      {false, ClassesPath(L".html"), L"", prog_id, goes, L"htmlfile"},
      {false, ClassesPath(L".html\\OpenWithList\\kestrav.exe"), L"", L"", goes,
       L""},
      {false, ClassesPath(L".html\\OpenWithList\\other.exe"), L"", L"", stays,
       L""},
      {false, ClassesPath(L".html\\OpenWithProgids"), prog_id, L"", goes, L""},
      {false, ClassesPath(L".html\\OpenWithProgids"), L"OtherHTML", L"", stays,
       L""},
      {false, ClassesPath(L".htm"), L"", L"OtherHTML", stays, L""},
      {false, ClassesPath(L".htm\\OpenWithProgids"), prog_id, L"", goes, L""},
      {false, ClassesPath(L".htm\\OpenWithProgids"), L"OtherHTML", L"", stays,
       L""},
      {false, ClassesPath(L".xhtml"), L"", prog_id, goes, L""},
      {false, ClassesPath(L".xhtml\\OpenWithProgids"), L"OtherHTML", L"", stays,
       L""},
      {false, ClassesPath(L".webp"), L"", prog_id, goes, L""},
      {false, ClassesPath(L".webp\\OpenWithProgids"), L"OtherHTML", L"", stays,
       L""},
      {false, ClassesPath(L".pdf"), L"", pdf_prog_id, goes, L""},
      {false, ClassesPath(L".pdf\\OpenWithProgids"), pdf_prog_id, L"", goes,
       L""},
      {false, ClassesPath(L".pdf\\OpenWithProgids"), L"OtherPDF", L"", stays,
       L""},
      {false, ClassesPath(L"http"), L"URL Protocol", L"", goes, L""},
      {false, ClassesPath(L"http") + open, L"", command, goes, L""},
      {false, ClassesPath(L"mailto"), L"URL Protocol", L"", stays, L""},
      {false, ClassesPath(L"mailto") + open, L"", kOtherMailCommand, stays,
       L""},
      {false, ClassesPath(L"htmlfile"), L"", L"HTML Document", stays, L""},
  };
}

std::vector<RegistrationRow> RowsLeftAfterRemoval(
    HKEY root, const std::vector<RegistrationRow>& rows) {
  const bool machine = root == HKEY_LOCAL_MACHINE;
  std::vector<RegistrationRow> left;
  for (RegistrationRow row : rows) {
    if (machine && !row.restored.empty()) {
      row.data = row.restored;
      left.push_back(row);
      continue;
    }
    const bool goes = row.fate == Fate::kGoes ||
                      (row.fate == Fate::kGoesUnderMachine && machine);
    if (!goes) left.push_back(row);
  }
  return left;
}

ScopedRegistrationKeys::ScopedRegistrationKeys(
    const std::vector<std::wstring>& suffixes) {
  std::vector<std::wstring> paths = {
      kStartMenuInternetPath,
      L"Software\\RegisteredApplications",
      kAppPath,
      ClassesPath(L"Applications\\kestrav.exe"),
      ClassesPath(L".pdf"),
      ClassesPath(L".crx"),
      ClassesPath(L"htmlfile"),
      ClassesPath(L"xhtmlfile"),
      ClassesPath(Scheme()),
      GetClsidRegistryPath(),
  };
  for (const std::wstring& suffix : suffixes) {
    paths.push_back(ClassesPath(GetBrowserProgId(suffix)));
    paths.push_back(ClassesPath(GetPdfProgId(suffix)));
    paths.push_back(ClassesPath(install_modes::GetBaseAppId() + suffix));
    paths.push_back(ClassesPath(L"TreskonExt" + suffix));
  }
  for (const wchar_t* extension : kCandidateFileExtensions) {
    paths.push_back(ClassesPath(extension));
  }
  for (const wchar_t* protocol : kCandidateProtocols) {
    paths.push_back(ClassesPath(protocol));
  }
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const std::wstring& path : paths) keys_.emplace_back(root, path);
  }
  keys_.emplace_back(HKEY_USERS, kDefaultUserStartMenuInternetPath);
  for (const auto& [root, path] : keys_) {
    auto backup = std::make_unique<RegistryKeyBackup>();
    if (!backup->Initialize(root, path, 0)) {
      ADD_FAILURE() << "Cannot save " << kit::WideToUTF8(path);
    }
    backups_.push_back(std::move(backup));
  }
  Clear();
}

ScopedRegistrationKeys::~ScopedRegistrationKeys() {
  Clear();
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (!backups_[i]->WriteTo(keys_[i].first, keys_[i].second, 0)) {
      ADD_FAILURE() << "Cannot put back " << kit::WideToUTF8(keys_[i].second);
    }
  }
}

void ScopedRegistrationKeys::Clear() const {
  for (const auto& [root, path] : keys_) DeleteRegistryKey(root, path, 0);
}

bool ScopedRegistrationKeys::Write(HKEY root,
                                   const std::vector<RegistrationRow>& rows) {
  for (const RegistrationRow& row : rows) {
    if (!install_modes::test_support::WriteString(
            row.default_user ? HKEY_USERS : root, 0, row.key, row.name.c_str(),
            row.data)) {
      return false;
    }
  }
  return true;
}

std::string ScopedRegistrationKeys::Dump() const {
  std::string text;
  for (const auto& [root, path] : keys_) {
    const std::string tree = DumpRegistryTree(root, path, 0);
    text += std::string("== ") + RootName(root) + kit::WideToUTF8(path) + "\n" +
            tree + (tree.ends_with('\n') ? "" : "\n");
  }
  return text;
}

}  // namespace installer::test_support
