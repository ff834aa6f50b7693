// The relative branches of 32-bit ARM (ARM and Thumb2) and AArch64 code: for
// each of the eight encodings, which codes match and how their scattered
// displacement bits are read and written. Pure arithmetic on code values.
#ifndef VARNICK_ARM_BRANCH_ENCODINGS_H_
#define VARNICK_ARM_BRANCH_ENCODINGS_H_

#include <cstdint>

#include "varnick/byte_cursor.h"

namespace varnick {

// The address types that detectors report and the ARM disassemblers index
// their location lists by.
enum ArmAddressType : uint8_t {
  kArmA24 = 0,
  kArmT8 = 1,
  kArmT11 = 2,
  kArmT20 = 3,
  kArmT24 = 4,
};
enum Arm64AddressType : uint8_t {
  kArm64Immd14 = 0,
  kArm64Immd19 = 1,
  kArm64Immd26 = 2,
};
inline constexpr uint8_t kNoArmAddressType = 0xFF;

// How a code is stored: all little-endian; a halfword pair is read as
// (first halfword << 16) | second halfword.
enum class ArmCodeUnit { kWord, kHalfword, kHalfwordPair };

constexpr uint32_t CodeUnitSize(ArmCodeUnit unit) {
  return unit == ArmCodeUnit::kHalfword ? 2 : 4;
}
// Both need CodeUnitSize(unit) bytes at `bytes`.
uint32_t FetchCodeUnit(ArmCodeUnit unit, const uint8_t* bytes);
void StoreCodeUnit(ArmCodeUnit unit, uint32_t code, uint8_t* bytes);

// Each encoding E offers:
//   GetDisplacement(code, &displacement) -> the target alignment, 0 when the
//       code is not of E (the displacement is then unset);
//   PutDisplacement(displacement, &code) -> false (code unchanged) when the
//       code is not of E or the displacement is out of range or of the wrong
//       granularity;
// and, through ArmBranchEncoding, its address type, code unit, instruction
// alignment and PC bias, and GetTarget and PutTarget on RVAs. RVA arithmetic
// is unsigned 32-bit with wrap-around.
template <typename E, uint8_t type, ArmCodeUnit unit,
          uint32_t instruction_alignment, uint32_t pc_bias>
struct ArmBranchEncoding {
  static constexpr uint8_t kType = type;
  static constexpr ArmCodeUnit kUnit = unit;
  static constexpr uint32_t kInstructionAlignment = instruction_alignment;
  static constexpr uint32_t kPcBias = pc_bias;

  static bool GetTarget(uint32_t instruction_rva, uint32_t code,
                        uint32_t* target_rva) {
    int32_t displacement = 0;
    const uint32_t alignment = E::GetDisplacement(code, &displacement);
    if (instruction_rva % kInstructionAlignment != 0 || alignment == 0)
      return false;
    const uint32_t target =
        instruction_rva + kPcBias + static_cast<uint32_t>(displacement);
    // The processor aligns the PC down for BLX, so a Thumb2 BLX at an RVA of
    // 2 modulo 4 still reaches a 4-aligned target.
    *target_rva = target & ~(alignment - 1);
    return true;
  }

  static bool PutTarget(uint32_t instruction_rva, uint32_t target_rva,
                        uint32_t* code) {
    int32_t unused = 0;
    const uint32_t alignment = E::GetDisplacement(*code, &unused);
    if (instruction_rva % kInstructionAlignment != 0 || alignment == 0 ||
        target_rva % alignment != 0) {
      return false;
    }
    const uint32_t distance = target_rva - instruction_rva - kPcBias;
    const uint32_t aligned_up = (distance + alignment - 1) & ~(alignment - 1);
    return E::PutDisplacement(static_cast<int32_t>(aligned_up), code);
  }
};

// ARM B, BL and BLX (immediate).
struct ArmA24 : ArmBranchEncoding<ArmA24, kArmA24, ArmCodeUnit::kWord, 4, 8> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

// Thumb B<c> (16-bit).
struct ArmT8 : ArmBranchEncoding<ArmT8, kArmT8, ArmCodeUnit::kHalfword, 2, 4> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

// Thumb B (16-bit).
struct ArmT11
    : ArmBranchEncoding<ArmT11, kArmT11, ArmCodeUnit::kHalfword, 2, 4> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

// Thumb2 B<c>.W.
struct ArmT20
    : ArmBranchEncoding<ArmT20, kArmT20, ArmCodeUnit::kHalfwordPair, 2, 4> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

// Thumb2 B.W, BL and BLX.
struct ArmT24
    : ArmBranchEncoding<ArmT24, kArmT24, ArmCodeUnit::kHalfwordPair, 2, 4> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

// AArch64 TBZ and TBNZ.
struct Arm64Immd14
    : ArmBranchEncoding<Arm64Immd14, kArm64Immd14, ArmCodeUnit::kWord, 4, 0> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

// AArch64 B.cond, CBZ and CBNZ.
struct Arm64Immd19
    : ArmBranchEncoding<Arm64Immd19, kArm64Immd19, ArmCodeUnit::kWord, 4, 0> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

// AArch64 B and BL.
struct Arm64Immd26
    : ArmBranchEncoding<Arm64Immd26, kArm64Immd26, ArmCodeUnit::kWord, 4, 0> {
  static uint32_t GetDisplacement(uint32_t code, int32_t* displacement);
  static bool PutDisplacement(int32_t displacement, uint32_t* code);
};

}  // namespace varnick

#endif  // VARNICK_ARM_BRANCH_ENCODINGS_H_
