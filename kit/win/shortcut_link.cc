#include "kit/win/shortcut_link.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cwchar>
#include <optional>
#include <utility>

#include "kit/shortcut_arguments.h"
#include "kit/win/file_util.h"
#include "kit/win/link_property_store.h"

namespace kit {
namespace {

using Microsoft::WRL::ComPtr;

// A link file counts each of its texts in 16 bits, so no field is longer.
constexpr size_t kMaxFieldLength = 65536;

ComPtr<IShellLinkW> NewLink() {
  ComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&link)))) {
    return nullptr;
  }
  return link;
}

ComPtr<IShellLinkW> LoadLink(const PathName& path, DWORD access) {
  ComPtr<IShellLinkW> link = NewLink();
  ComPtr<IPersistFile> file;
  if (!link || FAILED(link.As(&file)) ||
      FAILED(file->Load(path.value().c_str(), access))) {
    return nullptr;
  }
  return link;
}

// Runs `get` (one of the link's text getters, with its buffer and size) and
// keeps the text up to its end.
template <typename Getter>
bool ReadText(Getter get, std::wstring* text) {
  std::wstring buffer(kMaxFieldLength, L'\0');
  if (FAILED(get(buffer.data(), static_cast<int>(buffer.size())))) return false;
  buffer.resize(::wcsnlen(buffer.c_str(), buffer.size()));
  *text = std::move(buffer);
  return true;
}

bool ReadArguments(IShellLinkW* link, std::wstring* arguments) {
  return ReadText([link](wchar_t* buffer,
                         int size) { return link->GetArguments(buffer, size); },
                  arguments);
}

// The argument text to write into `arguments`, or none to leave the link's
// own. False when the old arguments are needed and cannot be read, since
// writing without them would lose them.
bool ArgumentsToWrite(const ShortcutLinkProperties& properties,
                      ShortcutLinkMode mode, IShellLinkW* old_link,
                      std::optional<std::wstring>* arguments) {
  const uint32_t options = properties.options;
  const bool merged = options & ShortcutLinkProperties::MERGED_ARGUMENTS;
  if ((options & ShortcutLinkProperties::ARGUMENTS) ||
      (merged && mode == ShortcutLinkMode::kCreateAlways)) {
    *arguments = properties.arguments;
    return true;
  }
  if (mode == ShortcutLinkMode::kCreateAlways ||
      (!merged && mode == ShortcutLinkMode::kUpdateExisting)) {
    return true;
  }
  std::wstring old_arguments;
  if (!ReadArguments(old_link, &old_arguments)) return false;
  *arguments = merged
                   ? MergeShortcutArguments(old_arguments, properties.arguments)
                   : old_arguments;
  return true;
}

bool SetFields(IShellLinkW* link, const ShortcutLinkProperties& properties,
               const std::optional<std::wstring>& arguments) {
  const uint32_t options = properties.options;
  if ((options & ShortcutLinkProperties::TARGET) &&
      FAILED(link->SetPath(properties.target.value().c_str()))) {
    return false;
  }
  if ((options & ShortcutLinkProperties::WORKING_DIR) &&
      FAILED(
          link->SetWorkingDirectory(properties.working_dir.value().c_str()))) {
    return false;
  }
  if (arguments && FAILED(link->SetArguments(arguments->c_str()))) return false;
  if ((options & ShortcutLinkProperties::DESCRIPTION) &&
      FAILED(link->SetDescription(properties.description.c_str()))) {
    return false;
  }
  if ((options & ShortcutLinkProperties::ICON) &&
      FAILED(link->SetIconLocation(properties.icon.value().c_str(),
                                   properties.icon_index))) {
    return false;
  }
  const bool app_id = options & ShortcutLinkProperties::APP_ID;
  const bool toast = options & ShortcutLinkProperties::TOAST_ACTIVATOR_CLSID;
  if (!app_id && !toast) return true;
  return GetLinkPropertyStore().SetAppProperties(
      link, app_id ? std::optional(properties.app_id) : std::nullopt,
      toast ? std::optional(properties.toast_activator_clsid) : std::nullopt);
}

}  // namespace

bool CreateOrUpdateShortcutLink(const PathName& path,
                                const ShortcutLinkProperties& properties,
                                ShortcutLinkMode mode) {
  ComPtr<IShellLinkW> old_link;
  if (mode != ShortcutLinkMode::kCreateAlways) {
    old_link = LoadLink(path, STGM_READWRITE);
    if (!old_link) return false;
  }
  ComPtr<IShellLinkW> link =
      mode == ShortcutLinkMode::kUpdateExisting ? old_link : NewLink();
  ComPtr<IPersistFile> file;
  std::optional<std::wstring> arguments;
  if (!link || FAILED(link.As(&file)) ||
      !ArgumentsToWrite(properties, mode, old_link.Get(), &arguments) ||
      !SetFields(link.Get(), properties, arguments)) {
    return false;
  }
  const bool existed = PathExists(path);
  if (mode == ShortcutLinkMode::kCreateAlways &&
      !CreateDirectoryAndGetError(path.DirName(), nullptr)) {
    return false;
  }
  if (FAILED(file->Save(path.value().c_str(), TRUE))) return false;
  // Explorer shows a shortcut's icon and text from its cache until told.
  ::SHChangeNotify(existed ? SHCNE_UPDATEITEM : SHCNE_CREATE, SHCNF_PATHW,
                   path.value().c_str(), nullptr);
  return true;
}

bool ResolveShortcutProperties(const PathName& path, uint32_t options,
                               ShortcutLinkProperties* properties) {
  ComPtr<IShellLinkW> link = LoadLink(path, STGM_READ);
  if (!link) return false;
  IShellLinkW* const l = link.Get();
  ShortcutLinkProperties read;
  std::wstring text;
  if (options & ShortcutLinkProperties::TARGET) {
    auto get = [l](wchar_t* buffer, int size) {
      return l->GetPath(buffer, size, nullptr, 0);
    };
    if (!ReadText(get, &text)) return false;
    read.set_target(PathName(text));
  }
  if (options & ShortcutLinkProperties::WORKING_DIR) {
    auto get = [l](wchar_t* buffer, int size) {
      return l->GetWorkingDirectory(buffer, size);
    };
    if (!ReadText(get, &text)) return false;
    read.set_working_dir(PathName(text));
  }
  if (options & ShortcutLinkProperties::ARGUMENTS) {
    if (!ReadArguments(l, &text)) return false;
    read.set_arguments(text);
  }
  if (options & ShortcutLinkProperties::DESCRIPTION) {
    auto get = [l](wchar_t* buffer, int size) {
      return l->GetDescription(buffer, size);
    };
    if (!ReadText(get, &text)) return false;
    read.set_description(text);
  }
  if (options & ShortcutLinkProperties::ICON) {
    int index = 0;
    auto get = [l, &index](wchar_t* buffer, int size) {
      return l->GetIconLocation(buffer, size, &index);
    };
    if (!ReadText(get, &text)) return false;
    read.set_icon(PathName(text), index);
  }
  *properties = std::move(read);
  return true;
}

}  // namespace kit
