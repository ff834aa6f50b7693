#ifndef KIT_WIN_MAPPED_VIEW_GUARD_H_
#define KIT_WIN_MAPPED_VIEW_GUARD_H_

#include <windows.h>

#include <type_traits>
#include <utility>

namespace kit {

// Runs code that reads or writes memory-mapped file views and turns a fault on
// this thread into a return value instead of a crash. The system reports an I/O
// failure behind a mapped view (a read error, a full disk while pages are
// written back) as an exception at the load or store that touched the page; the
// filter decides, while the exception is dispatched, whether it is such a
// failure.
//
// An accepted fault abandons the guarded code by a long jump back into
// RunWithMappedViewGuard: nothing on the abandoned frames is destroyed. The
// guarded code must therefore own no OS handles and take no locks; memory it
// owns is lost on that path, so results should live in objects of the caller.
// Guards nest; the innermost guard whose filter accepts a fault ends.
//
// Returns true when `body` returned normally and false when `filter` accepted a
// fault.
template <typename Body, typename Filter>
bool RunWithMappedViewGuard(Body&& body, Filter&& filter);

namespace internal {

using GuardBody = void (*)(void* context);
using GuardFilter = bool (*)(void* context, const EXCEPTION_RECORD& record);
bool RunGuarded(GuardBody body, void* body_context, GuardFilter filter,
                void* filter_context);

}  // namespace internal

template <typename Body, typename Filter>
bool RunWithMappedViewGuard(Body&& body, Filter&& filter) {
  // Decayed copies, so that plain functions work as well as lambdas.
  std::decay_t<Body> body_copy(std::forward<Body>(body));
  std::decay_t<Filter> filter_copy(std::forward<Filter>(filter));
  return internal::RunGuarded(
      [](void* context) { (*static_cast<std::decay_t<Body>*>(context))(); },
      &body_copy,
      [](void* context, const EXCEPTION_RECORD& record) -> bool {
        return (*static_cast<std::decay_t<Filter>*>(context))(record);
      },
      &filter_copy);
}

}  // namespace kit

#endif  // KIT_WIN_MAPPED_VIEW_GUARD_H_
