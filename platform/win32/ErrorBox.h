// Modal error message box over SDL2 (the error dialog's window).
//
//   PlatformShowErrorBox("FATAL", "Could not open mission.lvl");
//
// Blocks until the user closes it; needs a display. Yields false when no box
// could be shown.
#pragma once

bool PlatformShowErrorBox(const char* caption, const char* text);
