// Writes the fuzzers' seed patches (made with the test-side writers over the
// fuzzers' fixed old files) into the corpus folders given on the command line.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "varnick/testing/bsdiff_writer.h"
#include "varnick/testing/fuzz_old_file.h"
#include "varnick/testing/greedy_differ.h"
#include "varnick/testing/image_fixtures.h"
#include "varnick/testing/patch_builder.h"
#include "varnick/testing/reference_patch_builder.h"
#include "varnick/testing/testdata_file.h"

namespace {

using varnick::test_support::Bytes;

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes Edited(Bytes bytes, int variant) {
  for (size_t i = 17 * variant; i < bytes.size(); i += 301 + variant)
    bytes[i] ^= 0x21;
  bytes.insert(bytes.begin() + 1000, {'n', 'e', 'w', ' ', 't', 'e', 'x', 't'});
  if (variant > 0)
    bytes.erase(bytes.begin() + 2000, bytes.begin() + 2000 + 64 * variant);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: %s <patch_reader dir> <apply dir> <bsdiff dir> "
                 "<image_apply dir>\n",
                 argv[0]);
    return 2;
  }
  const Bytes old_file = varnick::test_support::FuzzOldFile();
  for (int variant = 0; variant < 3; ++variant) {
    const Bytes new_file = Edited(old_file, variant);
    const varnick::test_support::Diff diff =
        varnick::test_support::ComputeGreedyDiff(old_file, new_file);
    const Bytes patch =
        varnick::test_support::BuildPatchFromDiff(old_file, new_file, diff);
    const std::string name = "/seed" + std::to_string(variant);
    WriteFile(argv[1] + name, patch);
    WriteFile(argv[2] + name, patch);
    WriteFile(argv[3] + name,
              varnick::test_support::MakeBsdiffPatch(old_file, new_file, diff)
                  .Build());
  }
  // A patch with extra-target lists and reference deltas, for the reader's pool
  // paths.
  varnick::test_support::PatchSpec spec;
  spec.SetFiles(old_file, old_file);
  varnick::test_support::ElementSpec element;
  element.old_length = element.new_length =
      static_cast<uint32_t>(old_file.size());
  element.AddEquivalence(0, 0, element.new_length);
  element.AddExtraTargets(0, {1, 5, 900});
  element.AddExtraTargets(2, {7});
  spec.elements.push_back(element);
  WriteFile(std::string(argv[1]) + "/pools", spec.Build());

  // Reference-corrected patches between the two builds of each image fixture.
  for (const varnick::test_support::ImageFixture& fixture :
       varnick::test_support::kImageFixtures) {
    const std::optional<varnick::test_support::PatchSpec> patch =
        varnick::test_support::BuildReferenceCorrectedPatch(
            varnick::test_support::ReadTestData(fixture.old_path),
            varnick::test_support::ReadTestData(fixture.new_path),
            fixture.type);
    if (!patch) {
      std::fprintf(stderr, "the %s fixtures do not parse\n", fixture.name);
      return 1;
    }
    WriteFile(std::string(argv[4]) + "/" + fixture.name, patch->Build());
  }
  return 0;
}
