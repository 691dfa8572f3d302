// What weapons and ordnance ask of the network layer: the fire-event ring a
// host queues every replicated shot in, the step flags of the simulation
// (replaying buffered ticks, the newest step, the network pause), the
// activity counter player weapons raise, client shot prediction, the option
// that plays shot sounds from the shot marker, and the smoothing cache
// through which clients draw remote bullets.
//
//   if (GetAmHost()) QueueFireEvent(ordnanceClass, desc);   // 128 records, the oldest overwritten
//   if (NetIsReplayingTicks()) return true;                 // a weapon does nothing then
//   NetBumpActivity();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class OrdnanceClass;
struct OrdnanceDesc;

// One queued shot: its class and where, whither and by whom it was fired.
struct FireEventRecord {
    const OrdnanceClass* ordnanceClass = nullptr;
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 0.0f};
    float charge = 0.0f;
    int32_t ownerHandleId = 0;
};

inline constexpr int kFireEventRingSize = 128;

void QueueFireEvent(const OrdnanceClass* ordnanceClass, const OrdnanceDesc& desc);
// Shots queued since the last reset (also beyond the ring's size) and the
// record `age` places back from the newest (0 = newest), null when gone.
uint32_t GetQueuedFireEventCount();
const FireEventRecord* GetQueuedFireEvent(int age);
// ResetFireEvents (NetSessionServices.h) empties the ring.

// The network layer re-runs buffered ticks (weapons skip them).
bool NetIsReplayingTicks();
void SetNetReplayingTicks(bool replaying);
// False while older simulation steps are re-run; true on the newest.
bool NetIsNewestStep();
void SetNetNewestStep(bool newest);
// The network pause flag (bullets hold still).
bool NetIsPaused();
void SetNetPaused(bool paused);
// Raised by the weapons of player owners.
void NetBumpActivity();
uint32_t GetNetActivityCount();
// A client makes its own deflected shots.
bool NetClientShotPrediction();
void SetNetClientShotPrediction(bool on);
// Command-line option 0x2264B8ED (on) / 0x26D94B4E (off): the shot marker
// plays the shot sounds in a network game. On by default.
bool NetShotSoundsFromMarker();
void SetNetShotSoundsFromMarker(bool on);
// Feeds a client's smoothing cache with a remote bullet's position; yields
// the slot to keep (-1: none).
int32_t NetFeedSmoothing(int32_t slot, int32_t handleId, const Vector3& position);
// The smoothed position of a remote bullet's slot; false when the cache holds none for it.
bool NetSmoothedPosition(int32_t slot, int32_t handleId, Vector3* out);
