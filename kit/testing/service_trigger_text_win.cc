#include "kit/testing/service_trigger_text_win.h"

#include <objbase.h>

namespace kit::test_support {

std::wstring TriggerInfoText(const ServiceTriggerInfo& info) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring text;
  for (DWORD t = 0; t < info.cTriggers; ++t) {
    const ServiceTrigger& trigger = info.pTriggers[t];
    if (t > 0) text += L";";
    text += std::to_wstring(trigger.dwTriggerType) + L"/" +
            std::to_wstring(trigger.dwAction) + L"/";
    if (trigger.pTriggerSubtype) {
      wchar_t guid[40] = {};
      ::StringFromGUID2(*trigger.pTriggerSubtype, guid, 40);
      text += guid;
    } else {
      text += L"-";
    }
    for (DWORD d = 0; d < trigger.cDataItems; ++d) {
      const ServiceTriggerDataItem& item = trigger.pDataItems[d];
      text += L" " + std::to_wstring(item.dwDataType) + L":";
      for (DWORD b = 0; b < item.cbData; ++b) {
        text += kHex[item.pData[b] >> 4];
        text += kHex[item.pData[b] & 0xF];
      }
    }
  }
  return text;
}

}  // namespace kit::test_support
