// The keyframed level animations as the objects they drive see them.
//
//   BindAnimatedObject(HashName("lift1"), object, object->GetMatrix());   // a named object is made
//   UnbindAnimatedObject(object);   // before the object goes: no animation drives it any more
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionObject;

// Every animation slot naming `objectId` drives the object from `matrix`; a
// static object joins the animated collision class.
void BindAnimatedObject(uint32_t objectId, CollisionObject* object, const Matrix4& matrix);
// Takes the object out of every level animation and animation group that targets it.
void UnbindAnimatedObject(CollisionObject* object);
// Sets the object of every slot naming `objectId` (a network copy of the object).
void RebindAnimatedObject(uint32_t objectId, CollisionObject* object);
// Unbind calls so far.
int GetUnbindAnimatedObjectCount();
