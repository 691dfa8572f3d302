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

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

    // The record opens with the same fields in the same order: one block.
    void CopyFrom(const LightRecord& light) { std::memcpy(static_cast<void*>(this), &light.flags_, sizeof *this); }
};
static_assert(std::is_trivially_copyable_v<LightSetAmbient> && sizeof(LightSetAmbient) == 68);
static_assert(offsetof(LightRecord, addressMode_) == offsetof(LightSetAmbient, addressMode) &&
              offsetof(LightRecord, colour_) == offsetof(LightSetAmbient, colour) &&
              offsetof(LightRecord, topColour_) == offsetof(LightSetAmbient, topColour) &&
              offsetof(LightRecord, bottomColour_) == offsetof(LightSetAmbient, bottomColour));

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
