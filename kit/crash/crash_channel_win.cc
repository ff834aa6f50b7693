#include "kit/crash/crash_channel_win.h"

#include <string>

namespace kit {
namespace {

std::wstring ObjectName(DWORD client_process_id, const wchar_t* part) {
  return L"Local\\KitCrashChannel-" + std::to_wstring(client_process_id) +
         L"-" + part;
}

}  // namespace

std::unique_ptr<CrashChannel> CrashChannel::Create(DWORD client_process_id) {
  std::unique_ptr<CrashChannel> channel(new CrashChannel());
  channel->mapping_.reset(
      ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                           sizeof(CrashChannelBlock),
                           ObjectName(client_process_id, L"block").c_str()));
  if (!channel->mapping_) return nullptr;
  // Names of a process that ended are free again once its handles close; one
  // still held elsewhere would carry another client's state.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return nullptr;
  channel->ready_.reset(::CreateEventW(
      nullptr, TRUE, FALSE, ObjectName(client_process_id, L"ready").c_str()));
  channel->request_.reset(
      ::CreateEventW(nullptr, FALSE, FALSE,
                     ObjectName(client_process_id, L"request").c_str()));
  channel->done_.reset(::CreateEventW(
      nullptr, FALSE, FALSE, ObjectName(client_process_id, L"done").c_str()));
  if (!channel->ready_ || !channel->request_ || !channel->done_) return nullptr;
  channel->block_ = static_cast<CrashChannelBlock*>(
      ::MapViewOfFile(channel->mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!channel->block_) return nullptr;
  return channel;
}

std::unique_ptr<CrashChannel> CrashChannel::Open(DWORD client_process_id) {
  std::unique_ptr<CrashChannel> channel(new CrashChannel());
  channel->mapping_.reset(
      ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE,
                         ObjectName(client_process_id, L"block").c_str()));
  constexpr DWORD kEventAccess = SYNCHRONIZE | EVENT_MODIFY_STATE;
  channel->ready_.reset(::OpenEventW(
      kEventAccess, FALSE, ObjectName(client_process_id, L"ready").c_str()));
  channel->request_.reset(::OpenEventW(
      kEventAccess, FALSE, ObjectName(client_process_id, L"request").c_str()));
  channel->done_.reset(::OpenEventW(
      kEventAccess, FALSE, ObjectName(client_process_id, L"done").c_str()));
  if (!channel->mapping_ || !channel->ready_ || !channel->request_ ||
      !channel->done_) {
    return nullptr;
  }
  channel->block_ = static_cast<CrashChannelBlock*>(
      ::MapViewOfFile(channel->mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!channel->block_) return nullptr;
  return channel;
}

CrashChannel::~CrashChannel() {
  if (block_) ::UnmapViewOfFile(block_);
}

}  // namespace kit
