#ifndef INSTALLER_UTIL_TESTING_FILE_ITEMS_TEST_BASE_H_
#define INSTALLER_UTIL_TESTING_FILE_ITEMS_TEST_BASE_H_

#include <gtest/gtest.h>

#include <string>

#include "installer/util/testing/fault_injecting_file_system.h"
#include "installer/util/testing/test_file_tree.h"

namespace installer::test_support {

// The common ground of the transactional file tests: a scratch directory, the
// fault-injecting file system in place of the real one, and every log line
// written meanwhile, verbose ones included.
class FileItemsTestBase : public ::testing::Test {
 protected:
  FileItemsTestBase();
  ~FileItemsTestBase() override;

  ScratchDir scratch_;
  FaultInjectingFileSystem fs_;
  ScopedFileSystemOverride use_fake_{&fs_};
  std::string log_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_FILE_ITEMS_TEST_BASE_H_
