#include "kit/path_lookup.h"

#include "kit/logging.h"

namespace kit {

bool PathLookup::Get(int key, PathName* path) {
  PathProvider provider = nullptr;
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = overrides_.find(key); it != overrides_.end()) {
      *path = it->second.back();
      return true;
    }
    if (auto it = cache_.find(key); it != cache_.end()) {
      *path = it->second;
      return true;
    }
    for (const Range& range : ranges_) {
      if (key >= range.first && key < range.end) {
        provider = range.provider;
        break;
      }
    }
    generation = generation_;
  }
  if (!provider) return false;

  // The provider runs unlocked: it may look up the keys it builds on.
  PathName answer;
  if (!provider(key, &answer)) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An answer built while an override came or went may rest on a path
    // that no longer holds: it is given once but not kept.
    if (generation == generation_) cache_[key] = answer;
  }
  *path = std::move(answer);
  return true;
}

void PathLookup::RegisterProvider(PathProvider provider, int first, int end) {
  CHECK(provider && first < end) << "empty path provider range";
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Range& range : ranges_) {
    if (range.provider == provider && range.first == first &&
        range.end == end) {
      return;
    }
    CHECK(end <= range.first || first >= range.end)
        << "path keys " << first << " to " << end - 1
        << " overlap a registered range " << range.first << " to "
        << range.end - 1;
  }
  ranges_.push_back({provider, first, end});
  DropAnswersLocked();
}

void PathLookup::ClearCache() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropAnswersLocked();
}

void PathLookup::SetOverride(int key, const PathName& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  overrides_[key].push_back(path);
  DropAnswersLocked();
}

void PathLookup::RemoveOverride(int key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = overrides_.find(key);
  CHECK(it != overrides_.end()) << "no override of path key " << key;
  it->second.pop_back();
  if (it->second.empty()) overrides_.erase(it);
  DropAnswersLocked();
}

void PathLookup::DropAnswersLocked() {
  cache_.clear();
  ++generation_;
}

ScopedPathOverride::ScopedPathOverride(PathLookup& lookup, int key,
                                       const PathName& path)
    : lookup_(&lookup), key_(key) {
  lookup_->SetOverride(key, path);
}

ScopedPathOverride::~ScopedPathOverride() { lookup_->RemoveOverride(key_); }

}  // namespace kit
