// OrbitalStrike: a short-lived task (priority -40, group 1) that fires its
// settings' `shotCount` shots of `ordnance`, one every `interval` after a
// first `delay`, from random points of a square of half-width `spread` that
// lies `height` from the target point along the source direction (at
// `elevation` above the horizon, turned to `azimuth`), each flying back at
// the point. OrbitalStrikeClass is the settings record a weapon class
// carries as a second base (WeaponDestructClass); it reads its own keys.
//
//   OrbitalStrike* s = new (std::nothrow) OrbitalStrike(settings, {point, owner});   // running at once
//   KtlHandleRef<OrbitalStrike> ref(s);   // reads as none once its last shot was made
//
// The scheduler deletes a strike when it ends; strikes still running when the
// level's heaps go are deleted then. Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/DamageOwner.h"
#include "base/KtlHandled.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class OrdnanceClass;

class OrbitalStrikeClass {
public:
    static constexpr uint32_t kPropAzimuth = 0x3186FBFEu;
    static constexpr uint32_t kPropElevation = 0x8339FB35u;
    static constexpr uint32_t kPropHeight = 0xECDB9D1Du;
    static constexpr uint32_t kPropShotCount = 0x9260EA63u;
    static constexpr uint32_t kPropInterval = 0xD76F37DBu;
    static constexpr uint32_t kPropDelay = 0xC8388D9Du;
    static constexpr uint32_t kPropSpread = 0xEBD81A5Eu;
    static constexpr uint32_t kPropOrdnance = 0x0E52B6A3u;
    static constexpr uint32_t kPropOrdnance2 = 0x6FD92BE8u;
    static constexpr float kDegrees = 0.017453292f;

    // True when the key is one of the strike's (a number that does not parse leaves the field).
    bool SetProperty(uint32_t nameHash, const char* value);

    float azimuth = 0.0f;                  // radians about the world up axis
    float elevation = 1.5707964f;          // radians above the horizontal: straight above
    float height = 100.0f;
    int32_t shotCount = 1;
    float interval = 0.0f;                 // s between shots
    float delay = 0.0f;                    // s before the first
    float spread = 0.0f;                   // half-width of the start square
    OrdnanceClass* ordnance = nullptr;
};

// The frame of a strike from above: RotationX(-elevation) x RotationY(azimuth), its third row the unit
// source direction, translated to `point`.
Matrix4 StrikeFrame(float elevation, float azimuth, const Vector3& point);

struct OrbitalStrikeTarget {
    Vector3 point{0.0f, 0.0f, 0.0f};
    DamageOwner owner;                     // credited with every shot
};

class OrbitalStrike : public Thread, public KtlHandled {
public:
    static constexpr int kPriority = -40;
    static constexpr int kGroup = 1;
    // Time steps at or below this do nothing.
    static constexpr float kMinStep = 1.0f / 8192.0f;

    OrbitalStrike(const OrbitalStrikeClass* settings, const OrbitalStrikeTarget& target);
    ~OrbitalStrike() override;

    // False once no shot is left (the scheduler then deletes the strike).
    bool Run(float dt) override;

    int32_t GetShotsLeft() const { return shotsLeft_; }
    float GetTimeToShot() const { return timeToShot_; }
    // Strikes alive (made and not yet deleted).
    static int32_t CountLive();

private:
    void Shoot();

    const OrbitalStrikeClass* settings_;
    Vector3 point_;
    DamageOwner owner_;
    int32_t shotsLeft_;
    float timeToShot_;
    OrbitalStrike* nextLive_ = nullptr;
    OrbitalStrike* prevLive_ = nullptr;
};
