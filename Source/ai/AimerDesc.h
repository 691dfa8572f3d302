// AimerDesc: the class-side description of one aimer of a weapon mount (its
// barrels, pitch and yaw limits and rates, rest direction, pivot and root
// bone) and, through `next`, of the aimers stacked on it. A class reads its
// aimer properties into the last desc of its chain; a class shares its
// parent's description until it sets an aimer property of its own (it then
// works on a copy, which copies the whole chain).
//
//   AimerDesc d;                                         // the defaults below
//   d.SetProperty(0xA9C3675Cu, "90 270", model);         // yaw limits: wraps, starts at 180 degrees
//   d.SetProperty(0x665D96EAu, "", model);               // a second aimer, stacked on the first
//   d.SetProperty(hash, "0.5", nullptr);                 // false: not an aimer property
//
// The current-barrel counter that barrel properties fill is the reader's,
// shared by all descs and reset to 0 whenever a desc is made. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d9/D3DXMath.h"

class RedModel;

struct AimerBarrel {
    uint32_t bone = 0;
    uint32_t firePointBone = 0;
    uint32_t parentBone = 0;
    float recoilDistance = 0.0f;
    Vector3 position{0.0f, 0.0f, 0.0f};         // the barrel bone in its parent
    Vector3 firePointOffset{0.0f, 0.0f, 0.0f};  // the fire point from the barrel bone, barrel length along z
};

class AimerDesc {
public:
    static constexpr int kMaxBarrels = 4;
    static constexpr int kMaxChain = 8;           // descs of one chain
    static constexpr int kMaxBoneDepth = 256;     // parents counted before a cycle is assumed

    AimerDesc();
    // A copy copies the chain behind it as well.
    AimerDesc(const AimerDesc& other);
    AimerDesc& operator=(const AimerDesc& other);
    ~AimerDesc();

    // Reads one aimer property into the chain's last desc (a model gives
    // bone positions); false when the hash is not an aimer property or the
    // value is refused (a ninth desc, a limit that is not finite).
    bool SetProperty(uint32_t nameHash, const char* text, const RedModel* model);

    const AimerDesc* GetNext() const { return next.get(); }
    AimerDesc* GetNext() { return next.get(); }
    int32_t CountChain() const;

    AimerBarrel barrels[kMaxBarrels];
    int32_t barrelCount = 0;
    float pitchMin = -0.7853982f;
    float pitchMax = 0.7853982f;
    float pitchRate = 1.0f;
    float yawMin = -0.5235988f;
    float yawMax = 0.5235988f;
    float yawRate = 2.0f;
    uint8_t yawWraps = 0;
    Vector3 restDirection{0.0f, 0.0f, 1.0f};
    Vector3 pivotPosition{0.0f, 0.0f, 0.0f};
    Quaternion pivotRotation{};
    uint32_t rootBone = 0;
    uint32_t rootParentBone = 0;
    uint8_t skipInBarrelCycle = 0;
    uint8_t fireRegardless = 0;
    int32_t boneDepth = 0;
    std::unique_ptr<AimerDesc> next;

    // The reader's current barrel (tests look at it).
    static int32_t GetCurrentBarrel() { return s_currentBarrel; }

private:
    bool SetOwnProperty(uint32_t nameHash, const char* text, const RedModel* model);
    void CopyOwnFields(const AimerDesc& other);
    void CopyFields(const AimerDesc& other);

    static int32_t s_currentBarrel;
};
