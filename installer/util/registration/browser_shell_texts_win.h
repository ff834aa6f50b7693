#ifndef INSTALLER_UTIL_REGISTRATION_BROWSER_SHELL_TEXTS_WIN_H_
#define INSTALLER_UTIL_REGISTRATION_BROWSER_SHELL_TEXTS_WIN_H_

// The texts the registration builders show, loaded for the running install.

#include "installer/util/registration/registration_entry.h"

namespace installer {

// The localized product name, short and long descriptions and publisher, and
// the app user model id of the install level in force. False, with an ERROR
// line, when the app user model id's suffix is refused: nothing may be
// written then.
bool LoadBrowserShellTexts(BrowserShellTexts* texts);

}  // namespace installer

#endif  // INSTALLER_UTIL_REGISTRATION_BROWSER_SHELL_TEXTS_WIN_H_
