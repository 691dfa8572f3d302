// The /login limit of the administration interpreter: wrong words counted per
// IPv4 address (ports ignored) and per slot; after 5 within 60 s every /login
// from that address or slot fails unchecked for 60 s.
#pragma once

#include <cstdint>

// True while the address (0: none) or the slot (-1: none) is shut out.
bool IsAdminLoginBlocked(uint32_t ip, int slot, double now);
void CountAdminLoginFailure(uint32_t ip, int slot, double now);
void ResetAdminLoginLimits();
