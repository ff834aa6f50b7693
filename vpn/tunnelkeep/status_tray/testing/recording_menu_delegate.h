#ifndef VPN_TUNNELKEEP_STATUS_TRAY_TESTING_RECORDING_MENU_DELEGATE_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_TESTING_RECORDING_MENU_DELEGATE_H_

// Test support: a tray menu delegate that fills the menu with given items and
// records the commands it receives, standing in for the tray's logic.

#include <functional>
#include <utility>
#include <vector>

#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"

namespace vpn::test_support {

class RecordingMenuDelegate : public TrayMenuModel::Delegate {
 public:
  struct Command {
    int command_id;
    int event_flags;
    bool operator==(const Command&) const = default;
  };

  // The items every display shows; none until set.
  void set_items(std::vector<TrayMenuModel::Item> items) {
    items_ = std::move(items);
  }
  // Runs after a command is recorded, as the tray's logic would act on it
  // (closing the tray, for one).
  void set_on_command(std::function<void(int command_id)> on_command) {
    on_command_ = std::move(on_command);
  }

  void ExecuteCommand(int command_id, int event_flags) override;
  void OnMenuWillShow(TrayMenuModel* model) override;

  const std::vector<Command>& commands() const { return commands_; }
  int menu_will_show_count() const { return menu_will_show_count_; }

 private:
  std::vector<TrayMenuModel::Item> items_;
  std::function<void(int)> on_command_;
  std::vector<Command> commands_;
  int menu_will_show_count_ = 0;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_TESTING_RECORDING_MENU_DELEGATE_H_
