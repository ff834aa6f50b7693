#ifndef KIT_WIN_SHORTCUT_LINK_H_
#define KIT_WIN_SHORTCUT_LINK_H_

// Writing and reading shortcut (.lnk) files through the shell's link object.
// The calling thread must have initialised COM.

#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/path_name.h"

namespace kit {

// The fields of a shortcut that a write sets or a read fills; `options` tells
// which. The setters set the field's bit.
struct ShortcutLinkProperties {
  enum Options : uint32_t {
    TARGET = 1 << 0,
    WORKING_DIR = 1 << 1,
    ARGUMENTS = 1 << 2,
    DESCRIPTION = 1 << 3,
    ICON = 1 << 4,  // `icon` and `icon_index`.
    APP_ID = 1 << 5,
    TOAST_ACTIVATOR_CLSID = 1 << 6,
    // `arguments` merged into those of the shortcut being replaced or updated
    // (kit/shortcut_arguments.h); a write with ARGUMENTS ignores it.
    MERGED_ARGUMENTS = 1 << 7,
  };

  void set_target(const PathName& path) {
    target = path;
    options |= TARGET;
  }
  void set_working_dir(const PathName& path) {
    working_dir = path;
    options |= WORKING_DIR;
  }
  void set_arguments(const std::wstring& text) {
    arguments = text;
    options |= ARGUMENTS;
  }
  void set_merged_arguments(const std::wstring& text) {
    arguments = text;
    options |= MERGED_ARGUMENTS;
  }
  void set_description(const std::wstring& text) {
    description = text;
    options |= DESCRIPTION;
  }
  void set_icon(const PathName& path, int32_t index) {
    icon = path;
    icon_index = index;
    options |= ICON;
  }
  void set_app_id(const std::wstring& id) {
    app_id = id;
    options |= APP_ID;
  }
  void set_toast_activator_clsid(const CLSID& clsid) {
    toast_activator_clsid = clsid;
    options |= TOAST_ACTIVATOR_CLSID;
  }

  PathName target;
  PathName working_dir;
  std::wstring arguments;
  std::wstring description;
  PathName icon;
  int32_t icon_index = 0;
  std::wstring app_id;
  CLSID toast_activator_clsid = {};
  uint32_t options = 0;
};

enum class ShortcutLinkMode : int32_t {
  // A new file holding the given fields, over any file of that name; the
  // folder is made when missing.
  kCreateAlways = 0,
  // A new file holding the given fields in place of an existing shortcut; the
  // old arguments carry over when none are given.
  kReplaceExisting = 1,
  // The existing shortcut with the given fields changed.
  kUpdateExisting = 2,
};

// Writes the shortcut at `path` (a full path) and tells the shell the file
// was created or changed. False when the replaced or updated shortcut does
// not exist or cannot be read, or when the link cannot be built or saved;
// merged arguments are merged only in the modes that read an old shortcut.
bool CreateOrUpdateShortcutLink(const PathName& path,
                                const ShortcutLinkProperties& properties,
                                ShortcutLinkMode mode);

// Replaces `properties` with the fields of the shortcut at `path` that
// `options` names, their bits set. TARGET, WORKING_DIR, ARGUMENTS, DESCRIPTION
// and ICON can be read; other bits are ignored. False, with `properties`
// unchanged, when the file is not a readable shortcut.
bool ResolveShortcutProperties(const PathName& path, uint32_t options,
                               ShortcutLinkProperties* properties);

}  // namespace kit

#endif  // KIT_WIN_SHORTCUT_LINK_H_
