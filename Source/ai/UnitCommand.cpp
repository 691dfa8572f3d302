#include "Source/ai/UnitCommand.h"

#include <cstring>

#include "Source/objects/GameObject.h"

void UnitCommand::Init(UnitCommand& c, int32_t kind, const Vector3& position, GameObject* first,
                       GameObject* second) {
    c = UnitCommand{};
    c.kind = kind;
    c.first.Set(first);
    c.second.Set(second);
    c.position = position;
}

void UnitMessage::Init(UnitMessage& m, int32_t kind, GameObject* object) {
    m = UnitMessage{};   // an empty command
    m.kind = kind;
    m.object = object;
    if (object) {
        const KtlHandled* handled = object;
        m.objectHandleId = handled->GetHandleId();
    }
}

void InitUnitMessageWithValue(UnitMessage& m, float value, int32_t kind, uint32_t word) {
    UnitMessage::Init(m, kind, nullptr);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    m.words[3] = bits;
    m.words[UnitMessage::kAnswerWord] = word;
}
