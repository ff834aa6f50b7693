#include "installer/setup/user_cleanup/vostrel_brand_scope_win.h"

#include <string>

namespace installer {
namespace {

// Guarded by the store lock: only a scope holding it changes the text.
std::string& Brand() {
  static std::string* brand = new std::string();
  return *brand;
}

}  // namespace

VostrelBrandScope::VostrelBrandScope(const char* brand) {
  if (lock_.store() && Brand().empty() && brand && *brand) Brand() = brand;
}

VostrelBrandScope::~VostrelBrandScope() {
  if (lock_.store()) Brand().clear();
}

const std::string& GetVostrelBrand() { return Brand(); }

}  // namespace installer
