// ChunkSpawn: the record a breaking object or an explosion fills for one
// debris piece, from its class's ChunkDesc; ChunkCluster::AddChunk takes it.
//
//   ChunkSpawn s;
//   s.placement = start; s.velocity = v; s.body = desc->physicsBody; s.mode = desc->physicsMode;
//   cluster->AddChunk(s);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionBody;
class CollisionModel;
class GameModel;
class RedModel;

struct ChunkSpawn {
    Matrix4 placement = Matrix4::Identity();
    Vector3 velocity{0, 0, 0};
    const void* owner = nullptr;          // the spawning object's drawable record
    const CollisionBody* body = nullptr;  // the class's body (copied by the chunk)
    uint8_t bounceLimit = 0;
    uint32_t impactEffect = 0;
    int32_t mode = 1;
    Vector3 angularVelocity{0, 0, 0};
    Vector3 gravity{0, -9.8f, 0};
    CollisionModel* restModel = nullptr;
    float restitution = 0.0f;
    float friction = 0.0f;
    float rollFactor = 0.0f;
    float crushSpeed = 0.0f;
    uint8_t planar = 0;
    float lifetime = -1.0f;
    uint32_t flightEffects[3] = {};
    uint32_t restEffects[3] = {};
    uint32_t flightEffectBones[3] = {};
    uint32_t restEffectBones[3] = {};
    uint8_t noStaticContact = 0;
    uint8_t unitClass = 0;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    GameModel* geometry = nullptr;        // the piece's model (explosion debris); null: the owner's
    RedModel* drawModel = nullptr;        // what draws the piece (the piece's model's first)
    uint8_t explosionDebris = 0;          // 1: thrown by an explosion
};
