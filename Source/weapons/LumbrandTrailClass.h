// LumbrandTrailClass: what one blade's trail is made from: the blade's base
// point and direction in its model's frame, its length and width, its
// colour and the trail's colour (the blade's blended half-way to white).
// A melee weapon's trail slot embeds one and makes its running trail
// (LumbrandTrail, Source/effects/) from it.
//
//   slot.trailClass.Fill(*blade);
//   LumbrandTrail* t = static_cast<LumbrandTrail*>(slot.trailClass.CreateInstance());
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "platform/d3d9/D3DXMath.h"

struct BladeRecord;

class LumbrandTrailClass : public OvEffectClass {
public:
    LumbrandTrailClass() = default;
    // A trail of this blade; null when none can be made.
    OvEffectObject* CreateInstance() override;
    void Fill(const BladeRecord& blade);

    Vector3 base{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    float length = 0.0f;
    float width = 0.0f;
    uint8_t colour[4] = {};        // blue, green, red, alpha
    uint8_t trailColour[4] = {};
};
