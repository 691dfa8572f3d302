// ChunkDesc: one kind of physics debris chunk of a geometry class, filled
// from class properties; FillSpawn gives each piece's spawn record its part.
//
//   ChunkDesc* d = new ChunkDesc;       // defaults of a new chunk kind
//   d->geometry = FindGameModel(name);
//   ChunkSpawn s; d->FillSpawn(s);      // then placement, owner, velocity
//
// What the spawn record takes from the description:
//   physicsMode -> mode; physicsBody -> body; count -> bounce limit;
//   nameHash -> impact effect; vectorA -> initial angular velocity;
//   vectorB -> gravity when not zero (zero keeps (0, -9.8, 0)); flag -> planar;
//   values[0..6] -> restitution, friction, roll factor, lifetime (below 0:
//   the mode's default), crush speed, linear drag, angular drag;
//   listA -> the flight effects and their bones, listB -> the rest effects
//   and theirs ({effect name hash, bone hash}; bone 0: the piece itself).
// Every default drops a bouncing piece under (0, -9.8, 0) that rests after
// its first contact and lives its mode's default time.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionBody;
class CollisionModel;
class GameModel;
struct ChunkSpawn;

struct ChunkDesc {
    struct BonePair {
        uint32_t name = 0;
        uint32_t bone = 0;
    };
    static constexpr int kMaxPairs = 3;

    GameModel* geometry = nullptr;
    CollisionBody* physicsBody = nullptr;   // owned
    CollisionModel* collision = nullptr;    // not owned (the class's chunk collision)
    uint8_t count = 0;
    uint32_t nameHash = 0;
    int32_t physicsMode = 1;
    Vector3 vectorA;
    Vector3 vectorB;
    float values[7] = {0.6f, 0.7f, 0.0f, -1.0f, 0.0f, 0.001f, 0.004f};
    uint8_t flag = 0;
    BonePair listA[kMaxPairs];
    BonePair listB[kMaxPairs];
    int32_t listACount = 0;
    int32_t listBCount = 0;
    Vector3 velocity;   // while spawning: the chunk's initial velocity

    ~ChunkDesc();
    // Every field the description holds, onto the spawn record (above).
    void FillSpawn(ChunkSpawn& spawn) const;
};
