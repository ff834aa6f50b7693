#ifndef KIT_TESTING_SERVICE_TRIGGER_TEXT_WIN_H_
#define KIT_TESTING_SERVICE_TRIGGER_TEXT_WIN_H_

// Test support: a service's start triggers as one line of text, so that tests
// pin every byte the service manager would receive.

#include <string>

#include "kit/win/service_control_manager.h"

namespace kit::test_support {

// "<type>/<action>/<subtype GUID or ->[ <data type>:<hex bytes>...]" per
// trigger, triggers joined by ";". Hex bytes are lower case, two per byte.
std::wstring TriggerInfoText(const ServiceTriggerInfo& info);

}  // namespace kit::test_support

#endif  // KIT_TESTING_SERVICE_TRIGGER_TEXT_WIN_H_
