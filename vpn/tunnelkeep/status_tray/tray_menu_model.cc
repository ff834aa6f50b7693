#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"

#include <utility>

namespace vpn {

TrayMenuModel::TrayMenuModel(Delegate* delegate) : delegate_(delegate) {}

TrayMenuModel::~TrayMenuModel() = default;

void TrayMenuModel::Clear() { items_.clear(); }

void TrayMenuModel::AddItem(int command_id, std::wstring label) {
  items_.push_back({.command_id = command_id, .label = std::move(label)});
}

void TrayMenuModel::AddSeparator() { items_.push_back({.is_separator = true}); }

void TrayMenuModel::SetEnabledAt(size_t index, bool enabled) {
  if (index < items_.size()) items_[index].enabled = enabled;
}

std::optional<int> TrayMenuModel::GetEnabledCommandIdAt(size_t index) const {
  if (index >= items_.size()) return std::nullopt;
  const Item& item = items_[index];
  if (item.is_separator || !item.enabled) return std::nullopt;
  return item.command_id;
}

void TrayMenuModel::ExecuteCommand(int command_id, int event_flags) {
  if (delegate_) delegate_->ExecuteCommand(command_id, event_flags);
}

void TrayMenuModel::MenuWillShow() {
  if (delegate_) delegate_->OnMenuWillShow(this);
}

}  // namespace vpn
