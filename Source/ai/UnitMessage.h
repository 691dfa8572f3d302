// UnitMessage: a notice handed to a unit's current agent (through its
// controller). The agent answers 1 taken, 0 ignored or -1 refused, and may
// fill the embedded command with what the unit should do; queries write the
// answer word (kind 21 the AI level adjustment, kind 15 the follower count).
//
//   UnitMessage m;
//   UnitMessage::InitWithValue(m, 15, 4.0f, 0);       // a 4-second wait
//   UnitMessage::InitWithPosition(m, 2, blastPoint);  // a blast warning
//   ai->HandleMessage(m);
//
// Plain copies; main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/UnitCommand.h"

class AIPath;

struct UnitMessage {
    // The kind only; everything else empty.
    static void Init(UnitMessage& message, int32_t kind);
    // The kind and the object with its current handle id (null: none).
    static void Init(UnitMessage& message, int32_t kind, GameObject* object);
    static void InitWithPosition(UnitMessage& message, int32_t kind, const Vector3& position);
    static void InitWithValue(UnitMessage& message, int32_t kind, float value, int32_t answer);

    // The object while its handle id is the stored one (else null, cleared).
    GameObject* GetObject();
    int32_t GetAnswer() const { return answer; }
    void SetAnswer(int32_t value) { answer = value; }

    UnitCommand command;
    int32_t kind = 0;
    KtlHandleRef<GameObject> object;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    float value = 0.0f;              // seconds of a wait notice
    int32_t answer = 0;              // written by the agent for queries
    AIPath* path = nullptr;          // kind 9
    Character* character = nullptr;  // kind 3
    int32_t extra = 0;
    float pursue = 0.0f;             // kind 3: positive, the unit may chase
    uint8_t relayed = 0;             // kind 3: already passed on
    uint8_t spare = 0;
};

// The value initialiser in the order the soldier's squad code gives it.
inline void InitUnitMessageWithValue(UnitMessage& message, float value, int32_t kind, int32_t answer) {
    UnitMessage::InitWithValue(message, kind, value, answer);
}
