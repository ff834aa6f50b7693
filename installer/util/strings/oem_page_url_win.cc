#include "installer/util/strings/oem_page_url_win.h"

#include <windows.h>
// shlwapi.h needs the types of windows.h.
#include <shlwapi.h>

#include <cwchar>
#include <vector>

#include "installer/util/strings/language_selection_win.h"

namespace installer {
namespace {

constexpr wchar_t kFallbackPage[] = L"IDR_OEMPG_EN.HTML";
constexpr WORD kHtmlResourceType = 23;  // RT_HTML

std::wstring PageName(std::wstring_view translation) {
  std::wstring name = L"IDR_OEMPG_";
  for (wchar_t c : translation) {
    if (c == L'-') c = L'_';
    if (c >= L'a' && c <= L'z') c -= L'a' - L'A';
    name.push_back(c);
  }
  return name + L".HTML";
}

}  // namespace

std::wstring GetOemPageUrlFor(std::wstring_view translation) {
  wchar_t program[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return std::wstring();

  std::wstring page = PageName(translation);
  if (!::FindResourceW(::GetModuleHandleW(nullptr), page.c_str(),
                       MAKEINTRESOURCEW(kHtmlResourceType))) {
    page = kFallbackPage;
  }
  const std::wstring url =
      L"res://" + std::wstring(program, length) + L"/#23/" + page;

  // Escaping triples a character at most.
  std::vector<wchar_t> canonical(url.size() * 3 + 1);
  DWORD size = static_cast<DWORD>(canonical.size());
  if (FAILED(::UrlCanonicalizeW(url.c_str(), canonical.data(), &size,
                                URL_ESCAPE_UNSAFE))) {
    return url;
  }
  return std::wstring(canonical.data(),
                      ::wcsnlen(canonical.data(), canonical.size()));
}

std::wstring GetLocalizedOemPageUrl() {
  return GetOemPageUrlFor(GetLanguageSelection().selected_translation);
}

}  // namespace installer
