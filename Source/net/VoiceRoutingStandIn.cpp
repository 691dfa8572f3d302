// Stand-in for the voice routing table until the voice chat is built: up to 64 slots, each talking when a test says
// so (its last talk time then the clock's), every slot hearing every other; the clock only moves when set.
#include "Source/net/VoiceRoutingServices.h"

namespace {
constexpr int kSlots = 64;
bool s_talking[kSlots] = {};
float s_lastTalk[kSlots] = {};
float s_clock = 0.0f;
VoiceRouting s_table;
bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
}  // namespace

int VoiceRouting::GetSlotCount() const { return kSlots; }
bool VoiceRouting::IsTalking(int slot) const { return Valid(slot) && s_talking[slot]; }
bool VoiceRouting::CanHear(int listener, int talker) const { return Valid(talker) && listener != talker; }
float VoiceRouting::GetLastTalkTime(int slot) const { return Valid(slot) ? s_lastTalk[slot] : -1.0e9f; }
float VoiceRouting::GetClock() const { return s_clock; }

const VoiceRouting* GetVoiceRoutingTable() { return &s_table; }

void SetVoiceSlotTalking(int slot, bool talking) {
    if (!Valid(slot)) return;
    s_talking[slot] = talking;
    if (talking) s_lastTalk[slot] = s_clock;
}

void SetVoiceClock(float seconds) {
    s_clock = seconds;
    for (int j = 0; j < kSlots; ++j)
        if (s_talking[j]) s_lastTalk[j] = s_clock;
}

void ResetVoiceRouting() {
    for (int j = 0; j < kSlots; ++j) {
        s_talking[j] = false;
        s_lastTalk[j] = 0.0f;
    }
    s_clock = 0.0f;
}
