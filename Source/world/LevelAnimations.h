// The keyframed level animations as the objects they drive see them.
//
//   BindAnimatedObject(HashName("lift1"), object, object->GetMatrix());   // a named object is made
//   UnbindAnimatedObject(object);   // before the object goes: no animation drives it any more
//
// The tables go with the level: at DestroyPAManager and when the level's
// heaps are discarded.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionObject;

// Every animation slot naming `objectId` drives the object from `matrix`; a
// static object joins the animated collision class. Hierarchy roots and
// children of that name get the object too.
void BindAnimatedObject(uint32_t objectId, CollisionObject* object, const Matrix4& matrix);
// Takes the object out of every level animation and animation group that targets it.
void UnbindAnimatedObject(CollisionObject* object);
// Sets the object of every slot naming `objectId` (a network copy of the object).
void RebindAnimatedObject(uint32_t objectId, CollisionObject* object);
// Unbind calls so far.
int GetUnbindAnimatedObjectCount();

// The team of an animated object (0: none), which holds a group flagged to
// wait while its object belongs to a team. The game installs the query at
// start-up; without one every object is of no team.
using AnimatedObjectTeamQuery = int32_t (*)(const CollisionObject& object);
void SetAnimatedObjectTeamQuery(AnimatedObjectTeamQuery query);
int32_t GetAnimatedObjectTeam(const CollisionObject& object);

// Empties the animation, key, group, slot and hierarchy tables.
void ClearLevelAnimations();
// Has the discard of the level's heaps empty the tables (the readers call it;
// the hook goes in once).
void ClearLevelAnimationsWithLevel();
