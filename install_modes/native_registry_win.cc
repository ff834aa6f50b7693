#include "install_modes/native_registry_win.h"

#include <winternl.h>

#include <atomic>
#include <cwchar>
#include <mutex>

#include "install_modes/registry_value_data.h"

namespace install_modes {

namespace {

static_assert(kKeyQueryValue == KEY_QUERY_VALUE);
static_assert(kKeyWow64_32Key == KEY_WOW64_32KEY);
static_assert(kKeyWow64_64Key == KEY_WOW64_64KEY);
static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ &&
              kRegDword == REG_DWORD);

// ntdll's registry functions; the SDK headers do not declare them all, so they
// are bound here.
using RtlFormatCurrentUserKeyPathFn = NTSTATUS(NTAPI*)(UNICODE_STRING* path);
using RtlFreeUnicodeStringFn = void(NTAPI*)(UNICODE_STRING* text);
using NtOpenKeyExFn = NTSTATUS(NTAPI*)(HANDLE* key, ACCESS_MASK access,
                                       OBJECT_ATTRIBUTES* attributes,
                                       ULONG options);
using NtQueryValueKeyFn = NTSTATUS(NTAPI*)(HANDLE key,
                                           UNICODE_STRING* value_name,
                                           int information_class,
                                           void* information, ULONG length,
                                           ULONG* result_length);
using NtCloseFn = NTSTATUS(NTAPI*)(HANDLE handle);
using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE process, BOOL* is_wow64);

constexpr int kKeyValueFullInformation = 1;
constexpr size_t kMaxKeyPathLength = 255;
constexpr size_t kMaxUserRootLength = 255;
constexpr wchar_t kMachineRootPath[] = L"\\Registry\\Machine\\";

struct NativeRegistry {
  std::atomic<bool> initialised = false;
  std::wstring user_root_path;
  bool is_wow64 = false;
  RtlFormatCurrentUserKeyPathFn format_current_user_key_path = nullptr;
  RtlFreeUnicodeStringFn free_unicode_string = nullptr;
  NtOpenKeyExFn open_key_ex = nullptr;
  NtQueryValueKeyFn query_value_key = nullptr;
  NtCloseFn close = nullptr;
};

NativeRegistry& State() {
  static NativeRegistry* state = new NativeRegistry();
  return *state;
}

std::mutex& InitLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  FARPROC proc = ::GetProcAddress(module, name);
  // Through the generic function type, which may be cast to any other without a
  // warning.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

bool IsWow64() {
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  auto is_wow64_process =
      kernel32 ? Bind<IsWow64ProcessFn>(kernel32, "IsWow64Process") : nullptr;
  BOOL is_wow64 = FALSE;
  if (!is_wow64_process || !is_wow64_process(::GetCurrentProcess(), &is_wow64))
    return false;
  return is_wow64 != FALSE;
}

bool IsX86System() {
  SYSTEM_INFO info = {};
  ::GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL;
}

// A counted native string over `text`, which must outlive it.
bool MakeUnicodeString(const std::wstring& text, UNICODE_STRING* out) {
  const size_t bytes = text.size() * sizeof(wchar_t);
  if (bytes > 0xFFFE - sizeof(wchar_t)) return false;
  out->Length = static_cast<USHORT>(bytes);
  out->MaximumLength = static_cast<USHORT>(bytes + sizeof(wchar_t));
  out->Buffer = const_cast<wchar_t*>(text.c_str());
  return true;
}

}  // namespace

bool InitNativeRegistryPaths() {
  NativeRegistry& state = State();
  if (state.initialised.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> hold(InitLock());
  if (state.initialised.load(std::memory_order_relaxed)) return true;

  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return false;
  state.format_current_user_key_path =
      Bind<RtlFormatCurrentUserKeyPathFn>(ntdll, "RtlFormatCurrentUserKeyPath");
  state.free_unicode_string =
      Bind<RtlFreeUnicodeStringFn>(ntdll, "RtlFreeUnicodeString");
  state.open_key_ex = Bind<NtOpenKeyExFn>(ntdll, "NtOpenKeyEx");
  state.query_value_key = Bind<NtQueryValueKeyFn>(ntdll, "NtQueryValueKey");
  state.close = Bind<NtCloseFn>(ntdll, "NtClose");
  if (!state.format_current_user_key_path || !state.free_unicode_string ||
      !state.open_key_ex || !state.query_value_key || !state.close) {
    return false;
  }

  UNICODE_STRING user_path = {};
  if (!NT_SUCCESS(state.format_current_user_key_path(&user_path))) return false;
  std::wstring root(user_path.Buffer, user_path.Length / sizeof(wchar_t));
  state.free_unicode_string(&user_path);
  root.push_back(L'\\');
  if (root.size() > kMaxUserRootLength) root.resize(kMaxUserRootLength);
  state.user_root_path = std::move(root);

  state.is_wow64 = IsWow64();
  state.initialised.store(true, std::memory_order_release);
  return true;
}

std::wstring GetRegistryRootPath(RegistryRoot root) {
  if (!InitNativeRegistryPaths()) return {};
  if (root == RegistryRoot::CURRENT_USER) return State().user_root_path;
  return kMachineRootPath;
}

void ApplyWow64Redirection(RegistryRoot root, uint32_t access,
                           std::wstring* path) {
  if (!InitNativeRegistryPaths()) return;
  Wow64Facts facts;
  facts.is_x86_system = IsX86System();
  facts.is_wow64 = State().is_wow64;
  ApplyWow64Redirection(root, access, facts, path);
}

bool OpenRegistryKey(RegistryRoot root, const wchar_t* key_path,
                     uint32_t access, HANDLE* key, LONG* status) {
  *key = INVALID_HANDLE_VALUE;
  if (key_path &&
      ::wcsnlen(key_path, kMaxKeyPathLength + 1) > kMaxKeyPathLength)
    return false;
  if (!InitNativeRegistryPaths()) return false;

  std::wstring full_path = GetRegistryRootPath(root);
  if (key_path) {
    std::wstring sub_key(key_path);
    SanitizeRegistryPath(&sub_key);
    ApplyWow64Redirection(root, access, &sub_key);
    full_path.append(sub_key);
  }
  UNICODE_STRING name;
  if (!MakeUnicodeString(full_path, &name)) return false;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, nullptr,
                             nullptr);
  HANDLE opened = nullptr;
  const NTSTATUS result = State().open_key_ex(&opened, access, &attributes, 0);
  if (status) *status = result;
  if (!NT_SUCCESS(result)) return false;
  *key = opened;
  return true;
}

void CloseRegistryKey(HANDLE key) {
  if (key == INVALID_HANDLE_VALUE || !key || !InitNativeRegistryPaths()) return;
  State().close(key);
}

bool QueryRegistryValue(HANDLE key, const wchar_t* value_name, uint32_t* type,
                        std::vector<uint8_t>* data) {
  if (!InitNativeRegistryPaths()) return false;
  const std::wstring name_text(value_name ? value_name : L"");
  UNICODE_STRING name;
  if (!MakeUnicodeString(name_text, &name)) return false;
  NtQueryValueKeyFn query_value_key = State().query_value_key;
  return QueryValueWithRetries(
      [&](void* buffer, uint32_t size, uint32_t* result_length) {
        ULONG length = 0;
        const NTSTATUS status = query_value_key(
            key, &name, kKeyValueFullInformation, buffer, size, &length);
        *result_length = length;
        return static_cast<int32_t>(status);
      },
      type, data);
}

bool QueryRegValueDWORD(RegistryRoot root, uint32_t access,
                        const wchar_t* key_path, const wchar_t* value_name,
                        uint32_t* value) {
  HANDLE key;
  if (!OpenRegistryKey(root, key_path, access | KEY_QUERY_VALUE, &key, nullptr))
    return false;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  const bool read = QueryRegistryValue(key, value_name, &type, &data) &&
                    type == REG_DWORD && DwordFromRegistryData(data, value);
  CloseRegistryKey(key);
  return read;
}

bool QueryRegValueSZByHandle(HANDLE key, const wchar_t* value_name,
                             std::wstring* value) {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (!QueryRegistryValue(key, value_name, &type, &data)) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  *value = TextFromRegistryString(std::move(data));
  return true;
}

bool QueryRegValueSZ(RegistryRoot root, uint32_t access,
                     const wchar_t* key_path, const wchar_t* value_name,
                     std::wstring* value) {
  HANDLE key;
  if (!OpenRegistryKey(root, key_path, access | KEY_QUERY_VALUE, &key, nullptr))
    return false;
  const bool read = QueryRegValueSZByHandle(key, value_name, value);
  CloseRegistryKey(key);
  return read;
}

}  // namespace install_modes
