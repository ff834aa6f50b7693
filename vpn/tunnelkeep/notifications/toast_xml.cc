#include "vpn/tunnelkeep/notifications/toast_xml.h"

namespace vpn {

std::wstring BuildToastXml(std::wstring_view text) {
  std::wstring xml = L"<toast><visual><binding template='ToastGeneric'><text>";
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        xml += L"&amp;";
        break;
      case L'<':
        xml += L"&lt;";
        break;
      case L'>':
        xml += L"&gt;";
        break;
      case L'"':
        xml += L"&quot;";
        break;
      case L'\'':
        xml += L"&apos;";
        break;
      default:
        xml += c;
    }
  }
  xml += L"</text></binding></visual></toast>";
  return xml;
}

}  // namespace vpn
