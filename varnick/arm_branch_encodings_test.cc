#include "varnick/arm_branch_encodings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace varnick {
namespace {

// One encoding's operations, to drive the tables.
struct Encoding {
  const char* name;
  uint32_t (*get_displacement)(uint32_t, int32_t*);
  bool (*put_displacement)(int32_t, uint32_t*);
  bool (*get_target)(uint32_t, uint32_t, uint32_t*);
  bool (*put_target)(uint32_t, uint32_t, uint32_t*);
  int range_bits;  // Displacements lie in [-2^(bits-1), 2^(bits-1)).
};

template <typename E>
constexpr Encoding Ops(const char* name, int range_bits) {
  return {name,          &E::GetDisplacement, &E::PutDisplacement,
          &E::GetTarget, &E::PutTarget,       range_bits};
}

constexpr Encoding kA24 = Ops<ArmA24>("A24", 26);
constexpr Encoding kT8 = Ops<ArmT8>("T8", 9);
constexpr Encoding kT11 = Ops<ArmT11>("T11", 12);
constexpr Encoding kT20 = Ops<ArmT20>("T20", 21);
constexpr Encoding kT24 = Ops<ArmT24>("T24", 25);
constexpr Encoding kImmd14 = Ops<Arm64Immd14>("Immd14", 16);
constexpr Encoding kImmd19 = Ops<Arm64Immd19>("Immd19", 21);
constexpr Encoding kImmd26 = Ops<Arm64Immd26>("Immd26", 28);

constexpr uint32_t kFails = 0xDEADBEEF;

TEST(ArmBranchEncodingsTest, GetTarget) {
  const struct {
    const Encoding& encoding;
    uint32_t instruction_rva;
    uint32_t code;
    uint32_t target;  // kFails when the code does not match at that RVA.
  } cases[] = {
      {kA24, 0x1000, 0xEB0003FE, 0x2000},  // BL
      {kA24, 0x1000, 0xEA000000, 0x1008},  // B
      {kA24, 0x1000, 0xFA000000, 0x1008},  // BLX
      {kA24, 0x1000, 0xFB000000, 0x100A},  // BLX with H
      {kA24, 0x1000, 0x0AFFFFFE, 0x1000},  // BEQ to itself
      {kA24, 0x1002, 0xEB0003FE, kFails},
      {kA24, 0x1000, 0xE8000000, kFails},
      {kT8, 0x100, 0xD0FE, 0x100},
      {kT8, 0x100, 0xDEFE, 0x100},  // cond 1110 matches too.
      {kT8, 0x100, 0xDFFE, kFails},
      {kT8, 0x101, 0xD0FE, kFails},
      {kT11, 0x200, 0xE7FE, 0x200},
      {kT11, 0x200, 0xE800, kFails},
      {kT20, 0x1000, 0xF0008000, 0x1004},
      {kT20, 0x1000, 0xF03FAFFF, 0x101002},
      {kT20, 0x1000, 0xF0008800, 0x81004},  // J2 is displacement bit 19,
      {kT20, 0x1000, 0xF000A000, 0x41004},  // J1 bit 18.
      {kT20, 0x1000, 0xF3C08000, kFails},   // cond 1111
      {kT20, 0x1000, 0xF000B800, kFails},   // B.W has bit 12 set.
      {kT24, 0x1000, 0xF000F800, 0x1004},   // BL
      {kT24, 0x1000, 0xF000FFFE, 0x2000},
      {kT24, 0x1000, 0xF000E800, 0x1004},  // BLX
      {kT24, 0x1002, 0xF000EFFE, 0x2000},  // BLX aligns the PC down.
      {kT24, 0x1000, 0xF000E801, kFails},  // BLX with H set.
      {kT24, 0x1000, 0xF3FF97FF, 0x1001002},
      {kT24, 0x1000, 0xF000D800, 0x801004},  // I1 = NOT(J1 XOR S): bit 23,
      {kT24, 0x1000, 0xF000F000, 0x401004},  // I2 = NOT(J2 XOR S): bit 22.
      {kT24, 0x1000, 0xF0008000, kFails},    // A T20 code.
      {kT24, 0x1001, 0xF000F800, kFails},
      {kImmd14, 0x1000, 0x3603FFE0, 0x8FFC},
      {kImmd14, 0x1000, 0xB7FFFFE0, 0xFFC},  // TBNZ, b5 set, back one word.
      {kImmd14, 0x1002, 0x3603FFE0, kFails},
      {kImmd19, 0x1000, 0x547FFFE0, 0x100FFC},
      {kImmd19, 0x1000, 0xB4800000, 0x1000u - 0x100000u},  // CBZ
      {kImmd19, 0x1000, 0x54000010, kFails},               // bit 4 set
      {kImmd26, 0x1000, 0x95FFFFFF, 0x8000FFC},
      {kImmd26, 0x1000, 0x16000000, 0x1000u - 0x8000000u},
      {kImmd26, 0x1000, 0x17FFFFFF, 0xFFC},
      {kImmd26, 0x1000, 0x18000000, kFails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.encoding.name) + " " + std::to_string(c.code));
    uint32_t target = kFails;
    EXPECT_EQ(c.encoding.get_target(c.instruction_rva, c.code, &target),
              c.target != kFails);
    if (c.target != kFails) {
      EXPECT_EQ(target, c.target);
    }
  }
}

TEST(ArmBranchEncodingsTest, PutTarget) {
  const struct {
    const Encoding& encoding;
    uint32_t instruction_rva;
    uint32_t code;
    uint32_t target;
    uint32_t encoded;  // kFails when the target cannot be encoded.
  } cases[] = {
      {kA24, 0x1000, 0xEB000000, 0x2000, 0xEB0003FE},
      {kA24, 0x1000, 0xFA000000, 0x100A, 0xFB000000},
      {kA24, 0x1000, 0xFB000000, 0x1008, 0xFA000000},  // H cleared again.
      {kA24, 0x1000, 0xEA000000, 0x100A, kFails},
      {kA24, 0x1001, 0xEA000000, 0x2000, kFails},
      {kA24, 0x1000, 0xEA000000, 0x1008 + 0x1FFFFFC, 0xEA7FFFFF},
      {kA24, 0x1000, 0xEA000000, 0x1008 + 0x2000000, kFails},
      {kA24, 0x1000, 0xE8000000, 0x2000, kFails},  // Not a branch.
      {kT8, 0x100, 0xD000, 0x4, 0xD080},
      {kT8, 0x100, 0xD000, 0x202, 0xD07F},
      {kT8, 0x100, 0xD000, 0x204, kFails},
      {kT8, 0x100, 0xD000, 0x203, kFails},
      {kT11, 0x200, 0xE000, 0xA02, 0xE3FF},
      {kT11, 0x200, 0xE7FE, 0xA02, 0xE3FF},
      {kT11, 0x200, 0xE000, 0xA04, kFails},
      {kT11, 0x200, 0xE000, 0x204u - 0x800u, 0xE400},
      {kT20, 0x1000, 0xF0008000, 0x101002, 0xF03FAFFF},
      {kT20, 0x1000, 0xF0008000, 0x101004, kFails},
      {kT20, 0x1000, 0xF0408000, 0x1004u - 0x100000u, 0xF4408000},
      {kT20, 0x1000, 0xF0008000, 0x81004, 0xF0008800},
      {kT20, 0x1000, 0xF0008000, 0x41004, 0xF000A000},
      {kT24, 0x1000, 0xF000F800, 0x2000, 0xF000FFFE},
      {kT24, 0x1002, 0xF000E800, 0x2000, 0xF000EFFE},
      {kT24, 0x1002, 0xF000E800, 0x2002, kFails},  // BLX targets are 4-aligned.
      {kT24, 0x1000, 0xF000B800, 0x1001002, 0xF3FF97FF},
      {kT24, 0x1000, 0xF000B800, 0x1001004, kFails},
      {kT24, 0x1000, 0xF000B800, 0x1004u - 0x1000000u, 0xF4009000},
      {kT24, 0x1000, 0xF000F800, 0x801004, 0xF000D800},
      {kT24, 0x1000, 0xF000F800, 0x401004, 0xF000F000},
      {kImmd14, 0x1000, 0x36000000, 0x8FFC, 0x3603FFE0},
      {kImmd14, 0x1000, 0x36000000, 0x9000, kFails},
      {kImmd14, 0x1000, 0x36000000, 0x1002, kFails},
      {kImmd19, 0x1000, 0x54000000, 0x100FFC, 0x547FFFE0},
      {kImmd19, 0x1000, 0x54000000, 0x101000, kFails},
      {kImmd19, 0x1000, 0xB4000000, 0x1000u - 0x100000u, 0xB4800000},
      {kImmd26, 0x1000, 0x94000000, 0x8000FFC, 0x95FFFFFF},
      {kImmd26, 0x1000, 0x94000000, 0x8001000, kFails},
      {kImmd26, 0x1000, 0x14000000, 0x1000u - 0x8000000u, 0x16000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.encoding.name) + " " + std::to_string(c.target));
    uint32_t code = c.code;
    EXPECT_EQ(c.encoding.put_target(c.instruction_rva, c.target, &code),
              c.encoded != kFails);
    EXPECT_EQ(code, c.encoded != kFails ? c.encoded : c.code);
  }
}

TEST(ArmBranchEncodingsTest, PutDisplacementChecksGranularityOfTheCurrentCode) {
  const struct {
    const Encoding& encoding;
    uint32_t code;
    int32_t displacement;
    uint32_t encoded;
  } cases[] = {
      {kA24, 0xEB000000, 6, kFails},      // BL needs multiples of 4.
      {kA24, 0xFA000000, 6, 0xFB000001},  // BLX takes multiples of 2.
      {kT24, 0xF000F800, 6, 0xF000F803},
      {kT24, 0xF000E800, 6, kFails},      // Thumb2 BLX needs multiples of 4.
      {kT24, 0xF000E801, 8, 0xF000E804},  // H is not tested, and cleared.
      {kT8, 0xD100, -256, 0xD180},
      {kT8, 0xD100, -258, kFails},
      {kImmd19, 0x34000000, -4, 0x34FFFFE0},
      {kImmd19, 0x34000000, 2, kFails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.encoding.name) + " " +
                 std::to_string(c.displacement));
    uint32_t code = c.code;
    EXPECT_EQ(c.encoding.put_displacement(c.displacement, &code),
              c.encoded != kFails);
    EXPECT_EQ(code, c.encoded != kFails ? c.encoded : c.code);
  }
}

// Whatever PutTarget accepts, GetTarget reads back; whatever PutDisplacement
// accepts, GetDisplacement reads back; and the bits outside the fields stay.
TEST(ArmBranchEncodingsTest, PutThenGetGivesTheValueBack) {
  const struct {
    const Encoding& encoding;
    uint32_t codes[2];
  } cases[] = {
      {kA24, {0xEB000000, 0xFA000000}},
      {kT8, {0xD000, 0xDE00}},
      {kT11, {0xE000, 0xE7FF}},
      {kT20, {0xF0008000, 0xF3808000}},
      {kT24, {0xF000B800, 0xF000E800}},
      {kImmd14, {0x36000000, 0xB7F8001F}},
      {kImmd19, {0x5400000F, 0xB5000003}},
      {kImmd26, {0x94000000, 0x14000000}},
  };
  uint32_t state = 2463534242u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding.name);
    const uint32_t span = uint32_t{1} << (c.encoding.range_bits + 1);
    int puts = 0;
    for (uint32_t base : c.codes) {
      for (int i = 0; i < 4000; ++i) {
        const uint32_t rva = 0x10000 + (next() & 0xFFFE);
        const uint32_t target = rva + (next() % span) - span / 2;
        uint32_t code = base;
        if (c.encoding.put_target(rva, target, &code)) {
          ++puts;
          uint32_t read = 0;
          ASSERT_TRUE(c.encoding.get_target(rva, code, &read));
          ASSERT_EQ(read, target) << rva;
        }
        const int32_t displacement = static_cast<int32_t>(next() % span) -
                                     static_cast<int32_t>(span / 2);
        code = base;
        if (c.encoding.put_displacement(displacement, &code)) {
          int32_t read = 0;
          ASSERT_NE(c.encoding.get_displacement(code, &read), 0u);
          ASSERT_EQ(read, displacement);
          uint32_t restored = code;
          ASSERT_TRUE(c.encoding.put_displacement(0, &restored));
          uint32_t cleared = base;
          ASSERT_TRUE(c.encoding.put_displacement(0, &cleared));
          ASSERT_EQ(restored, cleared);
        }
      }
    }
    EXPECT_GT(puts, 200);
  }
}

TEST(ArmBranchEncodingsTest, CodeUnitsKeepTheirByteOrder) {
  const uint8_t bytes[] = {0x00, 0xF0, 0x00, 0xF8};
  EXPECT_EQ(FetchCodeUnit(ArmCodeUnit::kWord, bytes), 0xF800F000u);
  EXPECT_EQ(FetchCodeUnit(ArmCodeUnit::kHalfword, bytes), 0xF000u);
  EXPECT_EQ(FetchCodeUnit(ArmCodeUnit::kHalfwordPair, bytes), 0xF000F800u);
  uint8_t stored[4] = {};
  StoreCodeUnit(ArmCodeUnit::kHalfwordPair, 0xF3FF97FF, stored);
  EXPECT_EQ(std::basic_string<uint8_t>(stored, 4),
            (std::basic_string<uint8_t>{0xFF, 0xF3, 0xFF, 0x97}));
  uint8_t halfword[4] = {1, 2, 3, 4};
  StoreCodeUnit(ArmCodeUnit::kHalfword, 0xE3FF, halfword);
  EXPECT_EQ(std::basic_string<uint8_t>(halfword, 4),
            (std::basic_string<uint8_t>{0xFF, 0xE3, 3, 4}));
}

}  // namespace
}  // namespace varnick
