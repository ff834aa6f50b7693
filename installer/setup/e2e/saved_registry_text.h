#ifndef INSTALLER_SETUP_E2E_SAVED_REGISTRY_TEXT_H_
#define INSTALLER_SETUP_E2E_SAVED_REGISTRY_TEXT_H_

// Reads a key tree that Wine's RegSaveKeyW wrote (its text format) into the
// machine snapshot's lines. Saving a tree is one call to the Wine server,
// where walking it key by key takes tens of thousands, and the fault run
// takes a snapshot after every step.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::e2e {

// Appends "<label>\<key>" for each key the text holds and "<label>\<key>
// [<value>] = <data as saved>" for each value (the default value's name is
// empty), keys written as the registry shows them; keys under `skip` (a
// path relative to the saved key, or empty) are left out. False, with no
// line appended, when `text` is not in that format.
bool AppendSavedRegistryLines(std::string_view text, std::string_view label,
                              std::string_view skip,
                              std::vector<std::string>* lines);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_SAVED_REGISTRY_TEXT_H_
