#ifndef KIT_CRASH_CRASH_CHANNEL_WIN_H_
#define KIT_CRASH_CRASH_CHANNEL_WIN_H_

// What a client and its crash handler share: a block of memory and three
// events, named after the client's process id. The client writes its
// settings once and then, per report, where the exception is and its crash
// keys; the handler answers each request on the done event.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "kit/win/owned_handle.h"

namespace kit {

struct CrashChannelBlock {
  static constexpr size_t kSettingsCapacity = 64 * 1024;
  static constexpr size_t kCrashKeysCapacity = 128 * 1024;

  // Written by the client before it starts the handler (report text).
  uint32_t settings_size;
  char settings[kSettingsCapacity];

  // Written by the client before each request.
  uint32_t thread_id;
  uint64_t exception_pointers;  // An address in the client.
  uint32_t lives_on;            // 1 for a dump without crashing.
  uint32_t crash_keys_size;
  char crash_keys[kCrashKeysCapacity];

  // Written by the handler before it answers: 1 when the report was written.
  uint32_t report_written;
};

class CrashChannel {
 public:
  // The client's side: creates the block and the events; nothing when one of
  // them cannot be made (the Win32 error is the last error).
  static std::unique_ptr<CrashChannel> Create(DWORD client_process_id);
  // The handler's side: opens what the client made.
  static std::unique_ptr<CrashChannel> Open(DWORD client_process_id);

  CrashChannel(const CrashChannel&) = delete;
  CrashChannel& operator=(const CrashChannel&) = delete;
  ~CrashChannel();

  CrashChannelBlock* block() const { return block_; }
  // Set by the handler once it serves the client (manual reset).
  HANDLE ready() const { return ready_.get(); }
  // Set by the client for each report it asks for (auto reset).
  HANDLE request() const { return request_.get(); }
  // Set by the handler when it has answered a request (auto reset).
  HANDLE done() const { return done_.get(); }

 private:
  CrashChannel() = default;

  OwnedHandle mapping_;
  CrashChannelBlock* block_ = nullptr;
  OwnedHandle ready_;
  OwnedHandle request_;
  OwnedHandle done_;
};

}  // namespace kit

#endif  // KIT_CRASH_CRASH_CHANNEL_WIN_H_
