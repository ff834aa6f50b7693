#include "installer/setup/app_runtime/win_app_runtime_install_handler_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "installer/setup/app_runtime/app_install_abi_win.h"
#include "installer/setup/app_runtime/testing/fake_app_runtime_installer_win.h"
#include "kit/histograms.h"
#include "kit/task/waitable_event_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

using test_support::FakeAppRuntimeInstaller;

constexpr char kHandlerWait[] =
    "Setup.Install.WinAppRuntime.WaitForStartInstall.Result";
constexpr char kHandlerDependencyError[] =
    "WebNN.ORT.TryCreatePackageDependency.ErrorResult";
constexpr wchar_t kProductId[] = L"9NRZT3Q9R3DL";

int64_t SamplesOf(const std::string& name, int32_t value) {
  for (const kit::HistogramSnapshot& histogram :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    if (histogram.name == name && histogram.counts.count(value))
      return histogram.counts.at(value);
  }
  return 0;
}

kit::OwnedHandle Duplicate(const kit::WaitableEvent& event) {
  HANDLE duplicate = nullptr;
  EXPECT_TRUE(::DuplicateHandle(::GetCurrentProcess(), event.handle(),
                                ::GetCurrentProcess(), &duplicate, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
  return kit::OwnedHandle(duplicate);
}

TEST(WinAppRuntimeInstallHandlerTest,
     AnswersItsTwoInterfacesAndDiesAtTheLastRelease) {
  FakeAppRuntimeInstaller fake;
  kit::WaitableEvent event;
  const int live_before = WinAppRuntimeInstallHandler::LiveCount();
  auto* handler = new WinAppRuntimeInstallHandler(
      fake, false, kit::PathName(L"C:\\v"), Duplicate(event));
  EXPECT_EQ(WinAppRuntimeInstallHandler::LiveCount(), live_before + 1);
  IUnknown* primary =
      static_cast<app_install_abi::AppInstallCompletedHandler*>(handler);
  IUnknown* agile = static_cast<IAgileObject*>(handler);
  struct {
    const char* name;
    IID iid;
    IUnknown* answer;
  } const kInterfaces[] = {
      {"IUnknown", __uuidof(IUnknown), primary},
      {"completed handler", app_install_abi::kAppInstallCompletedHandlerIid,
       primary},
      {"IAgileObject", __uuidof(IAgileObject), agile},
  };
  ULONG references = 1;
  for (const auto& face : kInterfaces) {
    SCOPED_TRACE(face.name);
    for (IUnknown* asked : {primary, agile}) {
      void* object = nullptr;
      ASSERT_EQ(asked->QueryInterface(face.iid, &object), S_OK);
      EXPECT_EQ(object, face.answer);
      ++references;
    }
  }
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(agile->QueryInterface(__uuidof(IAsyncInfo), &object),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(primary->QueryInterface(__uuidof(IUnknown), nullptr), E_POINTER);

  // Both faces count on the one object.
  EXPECT_EQ(agile->AddRef(), references + 1);
  EXPECT_EQ(primary->Release(), references);
  while (references > 1) {
    EXPECT_EQ(agile->Release(), --references);
    EXPECT_EQ(WinAppRuntimeInstallHandler::LiveCount(), live_before + 1);
  }
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(WinAppRuntimeInstallHandler::LiveCount(), live_before);
}

TEST(WinAppRuntimeInstallHandlerTest, OnlyTheRuntimesItemStartedIsASuccess) {
  constexpr HRESULT kStoreError = static_cast<HRESULT>(0x80073CF9);
  constexpr HRESULT kReadError = static_cast<HRESULT>(0x8000000E);
  struct {
    const char* name;
    AsyncStatus status;
    std::vector<std::wstring> ids;
    HRESULT get_results;
    HRESULT get_error_code;
    HRESULT error_code;
    HRESULT recorded;
    bool dependency;
    const char* log;
  } const kCases[] = {
      {"the runtime among others",
       AsyncStatus::Completed,
       {L"9NBLGGH4NNS1", kProductId},
       S_OK,
       S_OK,
       S_OK,
       S_OK,
       true,
       "Successfully started Windows App Runtime installation."},
      {"no item of the runtime",
       AsyncStatus::Completed,
       {L"9nrzt3q9r3dl", L"9NRZT3Q9R3DLX", L"9NRZT3Q9R3D"},
       S_OK,
       S_OK,
       S_OK,
       E_FAIL,
       false,
       "The async operation completed but no matching install item was "
       "found."},
      {"no items",
       AsyncStatus::Completed,
       {},
       S_OK,
       S_OK,
       S_OK,
       E_FAIL,
       false,
       "no matching install item"},
      {"unreadable results",
       AsyncStatus::Completed,
       {kProductId},
       kReadError,
       S_OK,
       S_OK,
       kReadError,
       false,
       "Failed to get results from the async operation. Error: "},
      {"an error",
       AsyncStatus::Error,
       {},
       S_OK,
       S_OK,
       kStoreError,
       kStoreError,
       false,
       "Failed to complete the async operation. Error: "},
      {"cancelled without an error",
       AsyncStatus::Canceled,
       {kProductId},
       S_OK,
       S_OK,
       S_OK,
       E_FAIL,
       false,
       "Failed to complete the async operation. Error: "},
      {"an unreadable error",
       AsyncStatus::Error,
       {},
       S_OK,
       E_NOINTERFACE,
       kStoreError,
       E_NOINTERFACE,
       false,
       "Failed to complete the async operation. Error: "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool system_level : {false, true}) {
      FakeAppRuntimeInstaller fake;
      fake.answers().product_ids = c.ids;
      fake.answers().get_result_product_ids = c.get_results;
      fake.answers().get_error_code = c.get_error_code;
      fake.answers().error_code = c.error_code;
      kit::WaitableEvent event;
      auto* handler = new WinAppRuntimeInstallHandler(
          fake, system_level, kit::PathName(L"C:\\Tresk\\2.3.4.5"),
          Duplicate(event));
      const int64_t before = SamplesOf(kHandlerWait, c.recorded);
      kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
      EXPECT_EQ(handler->Invoke(nullptr, c.status), S_OK);
      EXPECT_EQ(SamplesOf(kHandlerWait, c.recorded), before + 1);
      EXPECT_TRUE(event.IsSignaled());
      EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
      const std::string dependency =
          "TryCreatePackageDependency "
          "Microsoft.WindowsAppRuntime.2_8wekyb3d8bbwe 0x0002000000010000 "
          "architectures=0 lifetime=1 C:\\Tresk\\2.3.4.5 options=" +
          std::string(system_level ? "3" : "1");
      EXPECT_EQ(fake.journal().back() == dependency, c.dependency);
      handler->Release();
    }
  }
}

TEST(WinAppRuntimeInstallHandlerTest, TheStartedNewsChangesNothing) {
  FakeAppRuntimeInstaller fake;
  kit::WaitableEvent event;
  auto* handler = new WinAppRuntimeInstallHandler(
      fake, false, kit::PathName(L"C:\\v"), Duplicate(event));
  const auto before = kit::HistogramRecorder::ForCurrentProcess().Snapshot();
  EXPECT_EQ(handler->Invoke(nullptr, AsyncStatus::Started), S_OK);
  EXPECT_TRUE(fake.journal().empty());
  EXPECT_FALSE(event.IsSignaled());
  EXPECT_EQ(kit::SerializeHistograms(
                kit::HistogramRecorder::ForCurrentProcess().Snapshot()),
            kit::SerializeHistograms(before));
  handler->Release();
}

TEST(WinAppRuntimeInstallHandlerTest,
     AFailedDependencyIsCountedButTheStartStands) {
  constexpr HRESULT kNoFunction = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  FakeAppRuntimeInstaller fake;
  fake.answers().product_ids = {kProductId};
  fake.answers().try_create_package_dependency = kNoFunction;
  kit::WaitableEvent event;
  auto* handler = new WinAppRuntimeInstallHandler(
      fake, true, kit::PathName(L"C:\\v"), Duplicate(event));
  const int64_t started = SamplesOf(kHandlerWait, S_OK);
  const int64_t failed = SamplesOf(kHandlerDependencyError, kNoFunction);
  kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
  EXPECT_EQ(handler->Invoke(nullptr, AsyncStatus::Completed), S_OK);
  EXPECT_EQ(SamplesOf(kHandlerWait, S_OK), started + 1);
  EXPECT_EQ(SamplesOf(kHandlerDependencyError, kNoFunction), failed + 1);
  EXPECT_NE(
      log.text().find("Failed to create package dependency for Windows App "
                      "Runtime."),
      std::string::npos);
  EXPECT_TRUE(event.IsSignaled());
  handler->Release();
}

}  // namespace
}  // namespace installer
