#ifndef INSTALLER_SETUP_NEW_VERSION_DUMP_SAMPLING_H_
#define INSTALLER_SETUP_NEW_VERSION_DUMP_SAMPLING_H_

// How often a failed install sends a report of itself home: often on the
// channels that test the product, almost never on the one that ships it.

#include "install_modes/install_modes.h"

namespace installer {

// The share of failed installs on `channel` that take a dump; 0 where the
// channel is not known.
double DumpSamplingProbability(install_modes::Channel channel);

// A number drawn uniformly from [0, 1).
double UniformRandom();

// Makes UniformRandom give `value` for the life of the scope (tests).
class ScopedUniformRandomOverride {
 public:
  explicit ScopedUniformRandomOverride(double value);
  ScopedUniformRandomOverride(const ScopedUniformRandomOverride&) = delete;
  ScopedUniformRandomOverride& operator=(const ScopedUniformRandomOverride&) =
      delete;
  ~ScopedUniformRandomOverride();

 private:
  const double* previous_;
  double value_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_NEW_VERSION_DUMP_SAMPLING_H_
