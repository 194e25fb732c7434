#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to quit: the handler only notes the
// signal; the message loop takes it on its next turn (it never sleeps longer
// than a quarter of a second) and ends the program through its normal quit.
//
// A message box that the platform shows from a helper process (a fork) must
// not outlive the request or the program: such a child gets the default
// action for these signals and dies with its parent, and a signal that
// arrives while the box is open ends the box at once.
namespace qen {

// Installs the handlers (once; later calls do nothing).
void InstallQuitSignals();
// The signal that asked to quit and has not been taken yet, else 0.
int TakeQuitSignal();
// Whether a quit signal ever arrived (boxes are then no longer shown).
bool QuitSignalReceived();

// Around a message box that may be shown by a forked helper.
void BeginForkedBox();
void EndForkedBox();

}  // namespace qen
