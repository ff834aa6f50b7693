#include "kit/crash/crash_keys.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "kit/crash/report_text.h"
#include "kit/logging.h"

namespace kit {
namespace {

struct Slot {
  char name[kMaxCrashKeyNameSize + 1];
  size_t name_size;
  size_t max_size;
  size_t value_size;
  bool set;
  char value[kMaxCrashKeyValueSize];
};

// Zero-initialised static storage: nothing to construct before main, and
// nothing a crashing process has to allocate to read it.
Slot g_slots[kMaxCrashKeys];
std::atomic<size_t> g_slot_count{0};

std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}

// Called with the mutex held.
int FindSlotLocked(std::string_view name) {
  const size_t count = g_slot_count.load(std::memory_order_relaxed);
  for (size_t i = 0; i < count; ++i) {
    if (std::string_view(g_slots[i].name, g_slots[i].name_size) == name)
      return static_cast<int>(i);
  }
  return -1;
}

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxCrashKeyNameSize) return false;
  for (char c : name) {
    if (c == '=' || c == '\n' || c == '\r' ||
        static_cast<unsigned char>(c) > 0x7F)
      return false;
  }
  return true;
}

}  // namespace

CrashKey::CrashKey(std::string_view name, size_t max_size) {
  CHECK(IsValidName(name)) << "bad crash key name \"" << name << "\"";
  CHECK(max_size >= 1 && max_size <= kMaxCrashKeyValueSize)
      << "bad crash key size " << max_size;
  std::lock_guard<std::mutex> lock(Mutex());
  slot_ = FindSlotLocked(name);
  if (slot_ >= 0) return;
  const size_t count = g_slot_count.load(std::memory_order_relaxed);
  if (count == kMaxCrashKeys) {
    static bool warned = false;
    LOG_IF(ERROR, !warned) << "No room for crash key " << name;
    warned = true;
    return;
  }
  Slot& slot = g_slots[count];
  std::memcpy(slot.name, name.data(), name.size());
  slot.name_size = name.size();
  slot.max_size = max_size;
  slot.set = false;
  slot_ = static_cast<int>(count);
  g_slot_count.store(count + 1, std::memory_order_release);
}

void CrashKey::Set(std::string_view value) const {
  if (slot_ < 0) return;
  std::lock_guard<std::mutex> lock(Mutex());
  Slot& slot = g_slots[slot_];
  const size_t size = std::min(value.size(), slot.max_size);
  std::memcpy(slot.value, value.data(), size);
  slot.value_size = size;
  slot.set = true;
}

void CrashKey::Clear() const {
  if (slot_ < 0) return;
  std::lock_guard<std::mutex> lock(Mutex());
  g_slots[slot_].set = false;
}

std::optional<std::string> GetCrashKeyValue(std::string_view name) {
  std::lock_guard<std::mutex> lock(Mutex());
  const int slot = FindSlotLocked(name);
  if (slot < 0 || !g_slots[slot].set) return std::nullopt;
  return std::string(g_slots[slot].value, g_slots[slot].value_size);
}

size_t WriteCrashKeys(char* buffer, size_t capacity) {
  size_t used = 0;
  const size_t count = g_slot_count.load(std::memory_order_acquire);
  for (size_t i = 0; i < count; ++i) {
    const Slot& slot = g_slots[i];
    if (!slot.set) continue;
    used = AppendReportLine(std::string_view(slot.name, slot.name_size),
                            std::string_view(slot.value, slot.value_size),
                            buffer, used, capacity);
  }
  return used;
}

void ClearCrashKeysForTesting() {
  std::lock_guard<std::mutex> lock(Mutex());
  for (Slot& slot : g_slots) slot.set = false;
}

}  // namespace kit
