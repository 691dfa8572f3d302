// What weapons and ordnance ask of the network layer: the fire-event ring a
// host queues every replicated shot in, the step flags of the simulation
// (replaying buffered ticks, the newest step, the network pause), the
// activity counter player weapons raise, client shot prediction, the option
// that plays shot sounds from the shot marker, and the smoothing cache
// through which clients draw remote bullets.
//
//   if (GetAmHost()) QueueFireEvent(ordnanceClass, desc);   // 128 records, the oldest overwritten
//   WriteFireEvents(stream, slot);   // the game update's section: shots within 150 units of the view
//   if (NetIsReplayingTicks()) return true;                 // a weapon does nothing then
//   NetBumpActivity();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;
class OrdnanceClass;
class Weapon;
struct OrdnanceDesc;

// One queued shot: its class and where, whither and by whom it was fired.
// Objects are held by handle (a discarded one reads as none); serials are -1 for none.
struct FireEventRecord {
    int32_t kind = 0;
    const OrdnanceClass* ordnanceClass = nullptr;
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 0.0f};
    float charge = 0.0f;
    int32_t ownerHandleId = 0;
    KtlHandleRef<GameObject> firingObject;
    int32_t shooter = -1;   // character index
    KtlHandleRef<GameObject> credited;
    float scale = 1.0f;
    int32_t ordnanceSerial = -1;
    int32_t weaponSerial = -1;
    int32_t entitySerial = -1;
    KtlHandleRef<GameObject> second;
    Weapon* weapon = nullptr;   // trusted only while the weapon lives
};

inline constexpr int kFireEventRingSize = 128;

void QueueFireEvent(const OrdnanceClass* ordnanceClass, const OrdnanceDesc& desc);
// Shots queued since the last reset (also beyond the ring's size) and the
// record `age` places back from the newest (0 = newest), null when gone.
uint32_t GetQueuedFireEventCount();
const FireEventRecord* GetQueuedFireEvent(int age);
// ResetFireEvents (NetSessionServices.h) empties the ring. Received events
// naming an unknown ordnance or weapon class are dropped and counted.
uint32_t GetDroppedFireEventCount();
// Since the reset: shots a host wrote to `destination` and those it left out as beyond the destination's
// 150-unit reach; shots a client read and made.
uint32_t GetFireEventsSent(int destination, uint32_t* beyondReach);
uint32_t GetFireEventsRead();

// The host's reliable events of a tow cable sticking to its target (the
// unit flight direction, the world point and the target's body) and ending.
void SendTowCableAttachEvent(GameObject* source, Weapon* weapon, GameObject* target, const Vector3& direction,
                             const Vector3& position, uint32_t attachPoint);
void SendTowCableReleaseEvent(GameObject* source, Weapon* weapon);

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
// Feeds a client's smoothing cache with a remote bullet's position, one
// sample a new tick (a tick stepped again adds none); yields the slot to keep
// (-1: none). A position that is not finite is not stored.
int32_t NetFeedSmoothing(int32_t slot, int32_t handleId, const Vector3& position);
// The smoothed position of a remote bullet's slot; false when the cache holds none for it.
bool NetSmoothedPosition(int32_t slot, int32_t handleId, Vector3* out);
