#include "install_modes/install_details.h"

#include <utility>

#include "kit/logging.h"

namespace install_modes {

namespace {

constexpr wchar_t kClientsKeyPath[] =
    L"Software\\OrvaneSoftware\\Update\\Clients\\";
constexpr wchar_t kClientStateKeyPath[] =
    L"Software\\OrvaneSoftware\\Update\\ClientState\\";
constexpr wchar_t kClientStateMediumKeyPath[] =
    L"Software\\OrvaneSoftware\\Update\\ClientStateMedium\\";

std::unique_ptr<InstallDetails>& ProcessInstallDetails() {
  static std::unique_ptr<InstallDetails>* details =
      new std::unique_ptr<InstallDetails>();
  return *details;
}

const InstallMode& ModeOf(const InstallDetails& details) {
  CHECK(details.mode()) << "install details without a mode";
  return *details.mode();
}

}  // namespace

InstallDetails::InstallDetails()
    : payload_(&payload_storage_), payload_storage_{} {
  payload_storage_.size = sizeof(InstallDetailsPayload);
  payload_storage_.product_version = KESTRAV_PRODUCT_VERSION;
  payload_storage_.channel = channel_.c_str();
  payload_storage_.update_ap = update_ap_.c_str();
  payload_storage_.update_cohort_name = update_cohort_name_.c_str();
}

InstallDetails::~InstallDetails() = default;

std::optional<std::wstring_view> InstallDetails::channel_override() const {
  if (!payload_->channel_override) return std::nullopt;
  return std::wstring_view(channel_override_);
}

std::wstring InstallDetails::GetClientStateKeyPath() const {
  return GetClientStateKeyPathFor(ModeOf(*this).app_guid);
}

std::wstring InstallDetails::GetClientStateMediumKeyPath() const {
  return GetClientStateMediumKeyPathFor(ModeOf(*this).app_guid);
}

void InstallDetails::set_channel(std::wstring_view channel) {
  channel_.assign(channel);
  payload_storage_.channel = channel_.c_str();
  payload_storage_.channel_length = channel_.size();
}

void InstallDetails::set_channel_override(std::wstring_view channel_override) {
  channel_override_.assign(channel_override);
  payload_storage_.channel_override = channel_override_.c_str();
}

void InstallDetails::clear_channel_override() {
  channel_override_.clear();
  payload_storage_.channel_override = nullptr;
}

void InstallDetails::set_update_ap(std::wstring_view ap) {
  update_ap_.assign(ap);
  payload_storage_.update_ap = update_ap_.c_str();
}

void InstallDetails::set_update_cohort_name(std::wstring_view cohort_name) {
  update_cohort_name_.assign(cohort_name);
  payload_storage_.update_cohort_name = update_cohort_name_.c_str();
}

const InstallDetails* GetInstallDetails() {
  return ProcessInstallDetails().get();
}

void SetInstallDetails(std::unique_ptr<InstallDetails> details) {
  ProcessInstallDetails() = std::move(details);
}

void AppendProductSubdirectory(const InstallMode& mode, bool include_suffix,
                               std::wstring* path) {
  path->append(L"nimbrook\\Kestrav");
  if (include_suffix) path->append(mode.install_suffix);
}

std::wstring GetClientsKeyPathFor(std::wstring_view app_guid) {
  return std::wstring(kClientsKeyPath).append(app_guid);
}

std::wstring GetClientStateKeyPathFor(std::wstring_view app_guid) {
  return std::wstring(kClientStateKeyPath).append(app_guid);
}

std::wstring GetClientStateMediumKeyPathFor(std::wstring_view app_guid) {
  return std::wstring(kClientStateMediumKeyPath).append(app_guid);
}

}  // namespace install_modes
