#ifndef KIT_TESTING_FAKE_REGISTRY_API_WIN_H_
#define KIT_TESTING_FAKE_REGISTRY_API_WIN_H_

// A registry for tests that passes every call through to the system's and
// fails chosen ones, to reach the failure paths a healthy registry never takes.

#include <windows.h>

#include <optional>
#include <vector>

#include "kit/win/registry_api.h"

namespace kit::test_support {

// Counts and records every call but CloseKey (whose result nobody can act
// on), and lets faults take the place of chosen calls: a failed call never
// reaches the registry, so it changes nothing there.
class FakeRegistryApi : public RegistryApi {
 public:
  enum class Call {
    kCreateKey,
    kOpenKey,
    kQueryValue,
    kSetValue,
    kDeleteValue,
    kQueryInfoKey,
    kEnumValue,
    kEnumKey,
    kDeleteKey,
    kDeleteTree,
    kDeleteKeyByHandle,
  };

  // How a fault answers the call it takes the place of.
  enum class Effect {
    // Fails with `error`.
    kFail,
    // Only a read of value data into a buffer (QueryValue or EnumValue with
    // data): ERROR_MORE_DATA with a needed size `kGrowth` bytes above the
    // buffer's, as when the value grows between the query of its size and
    // the read. Nothing is read.
    kShortRead,
  };

  static constexpr DWORD kGrowth = 16;

  // The `nth` call (1-based, counted from when the fault is added) of kind
  // `call`, or of any kind when `call` is empty, that the effect applies to.
  struct Fault {
    std::optional<Call> call;
    int nth = 1;
    Effect effect = Effect::kFail;
    LONG error = ERROR_ACCESS_DENIED;
    int seen = 0;  // Kept by the fake.
  };

  // Passes the calls through to `inner`, the system's registry by default.
  FakeRegistryApi();
  explicit FakeRegistryApi(RegistryApi* inner);
  ~FakeRegistryApi() override;

  void AddFault(const Fault& fault) { faults_.push_back(fault); }
  void ClearFaults() { faults_.clear(); }
  // Faults that have not taken a call yet.
  size_t pending_faults() const;

  const std::vector<Call>& calls() const { return calls_; }
  int call_count() const { return static_cast<int>(calls_.size()); }
  // The positions in calls() of the calls that faults took the place of.
  const std::vector<size_t>& faulted_calls() const { return faulted_calls_; }
  int injected() const { return static_cast<int>(faulted_calls_.size()); }
  void ClearCalls() {
    calls_.clear();
    faulted_calls_.clear();
  }

  LONG CreateKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* key,
                 DWORD* disposition) override;
  LONG OpenKey(HKEY root, const wchar_t* subkey, REGSAM access,
               HKEY* key) override;
  LONG CloseKey(HKEY key) override;
  LONG QueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data,
                  DWORD* size) override;
  LONG SetValue(HKEY key, const wchar_t* name, DWORD type, const BYTE* data,
                DWORD size) override;
  LONG DeleteValue(HKEY key, const wchar_t* name) override;
  LONG QueryInfoKey(HKEY key, DWORD* subkey_count,
                    DWORD* max_subkey_name_length, DWORD* value_count,
                    DWORD* max_value_name_length,
                    DWORD* max_value_data_size) override;
  LONG EnumValue(HKEY key, DWORD index, wchar_t* name, DWORD* name_length,
                 DWORD* type, BYTE* data, DWORD* data_size) override;
  LONG EnumKey(HKEY key, DWORD index, wchar_t* name,
               DWORD* name_length) override;
  LONG DeleteKey(HKEY key, const wchar_t* subkey, REGSAM view) override;
  LONG DeleteTree(HKEY key) override;
  LONG DeleteKeyByHandle(HKEY key) override;

 private:
  // Records a call of `call`; `data_size` is the buffer size of a read of
  // value data into a buffer, null for every other call. Returns the fault
  // that takes the call's place, or null.
  const Fault* Begin(Call call, const DWORD* data_size = nullptr);
  // The answer of `fault` to a read of value data into a buffer of
  // `*data_size` bytes.
  LONG Answer(const Fault& fault, DWORD* data_size);

  RegistryApi* inner_;
  std::vector<Fault> faults_;
  std::vector<Call> calls_;
  std::vector<size_t> faulted_calls_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_REGISTRY_API_WIN_H_
