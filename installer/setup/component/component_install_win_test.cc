#include "installer/setup/component/component_install_win.h"

#include <gtest/gtest.h>
// Before windows.h, whose crypto header would define a name of it as a macro.
#include <openssl/base.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/crx3/crx3_verify_file.h"
#include "installer/setup/crx3/testing/crx3_test_writer.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/archive/testing/zip_test_writer.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/component_id.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "installer/util/testing/install_roots.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::BuildCrxPackage;
using test_support::BuildZip;
using test_support::CrxTestKey;
using test_support::CrxTestPackage;
using test_support::CrxTestProofSection;
using test_support::FaultInjectingFileSystem;
using test_support::SnapshotTree;
using test_support::TreeSnapshot;
using test_support::ZipTestEntry;

constexpr char kName[] = "Test Component";
constexpr auto kTestRequirement = CrxProofRequirement::kPublisherProofOrTestKey;

// Writes a file, making its directory first.
void PutFile(const kit::PathName& path, const std::string& contents) {
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(path.DirName(), nullptr));
  test_support::WriteTestFile(path, contents);
}

std::string Manifest(const std::string& name, const std::string& version) {
  return R"({"name": ")" + name + R"(", "version": ")" + version + R"("})";
}

// A component's files: its manifest and one program file.
std::vector<ZipTestEntry> Files(const std::string& version,
                                const std::string& name = kName) {
  return {{.name = "manifest.json", .data = Manifest(name, version)},
          {.name = "bin/"},
          {.name = "bin/runtime.dll", .data = "runtime " + version}};
}

// A package of `files`, signed by `key` (whose id it carries) and by this
// build's test publisher key.
std::string Package(const std::vector<ZipTestEntry>& files,
                    const char* key = "ec_package",
                    const std::string& magic = "Cr24") {
  CrxTestPackage package;
  package.magic = magic;
  const CrxTestProofSection section = std::string(key).starts_with("rsa")
                                          ? CrxTestProofSection::kRsa
                                          : CrxTestProofSection::kEcdsa;
  package.proofs = {
      {section, &CrxTestKey::Get(key)},
      {CrxTestProofSection::kEcdsa, &CrxTestKey::Get("ec_test_publisher")}};
  package.archive = BuildZip(files);
  return BuildCrxPackage(package);
}

// A user-level install in a scratch folder, with the temporary directories
// there too, and one version of the component installed.
class ComponentInstallTest : public testing::Test {
 protected:
  void SetUp() override {
    if (GetCrxPublisherKeyHashes().test !=
        CrxTestKey::Get("ec_test_publisher").hash()) {
      GTEST_SKIP() << "this build was configured with another test key";
    }
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", false);
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(temp_, nullptr));
    installation_state_.Initialize();
    state_.Initialize(kit::CommandLineArgs(L"setup.exe"), InitialPreferences(),
                      installation_state_);
    ASSERT_FALSE(state_.target_path().empty());
    ASSERT_TRUE(scratch_.path().IsParent(state_.target_path()));
  }

  kit::PathName Root() const {
    return state_.target_path().Append(kit::ASCIIToWide(id_));
  }

  // The install's parent, where the target and the temporary directory of
  // the swap both lie.
  TreeSnapshot Snapshot() const {
    return SnapshotTree(state_.target_path().DirName());
  }

  void InstallVersionByHand(const std::string& version, bool with_manifest) {
    const kit::PathName dir = Root().Append(kit::ASCIIToWide(version));
    PutFile(dir.Append(L"bin\\runtime.dll"), "runtime " + version);
    if (with_manifest)
      PutFile(dir.Append(L"manifest.json"), Manifest(kName, version));
  }

  kit::PathName WritePackage(const std::string& bytes) {
    const kit::PathName path = scratch_.Append(
        L"packages\\component" + std::to_wstring(packages_++) + L".crx");
    PutFile(path, bytes);
    return path;
  }

  InstallStatus Install(const kit::PathName& package) {
    return InstallComponentFromCrx(package, state_, allowed_, kTestRequirement);
  }

  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides roots_ =
      test_support::OverrideInstallRoots(scratch_);
  const kit::PathName temp_ = scratch_.Append(L"temp");
  kit::ScopedPathOverride system_temp_{kit::GetPathLookup(),
                                       kit::PATH_SYSTEM_TEMP, temp_};
  kit::ScopedPathOverride user_temp_{kit::GetPathLookup(), kit::PATH_TEMP_DIR,
                                     temp_};
  InstallationState installation_state_;
  InstallerState state_;
  const CrxKeyHash hash_ = CrxTestKey::Get("ec_package").hash();
  const std::string id_ = ComputeComponentIdFromHash(hash_);
  std::vector<AllowedComponent> allowed_ = {{.name = kName, .key_hash = hash_}};
  int packages_ = 0;
};

TEST_F(ComponentInstallTest, EachOutcomeLeavesTheTargetAsItWasUnlessInstalled) {
  std::vector<ZipTestEntry> hostile = Files("2.0");
  hostile.push_back({.name = "../escaped.txt", .data = "x"});
  std::vector<ZipTestEntry> damaged = Files("2.0");
  damaged[2].recorded_crc = 1;
  std::vector<ZipTestEntry> no_manifest = Files("2.0");
  no_manifest.erase(no_manifest.begin());
  auto with_manifest = [](const std::string& text) {
    std::vector<ZipTestEntry> files = Files("2.0");
    files[0].data = text;
    return files;
  };
  CrxKeyHash near_hash = hash_;  // The same id, another key.
  near_hash[31] ^= 1;

  struct Case {
    const char* name;
    std::string package;
    InstallStatus expected;
    // Changes the allowed list or the file system before the install.
    std::function<void(std::vector<AllowedComponent>*,
                       FaultInjectingFileSystem*)>
        arrange;
  };
  const std::vector<Case> cases = {
      {"higher version", Package(Files("2.0")), kComponentInstalled},
      {"same version", Package(Files("1.0.0")), kComponentAlreadyCurrent},
      {"same version written shorter", Package(Files("1.0")),
       kComponentAlreadyCurrent},
      {"lower version", Package(Files("0.9")), kComponentAlreadyCurrent},
      {"delta package", Package(Files("2.0"), "ec_package", "CrOD"),
       kComponentVerificationFailed},
      {"key mismatch", Package(Files("2.0")), kComponentVerificationFailed,
       [&](std::vector<AllowedComponent>* allowed, FaultInjectingFileSystem*) {
         (*allowed)[0].key_hash = near_hash;
       }},
      {"unknown id", Package(Files("2.0"), "rsa_package"), kComponentInvalid},
      {"manifest missing", Package(no_manifest), kComponentInvalid},
      {"manifest not JSON", Package(with_manifest("{name")), kComponentInvalid},
      {"manifest a list", Package(with_manifest("[]")), kComponentInvalid},
      {"name mismatch", Package(Files("2.0", "Other")), kComponentInvalid},
      {"name missing", Package(with_manifest(R"({"version": "2.0"})")),
       kComponentInvalid},
      {"version missing",
       Package(with_manifest(R"({"name": "Test Component"})")),
       kComponentInvalid},
      {"version invalid", Package(Files("2.x")), kComponentInvalid},
      {"hostile entry name", Package(hostile), kComponentInvalid},
      {"damaged zip", Package(damaged), kComponentInvalid},
      {"not a package", "PK\x03\x04 plain zip bytes",
       kComponentVerificationFailed},
      {"file error", Package(Files("2.0")), kComponentFileError,
       [&](std::vector<AllowedComponent>*, FaultInjectingFileSystem* fs) {
         fs->AddFault({.op = FaultInjectingFileSystem::Op::kMakeDirectories,
                       .path = Root()});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kit::RemoveTree(state_.target_path().DirName()));
    InstallVersionByHand("1.0.0", /*with_manifest=*/true);
    const TreeSnapshot before = Snapshot();
    const kit::PathName package = WritePackage(c.package);
    std::vector<AllowedComponent> allowed = allowed_;
    FaultInjectingFileSystem fs;
    if (c.arrange) c.arrange(&allowed, &fs);
    ScopedFileSystemOverride fs_override(&fs);
    // An install at the same or a higher version is told at INFO.
    kit::test_support::ScopedLogCapture log(kit::LOG_INFO);

    EXPECT_EQ(
        InstallComponentFromCrx(package, state_, allowed, kTestRequirement),
        c.expected);

    if (c.expected == kComponentInstalled) {
      const kit::PathName dir = Root().Append(L"2.0");
      EXPECT_EQ(
          SnapshotTree(Root()),
          (TreeSnapshot{{L"2.0", "<dir>"},
                        {L"2.0\\bin", "<dir>"},
                        {L"2.0\\bin\\runtime.dll", "runtime 2.0"},
                        {L"2.0\\manifest.json", Manifest(kName, "2.0")}}));
    } else {
      EXPECT_EQ(Snapshot(), before);
      EXPECT_FALSE(log.lines().empty());
    }
    // The staging directory goes whatever the outcome.
    EXPECT_TRUE(SnapshotTree(temp_).empty());
    EXPECT_FALSE(kit::PathExists(scratch_.Append(L"escaped.txt")));
  }
}

TEST_F(ComponentInstallTest, LogsTheReasonOfAMismatchingManifest) {
  const struct {
    std::string manifest;
    std::string line;
  } cases[] = {
      {Manifest("Other", "2.0"),
       "Component manifest name mismatch. Expected: Test Component, actual: "
       "Other"},
      {R"({"version": "2.0"})",
       "Component manifest name mismatch. Expected: Test Component, actual: "
       "(missing)"},
      {Manifest(kName, "2.x"), "Invalid version in manifest: 2.x"},
  };
  for (const auto& c : cases) {
    std::vector<ZipTestEntry> files = Files("2.0");
    files[0].data = c.manifest;
    kit::test_support::ScopedLogCapture log;
    EXPECT_EQ(Install(WritePackage(Package(files))), kComponentInvalid);
    EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
  }
}

TEST_F(ComponentInstallTest, RefusesUnfitPackagePathsWithoutEndingTheProcess) {
  const kit::PathName empty = WritePackage("");
  const kit::PathName good = WritePackage(Package(Files("2.0")));
  const kit::PathName cases[] = {
      kit::PathName(L"relative\\component.crx"),
      good.DirName().Append(L"..\\packages").Append(good.BaseName()),
      scratch_.path(),
      empty,
  };
  for (const kit::PathName& path : cases) {
    kit::test_support::ScopedLogCapture log;
    EXPECT_EQ(Install(path), kComponentInvalid) << path.value();
    EXPECT_EQ(log.severities(), std::vector<kit::LogSeverity>{kit::LOG_ERROR});
  }
  EXPECT_FALSE(kit::PathExists(Root()));
  EXPECT_EQ(Install(scratch_.Append(L"missing.crx")), kComponentFileError);
}

TEST_F(ComponentInstallTest, AHigherVersionReplacesOlderAndBrokenOnesOnly) {
  InstallVersionByHand("1.0", true);
  InstallVersionByHand("1.5", false);  // An interrupted install.
  InstallVersionByHand("3.0", false);  // Without manifest: no version.
  PutFile(Root().Append(L"not-a-version\\manifest.json"), "{}");
  EXPECT_EQ(Install(WritePackage(Package(Files("2.0")))), kComponentInstalled);
  InstallVersionByHand("4.0", true);  // Higher ones stay.
  EXPECT_EQ(Install(WritePackage(Package(Files("2.5")))),
            kComponentAlreadyCurrent);
  std::vector<std::wstring> names;
  kit::DirectoryWalker walker(Root(), false, kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName p = walker.Next(); !p.empty(); p = walker.Next())
    names.push_back(p.BaseName().value());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"2.0", L"4.0"}));
}

// The three moves of the swap, found in a run that succeeds: the manifest
// hidden, the directory moved, the manifest back.
std::vector<int> SwapMoveCalls(const FaultInjectingFileSystem& fs,
                               const kit::PathName& version_dir) {
  std::vector<int> calls(3, 0);
  for (int i = 0; i < fs.call_count(); ++i) {
    const FaultInjectingFileSystem::Call& call = fs.calls()[i];
    if (call.op != FaultInjectingFileSystem::Op::kMove) continue;
    if (call.other.BaseName().value() == L"manifest.json.tmp" && !calls[0])
      calls[0] = i + 1;
    if (call.other == version_dir && !calls[1]) calls[1] = i + 1;
    if (call.other == version_dir.Append(L"manifest.json") && !calls[2])
      calls[2] = i + 1;
  }
  return calls;
}

TEST_F(ComponentInstallTest, AFailedSwapBringsBackWhatWasMovedAside) {
  const kit::PathName package = WritePackage(Package(Files("2.0")));
  auto arrange = [&] {
    ASSERT_TRUE(kit::RemoveTree(state_.target_path().DirName()));
    InstallVersionByHand("1.0", true);
    // A version directory an interrupted install left: it is moved aside
    // before the swap and must come back when the swap fails.
    InstallVersionByHand("2.0", false);
  };
  arrange();
  std::vector<int> moves;
  {
    FaultInjectingFileSystem recording;
    ScopedFileSystemOverride fs_override(&recording);
    ASSERT_EQ(Install(package), kComponentInstalled);
    moves = SwapMoveCalls(recording, Root().Append(L"2.0"));
  }
  for (size_t step = 0; step < moves.size(); ++step) {
    SCOPED_TRACE(step);
    ASSERT_NE(moves[step], 0);
    arrange();
    const TreeSnapshot before = Snapshot();
    FaultInjectingFileSystem fs;
    fs.FailNthCall(moves[step], ERROR_ALREADY_EXISTS, /*sticky=*/true);
    ScopedFileSystemOverride fs_override(&fs);
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    EXPECT_EQ(Install(package), kComponentFileError);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(
        log.text().find("Failure occurred, calling FileConductor::Undo()"),
        std::string::npos);
  }
}

// Runs `probe` at the first directory creation through the file system, which
// comes after the package is staged and before it is unpacked.
class ProbingFileSystem : public FaultInjectingFileSystem {
 public:
  explicit ProbingFileSystem(std::function<void()> probe)
      : probe_(std::move(probe)) {}
  bool MakeDirectories(const kit::PathName& path) override {
    if (probe_) std::exchange(probe_, nullptr)();
    return FaultInjectingFileSystem::MakeDirectories(path);
  }

 private:
  std::function<void()> probe_;
};

TEST_F(ComponentInstallTest, TheStagedPackageCannotBeChangedWhileInUse) {
  bool probed = false;
  ProbingFileSystem fs([&] {
    kit::DirectoryWalker walker(temp_, /*recursive=*/true,
                                kit::DirectoryWalker::FILES);
    const kit::PathName staged = walker.Next();
    ASSERT_EQ(staged.BaseName().value(), L"component0.crx");
    const struct {
      DWORD access;
      const char* what;
    } opens[] = {{GENERIC_WRITE, "write"}, {DELETE, "delete"}};
    for (const auto& open : opens) {
      HANDLE handle =
          ::CreateFileW(staged.value().c_str(), open.access,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
      EXPECT_EQ(handle, INVALID_HANDLE_VALUE) << open.what;
      if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
    EXPECT_FALSE(::DeleteFileW(staged.value().c_str()));
    EXPECT_FALSE(::MoveFileW(staged.value().c_str(),
                             (staged.value() + L".moved").c_str()));
    probed = true;
  });
  ScopedFileSystemOverride fs_override(&fs);
  EXPECT_EQ(Install(WritePackage(Package(Files("2.0")))), kComponentInstalled);
  EXPECT_TRUE(probed);
}

}  // namespace
}  // namespace installer
