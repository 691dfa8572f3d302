// Transport internals shared with the condition simulator (this folder only).
#pragma once

// Empties the loopback queue; free returns its packets to their pools,
// otherwise they are abandoned (the pools are being rebuilt).
void NetClearLoopback(bool free);
