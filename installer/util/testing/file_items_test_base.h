#ifndef INSTALLER_UTIL_TESTING_FILE_ITEMS_TEST_BASE_H_
#define INSTALLER_UTIL_TESTING_FILE_ITEMS_TEST_BASE_H_

// The common ground of the transactional file tests: a scratch directory, the
// fault-injecting file system in place of the real one, and every log line
// written meanwhile, verbose ones included.

#include <gtest/gtest.h>

#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"

namespace installer::test_support {

class FileItemsTestBase : public ::testing::Test {
 protected:
  kit::test_support::ScratchDir scratch_;
  FaultInjectingFileSystem fs_;
  ScopedFileSystemOverride use_fake_{&fs_};
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_FILE_ITEMS_TEST_BASE_H_
