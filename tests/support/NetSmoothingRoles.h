// The three machines a client-smoothing test runs as: a client, a host, and a
// client with the frame lock (smoothing off); entering one, and one frame of
// its ticks.
//
//   for (const NetSmoothingRole& k : kNetSmoothingRoles) {
//       EnterNetSmoothingRole(k);
//       uint32_t local = 100;
//       RunNetSmoothingTick(k, &local);   // a client's predicted step, a host's own tick
//   }
#pragma once

#include <cstdint>

#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetViewSlots.h"
#include "base/ThreadScheduler.h"

struct NetSmoothingRole {
    const char* role;
    bool host;
    bool frameLock;
    bool smoothed;   // whether what it draws is blended between ticks
};

inline constexpr NetSmoothingRole kNetSmoothingRoles[] = {
    {"client", false, false, true}, {"host", true, false, false}, {"client, frame lock", false, true, false}};

namespace net_smoothing_roles {
inline void Simulate(float seconds, bool) { RunThreadSchedules(false, false, seconds); }
}  // namespace net_smoothing_roles

// An active network game at 20 ticks a second as the role's machine, client state at tick 100.
inline void EnterNetSmoothingRole(const NetSmoothingRole& k) {
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(k.host);
    SetHostEndpointIndex(k.host ? 0 : -1);
    SetNetFrameLock(k.frameLock);
    NetSetTickRate(20, 1);
    NetResetTickClocks();
    ClearViewSlotObjects();
    SetNetClientSimulation(&net_smoothing_roles::Simulate);
    NetSetClientStateTick(100);
}

// One frame of the machine's ticks: a client's predicted step (its local tick advanced), a host's own tick.
inline void RunNetSmoothingTick(const NetSmoothingRole& k, uint32_t* local) {
    if (k.host) {
        RunThreadSchedules(false, false, 0.05f);
    } else {
        SetLocalNetTick(++*local);
        NetClientPredict();
    }
}
