#include "varnick/arm_branch_encodings.h"

namespace varnick {

namespace {

// `value` read as a `bits`-wide two's-complement number.
int32_t SignExtend(uint32_t value, int bits) {
  const uint32_t sign = uint32_t{1} << (bits - 1);
  value &= (sign << 1) - 1;
  return static_cast<int32_t>((value ^ sign) - sign);
}

// Whether `displacement` lies in [-2^(bits-1), 2^(bits-1)) and is a multiple
// of `granularity`.
bool Fits(int32_t displacement, int bits, uint32_t granularity) {
  const int64_t half = int64_t{1} << (bits - 1);
  return displacement >= -half && displacement < half &&
         static_cast<uint32_t>(displacement) % granularity == 0;
}

uint32_t Bit(uint32_t value, int bit) { return (value >> bit) & 1; }

// Replaces the bits of `mask` in `code` with those of `fields`.
uint32_t Replace(uint32_t code, uint32_t mask, uint32_t fields) {
  return (code & ~mask) | (fields & mask);
}

bool IsA24(uint32_t code) { return (code & 0x0E000000) == 0x0A000000; }
bool IsArmBlx(uint32_t code) { return (code >> 28) == 0xF; }

bool IsT8(uint32_t code) {
  return (code & 0xF000) == 0xD000 && (code & 0x0F00) != 0x0F00;
}
bool IsT11(uint32_t code) { return (code & 0xF800) == 0xE000; }

bool IsT20(uint32_t code) {
  return (code & 0xF800D000) == 0xF0008000 && ((code >> 22) & 0xF) != 0xF;
}
bool IsT24BranchOrLink(uint32_t code) {
  return (code & 0xF8009000) == 0xF0009000;
}
bool IsT24Blx(uint32_t code) { return (code & 0xF800D000) == 0xF000C000; }

bool IsImmd14(uint32_t code) { return (code & 0x7E000000) == 0x36000000; }
bool IsImmd19(uint32_t code) {
  return (code & 0xFF000010) == 0x54000000 || (code & 0x7E000000) == 0x34000000;
}
bool IsImmd26(uint32_t code) { return (code & 0x7C000000) == 0x14000000; }

// T20 and T24 share S (bit 26), J1 (bit 13), J2 (bit 11) and imm11.
constexpr uint32_t kThumb2SharedFields =
    (1u << 26) | (1u << 13) | (1u << 11) | 0x7FF;

}  // namespace

uint32_t FetchCodeUnit(ArmCodeUnit unit, const uint8_t* bytes) {
  switch (unit) {
    case ArmCodeUnit::kWord:
      return LoadLittleEndian<uint32_t>(bytes);
    case ArmCodeUnit::kHalfword:
      return LoadLittleEndian<uint16_t>(bytes);
    case ArmCodeUnit::kHalfwordPair:
      return (uint32_t{LoadLittleEndian<uint16_t>(bytes)} << 16) |
             LoadLittleEndian<uint16_t>(bytes + 2);
  }
  return 0;
}

void StoreCodeUnit(ArmCodeUnit unit, uint32_t code, uint8_t* bytes) {
  const uint32_t stored =
      unit == ArmCodeUnit::kHalfwordPair ? (code >> 16) | (code << 16) : code;
  for (uint32_t i = 0; i < CodeUnitSize(unit); ++i)
    bytes[i] = static_cast<uint8_t>(stored >> (8 * i));
}

uint32_t ArmA24::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!IsA24(code)) return 0;
  *displacement = SignExtend(code & 0xFFFFFF, 24) * 4;
  if (!IsArmBlx(code)) return 4;
  *displacement += static_cast<int32_t>(Bit(code, 24) * 2);
  return 2;
}

bool ArmA24::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!IsA24(*code) || !Fits(displacement, 26, IsArmBlx(*code) ? 2 : 4))
    return false;
  const uint32_t d = static_cast<uint32_t>(displacement);
  uint32_t fields = (d >> 2) & 0xFFFFFF;
  uint32_t mask = 0xFFFFFF;
  if (IsArmBlx(*code)) {
    fields |= Bit(d, 1) << 24;
    mask |= 1u << 24;
  }
  *code = Replace(*code, mask, fields);
  return true;
}

uint32_t ArmT8::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!IsT8(code)) return 0;
  *displacement = SignExtend(code & 0xFF, 8) * 2;
  return 2;
}

bool ArmT8::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!IsT8(*code) || !Fits(displacement, 9, 2)) return false;
  *code = Replace(*code, 0xFF, static_cast<uint32_t>(displacement) >> 1);
  return true;
}

uint32_t ArmT11::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!IsT11(code)) return 0;
  *displacement = SignExtend(code & 0x7FF, 11) * 2;
  return 2;
}

bool ArmT11::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!IsT11(*code) || !Fits(displacement, 12, 2)) return false;
  *code = Replace(*code, 0x7FF, static_cast<uint32_t>(displacement) >> 1);
  return true;
}

uint32_t ArmT20::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!IsT20(code)) return 0;
  const uint32_t value = (Bit(code, 26) << 20) | (Bit(code, 11) << 19) |
                         (Bit(code, 13) << 18) | (((code >> 16) & 0x3F) << 12) |
                         ((code & 0x7FF) << 1);
  *displacement = SignExtend(value, 21);
  return 2;
}

bool ArmT20::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!IsT20(*code) || !Fits(displacement, 21, 2)) return false;
  const uint32_t d = static_cast<uint32_t>(displacement);
  const uint32_t fields = (Bit(d, 20) << 26) | (((d >> 12) & 0x3F) << 16) |
                          (Bit(d, 18) << 13) | (Bit(d, 19) << 11) |
                          ((d >> 1) & 0x7FF);
  *code = Replace(*code, kThumb2SharedFields | (0x3Fu << 16), fields);
  return true;
}

uint32_t ArmT24::GetDisplacement(uint32_t code, int32_t* displacement) {
  const bool blx = IsT24Blx(code);
  if (!IsT24BranchOrLink(code) && !(blx && Bit(code, 0) == 0)) return 0;
  const uint32_t s = Bit(code, 26);
  const uint32_t i1 = 1 ^ Bit(code, 13) ^ s;
  const uint32_t i2 = 1 ^ Bit(code, 11) ^ s;
  const uint32_t value = (s << 24) | (i1 << 23) | (i2 << 22) |
                         (((code >> 16) & 0x3FF) << 12) | ((code & 0x7FF) << 1);
  *displacement = SignExtend(value, 25);
  return blx ? 4 : 2;
}

bool ArmT24::PutDisplacement(int32_t displacement, uint32_t* code) {
  const bool blx = IsT24Blx(*code);
  if ((!IsT24BranchOrLink(*code) && !blx) ||
      !Fits(displacement, 25, blx ? 4 : 2)) {
    return false;
  }
  const uint32_t d = static_cast<uint32_t>(displacement);
  const uint32_t s = Bit(d, 24);
  const uint32_t j1 = 1 ^ Bit(d, 23) ^ s;
  const uint32_t j2 = 1 ^ Bit(d, 22) ^ s;
  const uint32_t fields = (s << 26) | (((d >> 12) & 0x3FF) << 16) | (j1 << 13) |
                          (j2 << 11) | ((d >> 1) & 0x7FF);
  *code = Replace(*code, kThumb2SharedFields | (0x3FFu << 16), fields);
  return true;
}

uint32_t Arm64Immd14::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!IsImmd14(code)) return 0;
  *displacement = SignExtend((code >> 5) & 0x3FFF, 14) * 4;
  return 4;
}

bool Arm64Immd14::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!IsImmd14(*code) || !Fits(displacement, 16, 4)) return false;
  *code = Replace(*code, 0x3FFFu << 5,
                  (static_cast<uint32_t>(displacement) >> 2) << 5);
  return true;
}

uint32_t Arm64Immd19::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!IsImmd19(code)) return 0;
  *displacement = SignExtend((code >> 5) & 0x7FFFF, 19) * 4;
  return 4;
}

bool Arm64Immd19::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!IsImmd19(*code) || !Fits(displacement, 21, 4)) return false;
  *code = Replace(*code, 0x7FFFFu << 5,
                  (static_cast<uint32_t>(displacement) >> 2) << 5);
  return true;
}

uint32_t Arm64Immd26::GetDisplacement(uint32_t code, int32_t* displacement) {
  if (!IsImmd26(code)) return 0;
  *displacement = SignExtend(code & 0x3FFFFFF, 26) * 4;
  return 4;
}

bool Arm64Immd26::PutDisplacement(int32_t displacement, uint32_t* code) {
  if (!IsImmd26(*code) || !Fits(displacement, 28, 4)) return false;
  *code = Replace(*code, 0x3FFFFFF, static_cast<uint32_t>(displacement) >> 2);
  return true;
}

}  // namespace varnick
