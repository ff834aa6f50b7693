// The relative branches of 32-bit ARM (ARM and Thumb2) and AArch64 code: for
// each of the eight encodings, which codes match and how their scattered
// displacement bits are read and written. Pure arithmetic on code values.
#ifndef VARNICK_ARM_BRANCH_ENCODINGS_H_
#define VARNICK_ARM_BRANCH_ENCODINGS_H_

#include <cstdint>

#include "kit/byte_cursor.h"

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
inline uint32_t FetchCodeUnit(ArmCodeUnit unit, const uint8_t* bytes);
inline void StoreCodeUnit(ArmCodeUnit unit, uint32_t code, uint8_t* bytes);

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

// Definitions, inline because the detectors test every instruction position
// of every code section.

namespace arm_bits {

// `value` read as a `bits`-wide two's-complement number.
inline int32_t SignExtend(uint32_t value, int bits) {
  const uint32_t sign = uint32_t{1} << (bits - 1);
  value &= (sign << 1) - 1;
  return static_cast<int32_t>((value ^ sign) - sign);
}

// Whether `displacement` lies in [-2^(bits-1), 2^(bits-1)) and is a multiple
// of `granularity`.
inline bool Fits(int32_t displacement, int bits, uint32_t granularity) {
  const int64_t half = int64_t{1} << (bits - 1);
  return displacement >= -half && displacement < half &&
         static_cast<uint32_t>(displacement) % granularity == 0;
}

inline uint32_t Bit(uint32_t value, int bit) { return (value >> bit) & 1; }

// Replaces the bits of `mask` in `code` with those of `fields`.
inline uint32_t Replace(uint32_t code, uint32_t mask, uint32_t fields) {
  return (code & ~mask) | (fields & mask);
}

inline bool IsA24(uint32_t code) { return (code & 0x0E000000) == 0x0A000000; }
inline bool IsArmBlx(uint32_t code) { return (code >> 28) == 0xF; }

inline bool IsT8(uint32_t code) {
  return (code & 0xF000) == 0xD000 && (code & 0x0F00) != 0x0F00;
}
inline bool IsT11(uint32_t code) { return (code & 0xF800) == 0xE000; }

inline bool IsT20(uint32_t code) {
  return (code & 0xF800D000) == 0xF0008000 && ((code >> 22) & 0xF) != 0xF;
}
inline bool IsT24BranchOrLink(uint32_t code) {
  return (code & 0xF8009000) == 0xF0009000;
}
inline bool IsT24Blx(uint32_t code) {
  return (code & 0xF800D000) == 0xF000C000;
}

inline bool IsImmd14(uint32_t code) {
  return (code & 0x7E000000) == 0x36000000;
}
inline bool IsImmd19(uint32_t code) {
  return (code & 0xFF000010) == 0x54000000 || (code & 0x7E000000) == 0x34000000;
}
inline bool IsImmd26(uint32_t code) {
  return (code & 0x7C000000) == 0x14000000;
}

// T20 and T24 share S (bit 26), J1 (bit 13), J2 (bit 11) and imm11.
inline constexpr uint32_t kThumb2SharedFields =
    (1u << 26) | (1u << 13) | (1u << 11) | 0x7FF;

}  // namespace arm_bits

inline uint32_t FetchCodeUnit(ArmCodeUnit unit, const uint8_t* bytes) {
  switch (unit) {
    case ArmCodeUnit::kWord:
      return kit::LoadLittleEndian<uint32_t>(bytes);
    case ArmCodeUnit::kHalfword:
      return kit::LoadLittleEndian<uint16_t>(bytes);
    case ArmCodeUnit::kHalfwordPair:
      return (uint32_t{kit::LoadLittleEndian<uint16_t>(bytes)} << 16) |
             kit::LoadLittleEndian<uint16_t>(bytes + 2);
  }
  return 0;
}

inline void StoreCodeUnit(ArmCodeUnit unit, uint32_t code, uint8_t* bytes) {
  const uint32_t stored =
      unit == ArmCodeUnit::kHalfwordPair ? (code >> 16) | (code << 16) : code;
  for (uint32_t i = 0; i < CodeUnitSize(unit); ++i)
    bytes[i] = static_cast<uint8_t>(stored >> (8 * i));
}

inline uint32_t ArmA24::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!arm_bits::IsA24(code)) return 0;
  *displacement = arm_bits::SignExtend(code & 0xFFFFFF, 24) * 4;
  if (!arm_bits::IsArmBlx(code)) return 4;
  *displacement += static_cast<int32_t>(arm_bits::Bit(code, 24) * 2);
  return 2;
}

inline bool ArmA24::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!arm_bits::IsA24(*code) ||
      !arm_bits::Fits(displacement, 26, arm_bits::IsArmBlx(*code) ? 2 : 4)) {
    return false;
  }
  const uint32_t d = static_cast<uint32_t>(displacement);
  uint32_t fields = (d >> 2) & 0xFFFFFF;
  uint32_t mask = 0xFFFFFF;
  if (arm_bits::IsArmBlx(*code)) {
    fields |= arm_bits::Bit(d, 1) << 24;
    mask |= 1u << 24;
  }
  *code = arm_bits::Replace(*code, mask, fields);
  return true;
}

inline uint32_t ArmT8::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!arm_bits::IsT8(code)) return 0;
  *displacement = arm_bits::SignExtend(code & 0xFF, 8) * 2;
  return 2;
}

inline bool ArmT8::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!arm_bits::IsT8(*code) || !arm_bits::Fits(displacement, 9, 2))
    return false;
  *code =
      arm_bits::Replace(*code, 0xFF, static_cast<uint32_t>(displacement) >> 1);
  return true;
}

inline uint32_t ArmT11::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!arm_bits::IsT11(code)) return 0;
  *displacement = arm_bits::SignExtend(code & 0x7FF, 11) * 2;
  return 2;
}

inline bool ArmT11::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!arm_bits::IsT11(*code) || !arm_bits::Fits(displacement, 12, 2))
    return false;
  *code =
      arm_bits::Replace(*code, 0x7FF, static_cast<uint32_t>(displacement) >> 1);
  return true;
}

inline uint32_t ArmT20::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!arm_bits::IsT20(code)) return 0;
  const uint32_t value = (arm_bits::Bit(code, 26) << 20) |
                         (arm_bits::Bit(code, 11) << 19) |
                         (arm_bits::Bit(code, 13) << 18) |
                         (((code >> 16) & 0x3F) << 12) | ((code & 0x7FF) << 1);
  *displacement = arm_bits::SignExtend(value, 21);
  return 2;
}

inline bool ArmT20::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!arm_bits::IsT20(*code) || !arm_bits::Fits(displacement, 21, 2))
    return false;
  const uint32_t d = static_cast<uint32_t>(displacement);
  const uint32_t fields = (arm_bits::Bit(d, 20) << 26) |
                          (((d >> 12) & 0x3F) << 16) |
                          (arm_bits::Bit(d, 18) << 13) |
                          (arm_bits::Bit(d, 19) << 11) | ((d >> 1) & 0x7FF);
  *code = arm_bits::Replace(
      *code, arm_bits::kThumb2SharedFields | (0x3Fu << 16), fields);
  return true;
}

inline uint32_t ArmT24::GetDisplacement(uint32_t code, int32_t* displacement) {
  const bool blx = arm_bits::IsT24Blx(code);
  if (!arm_bits::IsT24BranchOrLink(code) &&
      !(blx && arm_bits::Bit(code, 0) == 0))
    return 0;
  const uint32_t s = arm_bits::Bit(code, 26);
  const uint32_t i1 = 1 ^ arm_bits::Bit(code, 13) ^ s;
  const uint32_t i2 = 1 ^ arm_bits::Bit(code, 11) ^ s;
  const uint32_t value = (s << 24) | (i1 << 23) | (i2 << 22) |
                         (((code >> 16) & 0x3FF) << 12) | ((code & 0x7FF) << 1);
  *displacement = arm_bits::SignExtend(value, 25);
  return blx ? 4 : 2;
}

inline bool ArmT24::PutDisplacement(int32_t displacement, uint32_t* code) {
  const bool blx = arm_bits::IsT24Blx(*code);
  if ((!arm_bits::IsT24BranchOrLink(*code) && !blx) ||
      !arm_bits::Fits(displacement, 25, blx ? 4 : 2)) {
    return false;
  }
  const uint32_t d = static_cast<uint32_t>(displacement);
  const uint32_t s = arm_bits::Bit(d, 24);
  const uint32_t j1 = 1 ^ arm_bits::Bit(d, 23) ^ s;
  const uint32_t j2 = 1 ^ arm_bits::Bit(d, 22) ^ s;
  const uint32_t fields = (s << 26) | (((d >> 12) & 0x3FF) << 16) | (j1 << 13) |
                          (j2 << 11) | ((d >> 1) & 0x7FF);
  *code = arm_bits::Replace(
      *code, arm_bits::kThumb2SharedFields | (0x3FFu << 16), fields);
  return true;
}

inline uint32_t Arm64Immd14::GetDisplacement(uint32_t code,
                                             int32_t* displacement) {
  if (!arm_bits::IsImmd14(code)) return 0;
  *displacement = arm_bits::SignExtend((code >> 5) & 0x3FFF, 14) * 4;
  return 4;
}

inline bool Arm64Immd14::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!arm_bits::IsImmd14(*code) || !arm_bits::Fits(displacement, 16, 4))
    return false;
  *code = arm_bits::Replace(*code, 0x3FFFu << 5,
                            (static_cast<uint32_t>(displacement) >> 2) << 5);
  return true;
}

inline uint32_t Arm64Immd19::GetDisplacement(uint32_t code,
                                             int32_t* displacement) {
  if (!arm_bits::IsImmd19(code)) return 0;
  *displacement = arm_bits::SignExtend((code >> 5) & 0x7FFFF, 19) * 4;
  return 4;
}

inline bool Arm64Immd19::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!arm_bits::IsImmd19(*code) || !arm_bits::Fits(displacement, 21, 4))
    return false;
  *code = arm_bits::Replace(*code, 0x7FFFFu << 5,
                            (static_cast<uint32_t>(displacement) >> 2) << 5);
  return true;
}

inline uint32_t Arm64Immd26::GetDisplacement(uint32_t code,
                                             int32_t* displacement) {
  if (!arm_bits::IsImmd26(code)) return 0;
  *displacement = arm_bits::SignExtend(code & 0x3FFFFFF, 26) * 4;
  return 4;
}

inline bool Arm64Immd26::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!arm_bits::IsImmd26(*code) || !arm_bits::Fits(displacement, 28, 4))
    return false;
  *code = arm_bits::Replace(*code, 0x3FFFFFF,
                            static_cast<uint32_t>(displacement) >> 2);
  return true;
}

}  // namespace varnick

#endif  // VARNICK_ARM_BRANCH_ENCODINGS_H_
