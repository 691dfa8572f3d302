// Sound trigger regions: level regions ("soundtrigger <set>") that play a
// sound of their trigger set (TriggerSoundGroup.h) while a local view's
// followed object is inside. The camera manager tests each local view every
// frame with a sound slot (the followed object's team number) and a selection
// value (its team's remaining share of reinforcements); every region that
// holds the point plays its pick once at its centre, except a streamed sound
// whose stream is already playing.
//
//   auto* r = TriggerSoundRegion::Create(record, set);   // the "soundtrigger" factory
//   TestTriggerRegions(team, position, ratio);            // CameraServices: each local view, each frame
//   ClearTriggerSounds();                                  // sound unload: regions, sets and groups
//
// Regions come from the pool "TriggerSoundRegion" (32 unless a mission sized
// it; a full pool refuses with one warning). Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/RedRegion.h"
#include "base/KtlList.h"

struct TriggerSoundSet;

class TriggerSoundRegion : public RedRegion {
public:
    // The region of the record with its set, appended to the region list.
    TriggerSoundRegion(RegionRecord& record, const TriggerSoundSet* set);

    // From the pool; null when the pool is full or out of memory.
    static TriggerSoundRegion* Create(RegionRecord& record, const TriggerSoundSet* set);
    const TriggerSoundSet* GetSet() const { return set_; }

    KtlList<TriggerSoundRegion>::Node& GetTriggerLink() { return triggerLink_; }

private:
    const TriggerSoundSet* set_;
    KtlList<TriggerSoundRegion>::Node triggerLink_{this};
};

int GetTriggerSoundRegionCount();
// The pool "TriggerSoundRegion".
class MemoryPool;
MemoryPool& GetTriggerSoundRegionPool();
// Unlinks and frees every region, set and group.
void ClearTriggerSounds();
