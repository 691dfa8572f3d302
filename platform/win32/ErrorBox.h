// Modal error message box over SDL2 (the error dialog's window).
//
//   PlatformShowErrorBox("FATAL", "Could not open mission.lvl");
//
// Waits until the user closes it or a close signal (SIGTERM, SIGINT) arrives:
// the box runs on a thread of its own, so a signal ends the wait and the run
// goes on to its end. Needs a display. Yields false when no box could be shown
// or the wait was ended by a signal.
#pragma once

bool PlatformShowErrorBox(const char* caption, const char* text);

// Test seam: what shows the box (null: SDL's simple message box); yields
// true when it was shown and closed.
using PlatformErrorBoxFn = bool (*)(const char* caption, const char* text);
void PlatformSetErrorBoxFunction(PlatformErrorBoxFn show);
