/*
 * Fills a caller's notice in place; each form goes through the two-argument Init, which resets the
 * whole message first, so a reused one carries nothing over from its last use.
 */
#include "Source/ai/UnitMessage.h"

#include "Source/objects/GameObject.h"

void UnitMessage::Init(UnitMessage& m, int32_t kind) {
    m = UnitMessage{};
    m.kind = kind;
}

void UnitMessage::Init(UnitMessage& m, int32_t kind, GameObject* object) {
    Init(m, kind);
    m.object.Set(object);
}

void UnitMessage::InitWithPosition(UnitMessage& m, int32_t kind, const Vector3& position) {
    Init(m, kind);
    m.position = position;
}

void UnitMessage::InitWithValue(UnitMessage& m, int32_t kind, float value, int32_t answer) {
    Init(m, kind);
    m.value = value;
    m.answer = answer;
}

GameObject* UnitMessage::GetObject() { return object.Get(); }
