#ifndef INSTALLER_SETUP_E2E_GOLDEN_STATE_H_
#define INSTALLER_SETUP_E2E_GOLDEN_STATE_H_

// The machine state a road of setup leaves, as the end-to-end suite checks it
// against the expected files in golden/: every snapshot line the road added
// or removed, with what must differ from run to run put in a fixed form.

#include <string>
#include <utility>
#include <vector>

namespace installer::e2e {

// What a run cannot keep the same: each text, wherever it appears, becomes
// its placeholder ("<user>", "<sid>", "<V2>"). Longer texts are replaced
// first, so that a version is never taken for part of another.
struct RunTexts {
  std::vector<std::pair<std::string, std::string>> placeholders;
  // Data that follows from the build's version, by the value's name: the
  // data the version gives and what stands for it ("VersionMajor",
  // "dword:00000062", "dword:<V.3>"). Other data of the value stays as it is.
  struct VersionData {
    std::string value;
    std::string data;
    std::string placeholder;
  };
  std::vector<VersionData> version_data;
};

// A snapshot line in its fixed form: the run's texts replaced, and what a
// run must change put in a form of its own: the data of a date, a time or a
// size the build decides ("<date>"); the generated part of a temporary or a
// metrics file's name ("<temp>.tmp"); and the size and bytes of every file,
// which the build makes and the suite compares byte for byte where they
// matter, so that a file line keeps its name and attributes only.
std::string NormaliseLine(const std::string& line, const RunTexts& texts);

// "+ <line>" for each line only `after` holds and "- <line>" for each only
// `pristine` holds, both in their fixed form, sorted; a line whose fixed
// forms are the same on both sides is no difference.
std::vector<std::string> MachineState(const std::vector<std::string>& pristine,
                                      const std::vector<std::string>& after,
                                      const RunTexts& texts);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_GOLDEN_STATE_H_
