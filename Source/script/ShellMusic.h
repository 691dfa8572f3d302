// The shell music's frame step: while sound is on and a shell music is set
// ("ScriptCB_SetShellMusic") whose stream channel has stopped, the waiting
// time grows by the frame's step; past the interval
// ("ScriptCB_SetShellMusicInterval", 10 s by default) the stream starts again
// and the wait begins anew. The state is the script sound state (LuaRuntime.h).
//
//   UpdateShellMusic(gameDt);   // every shell frame
//
// Main thread only.
#pragma once

#include <cstdint>

void UpdateShellMusic(float dt);
// Switches the shell music to the streamed sound of that name hash (0:
// none): the current one stops on its channel, the new one starts there.
// Nothing when it is the current one or no channel holds either stream.
void SetShellMusic(uint32_t nameHash);
// The restarts made since the process started.
uint32_t GetShellMusicRestarts();
