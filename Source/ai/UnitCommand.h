// UnitCommand: one order for an AI unit (its kind picks the agent the unit's
// controller makes), and UnitMessage, which begins with a command that the
// receiving unit's agent may fill in while it handles the message.
//
//   UnitMessage m;
//   InitUnitMessageWithValue(m, 8.0f, 4, 1);      // kind 4, value 8, word 1
//   if (UnitController* ai = UnitController::Cast(c)) ai->HandleMessage(m);
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class CommandPost;
class GameObject;

struct UnitCommand {
    // Kind, two references, no post, zero parameters, a copy of the position.
    static void Init(UnitCommand& command, int32_t kind, const Vector3& position, GameObject* first,
                     GameObject* second);

    int32_t kind = 0;   // 0 none; 1 wait, 2 combat, 3 wait secondary, 4 board, 5 unboard, 8 random ...
    KtlHandleRef<KtlHandled> first;
    KtlHandleRef<KtlHandled> second;
    CommandPost* post = nullptr;
    uint32_t parameter = 0;
    KtlHandleRef<KtlHandled> third;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    uint32_t lastParameter = 0;   // kind 3: the wait in milliseconds, bit 0 set
};

struct UnitMessage {
    // An empty command, the kind and the object (null gives no object).
    static void Init(UnitMessage& message, int32_t kind, GameObject* object);

    UnitCommand command;
    int32_t kind = 0;
    GameObject* object = nullptr;
    int32_t objectHandleId = 0;
    uint32_t words[6] = {};

    // Written by the agent for queries: the follower count for kind 15.
    int32_t GetAnswer() const { return static_cast<int32_t>(words[kAnswerWord]); }
    void SetAnswer(int32_t answer) { words[kAnswerWord] = static_cast<uint32_t>(answer); }
    static constexpr int kAnswerWord = 4;
};

// A message of `kind` with no object; of its six further words the fourth
// holds `value` (a float) and the fifth `word`, the rest 0.
void InitUnitMessageWithValue(UnitMessage& message, float value, int32_t kind, uint32_t word);
