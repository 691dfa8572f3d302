// Stand-in for the AI's incoming-fire warning until the unit controllers react to it: each warning is recorded.
#include "Source/ai/AiFireServices.h"

namespace {
IncomingFireRecord s_record;
}

void WarnTargetOfIncomingFire(GameObject* target, Controllable* owner, uint32_t) {
    ++s_record.warnings;
    s_record.lastTarget = target;
    s_record.lastOwner = owner;
}

const IncomingFireRecord& GetIncomingFireRecord() { return s_record; }
void ResetIncomingFireRecord() { s_record = IncomingFireRecord(); }
