#include "vpn/tunnelkeep/locale_resources_win.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "kit/language_tag.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/windows_paths.h"
#include "vpn/tunnelkeep/locale_pack.h"

namespace vpn {
namespace {

constexpr wchar_t kFallbackLocale[] = L"en-US";

// Kept for the rest of the process, and never destroyed: the tray reads it
// until the process is gone.
std::unique_ptr<LocalePack>& ProcessPack() {
  static auto* pack = new std::unique_ptr<LocalePack>();
  return *pack;
}

// The whole file, or nothing when it cannot be read or is too large to be
// a pack.
std::optional<std::vector<uint8_t>> ReadPackFile(const kit::PathName& path) {
  kit::OpenedFile file(path, kit::OpenedFile::FLAG_OPEN |
                                 kit::OpenedFile::FLAG_READ |
                                 kit::OpenedFile::FLAG_SEQUENTIAL_SCAN);
  if (!file.IsValid()) return std::nullopt;
  const int64_t length = file.GetLength();
  if (length < 0 || length > kMaxLocalePackBytes) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!bytes.empty() &&
      file.Read(0, reinterpret_cast<char*>(bytes.data()),
                static_cast<int>(bytes.size())) != static_cast<int>(length)) {
    return std::nullopt;
  }
  return bytes;
}

// The first of the two places for `locale` that holds a pack.
std::unique_ptr<LocalePack> FindPack(const kit::PathName& assets_dir,
                                     std::wstring_view locale) {
  const std::wstring file_name = std::wstring(locale) + L".pak";
  for (const kit::PathName& dir : {assets_dir.DirName(), assets_dir}) {
    const kit::PathName path = dir.Append(L"Locales").Append(file_name);
    if (!kit::PathExists(path)) continue;
    const std::optional<std::vector<uint8_t>> bytes = ReadPackFile(path);
    std::optional<LocalePack> pack;
    if (bytes) pack = LocalePack::Parse(*bytes);
    if (!pack) {
      LOG(ERROR) << "Locale pack " << path.value() << " is not readable";
      continue;
    }
    VLOG(1) << "Locale pack " << path.value();
    return std::make_unique<LocalePack>(std::move(*pack));
  }
  return nullptr;
}

}  // namespace

bool LoadLocaleResources() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
    name[0] = L'\0';
  return LoadLocaleResourcesFor(name);
}

bool LoadLocaleResourcesFor(std::wstring_view locale_name) {
  std::unique_ptr<LocalePack>& process_pack = ProcessPack();
  process_pack.reset();
  kit::PathName assets_dir;
  if (!kit::GetPathLookup().Get(kit::PATH_ASSETS_DIR, &assets_dir)) {
    LOG(ERROR) << "No directory to look for locale packs in";
    return false;
  }
  std::wstring locale = kFallbackLocale;
  if (const std::optional<kit::LanguageTag> tag =
          kit::LanguageTag::Parse(locale_name)) {
    locale = kit::UTF8ToWide(tag->text());
  }
  process_pack = FindPack(assets_dir, locale);
  if (!process_pack && locale != kFallbackLocale)
    process_pack = FindPack(assets_dir, kFallbackLocale);
  if (!process_pack) {
    VLOG(1) << "No locale pack for " << locale_name << " or "
            << kFallbackLocale;
  }
  return process_pack != nullptr;
}

std::wstring GetLocalizedString(uint16_t id) {
  const std::unique_ptr<LocalePack>& pack = ProcessPack();
  const std::wstring* text = pack ? pack->GetString(id) : nullptr;
  return text ? *text : std::wstring();
}

}  // namespace vpn
