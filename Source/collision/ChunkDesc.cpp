/*
 * Copies one chunk description into a spawn record; the record gets the bare body pointer, while
 * the description stays its owner and deletes it.
 */
#include "Source/collision/ChunkDesc.h"

#include <algorithm>

#include "Source/collision/ChunkSpawn.h"
#include "Source/collision/CollisionBody.h"

ChunkDesc::~ChunkDesc() { delete physicsBody; }

void ChunkDesc::FillSpawn(ChunkSpawn& spawn) const {
    spawn.body = physicsBody;
    spawn.mode = physicsMode;
    spawn.bounceLimit = count;
    spawn.impactEffect = nameHash;
    spawn.angularVelocity = vectorA;
    // One non-zero component replaces the whole vector, so (0, 0, 2) leaves no downward pull.
    if (vectorB.x != 0.0f || vectorB.y != 0.0f || vectorB.z != 0.0f) spawn.gravity = vectorB;
    spawn.planar = flag != 0 ? 1 : 0;
    spawn.restitution = values[0];
    spawn.friction = values[1];
    spawn.rollFactor = values[2];
    spawn.lifetime = values[3];
    spawn.crushSpeed = values[4];
    spawn.linearDrag = values[5];
    spawn.angularDrag = values[6];
    // Keeps the copy within the three entries: a count of 5 copies three, -1 copies none, and the
    // remaining entries of the record stay untouched.
    const int flights = std::clamp(listACount, 0, kMaxPairs);
    for (int i = 0; i < flights; ++i) {
        spawn.flightEffects[i] = listA[i].name;
        spawn.flightEffectBones[i] = listA[i].bone;
    }
    const int rests = std::clamp(listBCount, 0, kMaxPairs);
    for (int i = 0; i < rests; ++i) {
        spawn.restEffects[i] = listB[i].name;
        spawn.restEffectBones[i] = listB[i].bone;
    }
}
