// EntityFlyer: a vehicle that flies (object kind 2). What riders and boarding
// soldiers read of it is its flight state: 2 while it flies (no one boards
// then); the AI reads its class's footprint (the collision box's width along x
// and length along z, -1 while unknown) and the planning layer of its path
// requests; its cockpit view reads its forward speed against its class's speeds.
//
//   if (v->IsKindOf(EntityFlyer::kTypeId) && static_cast<EntityFlyer*>(v)->IsFlying()) ...
//   float t = flyer->GetCockpitSpeedFraction();   // 0 at minSpeed, 1 at the larger of maxSpeed and boostSpeed
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"

class GameObjectClass;
class Obstacle;

class EntityFlyer : public GameObject {
    SK_ENTITY_TYPE(EntityFlyer, GameObject)

    static constexpr int32_t kFlightLanded = 0;
    static constexpr int32_t kFlightFlying = 2;
    // State flag: the flyer counts as out of bounds (its rider's countdown runs).
    static constexpr uint32_t kStateOutOfBounds = 0x80;
    // State flag: a landing region set the landing weight this frame.
    static constexpr uint32_t kStateLandingWeightHeld = 0x20;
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
    // The slot of its planner obstacle (made and released by whoever gives it one; empty until then).
    Obstacle** GetObstacleSlot() { return &obstacle_; }
    const Obstacle* GetObstacle() const { return obstacle_; }
    // The layer its path requests plan in (0 unless set).
    int32_t GetPlanningLayer() const { return planningLayer_; }
    void SetPlanningLayer(int32_t layer) { planningLayer_ = layer; }
    // Sizes that are not finite or not above 0 count -1 (unknown).
    void SetClassFootprint(float width, float length);

    int32_t GetObjectKind() const override { return 2; }
    // Velocity along the forward axis, units/s (the flight update's forwardSpeed).
    float GetForwardSpeed() const { return forwardSpeed_; }
    void SetForwardSpeed(float speed) { forwardSpeed_ = speed; }
    // The class's speeds: at full reverse throttle, at full throttle, boosting (0: no boost).
    void SetClassSpeeds(float minSpeed, float maxSpeed, float boostSpeed);
    float GetMinSpeed() const { return minSpeed_; }
    float GetClassMaxSpeed() const { return maxSpeed_; }
    float GetBoostSpeed() const { return boostSpeed_; }
    // (forwardSpeed - minSpeed) / (max(maxSpeed, boostSpeed) - minSpeed) within 0..1; 0 when that range is
    // empty or a value is not finite.
    float GetCockpitSpeedFraction() const;
    // How deep inside a landing region the flyer is (0 outside, 1 deep inside);
    // the trigger regions set it each frame with the held bit.
    void SetLandingRegionWeight(float weight);
    float GetLandingWeight() const { return landingWeight_; }

private:
    int32_t flightState_ = kFlightLanded;
    uint32_t stateFlags_ = 0;
    uint32_t classFlags_ = 0;
    Obstacle* obstacle_ = nullptr;
    int32_t planningLayer_ = 0;
    float footprintWidth_ = -1.0f;
    float footprintLength_ = -1.0f;
    float forwardSpeed_ = 0.0f;
    float minSpeed_ = 10.0f;
    float maxSpeed_ = 30.0f;
    float boostSpeed_ = 0.0f;
    float landingWeight_ = 0.0f;
};
