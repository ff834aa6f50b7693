#include "installer/util/product_paths/path_provider_win.h"

#include "installer/util/product_paths/user_folders_win.h"
#include "kit/scoped_blocking_call.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

// What happens to a built path before it is given out.
enum class Rule {
  kCreate,  // Made as a directory, with its parents, when it does not exist.
  kExists,  // Given out only when it exists.
  kNone,    // Given out as built.
};

using FolderFunction = bool (*)(kit::PathName*);

// Where a key's path starts: another key looked up through the kit, or a
// folder function called directly.
struct Base {
  int key;
  FolderFunction folder;
};
constexpr Base Key(int key) { return {key, nullptr}; }
constexpr Base Folder(FolderFunction folder) { return {0, folder}; }

// A key's path: its base, then the non-null `components`.
struct KeyRow {
  int key;
  Rule rule;
  Base base;
  const wchar_t* components[3];
};

// clang-format off
const KeyRow kKeyRows[] = {
    {PATH_USER_DATA, Rule::kCreate, Folder(&GetDefaultUserDataDirectory)},
    {PATH_USER_DATA_AS_IS, Rule::kNone, Key(PATH_USER_DATA)},
    {PATH_CRASH_DUMPS, Rule::kCreate, Folder(&GetDefaultUserDataDirectory),
     {L"Crashpad"}},
    {PATH_LOCAL_TRACES, Rule::kCreate, Key(PATH_USER_DATA), {L"Local Traces"}},
    {PATH_DIAGNOSTICS, Rule::kNone, Folder(&GetDefaultUserDataDirectory),
     {L"Diagnostics"}},
    {PATH_ROAMING_USER_DATA, Rule::kCreate,
     Folder(&GetRoamingUserDataDirectory)},
    {PATH_RESOURCES, Rule::kNone, Key(kit::PATH_ASSETS_DIR), {L"resources"}},
    {PATH_DICTIONARIES, Rule::kCreate, Key(kit::PATH_PROGRAM_DIR),
     {L"Dictionaries"}},
    {PATH_DOCUMENTS, Rule::kCreate, Folder(&GetDocumentsFolder)},
    {PATH_MUSIC, Rule::kNone, Folder(&GetMusicFolder)},
    {PATH_PICTURES, Rule::kNone, Folder(&GetPicturesFolder)},
    {PATH_VIDEOS, Rule::kNone, Folder(&GetVideosFolder)},
    {PATH_DOCUMENTS_DOWNLOADS, Rule::kNone,
     Folder(&GetDocumentsDownloadsFolder)},
    {PATH_DOWNLOADS, Rule::kNone, Folder(&GetDownloadsFolder)},
    {PATH_PRODUCT_ASSETS, Rule::kNone, Key(kit::PATH_ASSETS_DIR)},
    {PATH_EXTENSIONS, Rule::kCreate, Key(kit::PATH_MODULE_DIR),
     {L"extensions"}},
    {PATH_LOCAL_STATE, Rule::kNone, Key(PATH_USER_DATA), {L"Local State"}},
    {PATH_SCRIPT_LOG, Rule::kNone, Key(PATH_USER_DATA), {L"script.log"}},
    {PATH_BUNDLED_QUORVEL_CDM, Rule::kNone, Key(kit::PATH_ASSETS_DIR),
     {L"QuorvelCdm"}},
    {PATH_QUORVEL_CDM, Rule::kNone, Key(PATH_USER_DATA), {L"QuorvelCdm"}},
    {PATH_QUORVEL_CDM_HINT, Rule::kNone, Key(PATH_QUORVEL_CDM),
     {L"latest-component-updated-quorvel-cdm"}},
    {PATH_RESOURCES_PACK, Rule::kNone, Key(kit::PATH_ASSETS_DIR),
     {L"resources.pak"}},
    {PATH_RESOURCES_PACK_ALIAS, Rule::kNone, Key(kit::PATH_ASSETS_DIR),
     {L"resources.pak"}},
    {PATH_VEMMET_STORE, Rule::kNone, Key(PATH_USER_DATA), {L"Vemmet Store"}},
    {PATH_TEST_DATA, Rule::kExists, Key(kit::PATH_GENERATED_TEST_DATA),
     {L"test_data"}},
    {PATH_SOURCE_TEST_DATA, Rule::kExists, Key(kit::PATH_SOURCE_ROOT),
     {L"tresk", L"test", L"data"}},
    {PATH_SOURCE_TEST_TOOLS, Rule::kExists, Key(kit::PATH_SOURCE_ROOT),
     {L"tresk", L"tools", L"test"}},
    {PATH_PREDICTION_MODELS, Rule::kCreate, Key(PATH_USER_DATA),
     {L"OptimizationGuidePredictionModels"}},
};

const KeyRow kVendorTestDataRow = {
    PATH_VENDOR_TEST_DATA, Rule::kExists, Key(kit::PATH_SOURCE_ROOT),
    {L"orvane", L"test", L"data"}};
// clang-format on

bool Build(const KeyRow& row, kit::PathName* path) {
  kit::PathName built;
  const bool found = row.base.folder
                         ? row.base.folder(&built)
                         : kit::GetPathLookup().Get(row.base.key, &built);
  if (!found) return false;
  for (const wchar_t* component : row.components) {
    if (component) built = built.Append(component);
  }

  kit::ScopedBlockingCall may_block("PathProvider");
  switch (row.rule) {
    case Rule::kCreate:
      if (!kit::PathExists(built) &&
          !kit::CreateDirectoryAndGetError(built, nullptr)) {
        return false;
      }
      break;
    case Rule::kExists:
      if (!kit::PathExists(built)) return false;
      break;
    case Rule::kNone:
      break;
  }
  *path = built;
  return true;
}

}  // namespace

void RegisterPathProviders() {
  kit::PathLookup& lookup = kit::GetPathLookup();
  lookup.RegisterProvider(&PathProvider, PATH_PRODUCT_FIRST, PATH_PRODUCT_END);
  lookup.RegisterProvider(&VendorTestDataPathProvider,
                          PATH_VENDOR_TEST_DATA_FIRST,
                          PATH_VENDOR_TEST_DATA_END);
}

bool PathProvider(int key, kit::PathName* path) {
  if (key == PATH_PRODUCT_FIRST)
    return kit::GetPathLookup().Get(PATH_USER_DATA, path);
  for (const KeyRow& row : kKeyRows) {
    if (row.key == key) return Build(row, path);
  }
  return false;
}

bool VendorTestDataPathProvider(int key, kit::PathName* path) {
  return key == PATH_VENDOR_TEST_DATA && Build(kVendorTestDataRow, path);
}

}  // namespace installer
