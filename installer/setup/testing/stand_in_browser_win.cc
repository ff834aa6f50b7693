#include "installer/setup/testing/stand_in_browser_win.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/setup/testing/stand_in_browser_version.h"
#include "kit/string_conversions.h"

namespace installer::test_support {
namespace {

std::string ReadWholeFile(const kit::PathName& path) {
  std::ifstream file(std::filesystem::path(path.value()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

bool WriteWholeFile(const kit::PathName& path, const std::string& text) {
  std::ofstream file(std::filesystem::path(path.value()),
                     std::ios::binary | std::ios::trunc);
  file << text;
  return static_cast<bool>(file);
}

}  // namespace

kit::PathName StandInBrowserPath() {
  std::wstring path =
      KESTRAV_BINARY_DIR L"\\installer\\setup\\testing\\stand_in_browser.exe";
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return kit::PathName(path);
}

bool WriteStandInVersion(const kit::PathName& file, std::string_view version) {
  constexpr std::string_view kMarker = KESTRAV_STAND_IN_VERSION_MARKER;
  const std::wstring placeholder =
      kit::ASCIIToWide(KESTRAV_STAND_IN_FILE_VERSION_PLACEHOLDER);
  if (version.size() + kMarker.size() + 1 > kStandInVersionSize ||
      version.size() > placeholder.size()) {
    return false;
  }
  std::string bytes = ReadWholeFile(file);
  const size_t at = bytes.find(kMarker);
  const std::string_view resource_text(
      reinterpret_cast<const char*>(placeholder.data()),
      placeholder.size() * sizeof(wchar_t));
  const size_t resource_at = bytes.find(resource_text);
  if (at == std::string::npos ||
      bytes.find(kMarker, at + 1) != std::string::npos ||
      resource_at == std::string::npos) {
    return false;
  }
  std::string field(version);
  field.resize(kStandInVersionSize - kMarker.size(), '\0');
  bytes.replace(at + kMarker.size(), field.size(), field);
  // The resource's reader stops at the first NUL of the padding.
  std::wstring wide_field = kit::ASCIIToWide(version);
  wide_field.resize(placeholder.size(), L'\0');
  bytes.replace(resource_at, resource_text.size(),
                reinterpret_cast<const char*>(wide_field.data()),
                resource_text.size());
  return WriteWholeFile(file, bytes);
}

bool CopyStandInBrowser(const kit::PathName& program,
                        const kit::PathName& directory,
                        std::string_view version,
                        const StandInSettings& settings) {
  const kit::PathName browser = directory.Append(L"kestrav.exe");
  if (!::CopyFileW(program.value().c_str(), browser.value().c_str(), FALSE) ||
      !WriteStandInVersion(browser, version)) {
    return false;
  }
  std::string text =
      "exit_code=" + std::to_string(settings.exit_code) +
      "\nuninstall_exit_code=" + std::to_string(settings.uninstall_exit_code) +
      "\n";
  if (!settings.stop_event.empty()) {
    text += "stop_event=" + kit::WideToUTF8(settings.stop_event) + "\n";
  }
  if (!settings.probe_path.empty()) {
    text += "probe_path=" + kit::WideToUTF8(settings.probe_path.value()) + "\n";
  }
  return WriteWholeFile(directory.Append(L"stand_in_settings.txt"), text);
}

bool InstallStandInBrowser(const kit::PathName& directory,
                           const StandInSettings& settings,
                           std::string_view version) {
  return CopyStandInBrowser(StandInBrowserPath(), directory, version, settings);
}

std::vector<StandInRun> ReadStandInRuns(const kit::PathName& directory) {
  const std::string text =
      ReadWholeFile(directory.Append(L"stand_in_runs.txt"));
  std::vector<StandInRun> runs;
  StandInRun run;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) {
      if (!run.empty()) runs.push_back(std::move(run));
      run.clear();
      continue;
    }
    const size_t equals = line.find('=');
    if (equals != std::string::npos) {
      run[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return runs;
}

bool WaitForStandInRuns(const kit::PathName& directory, size_t count) {
  for (int i = 0; i < 3000; ++i) {
    if (ReadStandInRuns(directory).size() >= count) return true;
    ::Sleep(20);
  }
  return false;
}

}  // namespace installer::test_support
