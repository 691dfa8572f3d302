// LightSet: the lights that light one object in one frame: the ambient part
// (copied from an ambient light or blended regions), up to two directional,
// four omni and one spot light, the directional weights and the light that
// projects a texture, all as light records (LightRecord.h) that the scene's
// lights fill. Sets live in the draw queues' pool (DrawQueues.h) and stay
// valid until it wraps; their lights are not owned.
//
//   LightSet set{};
//   set.ambient.CopyFrom(level ambient light);
//   set.omni[0] = &lamp; set.omniCount = 1;
//   SetCurrentLightSet(&set);     // copied into the pool
#pragma once

#include <cstdint>

#include "Graphics/PC/LightRecord.h"
#include "platform/d3d9/D3DXMath.h"

struct RedTexture;

// The ambient fields of a light record.
struct LightSetAmbient {
    uint32_t flags = 0;
    uint32_t id = 0;
    uint32_t type = 0;
    uint32_t texture = 0;
    uint32_t addressMode = 0;
    Vector4 colour;
    Vector4 topColour;
    Vector4 bottomColour;

    void CopyFrom(const LightRecord& light) {
        flags = light.flags_;
        id = light.id_;
        type = light.type_;
        texture = light.texture_;
        addressMode = light.addressMode_;
        colour = light.colour_;
        topColour = light.topColour_;
        bottomColour = light.bottomColour_;
    }
};

struct LightSet {
    LightSetAmbient ambient;
    const LightRecord* directional[2] = {};
    const LightRecord* omni[4] = {};
    const LightRecord* spot = nullptr;
    float directionalWeights[2] = {};
    const LightRecord* projector = nullptr;
    RedTexture* ambientTexture = nullptr;
    float ambientTextureWeight = 0.0f;
    uint8_t directionalCount = 0;
    uint8_t omniCount = 0;
    uint8_t spotCount = 0;
    uint8_t dynamicOnly = 0;
    uint8_t specularCount = 0;
};

// The 5-bit light code of a set: 16 + omni lights (+ 4 with the spot), by the
// filled slots (Draw constants upload what it names).
uint32_t LightCodeOf(const LightSet& set);
