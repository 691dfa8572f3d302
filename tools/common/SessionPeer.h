// The tools that take part in a session (netlan, onlinepeer): the transport
// and roles as a session starts them, after the connection type is chosen.
//
//   NetSetConnectionType(0);
//   PrepareSessionPeer(true);   // a host with its local player in slot 0
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"

inline void PrepareSessionPeer(bool host) {
    NetStartup();
    NetResetTransport(false);
    SeedSessionRandom(static_cast<uint32_t>(getpid()) * 2654435761u ^
                      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    SetAmHost(host);
    NetSetLocalSlot(0, host ? 0 : -1);
    NetSetLocalSlot(1, -1);
}
