#include "installer/util/updater/channel_override_work_item.h"

#include "install_modes/install_util.h"
#include "installer/util/updater/additional_parameters_win.h"
#include "kit/logging.h"

namespace installer {

ChannelOverrideWorkItem::ChannelOverrideWorkItem() = default;
ChannelOverrideWorkItem::~ChannelOverrideWorkItem() = default;

bool ChannelOverrideWorkItem::DoImpl() {
  AdditionalParameters ap = ReadAdditionalParameters();
  if (ChannelFromAdditionalParameters(ap) ==
      install_modes::GetChannelName(/*include_extended=*/true)) {
    return true;
  }
  previous_ap_ = ReadAdditionalParameters();
  AdditionalParametersForChannel(ap, install_modes::GetChannel(),
                                 install_modes::IsExtendedStableChannel());
  if (!WriteAdditionalParameters(ap)) {
    PLOG(ERROR) << "Failed to update \"ap\" with channel override from \""
                << previous_ap_->value() << "\" to \"" << ap.value() << "\"";
    return false;
  }
  VLOG(1) << "Updated \"ap\" with channel override from \""
          << previous_ap_->value() << "\" to \"" << ap.value() << "\"";
  return true;
}

void ChannelOverrideWorkItem::RollbackImpl() {
  if (!previous_ap_.has_value()) return;
  if (!WriteAdditionalParameters(*previous_ap_)) {
    PLOG(ERROR) << "Failed to roll back channel override to \""
                << previous_ap_->value() << "\"";
  }
  previous_ap_.reset();
}

}  // namespace installer
