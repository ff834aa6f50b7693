#ifndef INSTALLER_SETUP_INSTALL_RUN_BACKGROUND_MODE_WIN_H_
#define INSTALLER_SETUP_INSTALL_RUN_BACKGROUND_MODE_WIN_H_

// An install started at a low priority keeps its disk and processor use in
// the background, so that it never slows the user's own work.

namespace installer {

// Puts the calling thread into background processing mode when the process
// runs in the idle or below-normal priority class (GetProcessPriority). True
// when it did; a class that cannot be read or a mode that is refused gives a
// WARNING and false; any other class changes nothing and gives false.
bool EnterBackgroundMode();

}  // namespace installer

#endif  // INSTALLER_SETUP_INSTALL_RUN_BACKGROUND_MODE_WIN_H_
