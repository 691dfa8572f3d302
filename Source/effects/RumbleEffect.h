// RumbleEffect: a placed member of a rumble effect group (its instance name
// is the group's name): where the group's effect class shows when a rumble
// region naming the group fires. Made by RumbleEffectClass::CreateObject.
//
//   RumbleEffect* e = static_cast<RumbleEffect*>(rumbleClass->CreateObject(desc));
//   e->Fire();   // an instance of its effect class at its placement
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/Entity.h"
#include "platform/d3d9/D3DXMath.h"

class RumbleEffect : public Entity {
    SK_ENTITY_TYPE(RumbleEffect, Entity)

    static constexpr int kMaxEffects = 32;

    RumbleEffect(const Matrix4& placement, uint32_t id, uint32_t effectClassHash);
    ~RumbleEffect() override;

    uint32_t GetId() const { return id_; }
    const Matrix4& GetPlacement() const { return placement_; }
    // An instance of the effect class at the placement; false when the class is unknown or none can be had.
    bool Fire() const;

    // The placed effects kept for the level (at most 32; null past the count).
    static RumbleEffect* Get(int i);
    static int GetCount();
    static void Forget();

private:
    Matrix4 placement_;
    uint32_t id_;
    uint32_t effectClassHash_;
};
