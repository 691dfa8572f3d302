// Collision classes: one bit per class, so that sets of classes are masks.
// An object has exactly one class while registered (that of its manager
// list); the class also names the kind under which a CollisionModel picks the
// bodies that take part in a test. Kinds 64, 1024, 2048 and 8192 are body
// kinds only, never list classes.
#pragma once

#include <cstdint>

enum CollisionClass : uint32_t {
    COLLISION_CLASS_ITEM = 0x1,
    COLLISION_CLASS_UNIT = 0x2,
    COLLISION_CLASS_ASTEROID = 0x4,
    COLLISION_CLASS_VEHICLE = 0x8,
    COLLISION_CLASS_STATIC = 0x10,
    COLLISION_CLASS_ANIMATED = 0x20,
    COLLISION_KIND_64 = 0x40,
    COLLISION_CLASS_TERRAIN = 0x80,
    COLLISION_CLASS_WATER = 0x100,
    COLLISION_CLASS_FOLIAGE = 0x200,
    COLLISION_KIND_SHOT = 0x400,
    COLLISION_KIND_2048 = 0x800,
    COLLISION_CLASS_SHIELD = 0x1000,
    COLLISION_KIND_TARGET = 0x2000,
};

// The object classes: vehicle, static, animated and kind 64.
inline constexpr bool IsObjectCollisionClass(uint32_t collisionClass) {
    return collisionClass == COLLISION_CLASS_VEHICLE || collisionClass == COLLISION_CLASS_STATIC ||
           collisionClass == COLLISION_CLASS_ANIMATED || collisionClass == COLLISION_KIND_64;
}

// Unit, asteroid, vehicle, static, animated and terrain.
inline constexpr uint32_t kDefaultRayMask = 0xBE;
// Unit, asteroid, vehicle and static.
inline constexpr uint32_t kDefaultGatherMask = 0x1E;
