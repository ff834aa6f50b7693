#include "kit/command_line_args.h"

#include <windows.h>

namespace kit {

CommandLineArgs CommandLineArgs::ForCurrentProcess() {
  return FromString(::GetCommandLineW());
}

}  // namespace kit
