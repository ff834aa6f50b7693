#include "installer/util/strings/html_dialog_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "installer/util/strings/html_dialog_library_win.h"
#include "installer/util/strings/testing/fake_html_dialog_library_win.h"

namespace installer {
namespace {

using test_support::FakeHtmlDialogLibrary;

constexpr wchar_t kUrl[] = L"res://Z:/setup.exe/#23/IDR_OEMPG_EN.HTML";

class HtmlDialogTest : public ::testing::Test {
 protected:
  // The answer of ShowModalHtmlDialog, and the page's string in `extra`.
  int Show(std::wstring* extra = nullptr) {
    std::unique_ptr<HtmlDialog> dialog = CreateHtmlDialog(kUrl, L"params");
    const int result = ShowModalHtmlDialog(dialog.get());
    if (extra) *extra = dialog->GetExtraResult();
    DestroyHtmlDialog(std::move(dialog));
    return result;
  }

  FakeHtmlDialogLibrary library_;
  ScopedHtmlDialogLibraryOverride override_{&library_};
};

TEST_F(HtmlDialogTest, ThePagesAnswerBecomesTheUsersChoice) {
  std::wstring extra;
  library_.ReturnString(L"opt-in");
  EXPECT_EQ(Show(&extra), 2);
  EXPECT_EQ(extra, L"opt-in");

  const struct {
    int32_t page_returned;
    int expected;
  } numbers[] = {{1, 1}, {6, 2}, {0, 0}, {2, 0}, {7, 0}, {-1, 0}};
  for (const auto& c : numbers) {
    library_.ReturnNumber(c.page_returned);
    EXPECT_EQ(Show(&extra), c.expected) << c.page_returned;
    EXPECT_EQ(extra, L"") << c.page_returned;
  }
  for (VARTYPE type : {VT_EMPTY, VT_BOOL, VT_NULL}) {
    library_.ReturnType(type);
    EXPECT_EQ(Show(), 0) << type;
  }
}

TEST_F(HtmlDialogTest, TheDialogGetsTheUrlAndTheParameters) {
  library_.ReturnNumber(1);
  EXPECT_EQ(Show(), 1);
  EXPECT_EQ(library_.load_calls(), 1);
  EXPECT_EQ(library_.show_calls(), 1);
  EXPECT_EQ(library_.shown_url(), kUrl);
  EXPECT_EQ(library_.shown_input_type(), VT_BSTR);
  EXPECT_EQ(library_.shown_input(), L"params");
}

TEST_F(HtmlDialogTest, EveryFailureIsZero) {
  library_.ReturnString(L"opt-in", E_FAIL);
  EXPECT_EQ(Show(), 0);
  library_.ReturnNumber(1, E_ABORT);
  EXPECT_EQ(Show(), 0);
  const int shows = library_.show_calls();

  library_.ReturnNumber(1);
  library_.set_exports(false);
  EXPECT_EQ(Show(), 0);
  library_.set_exports(true);
  FakeHtmlDialogLibrary unloadable;
  unloadable.set_loads(false);
  unloadable.ReturnNumber(1);
  {
    ScopedHtmlDialogLibraryOverride override(&unloadable);
    EXPECT_EQ(Show(), 0);
  }
  EXPECT_EQ(unloadable.load_calls(), 1);
  EXPECT_EQ(unloadable.show_calls(), 0);
  EXPECT_EQ(library_.show_calls(), shows);
}

TEST_F(HtmlDialogTest, ShowModalTellsAStringFromNothing) {
  std::unique_ptr<HtmlDialog> dialog = CreateHtmlDialog(kUrl, L"");
  library_.ReturnString(L"");
  EXPECT_EQ(dialog->ShowModal(nullptr), 6);
  library_.ReturnType(VT_EMPTY);
  EXPECT_EQ(dialog->ShowModal(nullptr), 2);
  library_.ReturnNumber(42);
  EXPECT_EQ(dialog->ShowModal(nullptr), 42);
  library_.ReturnNumber(42, E_FAIL);
  EXPECT_EQ(dialog->ShowModal(nullptr), 0);
}

// A top-level window of the given style, as the dialog's own windows are.
HWND OpenWindow(DWORD style) {
  return ::CreateWindowExW(0, L"STATIC", L"dialog", style, 0, 0, 100, 100,
                           nullptr, nullptr, nullptr, nullptr);
}

// Posts a message to each window in turn and retrieves it, as the dialog's
// message loop would.
void PumpEach(std::initializer_list<HWND> windows) {
  for (HWND window : windows) {
    ::PostMessageW(window, WM_NULL, 0, 0);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      ::DispatchMessageW(&message);
  }
}

HICON SmallIcon(HWND window) {
  return reinterpret_cast<HICON>(
      ::SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
}

bool HasSystemMenu(HWND window) {
  return ::GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU;
}

// The window customization is made once per process, so one test follows it
// through two shows.
TEST_F(HtmlDialogTest, OnlyTheFirstWindowWithASystemMenuIsCustomizedOnce) {
  HWND plain = OpenWindow(WS_POPUP);
  HWND first = OpenWindow(WS_OVERLAPPEDWINDOW);
  HWND second = OpenWindow(WS_OVERLAPPEDWINDOW);
  HWND later = OpenWindow(WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(plain && first && second && later) << ::GetLastError();

  library_.ReturnNumber(1);
  library_.set_during_show([&] { PumpEach({plain, first, second}); });
  EXPECT_EQ(Show(), 1);
  EXPECT_FALSE(HasSystemMenu(plain));
  EXPECT_EQ(SmallIcon(plain), nullptr);
  EXPECT_FALSE(HasSystemMenu(first));
  EXPECT_EQ(SmallIcon(first), ::LoadIconW(nullptr, IDI_INFORMATION));
  EXPECT_TRUE(HasSystemMenu(second));
  EXPECT_EQ(SmallIcon(second), nullptr);

  library_.set_during_show([&] { PumpEach({later}); });
  EXPECT_EQ(Show(), 1);
  EXPECT_TRUE(HasSystemMenu(later));
  EXPECT_EQ(SmallIcon(later), nullptr);
  for (HWND window : {plain, first, second, later}) ::DestroyWindow(window);
}

// Wine's test prefix disables MSHTML: the real library cannot load, and the
// dialog reports that as a failure.
TEST(RealHtmlDialogTest, WithoutMshtmlTheDialogFails) {
  if (GetRealHtmlDialogLibrary().Load())
    GTEST_SKIP() << "MSHTML is here: the real dialog would wait for a person";
  EXPECT_FALSE(GetRealHtmlDialogLibrary().HasShowHTMLDialog());
  std::unique_ptr<HtmlDialog> dialog = CreateHtmlDialog(kUrl, L"");
  EXPECT_EQ(ShowModalHtmlDialog(dialog.get()), 0);
}

}  // namespace
}  // namespace installer
