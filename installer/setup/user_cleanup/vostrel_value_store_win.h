#ifndef INSTALLER_SETUP_USER_CLEANUP_VOSTREL_VALUE_STORE_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_VOSTREL_VALUE_STORE_WIN_H_

// The current user's promotion-tracking records in the registry: ping times,
// the promotion codes of access points, events and stateful events, each
// kind under its key below HKCU's "Software\Palisor\Common\Vostrel" (with the
// brand component while a brand scope is in force). Reached only through a
// held VostrelStoreLock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

enum class VostrelAccess { kRead, kWrite };

// Every operation given a product or access point without a name (see
// vostrel_keys.h) fails without touching the registry. The operations that
// write create their key (with its parents) when it is missing; those that
// read or remove never create one, and a missing key counts as removed.
class VostrelValueStore {
 public:
  VostrelValueStore();
  VostrelValueStore(const VostrelValueStore&) = delete;
  VostrelValueStore& operator=(const VostrelValueStore&) = delete;
  virtual ~VostrelValueStore();

  // False under LocalSystem, whose HKEY_CURRENT_USER is nobody's; false for
  // writing below medium integrity or when the level cannot be read. Both
  // facts come from the token-facts seam.
  virtual bool CanAccess(VostrelAccess access);

  virtual bool SavePingTime(int32_t product, uint64_t time);
  virtual std::optional<uint64_t> LoadPingTime(int32_t product);
  // True once the value no longer exists.
  virtual bool RemovePingTime(int32_t product);

  // `code` is UTF-8, stored as REG_SZ.
  virtual bool SaveAccessPointCode(int32_t access_point, std::string_view code);
  // The stored code, or empty text when there is none.
  virtual std::string LoadAccessPointCode(int32_t access_point);
  // True once the value no longer exists, whatever its type.
  virtual bool RemoveAccessPointCode(int32_t access_point);
  // Codes come only from the store's owners: always false here.
  virtual bool RefreshAccessPointCodes();

  virtual bool AddEvent(int32_t product, std::string_view event);
  // The product's event names; empty when the key is missing or cannot be
  // enumerated, or a name is longer than 2047 characters.
  virtual std::vector<std::string> LoadEvents(int32_t product);
  // True once the value no longer exists.
  virtual bool RemoveEvent(int32_t product, std::string_view event);
  // True once the product's events key can no longer be opened.
  virtual bool RemoveAllEvents(int32_t product);

  virtual bool AddStatefulEvent(int32_t product, std::string_view event);
  virtual bool HasStatefulEvent(int32_t product, std::string_view event);
  virtual bool RemoveAllStatefulEvents(int32_t product);

  // Deletes each kind's key when it is empty, in the order access-point
  // codes, events, stateful events, ping times, then the base key,
  // "Software\Palisor\Common" and "Software\Palisor" when they are.
  virtual void RemoveEmptyKeys();
};

// Deletes the key at `path` under HKEY_CURRENT_USER when it holds neither
// subkeys nor values; a key that cannot be opened is left alone.
void DeleteKeyIfEmpty(std::wstring_view path);

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_VOSTREL_VALUE_STORE_WIN_H_
