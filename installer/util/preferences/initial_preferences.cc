#include "installer/util/preferences/initial_preferences.h"

#include <optional>
#include <utility>

#include "kit/json/json_reader.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

constexpr char kDistribution[] = "distribution";

// Switches that set a preference to true whatever their value, applied in
// this order.
constexpr struct {
  const char* switch_name;
  const char* preference;
} kSwitchPreferences[] = {
    {"allow-downgrade", "allow_downgrade"},
    {"disable-logging", "disable_logging"},
    {"msi", "msi"},
    {"do-not-register-for-update-launch", "do_not_register_for_update_launch"},
    {"do-not-launch-tresk", "do_not_launch_tresk"},
    {"system-level", "system_level"},
    {"verbose-logging", "verbose_logging"},
};

constexpr const char* kLegacyImportPreferences[] = {
    "import_bookmarks",
    "import_history",
    "import_home_page",
    "import_search_engine",
};

std::string DistributionPath(std::string_view preference) {
  return std::string(kDistribution) + "." + std::string(preference);
}

}  // namespace

InitialPreferences::InitialPreferences() : root_(kit::JsonValue::Dict()) {}

void InitialPreferences::Initialize(const kit::CommandLineArgs& command_line,
                                    const PreferencesFileReader& read_file,
                                    const EnvironmentReader& read_environment) {
  root_ = kit::JsonValue(kit::JsonValue::Dict());
  read_from_file_ = false;
  if (command_line.HasSwitch("installerdata")) {
    ReadFile(kit::PathName(command_line.GetSwitchValue("installerdata")),
             read_file);
  }
  for (const auto& entry : kSwitchPreferences) {
    if (command_line.HasSwitch(entry.switch_name))
      root_.SetPath(DistributionPath(entry.preference), kit::JsonValue(true));
  }
  const std::wstring log_file = command_line.GetSwitchValue("log-file");
  if (!log_file.empty()) {
    root_.SetPath(DistributionPath("log_file"),
                  kit::JsonValue(kit::WideToUTF8(log_file)));
  }
  if (read_environment("OrvaneSoftwareUpdateIsMachine") == "1") {
    VLOG(1) << "Taking system-level from environment.";
    root_.SetPath(DistributionPath("system_level"), kit::JsonValue(true));
  }
}

void InitialPreferences::ReadFile(const kit::PathName& path,
                                  const PreferencesFileReader& read_file) {
  std::string text;
  switch (read_file(path, &text)) {
    case PreferencesFileRead::kRead:
      break;
    case PreferencesFileRead::kMissing:
      text.clear();
      break;
    case PreferencesFileRead::kFailed:
      LOG(ERROR) << "Failed to read preferences from " << path.value();
      text.clear();
      break;
  }
  if (Parse(text)) read_from_file_ = true;
}

bool InitialPreferences::Parse(std::string_view text) {
  std::optional<kit::JsonValue> parsed;
  if (!text.empty()) {
    kit::JsonError error;
    parsed = kit::ReadJson(text, &error);
    if (!parsed) {
      LOG(WARNING) << "Failed to parse initial prefs file: "
                   << error.ToString();
    } else if (!parsed->is_dict()) {
      LOG(WARNING) << "Failed to parse initial prefs file: "
                   << "Root item must be a dictionary.";
      parsed.reset();
    }
  }
  const bool parsed_a_dictionary = parsed.has_value();
  root_ = parsed_a_dictionary ? std::move(*parsed)
                              : kit::JsonValue(kit::JsonValue::Dict());
  EnforceLegacyPreferences();
  return parsed_a_dictionary;
}

void InitialPreferences::EnforceLegacyPreferences() {
  bool create_all_shortcuts;
  if (GetBool("create_all_shortcuts", &create_all_shortcuts) &&
      !create_all_shortcuts) {
    root_.SetPath(DistributionPath("do_not_create_desktop_shortcut"),
                  kit::JsonValue(true));
    root_.SetPath(DistributionPath("do_not_create_quick_launch_shortcut"),
                  kit::JsonValue(true));
  }
  for (const char* name : kLegacyImportPreferences) {
    bool value;
    if (GetBool(name, &value)) root_.SetPath(name, kit::JsonValue(value));
  }
}

const kit::JsonValue* InitialPreferences::distribution() const {
  const kit::JsonValue* found = root_.Find(kDistribution);
  return found && found->is_dict() ? found : nullptr;
}

bool InitialPreferences::GetBool(std::string_view name, bool* value) const {
  const kit::JsonValue* dict = distribution();
  const kit::JsonValue* found = dict ? dict->FindPath(name) : nullptr;
  if (!found || !found->is_bool()) return false;
  *value = found->GetBool();
  return true;
}

bool InitialPreferences::IsSystemLevel() const {
  bool system_level = false;
  GetBool("system_level", &system_level);
  return system_level;
}

bool InitialPreferences::GetString(std::string_view name,
                                   std::string* value) const {
  const kit::JsonValue* dict = distribution();
  const kit::JsonValue* found = dict ? dict->Find(name) : nullptr;
  if (!found || !found->is_string() || found->GetString().empty()) return false;
  *value = found->GetString();
  return true;
}

bool InitialPreferences::GetPath(std::string_view name,
                                 kit::PathName* value) const {
  std::string text;
  if (!GetString(name, &text)) return false;
  *value = kit::PathName(kit::UTF8ToWide(text));
  return true;
}

}  // namespace installer
