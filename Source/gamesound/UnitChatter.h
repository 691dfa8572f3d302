// Unit chatter and voice-over timers of the sound subsystem as the
// controllers use them: a chatter line of a type for a unit (and the unit it
// speaks about), and the per-frame step of the unit voice-over timers.
//
//   PlayUnitChatter(33, object, target);
//
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

void PlayUnitChatter(int32_t type, GameObject* speaker, GameObject* about);
void StepUnitVoiceOverTimers(float dt);

// What was asked (tests).
struct UnitChatterRecord {
    uint32_t count = 0;
    int32_t lastType = -1;
    uint32_t voiceOverSteps = 0;
};
const UnitChatterRecord& GetUnitChatterRecord();
void ResetUnitChatter();
