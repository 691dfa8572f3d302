// One kind of the level's birds or fish: its texture (a name hash), its size
// in world units (bounding radius, mesh scale, spacing) and the "normal"
// shader instance made for it at mission start (null until then). A level
// has at most kMaxCreatureTypes of each.
#pragma once

#include <cstdint>

class pcRedShader;

constexpr int32_t kMaxCreatureTypes = 3;
// A kind's size is held to 0..100 world units.
constexpr float kMaxCreatureSize = 100.0f;

struct CreatureType {
    uint32_t texture = 0;
    float size = 0.0f;
    pcRedShader* shader = nullptr;
};
