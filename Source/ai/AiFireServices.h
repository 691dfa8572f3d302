// What weapons tell the AI about their shots: the target (or, with none,
// the shooter's tracked target of that fire channel) is warned that it is
// being fired at.
//
//   WarnTargetOfIncomingFire(lockedTarget, owner, *fireButton);
//
// Main thread only.
#pragma once

#include <cstdint>

class Controllable;
class GameObject;

void WarnTargetOfIncomingFire(GameObject* target, Controllable* owner, uint32_t fireButtonWord);

// What the warnings were, for tests.
struct IncomingFireRecord {
    uint32_t warnings = 0;
    GameObject* lastTarget = nullptr;
    Controllable* lastOwner = nullptr;
};
const IncomingFireRecord& GetIncomingFireRecord();
void ResetIncomingFireRecord();
