#ifndef VPN_COMMON_RAS_API_WIN_H_
#define VPN_COMMON_RAS_API_WIN_H_

// The rasapi32 calls of the VPN programs, as a seam: the real binding loads
// rasapi32.dll, and tests put a scripted fake in place (Wine's RAS is a stub).
// Also the RAS records in the layouts Windows 10 uses.

#include <windows.h>
// ras.h needs the types of windows.h.
#include <ras.h>

#include <cstddef>

namespace vpn {

// The SDK headers of the toolchain lack the fields that Windows Vista and 7
// appended to these records, and RAS checks the size field against its own
// layouts; so the records are declared here as the current SDK has them
// (packed to 4 bytes, as ras.h packs them). A list of connections is read by
// stepping through these sizes: with a shorter record every entry after the
// first would be misread.
#pragma pack(push, 4)

// RASCONNW.
struct RasConnection {
  DWORD dwSize;
  HRASCONN hrasconn;
  WCHAR szEntryName[RAS_MaxEntryName + 1];
  WCHAR szDeviceType[RAS_MaxDeviceType + 1];
  WCHAR szDeviceName[RAS_MaxDeviceName + 1];
  WCHAR szPhonebook[MAX_PATH];
  DWORD dwSubEntry;
  GUID guidEntry;
  DWORD dwFlags;
  LUID luid;
  GUID guidCorrelationId;
};

// RASTUNNELENDPOINT: a type (0 none, 1 IPv4, 2 IPv6) and the address.
struct RasTunnelEndpoint {
  DWORD dwType;
  BYTE address[16];
};

// RASCONNSTATUSW. `rasconnstate` holds a RASCONNSTATE value.
struct RasConnectionStatus {
  DWORD dwSize;
  DWORD rasconnstate;
  DWORD dwError;
  WCHAR szDeviceType[RAS_MaxDeviceType + 1];
  WCHAR szDeviceName[RAS_MaxDeviceName + 1];
  WCHAR szPhoneNumber[RAS_MaxPhoneNumber + 1];
  RasTunnelEndpoint localEndPoint;
  RasTunnelEndpoint remoteEndPoint;
  DWORD rasconnsubstate;
};

// RASDIALPARAMSW.
struct RasDialParams {
  DWORD dwSize;
  WCHAR szEntryName[RAS_MaxEntryName + 1];
  WCHAR szPhoneNumber[RAS_MaxPhoneNumber + 1];
  WCHAR szCallbackNumber[RAS_MaxCallbackNumber + 1];
  WCHAR szUserName[UNLEN + 1];
  WCHAR szPassword[PWLEN + 1];
  WCHAR szDomain[DNLEN + 1];
  DWORD dwSubEntry;
  ULONG_PTR dwCallbackId;
  DWORD dwIfIndex;
  LPWSTR szEncPassword;
};

// RASCREDENTIALSW.
struct RasCredentials {
  DWORD dwSize;
  DWORD dwMask;
  WCHAR szUserName[UNLEN + 1];
  WCHAR szPassword[PWLEN + 1];
  WCHAR szDomain[DNLEN + 1];
};

#pragma pack(pop)

static_assert(sizeof(RasConnection) == 1388);
static_assert(offsetof(RasConnection, hrasconn) == 4);
static_assert(offsetof(RasConnection, szEntryName) == 12);
static_assert(offsetof(RasConnection, szDeviceType) == 526);
static_assert(offsetof(RasConnection, guidCorrelationId) == 1372);
static_assert(sizeof(RasConnectionStatus) == 608);
static_assert(sizeof(RasDialParams) == 2120);
static_assert(sizeof(RasCredentials) == 1068);

// Codes the VPN programs tell apart (raserror.h).
inline constexpr DWORD kRasErrorBufferTooSmall = 603;  // ERROR_BUFFER_TOO_SMALL
inline constexpr DWORD kRasErrorInvalidSize = 632;     // ERROR_INVALID_SIZE
// ERROR_DIAL_ALREADY_IN_PROGRESS.
inline constexpr DWORD kRasErrorDialAlreadyInProgress = 756;
// RAS's own codes lie above RASBASE, up to the last one Windows 10 has
// (beyond the toolchain's RASBASEEND).
inline constexpr DWORD kRasErrorBase = 600;
inline constexpr DWORD kRasErrorLast = 877;

// The rasapi32 functions, each returning what the function returns: 0 or a
// RAS or Win32 error code. When rasapi32.dll or the function cannot be
// loaded, the real binding returns the load's error or
// ERROR_PROC_NOT_FOUND without calling anything.
class RasApi {
 public:
  virtual ~RasApi() = default;

  // RasEnumConnectionsW. `connections` is null or `*bytes` bytes of records
  // whose first has its dwSize set. On ERROR_BUFFER_TOO_SMALL `*bytes` holds
  // the size needed; on success `*count` holds the number of records filled.
  virtual DWORD EnumConnections(RasConnection* connections, DWORD* bytes,
                                DWORD* count) = 0;
  // RasGetConnectStatusW; `status->dwSize` must be set.
  virtual DWORD GetConnectStatus(HRASCONN connection,
                                 RasConnectionStatus* status) = 0;
  // RasGetCredentialsW; `credentials->dwSize` and `dwMask` must be set.
  virtual DWORD GetCredentials(const wchar_t* phonebook, const wchar_t* entry,
                               RasCredentials* credentials) = 0;
  // RasDialW without extensions or notifier, so it returns when the dial
  // ends. `*connection` must be null on entry; RAS may leave a handle there
  // also when the dial fails, which must then be hung up.
  virtual DWORD Dial(const wchar_t* phonebook, RasDialParams* params,
                     HRASCONN* connection) = 0;
  // RasHangUpW.
  virtual DWORD HangUp(HRASCONN connection) = 0;
  // RasValidateEntryNameW: 0 when `entry` is a valid name that the phone
  // book does not hold, ERROR_ALREADY_EXISTS when it holds it, else the
  // reason the name or the phone book is refused.
  virtual DWORD ValidateEntryName(const wchar_t* phonebook,
                                  const wchar_t* entry) = 0;
  // RasDeleteEntryW: removes `entry` from the phone book `phonebook`.
  virtual DWORD DeleteEntry(const wchar_t* phonebook, const wchar_t* entry) = 0;
  // RasGetErrorStringW into `buffer` of `size` characters; fails for codes
  // RAS has no text for.
  virtual DWORD GetErrorString(UINT code, wchar_t* buffer, DWORD size) = 0;
  // RasConnectionNotificationW: RAS signals `event` on the changes in
  // `flags` (RASCN_*) of `connection`, or of every connection when it is
  // INVALID_HANDLE_VALUE.
  virtual DWORD ConnectionNotification(HRASCONN connection, HANDLE event,
                                       DWORD flags) = 0;
};

// The RAS functions in use: the real ones unless a test has put others in
// place.
RasApi& GetRasApi();

// Puts `api` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedRasApiOverride {
 public:
  explicit ScopedRasApiOverride(RasApi* api);
  ScopedRasApiOverride(const ScopedRasApiOverride&) = delete;
  ScopedRasApiOverride& operator=(const ScopedRasApiOverride&) = delete;
  ~ScopedRasApiOverride();

 private:
  RasApi* previous_;
};

}  // namespace vpn

#endif  // VPN_COMMON_RAS_API_WIN_H_
