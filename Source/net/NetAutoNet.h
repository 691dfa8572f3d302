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
