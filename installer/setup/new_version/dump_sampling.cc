#include "installer/setup/new_version/dump_sampling.h"

#include <random>

namespace installer {
namespace {

const double* g_random_override = nullptr;

}  // namespace

double DumpSamplingProbability(install_modes::Channel channel) {
  switch (channel) {
    case install_modes::Channel::CANARY:
      return 0.1;
    case install_modes::Channel::DEV:
      return 0.05;
    case install_modes::Channel::BETA:
      return 0.03;
    case install_modes::Channel::STABLE:
      return 0.00005;
    case install_modes::Channel::UNKNOWN:
      break;
  }
  return 0.0;
}

double UniformRandom() {
  if (g_random_override) return *g_random_override;
  // One draw per failed install: seeding a generator each time costs
  // nothing that matters there.
  std::random_device device;
  std::mt19937_64 generator(device());
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

ScopedUniformRandomOverride::ScopedUniformRandomOverride(double value)
    : previous_(g_random_override), value_(value) {
  g_random_override = &value_;
}

ScopedUniformRandomOverride::~ScopedUniformRandomOverride() {
  g_random_override = previous_;
}

}  // namespace installer
