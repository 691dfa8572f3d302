// Front-end shell: entered after the shell level is loaded, updated every
// frame of the shell state, left before the shell is unloaded.
#pragma once

void EnterShell();
void FinishEnterShell();
void UpdateShell(float gameDt);
void LeaveShell();
