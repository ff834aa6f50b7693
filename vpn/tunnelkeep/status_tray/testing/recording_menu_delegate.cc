#include "vpn/tunnelkeep/status_tray/testing/recording_menu_delegate.h"

namespace vpn::test_support {

void RecordingMenuDelegate::ExecuteCommand(int command_id, int event_flags) {
  commands_.push_back({command_id, event_flags});
  if (on_command_) on_command_(command_id);
}

void RecordingMenuDelegate::OnMenuWillShow(TrayMenuModel* model) {
  ++menu_will_show_count_;
  model->Clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const TrayMenuModel::Item& item = items_[i];
    if (item.is_separator) {
      model->AddSeparator();
      continue;
    }
    model->AddItem(item.command_id, item.label);
    model->SetEnabledAt(i, item.enabled);
  }
}

}  // namespace vpn::test_support
