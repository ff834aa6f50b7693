#ifndef INSTALLER_UTIL_SHELL_SETTINGS_OPENER_H_
#define INSTALLER_UTIL_SHELL_SETTINGS_OPENER_H_

// The two ways into the system's default-apps settings, as a seam: neither
// the settings URI nor the Settings app exists under Wine, so tests record
// what would have been opened.

#include <string>

namespace installer {

class SettingsOpener {
 public:
  virtual ~SettingsOpener() = default;

  // ShellExecuteW with the verb "open" on `uri`, shown normally. True when the
  // shell's result is above 32.
  virtual bool OpenUri(const std::wstring& uri) = 0;

  // IApplicationActivationManager::ActivateApplication(app_user_model_id,
  // arguments, AO_NONE) of a new CLSID_ApplicationActivationManager object.
  // False when the object cannot be made (COM not initialised on the thread)
  // or the activation fails.
  virtual bool ActivateApplication(const std::wstring& app_user_model_id,
                                   const std::wstring& arguments) = 0;
};

// The system's unless a test has put another in place.
SettingsOpener& GetSettingsOpener();

// Puts `opener` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedSettingsOpenerOverride {
 public:
  explicit ScopedSettingsOpenerOverride(SettingsOpener* opener);
  ScopedSettingsOpenerOverride(const ScopedSettingsOpenerOverride&) = delete;
  ScopedSettingsOpenerOverride& operator=(const ScopedSettingsOpenerOverride&) =
      delete;
  ~ScopedSettingsOpenerOverride();

 private:
  SettingsOpener* previous_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_SETTINGS_OPENER_H_
