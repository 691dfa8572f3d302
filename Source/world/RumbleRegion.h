// RumbleRegion: a region that shakes a camera inside it now and then, by its
// rumble effect class (the delays, strengths and sound), and that may name a
// group of placed rumble effects shown when it fires. Made by
// RumbleRegionManager from regions named "rumble <class> [<group>]".
//
//   if (region->GetTimer() <= 0 && region->ContainsPoint(eye)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/RedRegion.h"

class RumbleEffectClass;

class RumbleRegion : public RedRegion {
public:
    RumbleRegion(RegionRecord& record, const RumbleEffectClass* cls, uint32_t classHash, uint32_t groupHash);

    // Seconds until the region may fire; below 0 a new delay is drawn next update.
    float GetTimer() const { return timer_; }
    void SetTimer(float t) { timer_ = t; }
    uint32_t GetClassHash() const { return classHash_; }
    uint32_t GetGroupHash() const { return groupHash_; }
    const RumbleEffectClass* GetClass() const { return class_; }

private:
    float timer_ = -1.0f;
    uint32_t classHash_;
    uint32_t groupHash_;
    const RumbleEffectClass* class_;
};
