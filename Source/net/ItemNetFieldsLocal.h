// The fields the loose items' layouts share (mines, power-ups, flags): the
// matrix put on a replica, the velocity (magnitude up to 5120) and the item
// timer, 8 bits over [-1, the class's lifetime]. A class without a finite
// lifetime times over [-1, 180] (the longest timer the game sets), and there
// the top value reads as no timer.
//
//   WriteItemTimer(s, lifetime_, itemClass_);  ...  lifetime_ = ReadItemTimer(s, itemClass_, true);
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class BitStream;
class EntityItem;
class EntityItemClass;

constexpr float kItemSpeedMax = 5120.0f;

// False (nothing applied) for a matrix with a value that is not finite.
bool ReadItemMatrix(BitStream& s, Matrix4* out);
// The matrix on the item; with `scene` its scene object is placed anew.
void ApplyItemMatrix(EntityItem& item, const Matrix4& m, bool scene);
void WriteItemVelocity(BitStream& s, const Vector3& v);
Vector3 ReadItemVelocity(BitStream& s);
void WriteItemTimer(BitStream& s, float timer, const EntityItemClass* cls);
// `topIsNone`: the top of an open range reads as no timer (the largest float).
float ReadItemTimer(BitStream& s, const EntityItemClass* cls, bool topIsNone);
