// EntityPathFollower: the part of a flyer (or carrier) that flies it along
// the level's entity paths without a pilot, alone or in a squadron. The
// owner fills a SteeringContext each frame, calls Update (which moves it),
// and for a follower outside any squadron now and then TryFlyBy and, when
// that moved no one, GatherSquadron; it lands when the landing request is set.
// Flag bit 3 (FlyerPathFollower::kEnabled) lets the follower fly.
//
//   SteeringContext ctx{&cls, matrix, flyer, speed};
//   if (follower.Update(dt, ctx, &velocity, &matrix, cap, ratio)) ...   // moved
//   if (!follower.IsInSquadron() && follower.TryFlyBy(ctx) == 0) follower.GatherSquadron(r2, at, heading, cosMin);
//   if (follower.TakeLandingRequest()) flyer->Land();
//
// The class side (EntityPathFollowerClass, with EntitySquadronClass) lives
// in the flyer class and reads its keys before the flyer's own. Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/vehicles/FlyerPathFollower.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;

class EntitySquadronClass {
public:
    static constexpr int kMaxFormations = 10;
    static constexpr uint32_t kPropFormation = 0xE5108B93u;
    static constexpr uint32_t kPropSlotClass = 0x959FEB6Bu;
    static constexpr uint32_t kPropBlendTime = 0x7ADBB520u;

    // True when the key is a squadron key.
    bool SetProperty(uint32_t nameHash, const char* value);
    // The squadron flag: the class flies in formations.
    bool IsSquadronClass() const { return formations[0] != 0; }

    uint32_t formations[kMaxFormations] = {};
    int32_t formationCount = 0;
    float blendTime = 5.0f;
    uint32_t slotClass = 0;
};

class EntityPathFollowerClass : public EntitySquadronClass {
public:
    // True when the key is one of the follower's (or the squadron's).
    bool SetProperty(uint32_t nameHash, const char* value);
};

// What the owner hands the follower each frame.
struct SteeringContext {
    const EntityPathFollowerClass* cls = nullptr;
    Matrix4 matrix = Matrix4::Identity();
    GameObject* owner = nullptr;
    float desiredSpeed = 0.0f;
    float maxEntryDistanceSq = FLT_MAX;
    int32_t candidates = 0;
    float entryCos = -1.0f;
};

class EntityPathFollower : public FlyerPathFollower {
public:
    EntityPathFollower() : FlyerPathFollower(0) {}

    // One step along the curve: the velocity and (when given) the matrix of the new place; false with a zero
    // velocity when there is nothing to fly.
    bool Update(float dt, const SteeringContext& context, Vector3* velocity, Matrix4* matrix, float speedCap,
                float capRatio);
    // Flyers sent past the local player (0: none).
    int32_t TryFlyBy(const SteeringContext& context);
    // Followers gathered into a squadron behind this one (0: none).
    int32_t GatherSquadron(float radiusSq, const Vector3& position, const Vector3& heading, float cosThreshold);
    // Stops following: the path and the squadron are left.
    void LeavePath();
    // A new random target within the radius and the turn limit; false when none was taken.
    bool PickRandomTarget(float radius, float turnCos, const SteeringContext& context);
    bool HasTarget() const { return hasTarget_; }
    bool IsInSquadron() const { return false; }
    // The two path speeds the flyer's speed wave runs between.
    void GetPathSpeeds(float top, float* low, float* high) const;
    // The landing request (set on reaching a landing node), cleared by taking it.
    bool TakeLandingRequest();
    void SetLandingRequest() { landingRequest_ = true; }
    // The share of its speed the follower resumes with (set when its owner takes off by hand).
    void SetSpeedFraction(float fraction) { speedFraction_ = fraction; }
    float GetSpeedFraction() const { return speedFraction_; }

private:
    float speedFraction_ = 1.0f;
    bool hasTarget_ = false;
    bool landingRequest_ = false;
};
