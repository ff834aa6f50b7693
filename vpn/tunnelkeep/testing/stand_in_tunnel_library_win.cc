// A stand-in for the tunnel library, built as "tunnel.dll" for tests only and
// never installed: it keeps the export's contract and nothing of a tunnel.
// Run by the service manager it serves as the tunnel service until asked to
// stop; it records when it was called, what it was given and announces the
// adapter it would bring up in the journal beside it
// (vpn/common/testing/call_journal_win.h), where the test composition's IP
// helper reads it.

#include "vpn/tunnelkeep/testing/stand_in_tunnel_library.h"

#include <windows.h>

#include <optional>
#include <string>

#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/testing/call_journal_win.h"

namespace {

HANDLE g_stop_event = nullptr;
SERVICE_STATUS_HANDLE g_status_handle = nullptr;

// The directory this library was loaded from.
kit::PathName LibraryDir() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const wchar_t*>(&LibraryDir), &module);
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(module, path, MAX_PATH);
  return kit::PathName(path).DirName();
}

void Record(const std::string& line) {
  vpn::test_support::CallJournal(
      LibraryDir().Append(vpn::test_support::kCallJournalName))
      .Append("tunnel.dll " + line);
}

std::optional<std::string> ReadWhole(const wchar_t* path) {
  const kit::OwnedHandle file(::CreateFileW(
      path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.is_valid()) return std::nullopt;
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) &&
         read > 0) {
    text.append(buffer, read);
  }
  return text;
}

// One journal line per text, whatever lines it holds.
std::string OnOneLine(std::string text) {
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
    text.replace(at, 1, "\\n");
  return text;
}

void SetState(DWORD state) {
  SERVICE_STATUS status = {};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted =
      state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  ::SetServiceStatus(g_status_handle, &status);
}

DWORD WINAPI OnControl(DWORD control, DWORD, void*, void*) {
  if (control == SERVICE_CONTROL_STOP) ::SetEvent(g_stop_event);
  return NO_ERROR;
}

std::wstring g_adapter_alias;

void WINAPI ServiceMain(DWORD, wchar_t**) {
  g_status_handle = ::RegisterServiceCtrlHandlerExW(L"", &OnControl, nullptr);
  if (!g_status_handle) return;
  SetState(SERVICE_RUNNING);
  Record("adapter " + kit::WideToUTF8(g_adapter_alias));
  ::WaitForSingleObject(g_stop_event, INFINITE);
  SetState(SERVICE_STOPPED);
}

}  // namespace

extern "C" __declspec(dllexport) unsigned char WireGuardTunnelService(
    const wchar_t* config_path) {
  // The moment of the call, for the benchmark of the road to it.
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  Record("called " + std::to_string(now.QuadPart));
  Record("config " + kit::WideToUTF8(config_path));
  const std::optional<std::string> text = ReadWhole(config_path);
  if (!text) return 0;
  Record("text " + OnOneLine(*text));
  if (text->find(vpn::test_support::kStandInFailureMarker) !=
      std::string::npos) {
    return 0;
  }
  const kit::PathName path(config_path);
  const std::wstring base = path.BaseName().value();
  g_adapter_alias = base.substr(0, base.size() - path.Extension().size());
  g_stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SERVICE_TABLE_ENTRYW table[] = {{const_cast<wchar_t*>(L""), &ServiceMain},
                                  {nullptr, nullptr}};
  // Outside the service manager this fails at once with
  // ERROR_FAILED_SERVICE_CONTROLLER_CONNECT, left as the last error.
  return ::StartServiceCtrlDispatcherW(table) ? 1 : 0;
}
