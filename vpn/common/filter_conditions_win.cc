#include "vpn/common/filter_conditions_win.h"

namespace vpn {
namespace {

FWPM_FILTER_CONDITION0 Condition(const GUID& field, FWP_MATCH_TYPE match,
                                 FWP_DATA_TYPE type) {
  FWPM_FILTER_CONDITION0 condition = {};
  condition.fieldKey = field;
  condition.matchType = match;
  condition.conditionValue.type = type;
  return condition;
}

}  // namespace

// The platform takes its values through non-const pointers but never writes
// them, hence the casts.

FWPM_FILTER_CONDITION0 MatchUint8(const GUID& field, UINT8 value) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_EQUAL, FWP_UINT8);
  condition.conditionValue.uint8 = value;
  return condition;
}

FWPM_FILTER_CONDITION0 MatchUint16(const GUID& field, UINT16 value) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_EQUAL, FWP_UINT16);
  condition.conditionValue.uint16 = value;
  return condition;
}

FWPM_FILTER_CONDITION0 MatchUint32(const GUID& field, UINT32 value) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_EQUAL, FWP_UINT32);
  condition.conditionValue.uint32 = value;
  return condition;
}

FWPM_FILTER_CONDITION0 MatchUint64(const GUID& field, const UINT64* value) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_EQUAL, FWP_UINT64);
  condition.conditionValue.uint64 = const_cast<UINT64*>(value);
  return condition;
}

FWPM_FILTER_CONDITION0 MatchBlob(const GUID& field,
                                 const FWP_BYTE_BLOB* value) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_EQUAL, FWP_BYTE_BLOB_TYPE);
  condition.conditionValue.byteBlob = const_cast<FWP_BYTE_BLOB*>(value);
  return condition;
}

FWPM_FILTER_CONDITION0 MatchV4Range(const GUID& field,
                                    const FWP_V4_ADDR_AND_MASK* range) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_EQUAL, FWP_V4_ADDR_MASK);
  condition.conditionValue.v4AddrMask =
      const_cast<FWP_V4_ADDR_AND_MASK*>(range);
  return condition;
}

FWPM_FILTER_CONDITION0 MatchV6Range(const GUID& field,
                                    const FWP_V6_ADDR_AND_MASK* range) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_EQUAL, FWP_V6_ADDR_MASK);
  condition.conditionValue.v6AddrMask =
      const_cast<FWP_V6_ADDR_AND_MASK*>(range);
  return condition;
}

FWPM_FILTER_CONDITION0 MatchFlagsAllSet(const GUID& field, UINT32 flags) {
  FWPM_FILTER_CONDITION0 condition =
      Condition(field, FWP_MATCH_FLAGS_ALL_SET, FWP_UINT32);
  condition.conditionValue.uint32 = flags;
  return condition;
}

}  // namespace vpn
