#include "installer/util/strings/ui_languages_win.h"

#include <cwchar>

namespace installer {
namespace {

class SystemUiLanguages : public UiLanguages {
 public:
  bool GetThreadPreferredUILanguages(
      DWORD flags, std::vector<std::wstring>* languages) override {
    ULONG count = 0;
    ULONG size = 0;
    if (!::GetThreadPreferredUILanguages(flags, &count, nullptr, &size))
      return false;
    std::vector<wchar_t> buffer(size);
    if (!::GetThreadPreferredUILanguages(flags, &count, buffer.data(), &size))
      return false;
    // Terminated names, ended by an empty one; never read past the buffer.
    languages->clear();
    const wchar_t* const end = buffer.data() + buffer.size();
    for (const wchar_t* name = buffer.data(); name < end && *name;) {
      const size_t length = ::wcsnlen(name, static_cast<size_t>(end - name));
      languages->emplace_back(name, length);
      name += length + 1;
    }
    return true;
  }
};

UiLanguages* g_ui_languages_override = nullptr;

}  // namespace

UiLanguages& GetRealUiLanguages() {
  static SystemUiLanguages* languages = new SystemUiLanguages();
  return *languages;
}

UiLanguages& GetUiLanguages() {
  return g_ui_languages_override ? *g_ui_languages_override
                                 : GetRealUiLanguages();
}

ScopedUiLanguagesOverride::ScopedUiLanguagesOverride(UiLanguages* languages)
    : previous_(g_ui_languages_override) {
  g_ui_languages_override = languages;
}

ScopedUiLanguagesOverride::~ScopedUiLanguagesOverride() {
  g_ui_languages_override = previous_;
}

}  // namespace installer
