#ifndef KIT_WIN_RANDOM_GUID_H_
#define KIT_WIN_RANDOM_GUID_H_

// Random version-4 GUIDs, for keys that must not collide with anyone else's
// (filtering-platform providers and sublayers, firewall rule names).

#include <guiddef.h>

namespace kit {

// 122 random bits from the system's preferred generator with the version (4)
// and variant (10xx) bits set. A generator that fails leaves nothing safe to
// return, so that ends the process.
GUID GenerateRandomGuid();

}  // namespace kit

#endif  // KIT_WIN_RANDOM_GUID_H_
