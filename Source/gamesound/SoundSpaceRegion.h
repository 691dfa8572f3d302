// SoundSpaceRegion: a copy of a "soundspace <space>" level region attached
// to that sound space, whose regions tell the engine which space a listener
// is in. Regions come from the pool "SoundSpaceRegion" and go back to it with
// ReleaseSoundSpaceRegions (EntitySound.h) or with the level's heaps.
//
//   SoundSpaceRegion* r = SoundSpaceRegion::Create(record, space);   // null when the pool is exhausted
#pragma once

#include "Source/world/RedRegion.h"
#include "base/KtlList.h"
#include "sound/Space.h"

class MemoryPool;

class SoundSpaceRegion : public RedRegion, public Snd::SpaceRegion {
public:
    SoundSpaceRegion(RegionRecord& record, Snd::Space* space);
    ~SoundSpaceRegion();

    // Null when the pool is exhausted or the space has no room for the region.
    static SoundSpaceRegion* Create(RegionRecord& record, Snd::Space* space);
    static MemoryPool& GetPool();
    static int GetCount();

    bool ContainsPoint(const Vector3& point) const override { return RedRegion::ContainsPoint(point); }
    Vector3 GetCentre() const override { return RedRegion::GetCentre(); }
    Snd::Space* GetSpace() const { return space_; }
    KtlList<SoundSpaceRegion>::Node& GetLink() { return link_; }

private:
    Snd::Space* space_;
    KtlList<SoundSpaceRegion>::Node link_{this};
};
