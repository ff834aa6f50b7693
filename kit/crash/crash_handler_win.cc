#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/crash/crash_channel_win.h"
#include "kit/crash/crash_report_writer_win.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/crash/crash_upload_win.h"
#include "kit/crash/handler_settings.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/owned_handle.h"

namespace kit {
namespace {

constexpr wchar_t kHandlerLogName[] = L"crash_handler.log";

// The handler has no console and no log of its own unless the client gave
// it a place.
void StartHandlerLogging(const PathName& user_data_dir) {
  LoggingSettings settings;
  settings.destinations = LOG_NONE;
  if (!user_data_dir.empty()) {
    settings.destinations = LOG_TO_FILE;
    settings.log_file =
        WideToUTF8(user_data_dir.Append(kHandlerLogName).value());
  }
  InitLogging(settings);
}

// Serves requests until the client ends; returns the reports written.
std::vector<PathName> Serve(HANDLE client, DWORD client_id,
                            const CrashChannel& channel,
                            const HandlerSettings& settings) {
  std::vector<PathName> written;
  const HANDLE waits[] = {client, channel.request()};
  while (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) ==
         WAIT_OBJECT_0 + 1) {
    CrashChannelBlock& block = *channel.block();
    CrashReportRequest request;
    request.process = client;
    request.process_id = client_id;
    request.thread_id = block.thread_id;
    request.exception_pointers = block.exception_pointers;
    request.lives_on = block.lives_on != 0;
    request.crash_keys = std::string_view(
        block.crash_keys,
        std::min<size_t>(block.crash_keys_size,
                         CrashChannelBlock::kCrashKeysCapacity));
    PathName report;
    block.report_written = WriteCrashReport(settings, request, &report);
    if (block.report_written) written.push_back(report);
    ::SetEvent(channel.done());
  }
  return written;
}

}  // namespace

int RunAsCrashHandler(const CommandLineArgs& command_line,
                      const PathName& user_data_dir,
                      std::string_view process_type_switch,
                      std::string_view user_data_dir_switch) {
  StartHandlerLogging(
      user_data_dir.empty()
          ? PathName(command_line.GetSwitchValue(user_data_dir_switch))
          : user_data_dir);
  if (command_line.GetSwitchValueASCII(process_type_switch) !=
      kCrashHandlerProcessType) {
    LOG(ERROR) << "Not a crash handler's command line";
    return 1;
  }
  const std::wstring client_text =
      command_line.GetSwitchValue(kCrashClientSwitch);
  wchar_t* end = nullptr;
  const unsigned long client_id = std::wcstoul(client_text.c_str(), &end, 10);
  if (client_text.empty() || *end != L'\0' || client_id == 0) {
    LOG(ERROR) << "No crash client named: \"" << client_text << "\"";
    return 1;
  }
  OwnedHandle client(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION |
                                       PROCESS_VM_READ | PROCESS_DUP_HANDLE,
                                   FALSE, client_id));
  if (!client) {
    PLOG(ERROR) << "Crash client " << client_id << " not opened";
    return 1;
  }
  std::unique_ptr<CrashChannel> channel = CrashChannel::Open(client_id);
  if (!channel) {
    PLOG(ERROR) << "Crash client " << client_id << " offers no channel";
    return 1;
  }
  HandlerSettings settings;
  const CrashChannelBlock& block = *channel->block();
  if (!ParseHandlerSettings(
          std::string_view(
              block.settings,
              std::min<size_t>(block.settings_size,
                               CrashChannelBlock::kSettingsCapacity)),
          &settings)) {
    LOG(ERROR) << "Crash client " << client_id << " gave no dump location";
    return 1;
  }
  ::SetEvent(channel->ready());
  const std::vector<PathName> written =
      Serve(client.get(), client_id, *channel, settings);
  if (settings.upload && !settings.upload_url.empty()) {
    for (const PathName& report : written)
      UploadCrashReport(report, settings.upload_url);
  }
  return 0;
}

}  // namespace kit
