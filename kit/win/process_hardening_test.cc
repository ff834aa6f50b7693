#include "kit/win/process_hardening.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <new>

namespace kit {
namespace {

TEST(ProcessHardeningTest, PutsEveryHandlerInPlace) {
  HardenProcess();

  EXPECT_NE(std::get_new_handler(), nullptr);
  EXPECT_NE(_get_invalid_parameter_handler(), nullptr);
  // The run-time library offers no getter for this one: setting hands back
  // the handler in place.
  const _purecall_handler pure_call = _set_purecall_handler(nullptr);
  EXPECT_NE(pure_call, nullptr);
  _set_purecall_handler(pure_call);
}

}  // namespace
}  // namespace kit
