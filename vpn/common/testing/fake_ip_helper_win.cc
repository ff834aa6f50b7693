#include "vpn/common/testing/fake_ip_helper_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "vpn/common/ip_literal.h"

namespace vpn::test_support {
namespace {

// Every piece of the adapter list starts on a pointer boundary, as the
// system's does.
constexpr ULONG Aligned(size_t size) {
  return static_cast<ULONG>((size + 7) & ~size_t{7});
}

ULONG AdapterSize(const FakeIpHelper::Adapter& adapter) {
  return Aligned(sizeof(IP_ADAPTER_ADDRESSES)) +
         Aligned((adapter.alias.size() + 1) * sizeof(wchar_t)) +
         static_cast<ULONG>(adapter.prefixes.size()) *
             (Aligned(sizeof(IP_ADAPTER_PREFIX)) +
              Aligned(sizeof(SOCKADDR_INET)));
}

// The socket address of `prefix`; a literal a test got wrong fails the test.
SOCKADDR_INET SocketAddress(const FakeIpHelper::Prefix& prefix) {
  SOCKADDR_INET address = {};
  const std::optional<IpLiteral> literal = ParseIpLiteral(prefix.address);
  if (!literal) {
    ADD_FAILURE() << "not an IP literal: " << prefix.address;
    return address;
  }
  if (literal->family == IpLiteral::Family::kIPv4) {
    address.Ipv4.sin_family = AF_INET;
    address.Ipv4.sin_addr.s_addr = htonl(literal->ipv4);
  } else {
    address.Ipv6.sin6_family = AF_INET6;
    for (int i = 0; i < 8; ++i) {
      address.Ipv6.sin6_addr.s6_addr[2 * i] =
          static_cast<UCHAR>(literal->ipv6[i] >> 8);
      address.Ipv6.sin6_addr.s6_addr[2 * i + 1] =
          static_cast<UCHAR>(literal->ipv6[i] & 0xFF);
    }
  }
  return address;
}

}  // namespace

FakeIpHelper::FakeIpHelper() = default;
FakeIpHelper::~FakeIpHelper() = default;

void FakeIpHelper::AddAdapter(const Adapter& adapter) {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  adapters_.push_back(adapter);
}

void FakeIpHelper::FailAdapterAddresses(ULONG error) {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  adapter_addresses_error_ = error;
}

void FakeIpHelper::FailIndexToLuid(DWORD error) {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  index_to_luid_error_ = error;
}

void FakeIpHelper::FailNextNotification(DWORD error) {
  std::lock_guard<std::mutex> hold(notification_mutex_);
  notification_error_ = error;
}

void FakeIpHelper::Fire(MIB_NOTIFICATION_TYPE type) {
  std::lock_guard<std::mutex> hold(notification_mutex_);
  MIB_IPINTERFACE_ROW row = {};
  row.Family = AF_INET;
  for (const auto& [handle, registration] : registrations_) {
    registration.callback(registration.context,
                          type == MibInitialNotification ? nullptr : &row,
                          type);
  }
}

size_t FakeIpHelper::registration_count() const {
  std::lock_guard<std::mutex> hold(notification_mutex_);
  return registrations_.size();
}

std::vector<ULONG> FakeIpHelper::adapter_address_sizes() const {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  return adapter_address_sizes_;
}

DWORD FakeIpHelper::NotifyInterfaceChange(ADDRESS_FAMILY family,
                                          PIPINTERFACE_CHANGE_CALLBACK callback,
                                          void* context,
                                          BOOLEAN initial_notification,
                                          HANDLE* notification) {
  std::lock_guard<std::mutex> hold(notification_mutex_);
  if (DWORD error = notification_error_) {
    notification_error_ = 0;
    return error;
  }
  *notification = reinterpret_cast<HANDLE>(next_handle_++);
  registrations_[*notification] = {callback, context};
  if (initial_notification) callback(context, nullptr, MibInitialNotification);
  return NO_ERROR;
}

DWORD FakeIpHelper::CancelChangeNotify(HANDLE notification) {
  std::lock_guard<std::mutex> hold(notification_mutex_);
  return registrations_.erase(notification) ? NO_ERROR
                                            : ERROR_INVALID_PARAMETER;
}

DWORD FakeIpHelper::InterfaceAliasToLuid(const wchar_t* alias, NET_LUID* luid) {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  for (const Adapter& adapter : adapters_) {
    if (adapter.alias == alias) {
      luid->Value = adapter.luid;
      return NO_ERROR;
    }
  }
  return ERROR_INVALID_PARAMETER;
}

ULONG FakeIpHelper::GetAdapterAddresses(ULONG family, ULONG flags,
                                        IP_ADAPTER_ADDRESSES* addresses,
                                        ULONG* size) {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  adapter_address_sizes_.push_back(*size);
  if (adapter_addresses_error_) return adapter_addresses_error_;
  ULONG needed = 0;
  for (const Adapter& adapter : adapters_) needed += AdapterSize(adapter);
  if (adapters_.empty()) return ERROR_NO_DATA;
  if (!addresses || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(addresses, 0, needed);
  char* cursor = reinterpret_cast<char*>(addresses);
  IP_ADAPTER_ADDRESSES* previous = nullptr;
  for (const Adapter& adapter : adapters_) {
    auto* entry = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(cursor);
    cursor += Aligned(sizeof(IP_ADAPTER_ADDRESSES));
    entry->Length = sizeof(IP_ADAPTER_ADDRESSES);
    entry->IfType = adapter.type;
    entry->Luid.Value = adapter.luid;
    entry->FriendlyName = reinterpret_cast<wchar_t*>(cursor);
    std::memcpy(cursor, adapter.alias.c_str(),
                (adapter.alias.size() + 1) * sizeof(wchar_t));
    cursor += Aligned((adapter.alias.size() + 1) * sizeof(wchar_t));
    IP_ADAPTER_PREFIX* previous_prefix = nullptr;
    for (const Prefix& prefix : adapter.prefixes) {
      auto* entry_prefix = reinterpret_cast<IP_ADAPTER_PREFIX*>(cursor);
      cursor += Aligned(sizeof(IP_ADAPTER_PREFIX));
      auto* address = reinterpret_cast<SOCKADDR_INET*>(cursor);
      cursor += Aligned(sizeof(SOCKADDR_INET));
      *address = SocketAddress(prefix);
      entry_prefix->Length = sizeof(IP_ADAPTER_PREFIX);
      entry_prefix->Address.lpSockaddr = reinterpret_cast<SOCKADDR*>(address);
      entry_prefix->Address.iSockaddrLength = address->si_family == AF_INET6
                                                  ? sizeof(SOCKADDR_IN6)
                                                  : sizeof(SOCKADDR_IN);
      entry_prefix->PrefixLength = prefix.length;
      if (previous_prefix) {
        previous_prefix->Next = entry_prefix;
      } else {
        entry->FirstPrefix = entry_prefix;
      }
      previous_prefix = entry_prefix;
    }
    if (previous) previous->Next = entry;
    previous = entry;
  }
  return NO_ERROR;
}

ULONG FakeIpHelper::GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  if (adapters_.empty()) return ERROR_NO_DATA;
  const ULONG needed =
      static_cast<ULONG>(adapters_.size() * sizeof(IP_ADAPTER_INFO));
  if (!info || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(info, 0, needed);
  for (size_t i = 0; i < adapters_.size(); ++i) {
    const Adapter& adapter = adapters_[i];
    IP_ADAPTER_INFO& entry = info[i];
    // As the system's, a description too long for the record is cut.
    std::strncpy(entry.Description, adapter.description.c_str(),
                 sizeof(entry.Description) - 1);
    entry.Index = adapter.index;
    entry.Type = adapter.type;
    if (i + 1 < adapters_.size()) entry.Next = &info[i + 1];
  }
  return NO_ERROR;
}

DWORD FakeIpHelper::InterfaceIndexToLuid(NET_IFINDEX index, NET_LUID* luid) {
  std::lock_guard<std::mutex> hold(adapter_mutex_);
  if (index_to_luid_error_) return index_to_luid_error_;
  for (const Adapter& adapter : adapters_) {
    if (adapter.index == index) {
      luid->Value = adapter.luid;
      return NO_ERROR;
    }
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace vpn::test_support
