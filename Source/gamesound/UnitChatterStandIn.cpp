// Stand-in for unit chatter and the voice-over timers until unit voices are built: it counts the lines asked for and the timer steps and cancels; nothing plays; a scheduled line's tag is its number among the lines asked for.
#include "Source/gamesound/UnitChatter.h"

namespace {
UnitChatterRecord s_record;
}

void PlayUnitChatter(int32_t type, GameObject* speaker, GameObject* about, float startTime) {
    if (s_record.count < UnitChatterRecord::kKeptLines)
        s_record.lines[s_record.count] = UnitChatterLine{type, speaker, about, startTime};
    ++s_record.count;
    s_record.lastType = type;
}
int32_t ScheduleUnitChatter(int32_t event, GameObject* speaker, GameObject* about) {
    const int32_t tag = static_cast<int32_t>(s_record.count & 0x7FFFFFFFu);
    PlayUnitChatter(event, speaker, about);
    return tag;
}
void CancelUnitChatter(int32_t tag) {
    if (tag < 0) return;
    ++s_record.cancels;
    s_record.lastCancelledTag = tag;
}
void StepUnitVoiceOverTimers(float) { ++s_record.voiceOverSteps; }
const UnitChatterRecord& GetUnitChatterRecord() { return s_record; }
void ResetUnitChatter() { s_record = UnitChatterRecord{}; }
