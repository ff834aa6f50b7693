#include "installer/setup/msi/display_version_switch_win.h"

#include <winternl.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "installer/setup/msi/properties_child_win.h"
#include "kit/logging.h"

namespace installer {
namespace {

// The pseudo-handles of the current process, thread and token run from -12
// to -1; none of them is an inherited event.
constexpr uint64_t kFirstPseudoHandle = static_cast<uint64_t>(-12);

// NtQueryObject's answer: the type name follows the fixed part.
constexpr ULONG kTypeInformationSize = 512;

bool IsEventHandle(HANDLE handle) {
  alignas(PUBLIC_OBJECT_TYPE_INFORMATION) unsigned char
      buffer[kTypeInformationSize];
  ULONG length = 0;
  const NTSTATUS status = ::NtQueryObject(handle, ObjectTypeInformation, buffer,
                                          sizeof(buffer), &length);
  if (!NT_SUCCESS(status)) return false;
  const UNICODE_STRING& name =
      reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION*>(buffer)->TypeName;
  return std::wstring_view(name.Buffer, name.Length / sizeof(wchar_t)) ==
         L"Event";
}

}  // namespace

uint64_t ParseUnsignedSwitchValue(std::string_view text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && next == end ? value : 0;
}

kit::OwnedHandle TakeStartupEvent(uint64_t value) {
  if (value == 0 || value >= kFirstPseudoHandle) return kit::OwnedHandle();
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
  if (!IsEventHandle(handle)) {
    LOG(ERROR) << "Ignoring startup event handle " << value
               << ": not an event of this process";
    return kit::OwnedHandle();
  }
  return kit::OwnedHandle(handle);
}

int HandleSetDisplayVersionSwitch(const kit::CommandLineArgs& command_line) {
  kit::OwnedHandle startup_event = TakeStartupEvent(ParseUnsignedSwitchValue(
      command_line.GetSwitchValueASCII("startup-event-handle")));
  uint64_t size = ParseUnsignedSwitchValue(
      command_line.GetSwitchValueASCII("set-estimated-size-value"));
  // The value is a DWORD: a larger number is as malformed as letters.
  if (size > UINT32_MAX) size = 0;
  return static_cast<int>(OverwriteInstallerPropertiesChild(
      std::move(startup_event),
      command_line.GetSwitchValue("set-display-version-product"),
      command_line.GetSwitchValue("set-display-version-value"),
      static_cast<uint32_t>(size)));
}

}  // namespace installer
