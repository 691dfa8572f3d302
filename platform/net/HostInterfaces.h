// The IPv4 addresses of this machine's network interfaces, in the system's
// order, with their up and loopback flags (the session service advertises
// one of them and counts them as addresses of the local network).
//
//   HostInterfaceAddress a[16]; int n = GetHostInterfaceAddresses(a, 16);
//
// Addresses are in network order. Any thread.
#pragma once

#include <cstdint>

struct HostInterfaceAddress {
    uint32_t ip = 0;
    bool up = false;
    bool loopback = false;
};

// At most capacity addresses; 0 when the list cannot be read.
int GetHostInterfaceAddresses(HostInterfaceAddress* out, int capacity);
