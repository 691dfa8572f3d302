// The autonet driver: once per front-end frame it takes a dedicated server
// (or an unattended host or client) from the title screens to a launched
// game without anybody at the keyboard. A host or dedicated server opens the
// lobby of the autonet game name and waits until the autonet player count is
// confirmed; a client finds the session of that name on the LAN and joins it.
//
//   each shell frame: UpdateAutoNet();
//
// Main thread only.
#pragma once

void UpdateAutoNet();
// The driver's state back to its start (tests; it drives once per run).
void ResetAutoNetDriver();

// The cable check of every frame, autonet or not (off unless set): a frame
// that finds no cable reports no connection in the shell (the fifth report
// gives the no-cable error) and, in a mission, quits to the shell at the
// current tick with error 9 ("common.mp.errors.nocable" in online mode).
// `cableIn` answers whether a cable is in (null: IsNetCableIn, which always
// answers true on this system).
void SetAutoNetCableCheck(bool on, bool (*cableIn)() = nullptr);
