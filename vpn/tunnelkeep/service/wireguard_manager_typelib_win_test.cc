// The type library the built program carries is what COM marshals the
// browser's calls through: its identity and every method's slot are pinned.

#include <gtest/gtest.h>
#include <windows.h>

// oleauto.h needs the types of windows.h.
#include <oleauto.h>

#include <string>
#include <vector>

#include "vpn/common/vpn_service_identity.h"

namespace vpn {
namespace {

// {A0575AC4-E934-4055-B210-655CCCB40535}
constexpr GUID kLibraryId = {0xa0575ac4,
                             0xe934,
                             0x4055,
                             {0xb2, 0x10, 0x65, 0x5c, 0xcc, 0xb4, 0x05, 0x35}};

template <typename T>
struct Released {
  T* object = nullptr;
  ~Released() {
    if (object) object->Release();
  }
};

std::wstring TakeBstr(BSTR text) {
  std::wstring result(text ? text : L"", ::SysStringLen(text));
  ::SysFreeString(text);
  return result;
}

struct Method {
  std::wstring name;
  size_t slot;
  short parameters;
  bool operator==(const Method&) const = default;
};

struct InterfaceCase {
  IID iid;
  const wchar_t* name;
  const wchar_t* help;
  std::vector<Method> methods;
};

TEST(WireguardManagerTypeLibTest, TheProgramDescribesBothInterfaces) {
  Released<ITypeLib> library;
  ASSERT_EQ(::LoadTypeLibEx(KESTRAV_TUNNELKEEP_PROGRAM, REGKIND_NONE,
                            &library.object),
            S_OK);

  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library.object->GetLibAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, kLibraryId);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  EXPECT_EQ(attributes->lcid, 0x409u);
  EXPECT_EQ(attributes->syskind, SYS_WIN64);
  library.object->ReleaseTLibAttr(attributes);

  BSTR name = nullptr;
  BSTR help = nullptr;
  ASSERT_EQ(
      library.object->GetDocumentation(-1, &name, &help, nullptr, nullptr),
      S_OK);
  EXPECT_EQ(TakeBstr(name), L"OrvaneVpnWireguardServiceLib");
  EXPECT_EQ(TakeBstr(help), L"OrvaneVpnWireguardService 1.0 Type Library");
  // No coclass: each channel has its own class.
  EXPECT_EQ(library.object->GetTypeInfoCount(), 2u);

  const InterfaceCase kInterfaces[] = {
      {kWireguardManagerIid,
       L"IOrvaneVpnWireguardManager",
       L"IOrvaneVpnWireguardManager Interface",
       {{L"EnableVpn", 3, 5}, {L"DisableVpn", 4, 1}}},
      {kWireguardManager2Iid,
       L"IOrvaneVpnWireguardManager2",
       L"IOrvaneVpnWireguardManager2 Interface",
       {{L"EnableVpn2", 5, 6}}},
  };
  for (const InterfaceCase& c : kInterfaces) {
    SCOPED_TRACE(testing::Message() << c.methods[0].slot);
    Released<ITypeInfo> info;
    ASSERT_EQ(library.object->GetTypeInfoOfGuid(c.iid, &info.object), S_OK);
    ASSERT_EQ(info.object->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr,
                                            nullptr),
              S_OK);
    EXPECT_EQ(TakeBstr(name), c.name);
    EXPECT_EQ(TakeBstr(help), c.help);

    TYPEATTR* type = nullptr;
    ASSERT_EQ(info.object->GetTypeAttr(&type), S_OK);
    EXPECT_EQ(type->typekind, TKIND_INTERFACE);
    EXPECT_TRUE(type->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    EXPECT_FALSE(type->wTypeFlags & TYPEFLAG_FDUAL);
    std::vector<Method> methods;
    for (UINT i = 0; i < type->cFuncs; ++i) {
      FUNCDESC* function = nullptr;
      ASSERT_EQ(info.object->GetFuncDesc(i, &function), S_OK);
      BSTR method_name = nullptr;
      info.object->GetDocumentation(function->memid, &method_name, nullptr,
                                    nullptr, nullptr);
      methods.push_back({TakeBstr(method_name),
                         static_cast<size_t>(function->oVft) / sizeof(void*),
                         function->cParams});
      info.object->ReleaseFuncDesc(function);
    }
    info.object->ReleaseTypeAttr(type);
    EXPECT_EQ(methods, c.methods);
  }
}

TEST(WireguardManagerTypeLibTest, TheTypeLibraryIsResourceOneInUsEnglish) {
  const HMODULE program = ::LoadLibraryExW(
      KESTRAV_TUNNELKEEP_PROGRAM, nullptr,
      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(::FindResourceExW(program, L"TYPELIB", MAKEINTRESOURCEW(1),
                              MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
            nullptr);
  ::FreeLibrary(program);
}

}  // namespace
}  // namespace vpn
