// The pause-block flag: while it is set the pause menu does not open.
//
//   PauseBlocked() = true;   // nothing may pause now
//
// Main thread only.
#pragma once

bool& PauseBlocked();
