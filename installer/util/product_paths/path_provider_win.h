#ifndef INSTALLER_UTIL_PRODUCT_PATHS_PATH_PROVIDER_WIN_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_PATH_PROVIDER_WIN_H_

// The product's path keys, answered through the process's path lookup
// (kit/win/windows_paths.h) once RegisterPathProviders has run: the browser's
// user-data directories and the files in them, the user's folders, the
// program's resources and the source tree's test data.

#include "kit/path_name.h"

namespace installer {

// Each key's rule says what happens once its path is built: "created" keys
// are made as directories (with their parents) when missing, and fail when
// that fails; "existing" keys answer only when the path exists; the others
// answer without looking at the disk.
enum ProductPathKey : int {
  PATH_PRODUCT_FIRST = 1000,        // The same answer as PATH_USER_DATA.
  PATH_USER_DATA = 1001,            // The default user-data directory; created.
  PATH_USER_DATA_AS_IS = 1002,      // PATH_USER_DATA, not created.
  PATH_CRASH_DUMPS = 1003,          // Default user data\Crashpad; created.
  PATH_LOCAL_TRACES = 1004,         // PATH_USER_DATA\Local Traces; created.
  PATH_DIAGNOSTICS = 1005,          // Default user data\Diagnostics.
  PATH_ROAMING_USER_DATA = 1006,    // Roaming user data; created.
  PATH_RESOURCES = 1007,            // Assets\resources.
  PATH_DICTIONARIES = 1008,         // Program dir\Dictionaries; created.
  PATH_DOCUMENTS = 1009,            // Documents; created.
  PATH_MUSIC = 1010,                // Music.
  PATH_PICTURES = 1011,             // Pictures.
  PATH_VIDEOS = 1012,               // Videos.
  PATH_DOCUMENTS_DOWNLOADS = 1013,  // Documents\Downloads.
  PATH_DOWNLOADS = 1014,            // Downloads.
  PATH_PRODUCT_ASSETS = 1015,       // Assets.
  PATH_EXTENSIONS = 1016,           // Module dir\extensions; created.
  PATH_LOCAL_STATE = 1017,          // PATH_USER_DATA\Local State.
  PATH_SCRIPT_LOG = 1018,           // PATH_USER_DATA\script.log.
  PATH_BUNDLED_QUORVEL_CDM = 1019,  // Assets\QuorvelCdm.
  PATH_QUORVEL_CDM = 1020,          // PATH_USER_DATA\QuorvelCdm.
  PATH_QUORVEL_CDM_HINT = 1021,     // PATH_QUORVEL_CDM\latest-...-cdm.
  PATH_RESOURCES_PACK = 1022,       // Assets\resources.pak.
  PATH_RESOURCES_PACK_ALIAS = 1023,  // The same path as PATH_RESOURCES_PACK.
  PATH_VEMMET_STORE = 1024,          // PATH_USER_DATA\Vemmet Store.
  PATH_TEST_DATA = 1025,             // Generated test data\test_data; existing.
  PATH_SOURCE_TEST_DATA = 1026,      // Source root\tresk\test\data; existing.
  PATH_SOURCE_TEST_TOOLS = 1027,     // Source root\tresk\tools\test; existing.
  PATH_PREDICTION_MODELS = 1028,     // PATH_USER_DATA\Optimization...; created.
  PATH_PRODUCT_END = 1029,
};

// The vendor's test data. Of the range only PATH_VENDOR_TEST_DATA answers.
enum VendorTestDataPathKey : int {
  PATH_VENDOR_TEST_DATA_FIRST = 20000,
  PATH_VENDOR_TEST_DATA = 20001,  // Source root\orvane\test\data; existing.
  PATH_VENDOR_TEST_DATA_END = 20002,
};

// Registers both providers with the process's path lookup for their ranges.
// Called once at start, before the first lookup of one of their keys;
// registering again changes nothing.
void RegisterPathProviders();

// The providers, as the lookup calls them: true with the answer in `path`, or
// false with `path` untouched (also for a key outside the provider's own).
// Keys built on PATH_USER_DATA look it up through the lookup, so an override
// of it moves them; PATH_USER_DATA, PATH_CRASH_DUMPS and PATH_DIAGNOSTICS
// start from the default user-data directory itself. The disk is touched
// inside a may-block scope named "PathProvider".
bool PathProvider(int key, kit::PathName* path);
bool VendorTestDataPathProvider(int key, kit::PathName* path);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_PATH_PROVIDER_WIN_H_
