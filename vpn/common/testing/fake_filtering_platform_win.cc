#include "vpn/common/testing/fake_filtering_platform_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <utility>

#include "absl/strings/str_format.h"
#include "absl/strings/str_join.h"
#include "kit/string_conversions.h"
#include "kit/win/guid_string.h"
#include "vpn/common/filtering_platform_keys_win.h"
#include "vpn/common/ip_literal.h"

namespace vpn::test_support {
namespace {

constexpr DWORD Code(HRESULT result) { return static_cast<DWORD>(result); }

std::wstring TextOrEmpty(const wchar_t* text) {
  return text ? std::wstring(text) : std::wstring();
}

std::string KeyName(const GUID& key) {
  static const struct {
    const GUID* key;
    const char* name;
  } kNames[] = {
      {&kFwpmLayerAleAuthConnectV4, "ALE_AUTH_CONNECT_V4"},
      {&kFwpmLayerAleAuthConnectV6, "ALE_AUTH_CONNECT_V6"},
      {&kFwpmLayerAleAuthRecvAcceptV4, "ALE_AUTH_RECV_ACCEPT_V4"},
      {&kFwpmLayerAleAuthRecvAcceptV6, "ALE_AUTH_RECV_ACCEPT_V6"},
      {&kFwpmConditionAleAppId, "ALE_APP_ID"},
      {&kFwpmConditionFlags, "FLAGS"},
      {&kFwpmConditionIpProtocol, "IP_PROTOCOL"},
      {&kFwpmConditionIpLocalPort, "IP_LOCAL_PORT"},
      {&kFwpmConditionIpRemotePort, "IP_REMOTE_PORT"},
      {&kFwpmConditionIpRemoteAddress, "IP_REMOTE_ADDRESS"},
      {&kFwpmConditionIpLocalInterface, "IP_LOCAL_INTERFACE"},
  };
  for (const auto& entry : kNames) {
    if (IsEqualGUID(*entry.key, key)) return entry.name;
  }
  return kit::WideToUTF8(kit::GuidToString(key));
}

// The blob's UTF-16 text up to its terminating NUL.
std::string BlobText(const FWP_BYTE_BLOB& blob) {
  std::wstring text;
  for (UINT32 i = 0; i + 1 < blob.size; i += 2) {
    const wchar_t c =
        static_cast<wchar_t>(blob.data[i] | blob.data[i + 1] << 8);
    if (c == L'\0') break;
    text.push_back(c);
  }
  return "app-id " + kit::WideToUTF8(text);
}

// Empty when a pointer the value needs is missing.
std::string ValueText(const FWP_CONDITION_VALUE0& value) {
  switch (value.type) {
    case FWP_UINT8:
      return absl::StrFormat("uint8 %u", value.uint8);
    case FWP_UINT16:
      return absl::StrFormat("uint16 %u", value.uint16);
    case FWP_UINT32:
      return absl::StrFormat("uint32 0x%X", value.uint32);
    case FWP_UINT64:
      return value.uint64 ? absl::StrFormat("uint64 0x%llX", *value.uint64)
                          : std::string();
    case FWP_BYTE_BLOB_TYPE:
      return value.byteBlob && value.byteBlob->data ? BlobText(*value.byteBlob)
                                                    : std::string();
    case FWP_V4_ADDR_MASK:
      return value.v4AddrMask ? "v4 " + FormatIPv4(value.v4AddrMask->addr) +
                                    "/" + FormatIPv4(value.v4AddrMask->mask)
                              : std::string();
    case FWP_V6_ADDR_MASK: {
      if (!value.v6AddrMask) return std::string();
      std::string text = "v6 ";
      for (int i = 0; i < 16; i += 2) {
        absl::StrAppendFormat(&text, "%s%02x%02x", i ? ":" : "",
                              value.v6AddrMask->addr[i],
                              value.v6AddrMask->addr[i + 1]);
      }
      return text + absl::StrFormat("/%u", value.v6AddrMask->prefixLength);
    }
    default:
      return absl::StrFormat("type %d", static_cast<int>(value.type));
  }
}

std::string MatchText(FWP_MATCH_TYPE match) {
  switch (match) {
    case FWP_MATCH_EQUAL:
      return "==";
    case FWP_MATCH_FLAGS_ALL_SET:
      return "all-set";
    default:
      return absl::StrFormat("match %d", static_cast<int>(match));
  }
}

std::string WeightText(const FWP_VALUE0& weight) {
  switch (weight.type) {
    case FWP_EMPTY:
      return "empty";
    case FWP_UINT8:
      return absl::StrFormat("uint8 %u", weight.uint8);
    default:
      return absl::StrFormat("type %d", static_cast<int>(weight.type));
  }
}

std::string ActionText(FWP_ACTION_TYPE action) {
  switch (action) {
    case FWP_ACTION_PERMIT:
      return "PERMIT";
    case FWP_ACTION_BLOCK:
      return "BLOCK";
    default:
      return absl::StrFormat("action 0x%X", action);
  }
}

// A sublayer record in memory of its own, as FwpmSubLayerGetByKey0 and
// FwpmSubLayerEnum0 hand out.
struct SublayerRecord {
  SublayerRecord(const GUID& key,
                 const FakeFilteringPlatform::Sublayer& sublayer)
      : name(sublayer.name), description(sublayer.description) {
    record.subLayerKey = key;
    record.displayData.name = name.empty() ? nullptr : name.data();
    record.displayData.description =
        description.empty() ? nullptr : description.data();
    record.flags = sublayer.flags;
    if (sublayer.provider_key) {
      provider_key = *sublayer.provider_key;
      record.providerKey = &provider_key;
    }
    record.weight = sublayer.weight;
  }
  FWPM_SUBLAYER0 record = {};
  std::wstring name;
  std::wstring description;
  GUID provider_key = {};
};

struct SublayerList {
  std::vector<std::unique_ptr<SublayerRecord>> records;
  std::vector<FWPM_SUBLAYER0*> pointers;
};

struct AppIdBlob {
  FWP_BYTE_BLOB blob = {};
  std::vector<UINT8> bytes;
};

std::vector<UINT8> AppIdBytes(const std::wstring& file_name) {
  std::vector<UINT8> bytes;
  for (wchar_t c : file_name) {
    const wchar_t lower = static_cast<wchar_t>(std::towlower(c));
    bytes.push_back(static_cast<UINT8>(lower & 0xFF));
    bytes.push_back(static_cast<UINT8>(lower >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

}  // namespace

bool GuidLess::operator()(const GUID& a, const GUID& b) const {
  return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

FakeFilteringPlatform::FakeFilteringPlatform() = default;
FakeFilteringPlatform::~FakeFilteringPlatform() = default;

void FakeFilteringPlatform::FailCall(int n, DWORD error) {
  std::lock_guard<std::mutex> hold(mutex_);
  fail_countdown_ = n;
  fail_error_ = error;
}

std::vector<std::string> FakeFilteringPlatform::calls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

void FakeFilteringPlatform::set_journal(std::vector<std::string>* journal) {
  std::lock_guard<std::mutex> hold(mutex_);
  journal_ = journal;
}

void FakeFilteringPlatform::AddForeignSublayer(const GUID& key,
                                               const std::wstring& name,
                                               UINT16 weight) {
  std::lock_guard<std::mutex> hold(mutex_);
  Sublayer sublayer;
  sublayer.name = name;
  sublayer.weight = weight;
  state_.sublayers[key] = sublayer;
}

std::vector<FakeFilteringPlatform::Filter> FakeFilteringPlatform::filters()
    const {
  std::lock_guard<std::mutex> hold(mutex_);
  std::vector<Filter> filters;
  for (const auto& [id, filter] : state_.filters) filters.push_back(filter);
  return filters;
}

std::vector<std::string> FakeFilteringPlatform::filter_lines() const {
  std::vector<std::string> lines;
  for (const Filter& filter : filters()) lines.push_back(filter.line);
  return lines;
}

std::map<GUID, FakeFilteringPlatform::Sublayer, GuidLess>
FakeFilteringPlatform::sublayers() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return state_.sublayers;
}

std::map<GUID, FakeFilteringPlatform::Provider, GuidLess>
FakeFilteringPlatform::providers() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return state_.providers;
}

size_t FakeFilteringPlatform::open_session_count() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return sessions_.size();
}

bool FakeFilteringPlatform::in_transaction(HANDLE engine) const {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = sessions_.find(engine);
  return it != sessions_.end() && it->second.transaction_start.has_value();
}

size_t FakeFilteringPlatform::outstanding_allocations() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return allocations_.size();
}

std::vector<std::wstring> FakeFilteringPlatform::app_id_requests() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return app_id_requests_;
}

std::string FakeFilteringPlatform::AppIdText(const std::wstring& file_name) {
  const std::vector<UINT8> bytes = AppIdBytes(file_name);
  FWP_BYTE_BLOB blob = {static_cast<UINT32>(bytes.size()),
                        const_cast<UINT8*>(bytes.data())};
  return BlobText(blob);
}

DWORD FakeFilteringPlatform::Call(const char* name) {
  calls_.push_back(name);
  if (journal_) journal_->push_back(name);
  if (fail_countdown_ > 0 && --fail_countdown_ == 0) return fail_error_;
  return ERROR_SUCCESS;
}

FakeFilteringPlatform::Session* FakeFilteringPlatform::FindSession(
    HANDLE engine) {
  auto it = sessions_.find(engine);
  return it == sessions_.end() ? nullptr : &it->second;
}

void FakeFilteringPlatform::DropSessionObjects(HANDLE engine) {
  std::erase_if(state_.filters, [engine](const auto& entry) {
    return entry.second.dynamic_session == engine;
  });
  std::erase_if(state_.sublayers, [engine](const auto& entry) {
    return entry.second.dynamic_session == engine;
  });
  std::erase_if(state_.providers, [engine](const auto& entry) {
    return entry.second.dynamic_session == engine;
  });
}

DWORD FakeFilteringPlatform::EngineOpen(UINT32 session_flags, HANDLE* engine) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmEngineOpen0")) return error;
  *engine = NewHandle();
  sessions_[*engine].dynamic = (session_flags & kFwpmSessionFlagDynamic) != 0;
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::EngineClose(HANDLE engine) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmEngineClose0")) return error;
  Session* session = FindSession(engine);
  if (!session) return ERROR_INVALID_HANDLE;
  if (session->transaction_start)
    state_ = std::move(*session->transaction_start);
  if (session->dynamic) DropSessionObjects(engine);
  sessions_.erase(engine);
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::TransactionBegin(HANDLE engine) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmTransactionBegin0")) return error;
  Session* session = FindSession(engine);
  if (!session) return ERROR_INVALID_HANDLE;
  if (session->transaction_start) return Code(FWP_E_TXN_IN_PROGRESS);
  session->transaction_start = state_;
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::TransactionCommit(HANDLE engine) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmTransactionCommit0")) return error;
  Session* session = FindSession(engine);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!session->transaction_start) return Code(FWP_E_NO_TXN_IN_PROGRESS);
  session->transaction_start.reset();
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::TransactionAbort(HANDLE engine) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmTransactionAbort0")) return error;
  Session* session = FindSession(engine);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!session->transaction_start) return Code(FWP_E_NO_TXN_IN_PROGRESS);
  state_ = std::move(*session->transaction_start);
  session->transaction_start.reset();
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::ProviderAdd(HANDLE engine,
                                         const FWPM_PROVIDER0& provider) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmProviderAdd0")) return error;
  Session* session = FindSession(engine);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!provider.displayData.name) return Code(FWP_E_NULL_DISPLAY_NAME);
  if (state_.providers.count(provider.providerKey)) {
    return Code(FWP_E_ALREADY_EXISTS);
  }
  Provider& added = state_.providers[provider.providerKey];
  added.name = provider.displayData.name;
  added.description = TextOrEmpty(provider.displayData.description);
  added.flags = provider.flags;
  added.dynamic_session = session->dynamic ? engine : nullptr;
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::SubLayerAdd(HANDLE engine,
                                         const FWPM_SUBLAYER0& sublayer) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmSubLayerAdd0")) return error;
  Session* session = FindSession(engine);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!sublayer.displayData.name) return Code(FWP_E_NULL_DISPLAY_NAME);
  if (state_.sublayers.count(sublayer.subLayerKey)) {
    return Code(FWP_E_ALREADY_EXISTS);
  }
  if (sublayer.providerKey && !state_.providers.count(*sublayer.providerKey)) {
    return Code(FWP_E_PROVIDER_NOT_FOUND);
  }
  Sublayer& added = state_.sublayers[sublayer.subLayerKey];
  added.name = sublayer.displayData.name;
  added.description = TextOrEmpty(sublayer.displayData.description);
  added.flags = sublayer.flags;
  if (sublayer.providerKey) added.provider_key = *sublayer.providerKey;
  added.weight = sublayer.weight;
  added.dynamic_session = session->dynamic ? engine : nullptr;
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::SubLayerGetByKey(HANDLE engine, const GUID& key,
                                              FWPM_SUBLAYER0** sublayer) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmSubLayerGetByKey0")) return error;
  if (!FindSession(engine)) return ERROR_INVALID_HANDLE;
  auto it = state_.sublayers.find(key);
  if (it == state_.sublayers.end()) return Code(FWP_E_SUBLAYER_NOT_FOUND);
  auto record = std::make_shared<SublayerRecord>(key, it->second);
  *sublayer = &record->record;
  allocations_[*sublayer] = std::move(record);
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::SubLayerCreateEnumHandle(HANDLE engine,
                                                      HANDLE* enum_handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmSubLayerCreateEnumHandle0")) return error;
  if (!FindSession(engine)) return ERROR_INVALID_HANDLE;
  *enum_handle = NewHandle();
  Enumeration& enumeration = enumerations_[*enum_handle];
  for (const auto& [key, sublayer] : state_.sublayers) {
    enumeration.keys.push_back(key);
  }
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::SubLayerEnum(HANDLE engine, HANDLE enum_handle,
                                          UINT32 entries_requested,
                                          FWPM_SUBLAYER0*** entries,
                                          UINT32* entries_returned) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmSubLayerEnum0")) return error;
  if (!FindSession(engine)) return ERROR_INVALID_HANDLE;
  auto it = enumerations_.find(enum_handle);
  if (it == enumerations_.end()) return Code(FWP_E_INVALID_ENUMERATOR);
  Enumeration& enumeration = it->second;
  auto list = std::make_shared<SublayerList>();
  while (list->records.size() < entries_requested &&
         enumeration.next < enumeration.keys.size()) {
    const GUID& key = enumeration.keys[enumeration.next++];
    auto sublayer = state_.sublayers.find(key);
    if (sublayer == state_.sublayers.end()) continue;  // Deleted meanwhile.
    list->records.push_back(
        std::make_unique<SublayerRecord>(key, sublayer->second));
    list->pointers.push_back(&list->records.back()->record);
  }
  *entries_returned = static_cast<UINT32>(list->pointers.size());
  *entries = nullptr;
  if (!list->pointers.empty()) {
    *entries = list->pointers.data();
    allocations_[*entries] = std::move(list);
  }
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::SubLayerDestroyEnumHandle(HANDLE engine,
                                                       HANDLE enum_handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmSubLayerDestroyEnumHandle0")) return error;
  if (!FindSession(engine)) return ERROR_INVALID_HANDLE;
  if (!enumerations_.erase(enum_handle)) return Code(FWP_E_INVALID_ENUMERATOR);
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::FilterAdd(HANDLE engine,
                                       const FWPM_FILTER0& filter, UINT64* id) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmFilterAdd0")) return error;
  Session* session = FindSession(engine);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!filter.displayData.name) return Code(FWP_E_NULL_DISPLAY_NAME);
  if (filter.providerKey && !state_.providers.count(*filter.providerKey)) {
    return Code(FWP_E_PROVIDER_NOT_FOUND);
  }
  if (!state_.sublayers.count(filter.subLayerKey)) {
    return Code(FWP_E_SUBLAYER_NOT_FOUND);
  }
  if (filter.numFilterConditions && !filter.filterCondition) {
    return Code(FWP_E_NULL_POINTER);
  }
  std::vector<std::string> conditions;
  for (UINT32 i = 0; i < filter.numFilterConditions; ++i) {
    const FWPM_FILTER_CONDITION0& condition = filter.filterCondition[i];
    const std::string value = ValueText(condition.conditionValue);
    if (value.empty()) return Code(FWP_E_NULL_POINTER);
    conditions.push_back(KeyName(condition.fieldKey) + " " +
                         MatchText(condition.matchType) + " " + value);
  }
  Filter added;
  added.id = next_filter_id_++;
  added.line = absl::StrJoin(
      {kit::WideToUTF8(filter.displayData.name), KeyName(filter.layerKey),
       conditions.empty() ? std::string("none")
                          : absl::StrJoin(conditions, " && "),
       ActionText(filter.action.type), WeightText(filter.weight)},
      " | ");
  added.description = TextOrEmpty(filter.displayData.description);
  added.flags = filter.flags;
  if (filter.providerKey) added.provider_key = *filter.providerKey;
  added.sublayer_key = filter.subLayerKey;
  added.dynamic_session = session->dynamic ? engine : nullptr;
  if (id) *id = added.id;
  state_.filters[added.id] = std::move(added);
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::FilterDeleteById(HANDLE engine, UINT64 id) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmFilterDeleteById0")) return error;
  if (!FindSession(engine)) return ERROR_INVALID_HANDLE;
  if (!state_.filters.erase(id)) return Code(FWP_E_FILTER_NOT_FOUND);
  return ERROR_SUCCESS;
}

DWORD FakeFilteringPlatform::GetAppIdFromFileName(const wchar_t* file_name,
                                                  FWP_BYTE_BLOB** app_id) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (DWORD error = Call("FwpmGetAppIdFromFileName0")) return error;
  if (!file_name || !*file_name) return ERROR_INVALID_PARAMETER;
  app_id_requests_.push_back(file_name);
  auto blob = std::make_shared<AppIdBlob>();
  blob->bytes = AppIdBytes(file_name);
  blob->blob.size = static_cast<UINT32>(blob->bytes.size());
  blob->blob.data = blob->bytes.data();
  *app_id = &blob->blob;
  allocations_[*app_id] = std::move(blob);
  return ERROR_SUCCESS;
}

void FakeFilteringPlatform::FreeMemory(void** memory) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (!memory || !*memory) return;
  if (!allocations_.erase(*memory)) {
    ADD_FAILURE() << "FwpmFreeMemory0 of memory the platform did not hand out";
  }
  *memory = nullptr;
}

}  // namespace vpn::test_support
