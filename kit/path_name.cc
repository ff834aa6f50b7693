#include "kit/path_name.h"

#include <algorithm>

#include "kit/string_conversions.h"

namespace kit {
namespace {

bool IsDriveLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsParentLike(std::wstring_view component) {
  for (wchar_t c : component) {
    if (c != L'.' && c != L' ' && c != L'\t' && c != L'\r' && c != L'\n')
      return false;
  }
  return component.find(L"..") != std::wstring_view::npos;
}

}  // namespace

size_t PathName::RootLength() const {
  if (path_.size() >= 2 && IsDriveLetter(path_[0]) && path_[1] == L':') {
    return path_.size() >= 3 && IsSeparator(path_[2]) ? 3 : 2;
  }
  if (path_.size() >= 2 && IsSeparator(path_[0]) && IsSeparator(path_[1]))
    return 2;
  if (!path_.empty() && IsSeparator(path_[0])) return 1;
  return 0;
}

PathName PathName::Append(std::wstring_view component) const {
  while (!component.empty() && IsSeparator(component.front()))
    component.remove_prefix(1);
  if (path_.empty()) return PathName(component);
  std::wstring result = path_;
  if (!IsSeparator(result.back()) &&
      !(result.size() == 2 && result[1] == L':')) {
    result.push_back(kSeparator);
  }
  result.append(component);
  return PathName(result);
}

PathName PathName::DirName() const {
  const size_t root = RootLength();
  size_t end = path_.size();
  while (end > root && IsSeparator(path_[end - 1])) --end;
  size_t last = end;
  while (last > root && !IsSeparator(path_[last - 1])) --last;
  if (last <= root) {
    if (root > 0) return PathName(std::wstring_view(path_).substr(0, root));
    return PathName(L".");
  }
  // `last` is just past a separator; drop it and any run of separators before
  // it.
  size_t cut = last - 1;
  while (cut > root && IsSeparator(path_[cut - 1])) --cut;
  return PathName(std::wstring_view(path_).substr(0, std::max(cut, root)));
}

PathName PathName::BaseName() const {
  const size_t root = RootLength();
  size_t end = path_.size();
  while (end > root && IsSeparator(path_[end - 1])) --end;
  if (end == root) return PathName(std::wstring_view(path_).substr(0, root));
  size_t start = end;
  while (start > root && !IsSeparator(path_[start - 1])) --start;
  return PathName(std::wstring_view(path_).substr(start, end - start));
}

std::wstring PathName::Extension() const {
  const std::wstring base = BaseName().value();
  if (base == L"." || base == L"..") return std::wstring();
  const size_t dot = base.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return std::wstring();
  return base.substr(dot);
}

bool PathName::IsAbsolute() const {
  if (path_.size() >= 3 && IsDriveLetter(path_[0]) && path_[1] == L':' &&
      IsSeparator(path_[2])) {
    return true;
  }
  return path_.size() >= 2 && IsSeparator(path_[0]) && IsSeparator(path_[1]);
}

bool PathName::ReferencesParent() const {
  size_t start = 0;
  while (start <= path_.size()) {
    size_t end = start;
    while (end < path_.size() && !IsSeparator(path_[end])) ++end;
    if (IsParentLike(std::wstring_view(path_).substr(start, end - start)))
      return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::wstring> PathName::GetComponents() const {
  std::vector<std::wstring> components;
  const size_t root = RootLength();
  if (root > 0) {
    std::wstring root_text = path_.substr(0, root);
    std::replace(root_text.begin(), root_text.end(), L'/', kSeparator);
    components.push_back(root_text);
  }
  size_t start = root;
  while (start < path_.size()) {
    size_t end = start;
    while (end < path_.size() && !IsSeparator(path_[end])) ++end;
    if (end > start) components.push_back(path_.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

bool PathName::IsParent(const PathName& child) const {
  // A ".." below this path could climb out of it again; such a child is never
  // inside.
  if (child.ReferencesParent()) return false;
  const std::vector<std::wstring> parent_parts = GetComponents();
  const std::vector<std::wstring> child_parts = child.GetComponents();
  if (parent_parts.empty() || child_parts.size() <= parent_parts.size())
    return false;
  for (size_t i = 0; i < parent_parts.size(); ++i) {
    if (!EqualsCaseInsensitiveASCII(parent_parts[i], child_parts[i]))
      return false;
  }
  return true;
}

}  // namespace kit
