#include "kit/win/mapped_view_guard.h"

#include "kit/logging.h"

namespace kit {
namespace internal {

namespace {

// One active guard on this thread's stack.
struct GuardFrame {
  void* jump_buffer[5];  // What __builtin_setjmp needs: frame, resume address,
                         // stack.
  GuardFilter filter;
  void* filter_context;
  GuardFrame* outer;
};

thread_local GuardFrame* g_innermost_guard = nullptr;

LONG CALLBACK MappedViewGuardHandler(EXCEPTION_POINTERS* pointers) {
  for (GuardFrame* frame = g_innermost_guard; frame != nullptr;
       frame = frame->outer) {
    if (frame->filter(frame->filter_context, *pointers->ExceptionRecord)) {
      g_innermost_guard = frame->outer;
      __builtin_longjmp(frame->jump_buffer, 1);
    }
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

void InstallHandlerOnce() {
  // First in the chain, so that no other handler sees a fault that belongs to a
  // guard.
  static void* const handler =
      AddVectoredExceptionHandler(1, MappedViewGuardHandler);
  CHECK(handler != nullptr);
}

}  // namespace

// Not inlined: the jump buffer names this function's frame, which must stay the
// one that receives the jump.
__attribute__((noinline)) bool RunGuarded(GuardBody body, void* body_context,
                                          GuardFilter filter,
                                          void* filter_context) {
  InstallHandlerOnce();
  GuardFrame frame;
  frame.filter = filter;
  frame.filter_context = filter_context;
  frame.outer = g_innermost_guard;
  if (__builtin_setjmp(frame.jump_buffer) != 0)
    return false;  // The handler unlinked it.
  g_innermost_guard = &frame;
  body(body_context);
  g_innermost_guard = frame.outer;
  return true;
}

}  // namespace internal
}  // namespace kit
