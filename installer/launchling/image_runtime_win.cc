// The few functions that GCC's code calls and the C and C++ run-time libraries
// would otherwise supply, for `launchling.exe`, which links neither. Built with
// loop pattern recognition off, so these loops do not become calls to
// themselves.

#include <stddef.h>
#include <windows.h>

extern "C" {

void* memset(void* destination, int value, size_t count) {
  unsigned char* bytes = static_cast<unsigned char*>(destination);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>(value);
  return destination;
}

void* memcpy(void* destination, const void* source, size_t count) {
  unsigned char* to = static_cast<unsigned char*>(destination);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
  return destination;
}

// The slot of an abstract method in a vtable; a call through it is a
// programming error, so the process ends.
void __cxa_pure_virtual() { ::ExitProcess(ERROR_INVALID_FUNCTION); }

}  // extern "C"
