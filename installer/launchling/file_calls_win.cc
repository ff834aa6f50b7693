#include "installer/launchling/file_calls_win.h"

namespace launchling {
namespace {

FileCalls g_file_calls = {&::WriteFile, &::SetFileInformationByHandle};

}  // namespace

const FileCalls& CurrentFileCalls() { return g_file_calls; }

ScopedFileCallsOverride::ScopedFileCallsOverride(const FileCalls& calls)
    : previous_(g_file_calls) {
  g_file_calls = calls;
}

ScopedFileCallsOverride::~ScopedFileCallsOverride() {
  g_file_calls = previous_;
}

}  // namespace launchling
