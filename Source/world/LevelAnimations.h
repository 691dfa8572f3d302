// The keyframed level animations as the objects they drive see them.
//
//   UnbindAnimatedObject(object);   // before the object goes: no animation drives it any more
#pragma once

class CollisionObject;

// Takes the object out of every level animation and animation group that targets it.
void UnbindAnimatedObject(CollisionObject* object);
// Calls so far (the level animations are not read yet).
int GetUnbindAnimatedObjectCount();
