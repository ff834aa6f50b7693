#ifndef INSTALLER_SETUP_WORK_LIST_BRAND_CODE_H_
#define INSTALLER_SETUP_WORK_LIST_BRAND_CODE_H_

// The brand code an install records for the outside updater, swapped for its
// managed twin on enterprise and cloud-managed machines and back again when
// a machine stops being managed.

#include <string>
#include <string_view>

namespace installer {

// On an enterprise device a standard brand becomes its enterprise code; on
// any other machine an enterprise code goes back to its standard brand.
// Empty when the brand does not change.
std::wstring TranslateBrandCodeForEnterprise(std::wstring_view brand,
                                             bool is_enterprise_device);

// On a cloud-managed machine a four-letter brand whose first three letters
// are an unmanaged prefix gets the managed prefix (its fourth letter kept);
// on any other machine the other way round. Empty when the brand does not
// change.
std::wstring TransformCloudManagementBrandCode(std::wstring_view brand,
                                               bool is_cloud_managed);

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_BRAND_CODE_H_
