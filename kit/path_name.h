#ifndef KIT_PATH_NAME_H_
#define KIT_PATH_NAME_H_

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A Windows file-system path held as wide text. Both '\' and '/' separate
// components; the operations here only look at the text and never touch the
// disk, so they behave the same in every configuration.
class PathName {
 public:
  static constexpr wchar_t kSeparator = L'\\';

  PathName() = default;
  explicit PathName(std::wstring_view path) : path_(path) {}

  const std::wstring& value() const { return path_; }
  bool empty() const { return path_.empty(); }

  // This path followed by `component`, with exactly one separator between them
  // (none when this path is empty or ends with a drive's colon, as in "C:").
  PathName Append(std::wstring_view component) const;
  PathName Append(const PathName& component) const {
    return Append(component.value());
  }

  // The path without its last component and trailing separators. A root ("C:\",
  // "\\", "\") is its own directory name; a single relative component gives
  // ".".
  PathName DirName() const;
  // The last component ("b.txt" of "C:\a\b.txt"); a root is its own base name.
  PathName BaseName() const;
  // The last extension of the base name, dot included (".exe"), or empty.
  std::wstring Extension() const;

  // A drive letter, a colon and a separator, or two leading separators.
  bool IsAbsolute() const;
  // True when some component consists only of dots, blanks, tabs, carriage
  // returns and line feeds and holds two dots in a row: "..", "..." and ".. "
  // count, since Windows trims the trailing dots and blanks of a name; "." and
  // ". ." do not.
  bool ReferencesParent() const;
  // True when `child` lies strictly below this path: its leading components
  // equal this path's without regard to ASCII letter case, and it holds no
  // parent reference.
  bool IsParent(const PathName& child) const;

  // The components, the root (e.g. "C:\") first when there is one.
  std::vector<std::wstring> GetComponents() const;

  bool operator==(const PathName& other) const { return path_ == other.path_; }
  bool operator<(const PathName& other) const { return path_ < other.path_; }

  static bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

 private:
  // Length of the root prefix: "C:\" (3), "C:" (2), "\\" (2), "\" (1) or 0.
  size_t RootLength() const;

  std::wstring path_;
};

}  // namespace kit

#endif  // KIT_PATH_NAME_H_
