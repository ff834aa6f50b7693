#ifndef INSTALLER_UTIL_OPERATIONS_MSI_PACKED_GUID_H_
#define INSTALLER_UTIL_OPERATIONS_MSI_PACKED_GUID_H_

// The packed form under which the Windows Installer registry files a product
// code.

#include <string>
#include <string_view>

namespace installer {

// "01234567-89AB-CDEF-0123-456789ABCDEF" packs to
// "76543210BA98FEDC1032547698BADCFE": the first three groups reversed, the
// rest as bytes whose two digits swap places; letter case is kept. Empty for
// any text that is not 36 characters of hexadecimal digits with hyphens at
// positions 8, 13, 18 and 23 (braces included).
std::wstring GuidToMsiPackedString(std::wstring_view guid_text);

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_MSI_PACKED_GUID_H_
