#include "vpn/tunnelkeep/testing/announced_adapter_ip_helper_win.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "kit/string_conversions.h"

namespace vpn::test_support {
namespace {

constexpr char kAnnouncement[] = " tunnel.dll adapter ";

}  // namespace

AnnouncedAdapterIpHelper::AnnouncedAdapterIpHelper(kit::PathName journal)
    : journal_(std::move(journal)),
      stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

AnnouncedAdapterIpHelper::~AnnouncedAdapterIpHelper() {
  if (!watch_thread_.is_valid()) return;
  ::SetEvent(stop_.get());
  ::WaitForSingleObject(watch_thread_.get(), INFINITE);
}

DWORD AnnouncedAdapterIpHelper::NotifyInterfaceChange(
    ADDRESS_FAMILY family, PIPINTERFACE_CHANGE_CALLBACK callback, void* context,
    BOOLEAN initial_notification, HANDLE* notification) {
  const DWORD error = FakeIpHelper::NotifyInterfaceChange(
      family, callback, context, initial_notification, notification);
  if (error == NO_ERROR && !watch_thread_.is_valid()) {
    watch_thread_.reset(
        ::CreateThread(nullptr, 0, &WatchJournal, this, 0, nullptr));
  }
  return error;
}

// static
DWORD WINAPI AnnouncedAdapterIpHelper::WatchJournal(void* parameter) {
  auto* self = static_cast<AnnouncedAdapterIpHelper*>(parameter);
  const HANDLE change = ::FindFirstChangeNotificationW(
      self->journal_.DirName().value().c_str(), FALSE,
      FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
          FILE_NOTIFY_CHANGE_FILE_NAME);
  if (change == INVALID_HANDLE_VALUE) return 1;
  // An announcement made before the watch began counts too.
  if (self->AddAnnouncedAdapters()) self->Fire(MibAddInstance);
  const HANDLE handles[] = {self->stop_.get(), change};
  while (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) ==
         WAIT_OBJECT_0 + 1) {
    if (self->AddAnnouncedAdapters()) self->Fire(MibAddInstance);
    if (!::FindNextChangeNotification(change)) break;
  }
  ::FindCloseChangeNotification(change);
  return 0;
}

bool AnnouncedAdapterIpHelper::AddAnnouncedAdapters() {
  std::ifstream in(std::filesystem::path(journal_.value()));
  bool added = false;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(kAnnouncement);
    if (at == std::string::npos) continue;
    const std::wstring alias =
        kit::UTF8ToWide(line.substr(at + sizeof(kAnnouncement) - 1));
    if (!announced_.insert(alias).second) continue;
    AddAdapter({.alias = alias,
                .luid = kAnnouncedAdapterLuid,
                .type = IF_TYPE_PROP_VIRTUAL});
    added = true;
  }
  return added;
}

}  // namespace vpn::test_support
