/*
 * Wraps a position, an object or a character as one target and resolves it only when asked. An
 * order about a character therefore follows whatever that character controls at the time of the
 * call, and an object goes through its handle reference on each query.
 */
#include "Source/ai/UnitOrder.h"

#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

UnitOrder UnitOrder::FromPosition(const Vector3& position) {
    UnitOrder o;
    o.targetKind = kPosition;
    o.position = position;
    return o;
}

UnitOrder UnitOrder::FromObject(GameObject* object) {
    UnitOrder o;
    o.targetKind = kObject;
    o.object.Set(object);
    return o;
}

UnitOrder UnitOrder::FromCharacter(Character* character) {
    UnitOrder o;
    o.targetKind = kCharacter;
    // Kept as a plain pointer, so the character must outlive the order.
    o.character = character;
    return o;
}

namespace {

// A missing character, controllable or entity all come back as null, so callers need to test only
// the result.
GameObject* CurrentObjectOf(const Character* character) {
    Controllable* c = character != nullptr ? character->GetControllable() : nullptr;
    return c != nullptr ? c->GetEntity() : nullptr;
}

}  // namespace

bool UnitOrder::GetPosition(Vector3* out) {
    switch (targetKind) {
    case kPosition:
        *out = position;
        return true;
    case kCharacter:
        if (GameObject* o = CurrentObjectOf(character)) {
            *out = o->GetMatrix().Row(3);
            return true;
        }
        return false;
    case kObject:
        if (GameObject* o = object.Get()) {
            o->GetPartPoint(*out, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), -1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

GameObject* UnitOrder::GetObject() {
    if (targetKind == kObject) return object.Get();
    if (targetKind == kCharacter) return CurrentObjectOf(character);
    return nullptr;
}
