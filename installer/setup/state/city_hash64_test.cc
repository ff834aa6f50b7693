#include "installer/setup/state/city_hash64.h"

#include <gtest/gtest.h>

#include <set>

#include "installer/setup/state/city_hash64_golden.h"

namespace installer {
namespace {

// The table comes from a second implementation written apart from this one
// (tools/city_hash64_golden.py); it covers every length class.
TEST(CityHash64Test, MatchesTheIndependentImplementationOnEveryLengthClass) {
  std::set<size_t> lengths;
  for (const auto& golden : test_support::CityHash64GoldenTable()) {
    EXPECT_EQ(CityHash64(golden.input), golden.hash)
        << golden.input.size() << " bytes";
    lengths.insert(golden.input.size());
  }
  for (size_t length : {0, 1, 3, 4, 8, 9, 16, 17, 32, 33, 64, 65, 128, 129}) {
    EXPECT_TRUE(lengths.contains(length)) << length;
  }
}

TEST(CityHash64Test, EmptyInputIsTheThirdConstant) {
  EXPECT_EQ(CityHash64({}), 0x9ae16a3b2f90404fULL);
}

}  // namespace
}  // namespace installer
