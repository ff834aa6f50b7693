#include "kit/testing/fake_registry_api_win.h"

#include <algorithm>

namespace kit::test_support {

FakeRegistryApi::FakeRegistryApi() : FakeRegistryApi(&GetSystemRegistryApi()) {}

FakeRegistryApi::FakeRegistryApi(RegistryApi* inner) : inner_(inner) {}

FakeRegistryApi::~FakeRegistryApi() = default;

size_t FakeRegistryApi::pending_faults() const {
  return std::count_if(faults_.begin(), faults_.end(), [](const Fault& fault) {
    return fault.seen < fault.nth;
  });
}

const FakeRegistryApi::Fault* FakeRegistryApi::Begin(Call call,
                                                     const DWORD* data_size) {
  calls_.push_back(call);
  const Fault* taken = nullptr;
  for (Fault& fault : faults_) {
    if (fault.call && *fault.call != call) continue;
    if (fault.effect == Effect::kShortRead && !data_size) continue;
    if (++fault.seen == fault.nth && !taken) taken = &fault;
  }
  if (taken) faulted_calls_.push_back(calls_.size() - 1);
  return taken;
}

LONG FakeRegistryApi::Answer(const Fault& fault, DWORD* data_size) {
  if (fault.effect == Effect::kFail) return fault.error;
  *data_size += kGrowth;
  return ERROR_MORE_DATA;
}

LONG FakeRegistryApi::CreateKey(HKEY root, const wchar_t* subkey, REGSAM access,
                                HKEY* key, DWORD* disposition) {
  if (const Fault* fault = Begin(Call::kCreateKey)) return fault->error;
  return inner_->CreateKey(root, subkey, access, key, disposition);
}

LONG FakeRegistryApi::OpenKey(HKEY root, const wchar_t* subkey, REGSAM access,
                              HKEY* key) {
  if (const Fault* fault = Begin(Call::kOpenKey)) return fault->error;
  return inner_->OpenKey(root, subkey, access, key);
}

LONG FakeRegistryApi::CloseKey(HKEY key) { return inner_->CloseKey(key); }

LONG FakeRegistryApi::QueryValue(HKEY key, const wchar_t* name, DWORD* type,
                                 BYTE* data, DWORD* size) {
  if (const Fault* fault = Begin(Call::kQueryValue, data ? size : nullptr))
    return Answer(*fault, size);
  return inner_->QueryValue(key, name, type, data, size);
}

LONG FakeRegistryApi::SetValue(HKEY key, const wchar_t* name, DWORD type,
                               const BYTE* data, DWORD size) {
  if (const Fault* fault = Begin(Call::kSetValue)) return fault->error;
  return inner_->SetValue(key, name, type, data, size);
}

LONG FakeRegistryApi::DeleteValue(HKEY key, const wchar_t* name) {
  if (const Fault* fault = Begin(Call::kDeleteValue)) return fault->error;
  return inner_->DeleteValue(key, name);
}

LONG FakeRegistryApi::QueryInfoKey(HKEY key, DWORD* subkey_count,
                                   DWORD* max_subkey_name_length,
                                   DWORD* value_count,
                                   DWORD* max_value_name_length,
                                   DWORD* max_value_data_size) {
  if (const Fault* fault = Begin(Call::kQueryInfoKey)) return fault->error;
  return inner_->QueryInfoKey(key, subkey_count, max_subkey_name_length,
                              value_count, max_value_name_length,
                              max_value_data_size);
}

LONG FakeRegistryApi::EnumValue(HKEY key, DWORD index, wchar_t* name,
                                DWORD* name_length, DWORD* type, BYTE* data,
                                DWORD* data_size) {
  if (const Fault* fault =
          Begin(Call::kEnumValue, data && data_size ? data_size : nullptr)) {
    return Answer(*fault, data_size);
  }
  return inner_->EnumValue(key, index, name, name_length, type, data,
                           data_size);
}

LONG FakeRegistryApi::EnumKey(HKEY key, DWORD index, wchar_t* name,
                              DWORD* name_length) {
  if (const Fault* fault = Begin(Call::kEnumKey)) return fault->error;
  return inner_->EnumKey(key, index, name, name_length);
}

LONG FakeRegistryApi::DeleteKey(HKEY key, const wchar_t* subkey, REGSAM view) {
  if (const Fault* fault = Begin(Call::kDeleteKey)) return fault->error;
  return inner_->DeleteKey(key, subkey, view);
}

LONG FakeRegistryApi::DeleteTree(HKEY key) {
  if (const Fault* fault = Begin(Call::kDeleteTree)) return fault->error;
  return inner_->DeleteTree(key);
}

LONG FakeRegistryApi::DeleteKeyByHandle(HKEY key) {
  if (const Fault* fault = Begin(Call::kDeleteKeyByHandle)) return fault->error;
  return inner_->DeleteKeyByHandle(key);
}

}  // namespace kit::test_support
