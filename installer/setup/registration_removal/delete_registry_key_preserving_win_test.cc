#include "installer/setup/registration_removal/delete_registry_key_preserving_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scoped_test_registry_key_win.h"

namespace installer {
namespace {

using install_modes::test_support::WriteString;
using kit::test_support::FakeRegistryApi;
using test_support::DumpRegistryTree;

// A non-ASCII name to keep is never matched.
const std::vector<std::wstring> kKeep = {L"Extensions", L"NativeMessagingHosts",
                                         L"Caf\u00e9"};

class DeleteRegistryKeyPreservingTest : public testing::Test {
 protected:
  // The key under test and a twin that holds what should be left of it.
  std::wstring Actual() const { return test_key_.path() + L"\\actual"; }
  std::wstring Expected() const { return test_key_.path() + L"\\expected"; }

  // A subkey with a value and a subkey of its own, under both keys or only
  // under the key under test.
  void AddSubkey(const std::wstring& name, bool stays) const {
    for (const std::wstring& key : {Actual(), Expected()}) {
      if (key == Expected() && !stays) continue;
      ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, key + L"\\" + name, L"v",
                              L"data of " + name));
      ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0,
                              key + L"\\" + name + L"\\inner", L"", L"deep"));
    }
  }
  void AddValue(const std::wstring& name) const {
    ASSERT_TRUE(
        WriteString(HKEY_CURRENT_USER, 0, Actual(), name.c_str(), L"x"));
  }

  std::string Dump(const std::wstring& path) const {
    return DumpRegistryTree(HKEY_CURRENT_USER, path, 0);
  }

  kit::test_support::ScopedTestRegistryKey test_key_{L"registration_removal"};
  kit::test_support::ScopedLogCapture log_;
};

// The key under test is left holding what its twin holds: missing when
// nothing had to stay.
TEST_F(DeleteRegistryKeyPreservingTest, KeepsOnlyThePreservedSubkeys) {
  struct Case {
    const char* what;
    std::vector<std::wstring> stay;
    std::vector<std::wstring> go;
    std::vector<std::wstring> values;
  };
  const Case cases[] = {
      {"preserved and foreign subkeys with values",
       {L"Extensions", L"NativeMessagingHosts"},
       {L"Foo"},
       {L"a", L"b"}},
      {"a preserved name in other letter cases",
       {L"EXTENSIONS", L"nativeMessagingHOSTS"},
       {L"Preferences"},
       {L""}},
      {"non-ASCII names",
       {L"Extensions"},
       {L"Extensi\u00f6ns", L"Caf\u00e9", L"\u00c9"},
       {L"v"}},
      {"no preserved subkey: the key goes", {}, {L"Foo", L"Bar"}, {L"a", L""}},
      {"an absent key", {}, {}, {}},
      {"more subkeys than one pass meets in order",
       {L"Extensions"},
       {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"},
       {L"1", L"2", L"3"}},
      {"a value name longer than the first name buffer",
       {L"Extensions"},
       {},
       {std::wstring(1000, L'n'), L"short"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER, Actual());
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER, Expected());
    for (const std::wstring& name : c.stay) AddSubkey(name, true);
    for (const std::wstring& name : c.go) AddSubkey(name, false);
    for (const std::wstring& name : c.values) AddValue(name);

    DeleteRegistryKeyPreserving(HKEY_CURRENT_USER, Actual(), kKeep);

    EXPECT_EQ(Dump(Actual()), Dump(Expected()));
    EXPECT_EQ(log_.text(), "");
  }
}

TEST_F(DeleteRegistryKeyPreservingTest, OpenFailureIsLoggedWithItsCode) {
  AddSubkey(L"Foo", false);
  const std::string before = Dump(Actual());
  FakeRegistryApi registry;
  registry.AddFault({FakeRegistryApi::Call::kOpenKey, 1,
                     FakeRegistryApi::Effect::kFail, ERROR_ACCESS_DENIED});
  {
    kit::ScopedRegistryApiOverride override(&registry);
    DeleteRegistryKeyPreserving(HKEY_CURRENT_USER, Actual(), kKeep);
  }
  EXPECT_EQ(Dump(Actual()), before);
  EXPECT_EQ(log_.lines(), std::vector<std::string>{"Failed to open " +
                                                   kit::WideToUTF8(Actual()) +
                                                   "; result = 5"});
}

// A subkey that cannot be deleted is logged once and keeps the key alive;
// then the values go instead.
TEST_F(DeleteRegistryKeyPreservingTest, UndeletableSubkeyKeepsTheKey) {
  AddSubkey(L"Foo", false);
  AddValue(L"a");
  AddValue(L"b");
  FakeRegistryApi registry;
  // The first tree deletion is Foo's, the only subkey.
  registry.AddFault({FakeRegistryApi::Call::kDeleteTree, 1,
                     FakeRegistryApi::Effect::kFail, ERROR_ACCESS_DENIED});
  {
    kit::ScopedRegistryApiOverride override(&registry);
    DeleteRegistryKeyPreserving(HKEY_CURRENT_USER, Actual(), kKeep);
  }
  AddSubkey(L"Foo", true);
  EXPECT_EQ(Dump(Actual()), Dump(Expected()));
  const std::string path = kit::WideToUTF8(Actual());
  EXPECT_EQ(log_.lines(),
            std::vector<std::string>{"Failed to delete subkey Foo under path " +
                                     path});
}

TEST_F(DeleteRegistryKeyPreservingTest, UndeletableValueIsLoggedOnce) {
  AddSubkey(L"Extensions", true);
  AddValue(L"a");
  AddValue(L"b");
  FakeRegistryApi registry;
  registry.AddFault({FakeRegistryApi::Call::kDeleteValue, 1,
                     FakeRegistryApi::Effect::kFail, ERROR_ACCESS_DENIED});
  {
    kit::ScopedRegistryApiOverride override(&registry);
    DeleteRegistryKeyPreserving(HKEY_CURRENT_USER, Actual(), kKeep);
  }
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Expected(), L"a", L"x"));
  EXPECT_EQ(Dump(Actual()), Dump(Expected()));
  const std::string path = kit::WideToUTF8(Actual());
  EXPECT_EQ(log_.lines(), std::vector<std::string>{
                              "Failed to delete value a in key " + path});
}

// Something that puts a deleted subkey straight back.
class RecreatingRegistryApi : public FakeRegistryApi {
 public:
  explicit RecreatingRegistryApi(std::wstring path) : path_(std::move(path)) {}
  LONG DeleteKeyByHandle(HKEY key) override {
    const LONG result = FakeRegistryApi::DeleteKeyByHandle(key);
    WriteString(HKEY_CURRENT_USER, 0, path_, L"", L"back");
    return result;
  }

 private:
  std::wstring path_;
};

// A subkey put back as soon as it goes is given up on like one that cannot
// be deleted, so that the walk ends.
TEST_F(DeleteRegistryKeyPreservingTest, ReappearingSubkeyIsGivenUp) {
  AddSubkey(L"Foo", false);
  AddValue(L"a");
  RecreatingRegistryApi registry(Actual() + L"\\Foo");
  {
    kit::ScopedRegistryApiOverride override(&registry);
    DeleteRegistryKeyPreserving(HKEY_CURRENT_USER, Actual(), kKeep);
  }
  ASSERT_TRUE(
      WriteString(HKEY_CURRENT_USER, 0, Expected() + L"\\Foo", L"", L"back"));
  EXPECT_EQ(Dump(Actual()), Dump(Expected()));
  const std::string path = kit::WideToUTF8(Actual());
  EXPECT_EQ(log_.lines(), std::vector<std::string>{
                              "Failed to delete subkey Foo under path " + path +
                              ": it came back after its deletion"});
}

}  // namespace
}  // namespace installer
