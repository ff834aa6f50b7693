#include "installer/setup/unpack/testing/unpack_fixtures.h"

#include <algorithm>

#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/directory_walker.h"
#include "kit/win/opened_file.h"
#include "varnick/testing/bsdiff_writer.h"
#include "varnick/testing/greedy_differ.h"
#include "varnick/testing/patch_builder.h"

namespace installer::test_support {

kit::PathName UnpackFixture(const std::wstring& name) {
  return kit::PathName(kit::UTF8ToWide(KESTRAV_BINARY_DIR))
      .Append(L"installer\\setup\\unpack\\unpack_fixtures")
      .Append(name);
}

Bytes ReadBytes(const kit::PathName& path) {
  kit::OpenedFile file(path,
                       kit::OpenedFile::FLAG_OPEN | kit::OpenedFile::FLAG_READ);
  if (!file.IsValid()) return {};
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  if (!bytes.empty()) {
    CHECK(file.Read(0, reinterpret_cast<char*>(bytes.data()),
                    static_cast<int>(bytes.size())) ==
          static_cast<int>(bytes.size()));
  }
  return bytes;
}

void WriteBytes(const kit::PathName& path, const Bytes& bytes) {
  kit::OpenedFile file(
      path, kit::OpenedFile::FLAG_CREATE_ALWAYS | kit::OpenedFile::FLAG_WRITE);
  CHECK(file.IsValid());
  CHECK(file.Write(0, reinterpret_cast<const char*>(bytes.data()),
                   static_cast<int>(bytes.size())) ==
        static_cast<int>(bytes.size()));
}

std::vector<std::wstring> NamesIn(const kit::PathName& dir) {
  std::vector<std::wstring> names;
  kit::DirectoryWalker walker(
      dir, /*recursive=*/false,
      kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName entry = walker.Next(); !entry.empty();
       entry = walker.Next()) {
    names.push_back(entry.BaseName().value());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Bytes MakeVarnickPatch(const Bytes& old_file, const Bytes& new_file) {
  return varnick::test_support::BuildPatchFromDiff(
      old_file, new_file,
      varnick::test_support::ComputeGreedyDiff(old_file, new_file));
}

Bytes MakeBsdiffPatch(const Bytes& old_file, const Bytes& new_file) {
  return varnick::test_support::MakeBsdiffPatch(
             old_file, new_file,
             varnick::test_support::ComputeGreedyDiff(old_file, new_file))
      .Build();
}

}  // namespace installer::test_support
