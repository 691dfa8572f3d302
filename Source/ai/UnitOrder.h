// UnitOrder: what a goal or an order is about: a position (kind 1), a
// character (2), an object (3) or a position with an object (4).
//
//   UnitOrder o = UnitOrder::FromObject(bunker);
//   Vector3 p; if (o.GetPosition(&p)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class Character;
class GameObject;

struct UnitOrder {
    enum TargetKind : int32_t { kNone = 0, kPosition = 1, kCharacter = 2, kObject = 3, kPositionObject = 4 };

    static UnitOrder FromPosition(const Vector3& position);
    static UnitOrder FromObject(GameObject* object);
    static UnitOrder FromCharacter(Character* character);

    // Kind 1 the position; kind 2 the character's current controllable; kind 3 the object's reference
    // point. False (and *out untouched) for no position.
    bool GetPosition(Vector3* out);
    // Kind 3 the object (null when stale); kind 2 the character's current controllable's object.
    GameObject* GetObject();

    int32_t targetKind = kNone;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    Character* character = nullptr;
    KtlHandleRef<GameObject> object;
};
