// The renderer's start-up, load and unload hooks and its two build switches,
// asked by the program's main function, the game-state load and unload, the
// file heap, the mission end and the log.
//
//   RedLoadHook();                       // GameState::Load
//   if (RedExitSwitch()) ...             // never in this system
#pragma once

void RedStartupHook();
void RedLoadHook();
void RedUnloadHook();
// False: file memory does not come from the Debug heap, and ending a mission
// does not end the process.
bool RedExitSwitch();
// True: LogMessage applies its severity threshold.
bool RedLogSwitch();
