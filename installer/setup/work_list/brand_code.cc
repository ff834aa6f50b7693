#include "installer/setup/work_list/brand_code.h"

#include <array>

namespace installer {
namespace {

struct BrandPair {
  std::wstring_view unmanaged;
  std::wstring_view managed;
};

// These codes belong to the outside updater's brand registry, which counts
// installs by them; they change only together with that registry.
//
// Four-letter standard brands and their enterprise twins.
constexpr std::array<BrandPair, 3> kEnterpriseBrands = {{
    {L"NBKA", L"NBKE"},
    {L"NBKB", L"NBKF"},
    {L"NBKC", L"NBKG"},
}};
// Three-letter prefixes of unmanaged brands and of the same brands on
// cloud-managed machines.
constexpr std::array<BrandPair, 8> kCloudManagementPrefixes = {{
    {L"NBA", L"NMA"},
    {L"NBB", L"NMB"},
    {L"NBC", L"NMC"},
    {L"NBD", L"NMD"},
    {L"NBG", L"NMG"},
    {L"NBH", L"NMH"},
    {L"NBJ", L"NMJ"},
    {L"NBL", L"NML"},
}};
// A brand of the first prefix that counts a separate campaign and keeps its
// code whatever the machine.
constexpr std::wstring_view kCloudManagementExemptBrand = L"NBAX";
constexpr size_t kCloudManagedBrandLength = 4;

}  // namespace

std::wstring TranslateBrandCodeForEnterprise(std::wstring_view brand,
                                             bool is_enterprise_device) {
  for (const BrandPair& pair : kEnterpriseBrands) {
    if (is_enterprise_device && brand == pair.unmanaged) {
      return std::wstring(pair.managed);
    }
    if (!is_enterprise_device && brand == pair.managed) {
      return std::wstring(pair.unmanaged);
    }
  }
  return {};
}

std::wstring TransformCloudManagementBrandCode(std::wstring_view brand,
                                               bool is_cloud_managed) {
  if (brand.size() != kCloudManagedBrandLength ||
      brand == kCloudManagementExemptBrand) {
    return {};
  }
  for (const BrandPair& pair : kCloudManagementPrefixes) {
    const std::wstring_view from =
        is_cloud_managed ? pair.unmanaged : pair.managed;
    const std::wstring_view to =
        is_cloud_managed ? pair.managed : pair.unmanaged;
    if (brand.starts_with(from)) {
      return std::wstring(to) + brand[kCloudManagedBrandLength - 1];
    }
  }
  return {};
}

}  // namespace installer
