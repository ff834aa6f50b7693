#ifndef VPN_TUNNELKEEP_NOTIFICATIONS_TOAST_XML_H_
#define VPN_TUNNELKEEP_NOTIFICATIONS_TOAST_XML_H_

// The XML document of a toast that shows one line of text.

#include <string>
#include <string_view>

namespace vpn {

// "<toast><visual><binding template='ToastGeneric'><text>{text}</text>
// </binding></visual></toast>" (on one line) with "{text}" replaced by
// `text`, whose "&", "<", ">", '"' and "'" are written as entities: a
// translation may hold any of them, and an unescaped one would make the
// document unreadable and the toast never show.
std::wstring BuildToastXml(std::wstring_view text);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_NOTIFICATIONS_TOAST_XML_H_
