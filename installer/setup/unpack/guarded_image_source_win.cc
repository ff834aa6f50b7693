#include "installer/setup/unpack/guarded_image_source_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "kit/win/mapped_view_guard.h"
#include "varnick/mapped_range_registry.h"

namespace installer {
namespace {

ScopedGuardedImageSourceOverride::Factory g_source_factory = nullptr;

// Runs `copy` under a guard that takes in-page errors inside `image`.
template <typename Copy>
std::optional<uint32_t> RunGuardedCopy(kit::ConstByteRange image, Copy&& copy) {
  varnick::MappedRangeRegistry registry;
  registry.Register(image);
  const bool completed = kit::RunWithMappedViewGuard(
      copy, [&registry](const EXCEPTION_RECORD& record) {
        return registry.Filter(
            record.ExceptionCode, record.NumberParameters,
            reinterpret_cast<const uintptr_t*>(record.ExceptionInformation));
      });
  if (completed) return std::nullopt;
  return registry.status();
}

}  // namespace

GuardedImageSource::GuardedImageSource(kit::ConstByteRange data,
                                       kit::ConstByteRange image)
    : data_(data), image_(image) {}

GuardedImageSource::~GuardedImageSource() = default;

bool GuardedImageSource::ReadAt(uint64_t offset, uint8_t* data, size_t size,
                                size_t* read) {
  *read = 0;
  if (in_page_status_) return false;
  if (offset >= data_.size()) return true;
  const size_t count = static_cast<size_t>(
      std::min<uint64_t>(size, data_.size() - static_cast<size_t>(offset)));
  const uint8_t* from = data_.data() + offset;
  in_page_status_ = RunGuardedCopy(
      image_, [this, data, from, count] { CopyFromImage(data, from, count); });
  if (in_page_status_) return false;
  *read = count;
  return true;
}

void GuardedImageSource::CopyFromImage(uint8_t* to, const uint8_t* from,
                                       size_t size) {
  std::memcpy(to, from, size);
}

std::unique_ptr<GuardedImageSource> MakeGuardedImageSource(
    kit::ConstByteRange data, kit::ConstByteRange image) {
  if (g_source_factory != nullptr) return g_source_factory(data, image);
  return std::make_unique<GuardedImageSource>(data, image);
}

ScopedGuardedImageSourceOverride::ScopedGuardedImageSourceOverride(
    Factory factory)
    : previous_(g_source_factory) {
  g_source_factory = factory;
}

ScopedGuardedImageSourceOverride::~ScopedGuardedImageSourceOverride() {
  g_source_factory = previous_;
}

std::optional<uint32_t> CopyFromMappedImage(kit::MutableByteRange to,
                                            const uint8_t* from,
                                            kit::ConstByteRange image) {
  return RunGuardedCopy(
      image, [&to, from] { std::memcpy(to.data(), from, to.size()); });
}

}  // namespace installer
