#include "installer/setup/unpack/testing/faulting_image_source_win.h"

#include <windows.h>

#include <memory>

namespace installer::test_support {
namespace {

uint32_t g_ntstatus = 0;
bool g_outside_image = false;

std::unique_ptr<GuardedImageSource> MakeFaultingSource(
    kit::ConstByteRange data, kit::ConstByteRange image) {
  return std::make_unique<FaultingImageSource>(data, image, g_ntstatus,
                                               g_outside_image);
}

LONG WINAPI ExitWithExceptionCode(EXCEPTION_POINTERS* pointers) {
  ::TerminateProcess(::GetCurrentProcess(),
                     pointers->ExceptionRecord->ExceptionCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

FaultingImageSource::FaultingImageSource(kit::ConstByteRange data,
                                         kit::ConstByteRange image,
                                         uint32_t ntstatus, bool outside_image)
    : GuardedImageSource(data, image),
      image_(image),
      ntstatus_(ntstatus),
      outside_image_(outside_image) {}

void FaultingImageSource::CopyFromImage(uint8_t* to, const uint8_t* from,
                                        size_t size) {
  const ULONG_PTR address = reinterpret_cast<ULONG_PTR>(
      outside_image_ ? image_.data() + image_.size() : from);
  // Read flag, faulting address, the status of the failed read.
  const ULONG_PTR parameters[3] = {0, address, ntstatus_};
  ::RaiseException(kInPageError, 0, 3, parameters);
}

ScopedInPageFault::ScopedInPageFault(uint32_t ntstatus, bool outside_image)
    : override_(MakeFaultingSource) {
  g_ntstatus = ntstatus;
  g_outside_image = outside_image;
}

ScopedInPageFault::~ScopedInPageFault() = default;

void ExitOnUnhandledException() {
  ::SetUnhandledExceptionFilter(ExitWithExceptionCode);
}

}  // namespace installer::test_support
