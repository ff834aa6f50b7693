#include "installer/util/shortcuts/taskbar_pin_list_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

namespace installer {
namespace {

constexpr CLSID kTaskbarPinClsid = {
    0x90AA3A4E,
    0x1CBA,
    0x4233,
    {0xB8, 0xBB, 0x53, 0x57, 0x73, 0xD4, 0x84, 0x49}};
constexpr IID kPinnedListIid = {
    0x0DD79AE2,
    0xD156,
    0x45D4,
    {0x9E, 0xEB, 0x3B, 0x54, 0x97, 0x69, 0xE9, 0x40}};

// The taskbar-pin interface: no header declares it, and only its modify
// method is called, so the thirteen methods before it only hold their places.
class IPinnedItemList : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Unused1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused12() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused13() = 0;
  virtual HRESULT STDMETHODCALLTYPE Modify(PCIDLIST_ABSOLUTE unpin,
                                           PCIDLIST_ABSOLUTE pin,
                                           int reason) = 0;
};

// An item id list that is freed with the scope.
class ItemList {
 public:
  explicit ItemList(const kit::PathName* path)
      : list_(path ? ::ILCreateFromPathW(path->value().c_str()) : nullptr) {}
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() { ::ILFree(list_); }

  PCIDLIST_ABSOLUTE get() const { return list_; }

 private:
  PIDLIST_ABSOLUTE list_;
};

class ShellTaskbarPinList : public TaskbarPinList {
 public:
  HRESULT Modify(const kit::PathName* unpin, const kit::PathName* pin,
                 int reason) override {
    Microsoft::WRL::ComPtr<IPinnedItemList> pinned;
    HRESULT result =
        ::CoCreateInstance(kTaskbarPinClsid, nullptr, CLSCTX_INPROC_SERVER,
                           kPinnedListIid, &pinned);
    if (FAILED(result)) return result;
    const ItemList old_item(unpin);
    const ItemList new_item(pin);
    if ((unpin && !old_item.get()) || (pin && !new_item.get())) return E_FAIL;
    return pinned->Modify(old_item.get(), new_item.get(), reason);
  }
};

TaskbarPinList* g_override = nullptr;

}  // namespace

TaskbarPinList& GetTaskbarPinList() {
  static ShellTaskbarPinList* pin_list = new ShellTaskbarPinList();
  return g_override ? *g_override : *pin_list;
}

ScopedTaskbarPinListOverride::ScopedTaskbarPinListOverride(
    TaskbarPinList* pin_list)
    : previous_(g_override) {
  g_override = pin_list;
}

ScopedTaskbarPinListOverride::~ScopedTaskbarPinListOverride() {
  g_override = previous_;
}

}  // namespace installer
