// Stand-in for the network layer's shot replication until it is built: the fire-event ring keeps 128 records, the
// step flags and options are plain values (not replaying, newest step, no pause, prediction off, marker sounds on),
// and the activity counter counts.
#include "Source/net/NetFireServices.h"
#include "Source/net/NetSessionServices.h"

#include "Source/weapons/OrdnanceDesc.h"

namespace {

FireEventRecord s_ring[kFireEventRingSize];
uint32_t s_queued = 0;
bool s_replaying = false;
bool s_newest = true;
bool s_paused = false;
uint32_t s_activity = 0;
bool s_prediction = false;
bool s_markerSounds = true;

}  // namespace

void QueueFireEvent(const OrdnanceClass* ordnanceClass, const OrdnanceDesc& desc) {
    FireEventRecord& r = s_ring[s_queued % kFireEventRingSize];
    r.ordnanceClass = ordnanceClass;
    r.position = desc.position;
    r.direction = desc.direction;
    r.charge = desc.charge;
    r.ownerHandleId = static_cast<int32_t>(desc.ownerHandleId);
    ++s_queued;
}

uint32_t GetQueuedFireEventCount() { return s_queued; }

const FireEventRecord* GetQueuedFireEvent(int age) {
    if (age < 0 || static_cast<uint32_t>(age) >= s_queued || age >= kFireEventRingSize) return nullptr;
    return &s_ring[(s_queued - 1u - static_cast<uint32_t>(age)) % kFireEventRingSize];
}

void ResetFireEvents() { s_queued = 0; }

bool NetIsReplayingTicks() { return s_replaying; }
void SetNetReplayingTicks(bool replaying) { s_replaying = replaying; }
bool NetIsNewestStep() { return s_newest; }
void SetNetNewestStep(bool newest) { s_newest = newest; }
bool NetIsPaused() { return s_paused; }
void SetNetPaused(bool paused) { s_paused = paused; }
void NetBumpActivity() { ++s_activity; }
uint32_t GetNetActivityCount() { return s_activity; }
bool NetClientShotPrediction() { return s_prediction; }
void SetNetClientShotPrediction(bool on) { s_prediction = on; }
bool NetShotSoundsFromMarker() { return s_markerSounds; }
void SetNetShotSoundsFromMarker(bool on) { s_markerSounds = on; }
