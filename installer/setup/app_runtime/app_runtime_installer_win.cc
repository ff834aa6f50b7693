#include "installer/setup/app_runtime/app_runtime_installer_win.h"

#include <asyncinfo.h>
#include <inspectable.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "installer/setup/app_runtime/app_install_abi_win.h"
#include "kit/logging.h"
#include "kit/win/system_library.h"

namespace installer {
namespace {

using app_install_abi::SlotsOf;
using Microsoft::WRL::ComPtr;

constexpr HRESULT kMissingFunction = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);

// combase's Windows Runtime functions, looked up at first use: importing
// them would keep setup from starting at all on a Windows without them,
// where it must still be able to say that the Windows is too old.
struct RuntimeFunctions {
  decltype(&::RoActivateInstance) activate_instance;
  decltype(&::WindowsCreateStringReference) create_string_reference;
  decltype(&::WindowsGetStringRawBuffer) get_string_raw_buffer;
  decltype(&::WindowsDeleteString) delete_string;
};

// Null when combase lacks one of them.
const RuntimeFunctions* GetRuntimeFunctions() {
  static const RuntimeFunctions* const functions =
      []() -> const RuntimeFunctions* {
    static const kit::SystemLibrary* const combase =
        new kit::SystemLibrary(L"combase.dll");
    const RuntimeFunctions found = {
        combase->GetFunction<decltype(&::RoActivateInstance)>(
            "RoActivateInstance"),
        combase->GetFunction<decltype(&::WindowsCreateStringReference)>(
            "WindowsCreateStringReference"),
        combase->GetFunction<decltype(&::WindowsGetStringRawBuffer)>(
            "WindowsGetStringRawBuffer"),
        combase->GetFunction<decltype(&::WindowsDeleteString)>(
            "WindowsDeleteString")};
    if (!found.activate_instance || !found.create_string_reference ||
        !found.get_string_raw_buffer || !found.delete_string) {
      LOG(ERROR) << "combase.dll lacks the Windows Runtime's functions.";
      return nullptr;
    }
    return new RuntimeFunctions(found);
  }();
  return functions;
}

// A Windows Runtime string over `text`, which outlives it.
class StringReference {
 public:
  StringReference(const RuntimeFunctions& runtime, const std::wstring& text)
      : result_(runtime.create_string_reference(
            text.c_str(), static_cast<UINT32>(text.size()), &header_,
            &string_)) {}
  StringReference(const StringReference&) = delete;
  StringReference& operator=(const StringReference&) = delete;

  HRESULT result() const { return result_; }
  HSTRING get() const { return string_; }

 private:
  HSTRING_HEADER header_ = {};
  HSTRING string_ = nullptr;
  const HRESULT result_;
};

HRESULT ActivateInstance(const std::wstring& class_id,
                         ComPtr<IInspectable>* instance) {
  const RuntimeFunctions* runtime = GetRuntimeFunctions();
  if (!runtime) return kMissingFunction;
  const StringReference id(*runtime, class_id);
  if (FAILED(id.result())) return id.result();
  return runtime->activate_instance(id.get(), &*instance);
}

// Only for strings the Store made, so the functions were found.
HRESULT ReadString(HSTRING string, std::wstring* text) {
  const RuntimeFunctions& runtime = *GetRuntimeFunctions();
  UINT32 length = 0;
  const wchar_t* raw = runtime.get_string_raw_buffer(string, &length);
  text->assign(raw, length);
  return runtime.delete_string(string);
}

class SystemAppInstallOptions : public AppInstallOptions {
 public:
  explicit SystemAppInstallOptions(ComPtr<IInspectable> options)
      : options_(std::move(options)) {}

  HRESULT SetInstallForAllUsers() override {
    ComPtr<IUnknown> options2;
    const HRESULT result = options_->QueryInterface(
        app_install_abi::kAppInstallOptions2Iid, &options2);
    if (FAILED(result)) return result;
    return SlotsOf<app_install_abi::AppInstallOptions2Slots>(options2.Get())
        .put_InstallForAllUsers(options2.Get(), TRUE);
  }

  IInspectable* get() const { return options_.Get(); }

 private:
  const ComPtr<IInspectable> options_;
};

class SystemAppInstallOperation : public AppInstallOperation {
 public:
  explicit SystemAppInstallOperation(ComPtr<IUnknown> operation)
      : operation_(std::move(operation)) {}

  HRESULT PutCompleted(IUnknown* handler) override {
    ComPtr<IUnknown> completed;
    const HRESULT result = handler->QueryInterface(
        app_install_abi::kAppInstallCompletedHandlerIid, &completed);
    if (FAILED(result)) return result;
    return Slots().put_Completed(operation_.Get(), completed.Get());
  }

  HRESULT GetResultProductIds(std::vector<std::wstring>* ids) override {
    ComPtr<IUnknown> items;
    HRESULT result = Slots().GetResults(operation_.Get(), &items);
    if (FAILED(result)) return result;
    const auto& item_slots =
        SlotsOf<app_install_abi::AppInstallItemsSlots>(items.Get());
    UINT32 size = 0;
    result = item_slots.get_Size(items.Get(), &size);
    if (FAILED(result)) return result;
    std::vector<std::wstring> read(size);
    for (UINT32 i = 0; i < size; ++i) {
      ComPtr<IUnknown> item;
      result = item_slots.GetAt(items.Get(), i, &item);
      if (FAILED(result)) return result;
      HSTRING id = nullptr;
      result = SlotsOf<app_install_abi::AppInstallItemSlots>(item.Get())
                   .get_ProductId(item.Get(), &id);
      if (FAILED(result)) return result;
      result = ReadString(id, &read[i]);
      if (FAILED(result)) return result;
    }
    *ids = std::move(read);
    return S_OK;
  }

  HRESULT GetErrorCode(HRESULT* error_code) override {
    ComPtr<IAsyncInfo> info;
    const HRESULT result =
        operation_->QueryInterface(__uuidof(IAsyncInfo), &info);
    if (FAILED(result)) return result;
    return info->get_ErrorCode(error_code);
  }

 private:
  const app_install_abi::AppInstallOperationSlots& Slots() const {
    return SlotsOf<app_install_abi::AppInstallOperationSlots>(operation_.Get());
  }

  const ComPtr<IUnknown> operation_;
};

class SystemAppInstallManager : public AppInstallManager {
 public:
  explicit SystemAppInstallManager(ComPtr<IUnknown> manager)
      : manager_(std::move(manager)) {}

  HRESULT StartProductInstall(
      const std::wstring& product_id, AppInstallOptions& options,
      std::unique_ptr<AppInstallOperation>* operation) override {
    // The manager exists, so the functions were found.
    const StringReference id(*GetRuntimeFunctions(), product_id);
    if (FAILED(id.result())) return id.result();
    ComPtr<IUnknown> started;
    // The options go as RoActivateInstance gave them: a runtime class's
    // IInspectable is its default interface, here IAppInstallOptions.
    const HRESULT result =
        SlotsOf<app_install_abi::AppInstallManager6Slots>(manager_.Get())
            .StartProductInstallAsync(
                manager_.Get(), id.get(), nullptr, nullptr, nullptr,
                static_cast<SystemAppInstallOptions&>(options).get(), &started);
    if (FAILED(result)) return result;
    *operation =
        std::make_unique<SystemAppInstallOperation>(std::move(started));
    return result;
  }

 private:
  const ComPtr<IUnknown> manager_;
};

using TryCreatePackageDependencyFunction = HRESULT(WINAPI*)(
    PSID user, PCWSTR package_family_name, UINT64 min_version,
    INT32 processor_architectures, INT32 lifetime_kind,
    PCWSTR lifetime_artifact, INT32 options, PWSTR* dependency_id);

// Null when kernelbase lacks one of the three functions of package
// dependencies (before Windows 11).
TryCreatePackageDependencyFunction LookUpTryCreatePackageDependency() {
  static const TryCreatePackageDependencyFunction function = [] {
    static const kit::SystemLibrary* const kernelbase =
        new kit::SystemLibrary(L"kernelbase.dll");
    for (const char* name :
         {"TryCreatePackageDependency", "AddPackageDependency",
          "DeletePackageDependency"}) {
      if (!kernelbase->GetFunction<FARPROC>(name)) {
        LOG(ERROR) << "kernelbase.dll has no " << name << ".";
        return TryCreatePackageDependencyFunction{nullptr};
      }
    }
    return kernelbase->GetFunction<TryCreatePackageDependencyFunction>(
        "TryCreatePackageDependency");
  }();
  return function;
}

class SystemAppRuntimeInstaller : public AppRuntimeInstaller {
 public:
  HRESULT ActivateManager(
      std::unique_ptr<AppInstallManager>* manager) override {
    ComPtr<IInspectable> instance;
    HRESULT result = ActivateInstance(
        L"Windows.ApplicationModel.Store.Preview.InstallControl."
        L"AppInstallManager",
        &instance);
    if (FAILED(result)) return result;
    ComPtr<IUnknown> manager6;
    result = instance->QueryInterface(app_install_abi::kAppInstallManager6Iid,
                                      &manager6);
    if (FAILED(result)) return result;
    *manager = std::make_unique<SystemAppInstallManager>(std::move(manager6));
    return result;
  }

  HRESULT ActivateOptions(
      std::unique_ptr<AppInstallOptions>* options) override {
    ComPtr<IInspectable> instance;
    const HRESULT result = ActivateInstance(
        L"Windows.ApplicationModel.Store.Preview.InstallControl."
        L"AppInstallOptions",
        &instance);
    if (FAILED(result)) return result;
    *options = std::make_unique<SystemAppInstallOptions>(std::move(instance));
    return result;
  }

  std::unique_ptr<AppInstallOperation> OperationOf(
      IUnknown* operation) override {
    return std::make_unique<SystemAppInstallOperation>(
        ComPtr<IUnknown>(operation));
  }

  HRESULT TryCreatePackageDependency(const std::wstring& package_family_name,
                                     uint64_t min_version,
                                     int32_t processor_architectures,
                                     int32_t lifetime_kind,
                                     const std::wstring& lifetime_artifact,
                                     int32_t options,
                                     std::wstring* dependency_id) override {
    const TryCreatePackageDependencyFunction function =
        LookUpTryCreatePackageDependency();
    if (!function) return kMissingFunction;
    PWSTR id = nullptr;
    const HRESULT result =
        function(nullptr, package_family_name.c_str(), min_version,
                 processor_architectures, lifetime_kind,
                 lifetime_artifact.c_str(), options, &id);
    if (FAILED(result)) return result;
    if (id) {
      dependency_id->assign(id);
      ::HeapFree(::GetProcessHeap(), 0, id);
    }
    return result;
  }
};

}  // namespace

AppRuntimeInstaller& GetSystemAppRuntimeInstaller() {
  static SystemAppRuntimeInstaller* installer = new SystemAppRuntimeInstaller();
  return *installer;
}

}  // namespace installer
