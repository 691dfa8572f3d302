// Stand-in for unit chatter and the voice-over timers until unit voices are built: it counts the lines asked for and the timer steps; nothing plays.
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
void StepUnitVoiceOverTimers(float) { ++s_record.voiceOverSteps; }
const UnitChatterRecord& GetUnitChatterRecord() { return s_record; }
void ResetUnitChatter() { s_record = UnitChatterRecord{}; }
