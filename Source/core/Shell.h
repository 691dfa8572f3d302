// Front-end shell: entered after the shell level is loaded, updated every
// frame of the shell state, left before the shell is unloaded.
//
//   ShowShellMessageWhenSettled(7, "ifs.mp.joinerrors.hostquit");   // opens once one screen has stayed
#pragma once

#include <cstdint>

void EnterShell();
void FinishEnterShell();
void UpdateShell(float gameDt);
void LeaveShell();
// The network's error pop-up, shown with the localized text of `textKey`
// once the front end has stayed on one screen for five frames after the one
// it became active in; leaving the shell drops it. Yields the network's
// lobby-cancel answer (false: no lobby). The network's way back to the shell
// with an error (installed at start-up, LowerLayerHooks.h).
bool ShowShellMessageWhenSettled(int32_t code, const char* textKey);
// The shell's script object exists from the entry to the exit.
bool HasShellScriptObject();
// Seconds of game time since the shell was last entered.
float GetShellTimeSinceEntry();
// The online front end's per-frame screen update (the automatic network start-up), at most once a shell
// frame: the shell runs it, and so may a script ("ScriptCB_UpdateScreen") before it.
void RunShellScreenUpdate();
// True the first time it is asked in a run: the legal screen then counts as shown.
bool TakeLegalScreenTurn();
