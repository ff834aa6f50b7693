#include "vpn/common/testing/fake_filtering_platform_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vpn/common/filtering_platform_keys_win.h"

namespace vpn::test_support {
namespace {

constexpr DWORD Code(HRESULT result) { return static_cast<DWORD>(result); }

const GUID kSublayerKey = {0x11111111,
                           0x2222,
                           0x4333,
                           {0x84, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class FakeFilteringPlatformTest : public ::testing::Test {
 protected:
  HANDLE Open(UINT32 flags) {
    HANDLE engine = nullptr;
    EXPECT_EQ(platform_.EngineOpen(flags, &engine), 0u);
    return engine;
  }
  DWORD AddSublayer(HANDLE engine) {
    FWPM_SUBLAYER0 sublayer = {};
    sublayer.subLayerKey = kSublayerKey;
    sublayer.displayData.name = const_cast<wchar_t*>(L"own sublayer");
    sublayer.weight = 0x100;
    return platform_.SubLayerAdd(engine, sublayer);
  }
  DWORD AddBlockDns(HANDLE engine, UINT64* id = nullptr) {
    FWPM_FILTER_CONDITION0 condition = {};
    condition.fieldKey = kFwpmConditionIpRemotePort;
    condition.matchType = FWP_MATCH_EQUAL;
    condition.conditionValue.type = FWP_UINT16;
    condition.conditionValue.uint16 = 53;
    FWPM_FILTER0 filter = {};
    filter.displayData.name = const_cast<wchar_t*>(L"Block DNS");
    filter.layerKey = kFwpmLayerAleAuthConnectV4;
    filter.subLayerKey = kSublayerKey;
    filter.weight.type = FWP_EMPTY;
    filter.numFilterConditions = 1;
    filter.filterCondition = &condition;
    filter.action.type = FWP_ACTION_BLOCK;
    return platform_.FilterAdd(engine, filter, id);
  }

  FakeFilteringPlatform platform_;
};

TEST_F(FakeFilteringPlatformTest, RendersAFilterAsOneLine) {
  HANDLE engine = Open(kFwpmSessionFlagDynamic);
  ASSERT_EQ(AddSublayer(engine), 0u);
  ASSERT_EQ(AddBlockDns(engine), 0u);
  EXPECT_EQ(platform_.filter_lines(),
            std::vector<std::string>{
                "Block DNS | ALE_AUTH_CONNECT_V4 | IP_REMOTE_PORT == uint16 53 "
                "| BLOCK | empty"});
}

TEST_F(FakeFilteringPlatformTest,
       ADynamicSessionTakesItsObjectsAlongOthersStay) {
  HANDLE persistent = Open(0);
  ASSERT_EQ(AddSublayer(persistent), 0u);
  ASSERT_EQ(platform_.EngineClose(persistent), 0u);

  HANDLE dynamic = Open(kFwpmSessionFlagDynamic);
  EXPECT_EQ(AddSublayer(dynamic), Code(FWP_E_ALREADY_EXISTS));
  ASSERT_EQ(AddBlockDns(dynamic), 0u);
  ASSERT_EQ(platform_.EngineClose(dynamic), 0u);

  EXPECT_TRUE(platform_.filters().empty());
  EXPECT_EQ(platform_.sublayers().count(kSublayerKey), 1u);
  EXPECT_EQ(platform_.open_session_count(), 0u);
}

TEST_F(FakeFilteringPlatformTest, AnAbortOrACloseInATransactionUndoesIt) {
  HANDLE engine = Open(0);
  ASSERT_EQ(platform_.TransactionBegin(engine), 0u);
  ASSERT_EQ(AddSublayer(engine), 0u);
  ASSERT_EQ(platform_.TransactionAbort(engine), 0u);
  EXPECT_TRUE(platform_.sublayers().empty());
  EXPECT_EQ(platform_.TransactionCommit(engine),
            Code(FWP_E_NO_TXN_IN_PROGRESS));

  ASSERT_EQ(platform_.TransactionBegin(engine), 0u);
  ASSERT_EQ(AddSublayer(engine), 0u);
  ASSERT_EQ(platform_.EngineClose(engine), 0u);
  EXPECT_TRUE(platform_.sublayers().empty());
}

TEST_F(FakeFilteringPlatformTest, DeletesByIdAndTellsWhenTheFilterIsGone) {
  HANDLE engine = Open(kFwpmSessionFlagDynamic);
  ASSERT_EQ(AddSublayer(engine), 0u);
  UINT64 id = 0;
  ASSERT_EQ(AddBlockDns(engine, &id), 0u);
  EXPECT_EQ(platform_.FilterDeleteById(engine, id), 0u);
  EXPECT_EQ(platform_.FilterDeleteById(engine, id),
            Code(FWP_E_FILTER_NOT_FOUND));
}

TEST_F(FakeFilteringPlatformTest, AppendsEachCallToASharedJournal) {
  std::vector<std::string> journal = {"service.start"};
  platform_.set_journal(&journal);
  HANDLE engine = Open(kFwpmSessionFlagDynamic);
  ASSERT_EQ(platform_.EngineClose(engine), 0u);
  platform_.set_journal(nullptr);
  Open(0);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"service.start", "FwpmEngineOpen0",
                                      "FwpmEngineClose0"}));
}

TEST_F(FakeFilteringPlatformTest, AFilterNeedsItsSublayer) {
  HANDLE engine = Open(kFwpmSessionFlagDynamic);
  EXPECT_EQ(AddBlockDns(engine), Code(FWP_E_SUBLAYER_NOT_FOUND));
}

TEST_F(FakeFilteringPlatformTest, FailsTheNthCallWithoutEffect) {
  HANDLE engine = Open(kFwpmSessionFlagDynamic);
  platform_.FailCall(2, ERROR_ACCESS_DENIED);
  ASSERT_EQ(AddSublayer(engine), 0u);
  EXPECT_EQ(AddBlockDns(engine), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(platform_.filters().empty());
  EXPECT_EQ(AddBlockDns(engine), 0u);
  EXPECT_EQ(platform_.calls(),
            (std::vector<std::string>{"FwpmEngineOpen0", "FwpmSubLayerAdd0",
                                      "FwpmFilterAdd0", "FwpmFilterAdd0"}));
}

TEST_F(FakeFilteringPlatformTest, HandsOutSublayersAndAppIdsUntilFreed) {
  platform_.AddForeignSublayer(kSublayerKey, L"other", 7);
  HANDLE engine = Open(kFwpmSessionFlagDynamic);
  {
    FilteringPlatformMemory<FWPM_SUBLAYER0> sublayer(&platform_);
    ASSERT_EQ(
        platform_.SubLayerGetByKey(engine, kSublayerKey, sublayer.Receive()),
        0u);
    EXPECT_EQ(std::wstring(sublayer.get()->displayData.name), L"other");
    FilteringPlatformMemory<FWP_BYTE_BLOB> app_id(&platform_);
    ASSERT_EQ(platform_.GetAppIdFromFileName(L"C:\\A.exe", app_id.Receive()),
              0u);
    EXPECT_EQ(platform_.outstanding_allocations(), 2u);
  }
  EXPECT_EQ(platform_.outstanding_allocations(), 0u);

  HANDLE enumeration = nullptr;
  ASSERT_EQ(platform_.SubLayerCreateEnumHandle(engine, &enumeration), 0u);
  FilteringPlatformMemory<FWPM_SUBLAYER0*> entries(&platform_);
  UINT32 returned = 0;
  ASSERT_EQ(platform_.SubLayerEnum(engine, enumeration, 10, entries.Receive(),
                                   &returned),
            0u);
  ASSERT_EQ(returned, 1u);
  EXPECT_EQ(entries.get()[0]->weight, 7);
  EXPECT_EQ(platform_.SubLayerDestroyEnumHandle(engine, enumeration), 0u);
}

}  // namespace
}  // namespace vpn::test_support
