// Motion of loose objects that fall and bounce (items, mines, portable
// turrets): the half-step gravity fall, the rebound off a surface and the
// matrix fed to the network interpolation while they move.
//
//   SetPosition(GetPosition() + FallUnderGravity(velocity, gravityScale, dt));
//   velocity = ReboundOffSurface(velocity, n, friction, restitution);
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class GameObject;

// Gravity in units per second squared.
constexpr float kLooseGravity = -9.8f;

// The move over `dt`: half the gravity step before it and half after, into `velocity`.
Vector3 FallUnderGravity(Vector3& velocity, float gravityScale, float dt);
// Off the surface of `n` when moving into it: the tangential part braked by
// friction, the normal part reversed by restitution; unchanged otherwise.
Vector3 ReboundOffSurface(const Vector3& velocity, const Vector3& n, float friction, float restitution);
// On the networked side of a network game the object's matrix goes to its
// interpolation slot each frame (none while it rests).
void FeedLooseInterpolation(GameObject* object, bool atRest);
