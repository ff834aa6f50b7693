#include "installer/setup/unpack/archive_resource_type.h"

namespace installer {

bool IsCompressedResourceType(std::wstring_view type) {
  return type.size() == 2 && (type[0] == L'B' || type[0] == L'b') &&
         type[1] == L'7';
}

}  // namespace installer
