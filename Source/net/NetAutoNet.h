// The autonet driver: once per front-end frame it takes a dedicated server
// (or an unattended host or client) from the title screens to a launched
// game without anybody at the keyboard, through the same screens a player
// uses: at most every 0.1 s it counts a step on the shell's top screen (or
// pop-up) and, at that screen's counts, presses an input by calling the
// method of that name on the screen's Lua table ("Input_Accept"), types the
// session name into the on-screen keyboard ("AcceptString"), walks the
// session list to the autonet session, or accepts the lobby once it holds
// the autonet player count. Screens it does not know get no press.
//
//   each shell frame: UpdateAutoNet();
//
// Main thread only.
#pragma once

void UpdateAutoNet();
// The driver's state back to its start (tests; it drives once per run), and
// its step counter on the current screen.
void ResetAutoNetDriver();
int GetAutoNetStepCounter();

// The cable check of every frame, autonet or not (off unless set): a frame
// that finds no cable reports no connection in the shell (the fifth report
// gives the no-cable error) and, in a mission, quits to the shell at the
// current tick with error 9 ("common.mp.errors.nocable" in online mode).
// `cableIn` answers whether a cable is in (null: IsNetCableIn, which always
// answers true on this system).
void SetAutoNetCableCheck(bool on, bool (*cableIn)() = nullptr);
