#include "installer/util/firewall/firewall_policy_win.h"

#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <netfw.h>
// clang-format on
#include <oleauto.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/com/com_init_scope_win.h"

namespace installer {
namespace {

// COM objects on the test's stack that count their references, so that a
// test can see every reference given back; they never delete themselves.
template <typename Interface>
class Counted : public Interface {
 public:
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  virtual ~Counted() = default;

  ULONG references() const { return references_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == __uuidof(Interface) ||
        (std::is_base_of_v<IDispatch, Interface> && iid == IID_IDispatch)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

 private:
  ULONG references_ = 1;
};

// IDispatch's own calls, which the binding never makes.
template <typename Interface>
class Dispatch : public Counted<Interface> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID,
                                          DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*,
                                   VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

// A dispatch object that is no firewall rule.
class OtherObject : public Dispatch<IDispatch> {};

// A rule with a name, an application name (null for none) and a failure for
// get_Name; the puts it takes are kept as lines.
class TestRule : public Dispatch<INetFwRule> {
 public:
  TestRule(const wchar_t* name, const wchar_t* application_name)
      : name_(name), application_name_(application_name) {}

  void FailGetName(HRESULT result) { get_name_result_ = result; }
  const std::vector<std::wstring>& puts() const { return puts_; }

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
    if (FAILED(get_name_result_)) return get_name_result_;
    *name = ::SysAllocString(name_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ApplicationName(BSTR* name) override {
    *name = application_name_ ? ::SysAllocString(application_name_) : nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
    return Put(L"Name", name);
  }
  HRESULT STDMETHODCALLTYPE put_Description(BSTR text) override {
    return Put(L"Description", text);
  }
  HRESULT STDMETHODCALLTYPE put_ApplicationName(BSTR name) override {
    return Put(L"ApplicationName", name);
  }
  HRESULT STDMETHODCALLTYPE put_Protocol(LONG protocol) override {
    return Put(L"Protocol", std::to_wstring(protocol));
  }
  HRESULT STDMETHODCALLTYPE put_LocalPorts(BSTR ports) override {
    return Put(L"LocalPorts", ports);
  }
  HRESULT STDMETHODCALLTYPE put_Direction(NET_FW_RULE_DIRECTION dir) override {
    return Put(L"Direction", std::to_wstring(dir));
  }
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override {
    return Put(L"Enabled", std::to_wstring(enabled));
  }
  HRESULT STDMETHODCALLTYPE put_Grouping(BSTR grouping) override {
    return Put(L"Grouping", grouping);
  }
  HRESULT STDMETHODCALLTYPE put_Profiles(LONG profiles) override {
    return Put(L"Profiles", std::to_wstring(profiles));
  }
  HRESULT STDMETHODCALLTYPE put_Action(NET_FW_ACTION action) override {
    return Put(L"Action", std::to_wstring(action));
  }

  // What the binding never asks for.
  HRESULT STDMETHODCALLTYPE get_Description(BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_ServiceName(BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_ServiceName(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Protocol(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_LocalPorts(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RemotePorts(BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_RemotePorts(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_LocalAddresses(BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_LocalAddresses(BSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_IcmpTypesAndCodes(BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_IcmpTypesAndCodes(BSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Direction(NET_FW_RULE_DIRECTION*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Interfaces(VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_Interfaces(VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_InterfaceTypes(BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_InterfaceTypes(BSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Grouping(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Profiles(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_EdgeTraversal(VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_EdgeTraversal(VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Action(NET_FW_ACTION*) override {
    return E_NOTIMPL;
  }

 private:
  HRESULT Put(const wchar_t* property, const std::wstring& value) {
    puts_.push_back(std::wstring(property) + L"=" + value);
    return S_OK;
  }

  const wchar_t* const name_;
  const wchar_t* const application_name_;
  HRESULT get_name_result_ = S_OK;
  std::vector<std::wstring> puts_;
};

// Hands out copies of its items one by one, then S_FALSE; or fails after
// them when given a failure.
class TestEnumerator : public Counted<IEnumVARIANT> {
 public:
  explicit TestEnumerator(std::vector<VARIANT> items, HRESULT end = S_FALSE)
      : items_(std::move(items)), end_(end) {}

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items,
                                 ULONG* fetched) override {
    if (count != 1) return E_INVALIDARG;
    if (next_ == items_.size()) {
      *fetched = 0;
      return end_;
    }
    ::VariantInit(items);
    const HRESULT result = ::VariantCopy(items, &items_[next_++]);
    *fetched = SUCCEEDED(result) ? 1 : 0;
    return result;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

 private:
  std::vector<VARIANT> items_;
  const HRESULT end_;
  size_t next_ = 0;
};

// A collection whose enumerator is given, or fails.
class TestRules : public Dispatch<INetFwRules> {
 public:
  explicit TestRules(IUnknown* enumerator) : enumerator_(enumerator) {}

  std::vector<std::wstring> added_and_removed;

  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** enumerator) override {
    if (!enumerator_) return E_NOTIMPL;
    enumerator_->AddRef();
    *enumerator = enumerator_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Add(INetFwRule* rule) override {
    BSTR name = nullptr;
    rule->get_Name(&name);
    added_and_removed.push_back(std::wstring(L"Add ") + name);
    ::SysFreeString(name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Remove(BSTR name) override {
    added_and_removed.push_back(std::wstring(L"Remove ") +
                                std::wstring(name, ::SysStringLen(name)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Count(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Item(BSTR, INetFwRule**) override {
    return E_NOTIMPL;
  }

 private:
  IUnknown* const enumerator_;
};

VARIANT DispatchItem(IDispatch* object) {
  VARIANT item;
  ::VariantInit(&item);
  item.vt = VT_DISPATCH;
  item.pdispVal = object;
  return item;
}

VARIANT UnknownItem(IUnknown* object) {
  VARIANT item;
  ::VariantInit(&item);
  item.vt = VT_UNKNOWN;
  item.punkVal = object;
  return item;
}

VARIANT NumberItem(LONG number) {
  VARIANT item;
  ::VariantInit(&item);
  item.vt = VT_I4;
  item.lVal = number;
  return item;
}

std::vector<std::wstring> NamesOf(
    const std::vector<std::unique_ptr<FirewallRule>>& rules) {
  std::vector<std::wstring> names;
  for (const auto& rule : rules) {
    std::wstring name;
    EXPECT_EQ(rule->GetName(&name), S_OK);
    names.push_back(name);
  }
  return names;
}

TEST(FirewallPolicyBindingTest, KeepsTheRulesAndReleasesEveryItem) {
  TestRule first(L"first", L"C:\\a.exe");
  TestRule second(L"second", nullptr);
  OtherObject not_a_rule;
  Counted<IUnknown> not_dispatch;
  TestEnumerator enumerator({DispatchItem(&first), UnknownItem(&not_dispatch),
                             NumberItem(7), DispatchItem(&not_a_rule),
                             DispatchItem(&second)});
  TestRules collection(&enumerator);
  {
    const std::unique_ptr<FirewallPolicy> policy =
        CreateFirewallPolicyOver(nullptr, &collection);
    std::vector<std::unique_ptr<FirewallRule>> rules;
    ASSERT_EQ(policy->GetRules(&rules), S_OK);
    EXPECT_EQ(NamesOf(rules), (std::vector<std::wstring>{L"first", L"second"}));
  }
  for (const ULONG references :
       {first.references(), second.references(), not_a_rule.references(),
        not_dispatch.references(), enumerator.references(),
        collection.references()}) {
    EXPECT_EQ(references, 1u);
  }
}

TEST(FirewallPolicyBindingTest, AFailingFetchEndsTheWalkKeepingWhatWasRead) {
  TestRule first(L"first", L"C:\\a.exe");
  TestEnumerator enumerator({DispatchItem(&first)}, E_OUTOFMEMORY);
  TestRules collection(&enumerator);
  const std::unique_ptr<FirewallPolicy> policy =
      CreateFirewallPolicyOver(nullptr, &collection);
  std::vector<std::unique_ptr<FirewallRule>> rules;
  EXPECT_EQ(policy->GetRules(&rules), E_OUTOFMEMORY);
  EXPECT_EQ(NamesOf(rules), std::vector<std::wstring>{L"first"});
}

TEST(FirewallPolicyBindingTest, NoEnumeratorGivesNoRules) {
  TestRules collection(nullptr);
  const std::unique_ptr<FirewallPolicy> policy =
      CreateFirewallPolicyOver(nullptr, &collection);
  std::vector<std::unique_ptr<FirewallRule>> rules;
  EXPECT_EQ(policy->GetRules(&rules), E_NOTIMPL);
  EXPECT_TRUE(rules.empty());
}

TEST(FirewallPolicyBindingTest, ReadsTextsAndANullApplicationName) {
  TestRule named(L"mDNS", L"C:\\Kestrav\\kestrav.exe");
  TestRule for_every_program(L"any", nullptr);
  TestRule unreadable(L"hidden", L"C:\\b.exe");
  unreadable.FailGetName(E_ACCESSDENIED);
  TestEnumerator enumerator({DispatchItem(&named),
                             DispatchItem(&for_every_program),
                             DispatchItem(&unreadable)});
  TestRules collection(&enumerator);
  const std::unique_ptr<FirewallPolicy> policy =
      CreateFirewallPolicyOver(nullptr, &collection);
  std::vector<std::unique_ptr<FirewallRule>> rules;
  ASSERT_EQ(policy->GetRules(&rules), S_OK);
  ASSERT_EQ(rules.size(), 3u);

  std::optional<std::wstring> application_name;
  EXPECT_EQ(rules[0]->GetApplicationName(&application_name), S_OK);
  EXPECT_EQ(application_name, L"C:\\Kestrav\\kestrav.exe");
  EXPECT_EQ(rules[1]->GetApplicationName(&application_name), S_OK);
  EXPECT_EQ(application_name, std::nullopt);

  std::wstring name = L"untouched";
  EXPECT_EQ(rules[2]->GetName(&name), E_ACCESSDENIED);
  EXPECT_EQ(name, L"untouched");
}

TEST(FirewallPolicyBindingTest, PutsAddAndRemoveReachTheObjects) {
  TestRule rule(L"old", nullptr);
  TestEnumerator enumerator({DispatchItem(&rule)});
  TestRules collection(&enumerator);
  const std::unique_ptr<FirewallPolicy> policy =
      CreateFirewallPolicyOver(nullptr, &collection);
  std::vector<std::unique_ptr<FirewallRule>> rules;
  ASSERT_EQ(policy->GetRules(&rules), S_OK);
  ASSERT_EQ(rules.size(), 1u);
  FirewallRule& read = *rules[0];
  EXPECT_EQ(read.PutName(L"new"), S_OK);
  EXPECT_EQ(read.PutDescription(L"text"), S_OK);
  EXPECT_EQ(read.PutApplicationName(L"C:\\a.exe"), S_OK);
  EXPECT_EQ(read.PutProtocol(17), S_OK);
  EXPECT_EQ(read.PutDirection(NET_FW_RULE_DIR_IN), S_OK);
  EXPECT_EQ(read.PutEnabled(VARIANT_TRUE), S_OK);
  EXPECT_EQ(read.PutLocalPorts(L"5353"), S_OK);
  EXPECT_EQ(read.PutGrouping(L"Kestrav"), S_OK);
  EXPECT_EQ(read.PutProfiles(NET_FW_PROFILE2_ALL), S_OK);
  EXPECT_EQ(read.PutAction(NET_FW_ACTION_ALLOW), S_OK);
  EXPECT_EQ(
      rule.puts(),
      (std::vector<std::wstring>{
          L"Name=new", L"Description=text", L"ApplicationName=C:\\a.exe",
          L"Protocol=17", L"Direction=1", L"Enabled=-1", L"LocalPorts=5353",
          L"Grouping=Kestrav", L"Profiles=2147483647", L"Action=1"}));

  EXPECT_EQ(policy->AddRule(&read), S_OK);
  EXPECT_EQ(policy->RemoveRule(L"gone"), S_OK);
  EXPECT_EQ(collection.added_and_removed,
            (std::vector<std::wstring>{L"Add old", L"Remove gone"}));
}

TEST(FirewallPolicyBindingTest, TheSystemFirewallsObjectsAreCreated) {
  kit::ComInitScope com(kit::ComInitScope::Apartment::kSingleThreaded);
  ASSERT_TRUE(com.Succeeded());
  const std::unique_ptr<FirewallPolicy> policy = CreateSystemFirewallPolicy();
  ASSERT_TRUE(policy);
  std::unique_ptr<FirewallRule> rule;
  EXPECT_EQ(policy->CreateRule(&rule), S_OK);
  EXPECT_TRUE(rule);
}

}  // namespace
}  // namespace installer
