// One type of the level's birds or fish: its texture (a name hash) and the
// script's value for it. A level has at most kMaxCreatureTypes of each.
#pragma once

#include <cstdint>

constexpr int32_t kMaxCreatureTypes = 8;

struct CreatureType {
    uint32_t texture = 0;
    float value = 0.0f;
};
