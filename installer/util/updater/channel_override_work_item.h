#ifndef INSTALLER_UTIL_UPDATER_CHANNEL_OVERRIDE_WORK_ITEM_H_
#define INSTALLER_UTIL_UPDATER_CHANNEL_OVERRIDE_WORK_ITEM_H_

// The work item that puts the channel this install runs on into the
// updater's "ap" value, and restores the old value on rollback.

#include <optional>

#include "installer/util/updater/additional_parameters.h"
#include "installer/util/work_items/work_item_win.h"

namespace installer {

// Writes nothing when "ap" already names the running channel.
class ChannelOverrideWorkItem : public WorkItem {
 public:
  ChannelOverrideWorkItem();
  ~ChannelOverrideWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  // Empty until DoImpl changes the value: recording nothing differs from
  // recording an absent value, whose rollback deletes "ap".
  std::optional<AdditionalParameters> previous_ap_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_UPDATER_CHANNEL_OVERRIDE_WORK_ITEM_H_
