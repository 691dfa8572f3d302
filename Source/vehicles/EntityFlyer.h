// EntityFlyer: a vehicle that flies. What riders and boarding soldiers read of
// it is its flight state: 2 while it flies (no one boards then); the AI reads
// its class's footprint (the collision box's width along x and length along
// z, -1 while unknown) and the planning layer of its path requests.
//
//   if (v->IsKindOf(EntityFlyer::kTypeId) && static_cast<EntityFlyer*>(v)->IsFlying()) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"

class GameObjectClass;

class EntityFlyer : public GameObject {
    SK_ENTITY_TYPE(EntityFlyer, GameObject)

    static constexpr int32_t kFlightLanded = 0;
    static constexpr int32_t kFlightFlying = 2;
    // State flag: the flyer counts as out of bounds (its rider's countdown runs).
    static constexpr uint32_t kStateOutOfBounds = 0x80;
    // Class flag: the out-of-bounds countdown is the short one.
    static constexpr uint32_t kClassShortOutOfBounds = 0x2;

    EntityFlyer(GameObjectClass* cls, const EntityDesc& desc);

    int32_t GetFlightState() const { return flightState_; }
    void SetFlightState(int32_t state);
    bool IsFlying() const { return flightState_ == kFlightFlying; }
    // The mission script's commands: take off or land from the current state, or start flying or landed.
    void TakeOff();
    void Land();
    void InitAsFlying();
    void InitAsLanded();
    uint32_t GetStateFlags() const { return stateFlags_; }
    void SetStateFlags(uint32_t flags) { stateFlags_ = flags; }
    // The flyer class's flags.
    uint32_t GetFlyerClassFlags() const { return classFlags_; }
    void SetFlyerClassFlags(uint32_t flags) { classFlags_ = flags; }
    bool HasShortOutOfBoundsCountdown() const { return (classFlags_ & kClassShortOutOfBounds) != 0; }
    float GetClassFootprintWidth() const { return footprintWidth_; }
    float GetClassFootprintLength() const { return footprintLength_; }
    // The layer its path requests plan in (0 unless set).
    int32_t GetPlanningLayer() const { return planningLayer_; }
    void SetPlanningLayer(int32_t layer) { planningLayer_ = layer; }
    // Sizes that are not finite or not above 0 count -1 (unknown).
    void SetClassFootprint(float width, float length);

private:
    int32_t flightState_ = kFlightLanded;
    uint32_t stateFlags_ = 0;
    uint32_t classFlags_ = 0;
    int32_t planningLayer_ = 0;
    float footprintWidth_ = -1.0f;
    float footprintLength_ = -1.0f;
};
