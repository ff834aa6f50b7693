#ifndef VPN_TUNNELKEEP_STATUS_TRAY_TRAY_MENU_MODEL_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_TRAY_MENU_MODEL_H_

// The contents of the status tray's menu, apart from how Windows shows it: its
// items in order, and the delegate that fills them and carries out a choice.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vpn {

class TrayMenuModel {
 public:
  // The tray's logic: it fills the menu and acts on the commands.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // A command chosen in the menu or sent to the tray window; the flags are
    // those the command came with (0 from the menu). The delegate may destroy
    // the tray window, and with it this model, before it returns.
    virtual void ExecuteCommand(int command_id, int event_flags) = 0;
    // Called before every display, so that the items show the state of now.
    virtual void OnMenuWillShow(TrayMenuModel* model) = 0;
  };

  struct Item {
    bool is_separator = false;
    int command_id = 0;
    std::wstring label;
    bool enabled = true;
  };

  // `delegate` may be null, and must outlive the model otherwise.
  explicit TrayMenuModel(Delegate* delegate);
  TrayMenuModel(const TrayMenuModel&) = delete;
  TrayMenuModel& operator=(const TrayMenuModel&) = delete;
  ~TrayMenuModel();

  void Clear();
  // An enabled item at the end.
  void AddItem(int command_id, std::wstring label);
  void AddSeparator();
  // Does nothing for a position past the end.
  void SetEnabledAt(size_t index, bool enabled);

  const std::vector<Item>& items() const { return items_; }
  // The command of the item at `index` if it can be chosen: none for a
  // separator, a disabled item or a position past the end (any program can
  // send the window a choice).
  std::optional<int> GetEnabledCommandIdAt(size_t index) const;

  Delegate* delegate() const { return delegate_; }
  // Forward to the delegate, if any. Nothing of the model is touched after
  // the call, since the delegate may destroy it.
  void ExecuteCommand(int command_id, int event_flags);
  void MenuWillShow();

 private:
  Delegate* const delegate_;
  std::vector<Item> items_;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_TRAY_MENU_MODEL_H_
