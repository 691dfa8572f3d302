// The sound output's surround option: on at start, the command line turns it
// off. It is meant for the camera manager to hand to the sound engine for
// views not in first person (used only with output type 2 and speaker mode 6
// or 7); that hand-over is not built, so nothing reads it yet.
//
//   SetSurroundOption(false);
//
// Main thread only.
#pragma once

void SetSurroundOption(bool on);
bool GetSurroundOption();
