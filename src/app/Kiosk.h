#pragma once
// The kiosk setting ("kiosk" = 1 in the settings; off by default): the
// window fills the screen, and closing it or pressing Escape asks the
// parental gate; the right answer ends the app. A child at the keyboard
// cannot leave the app by those.
namespace app {

bool KioskWanted();
// Hooks the window's close and the back key to the gate, and fills the screen.
void InstallKiosk();
void RemoveKiosk();
// Asks the current screen's gate (made on the spot where a screen has none)
// whether the app may end; true: the request was taken.
bool AskGateToQuit();

}  // namespace app
