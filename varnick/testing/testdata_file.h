#ifndef VARNICK_TESTING_TESTDATA_FILE_H_
#define VARNICK_TESTING_TESTDATA_FILE_H_

#include <fstream>
#include <iterator>
#include <string>

#include "kit/logging.h"
#include "varnick/testing/patch_builder.h"

namespace varnick::test_support {

// The bytes of the checked-in fixture varnick/testdata/`name`. The including
// target defines KESTRAV_SOURCE_DIR; a missing fixture is a broken checkout.
inline Bytes ReadTestData(const std::string& name) {
  const std::string path =
      std::string(KESTRAV_SOURCE_DIR) + "/varnick/testdata/" + name;
  std::ifstream in(path, std::ios::binary);
  CHECK(in) << "cannot read " << path;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_TESTDATA_FILE_H_
