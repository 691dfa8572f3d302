/*
 * Keeps the sound trigger regions in a list of their own and plays the sounds of those that
 * contain a tested point. Create takes pool memory and the constructor links the region; from then
 * on TestTriggerRegions finds it, asks its set for a sound and plays that at the region's centre.
 * The counters and last inputs of these tests collect in one shared record.
 */
#include "Source/world/TriggerSoundRegion.h"

#include <new>

#include "Source/gamesound/GameSoundServices.h"
#include "Source/world/CameraRegionServices.h"
#include "Source/world/TriggerSoundGroup.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("TriggerSoundRegion", sizeof(TriggerSoundRegion));
bool s_poolWarned = false;
CameraRegionRecord s_record;

KtlList<TriggerSoundRegion>& Regions() {
    static KtlList<TriggerSoundRegion> list;
    return list;
}

// Regions in discarded memory leave both lists undestroyed.
void DropIn(const void* begin, const void* end) {
    for (KtlList<TriggerSoundRegion>::Iterator it(Regions()); it.Get() != nullptr;) {
        TriggerSoundRegion* r = it.Get();
        it.Next();
        if (!LiesInSpan(r, begin, end)) continue;
        // The trigger list is this file's own; Unlink takes the region out of the other.
        Regions().Remove(&r->GetTriggerLink());
        r->Unlink();
    }
}

}  // namespace

TriggerSoundRegion::TriggerSoundRegion(RegionRecord& record, const TriggerSoundSet* set) : set_(set) {
    ConstructFromRecord(record);
    Regions().InsertTail(&triggerLink_, this);
}

TriggerSoundRegion* TriggerSoundRegion::Create(RegionRecord& record, const TriggerSoundSet* set) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
    void* p = TakeTriggerSoundElement(s_pool, s_poolWarned);
    return p != nullptr ? new (p) TriggerSoundRegion(record, set) : nullptr;
}

MemoryPool& GetTriggerSoundRegionPool() { return s_pool; }

int GetTriggerSoundRegionCount() { return static_cast<int>(Regions().Count()); }

void ClearTriggerSounds() {
    while (TriggerSoundRegion* r = Regions().IsEmpty() ? nullptr : Regions().FirstObject()) {
        // Unlinked while the object is still alive, since the node is a member of the region.
        Regions().Remove(&r->GetTriggerLink());
        r->~TriggerSoundRegion();
        s_pool.Free(r);
    }
    s_poolWarned = false;
    // Comes last because regions hold bare pointers to their sets.
    ClearTriggerSoundGroups();
}

void TestTriggerRegions(int32_t index, const Vector3& position, float value) {
    ++s_record.triggerTests;
    s_record.lastTriggerPosition = position;
    s_record.lastTriggerIndex = index;
    s_record.lastTriggerValue = value;
    // The walk does not stop at a hit, so a point inside two overlapping regions can start two
    // sounds.
    for (KtlList<TriggerSoundRegion>::Iterator it(Regions()); it.Get() != nullptr; it.Next()) {
        TriggerSoundRegion* r = it.Get();
        if (!r->ContainsPoint(position)) continue;
        const uint32_t sound = TriggerSoundGroup::SelectSound(r->GetSet(), value, index);
        // Counts only plays the sound service accepted; a pick of 0 means no group matched or its
        // slot is empty.
        if (sound != 0 && PlayTriggerSound(sound, r->GetCentre())) ++s_record.triggerPlays;
    }
}

const CameraRegionRecord& GetCameraRegionRecord() { return s_record; }
void ResetCameraRegionRecord() { s_record = CameraRegionRecord{}; }
