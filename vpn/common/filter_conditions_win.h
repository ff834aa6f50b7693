#ifndef VPN_COMMON_FILTER_CONDITIONS_WIN_H_
#define VPN_COMMON_FILTER_CONDITIONS_WIN_H_

// Filter conditions of the filtering platform, one maker per kind of value,
// so that the type tag and the union member always agree.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <fwpmu.h>
// clang-format on

namespace vpn {

// `field` equals the value. Values passed by pointer are not copied: they
// must outlive the filter's addition.
FWPM_FILTER_CONDITION0 MatchUint8(const GUID& field, UINT8 value);
FWPM_FILTER_CONDITION0 MatchUint16(const GUID& field, UINT16 value);
FWPM_FILTER_CONDITION0 MatchUint32(const GUID& field, UINT32 value);
FWPM_FILTER_CONDITION0 MatchUint64(const GUID& field, const UINT64* value);
FWPM_FILTER_CONDITION0 MatchBlob(const GUID& field, const FWP_BYTE_BLOB* value);
// `field` lies within the address range.
FWPM_FILTER_CONDITION0 MatchV4Range(const GUID& field,
                                    const FWP_V4_ADDR_AND_MASK* range);
FWPM_FILTER_CONDITION0 MatchV6Range(const GUID& field,
                                    const FWP_V6_ADDR_AND_MASK* range);
// Every bit of `flags` is set in `field`.
FWPM_FILTER_CONDITION0 MatchFlagsAllSet(const GUID& field, UINT32 flags);

}  // namespace vpn

#endif  // VPN_COMMON_FILTER_CONDITIONS_WIN_H_
