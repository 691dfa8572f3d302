// AI visibility ("aivis") regions: level regions where standing and
// crouching units are easier or harder for AI units to see. A region's name
// gives its factors ("aivis stand=0.8 crouch=0.5"; each 1.0 unless given,
// a value that is not finite or is negative reads 1.0, at most 10). One
// region a frame (UpdateAIVisRegions, from UpdateControllers) sets its factors
// on the controllers of the units inside it, which use them for 1 s; the
// controller's visibility factor scales the range AI units see them from.
//
//   FindRegionFactory("aivis crouch=0.5")->CreateRegion(record, "aivis crouch=0.5");
//   UpdateAIVisRegions();   // once a frame
//
// Regions live with the level (the level-discard hook forgets them). Main
// thread only.
#pragma once

#include <cstdint>

#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"

class AIVisRegion : public RedRegion {
public:
    static constexpr float kMaxFactor = 10.0f;

    AIVisRegion();
    ~AIVisRegion();
    AIVisRegion(const AIVisRegion&) = delete;
    AIVisRegion& operator=(const AIVisRegion&) = delete;

    float GetStandFactor() const { return given_ ? stand_ : 1.0f; }
    float GetCrouchFactor() const { return given_ ? crouch_ : 1.0f; }
    void SetStandFactor(float f) { stand_ = f; }
    void SetCrouchFactor(float f) { crouch_ = f; }

private:
    float stand_ = 1.0f;
    float crouch_ = 1.0f;
    bool given_ = true;
};

// The "aivis" region factory (made at every level load).
class AIVisRegionManager : public RedRegionFactory {
public:
    static constexpr int32_t kCapacity = 256;

    AIVisRegionManager();
    // Deletes the listed regions (a manager of the level heap is forgotten with it instead).
    ~AIVisRegionManager() override;
    // Null when out of memory or when the region list is full.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
    // "stand" and "crouch" ("%f"); other keys are ignored.
    void SetRegionProperty(const char* nameText, const char* key, int keyLength, int index, const char* value,
                           int valueLength, RedRegion* region) override;
};

// One listed region (cycling) sets its factors on the controllers of the units inside it.
void UpdateAIVisRegions();
int32_t GetAIVisRegionCount();
// Created regions since the last clean-up.
int32_t GetAIVisRegionsCreated();
// Forgets every region (their memory is the level's).
void ClearAIVisRegions();
// A factor as read: 1.0 for text that is not a finite non-negative number, at most 10.
float ReadAIVisFactor(const char* value);
