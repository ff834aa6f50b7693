// The median that benchmarks report: the middle of the sorted samples (the
// upper middle of an even count), so one slow run never moves it.

#ifndef KIT_TESTING_MEDIAN_H_
#define KIT_TESTING_MEDIAN_H_

#include <algorithm>
#include <vector>

namespace kit::test_support {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace kit::test_support

#endif  // KIT_TESTING_MEDIAN_H_
