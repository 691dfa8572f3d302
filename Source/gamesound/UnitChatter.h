// Unit chatter and voice-over timers of the sound subsystem as the
// controllers use them: a chatter line of a type for a unit (and the unit it
// speaks about), now or at a mission time, and the per-frame step of the unit
// voice-over timers.
//
//   PlayUnitChatter(33, object, target);
//   PlayUnitChatter(27, follower, leader, GetMissionTime() + 0.8f);   // scheduled
//   int32_t tag = ScheduleUnitChatter(29, unit, vehicle);                // -1: none scheduled
//
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

// startTime: the mission time to speak at; 0 speaks now.
void PlayUnitChatter(int32_t type, GameObject* speaker, GameObject* about, float startTime = 0.0f);
// Schedules the speaker's line for an AI event (2, 23, 25, 29) about the object; the answer is the line's tag,
// -1 when none is scheduled.
int32_t ScheduleUnitChatter(int32_t event, GameObject* speaker, GameObject* about);
// Drops the line scheduled under the tag (-1 and spoken lines: nothing).
void CancelUnitChatter(int32_t tag);
void StepUnitVoiceOverTimers(float dt);

// What was asked (tests): the count, the last type and the first lines since the reset.
struct UnitChatterLine {
    int32_t type = -1;
    const GameObject* speaker = nullptr;
    const GameObject* about = nullptr;
    float startTime = 0.0f;
};
struct UnitChatterRecord {
    static constexpr int kKeptLines = 8;
    uint32_t count = 0;
    int32_t lastType = -1;
    uint32_t voiceOverSteps = 0;
    uint32_t cancels = 0;
    int32_t lastCancelledTag = -1;
    UnitChatterLine lines[kKeptLines];
};
const UnitChatterRecord& GetUnitChatterRecord();
void ResetUnitChatter();
