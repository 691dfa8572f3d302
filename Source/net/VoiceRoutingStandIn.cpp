// Stand-in for the voice routing table until the voice chat is built: up to 64 slots, each talking when a test says
// so (its last talk time then the clock's), every slot hearing every other unless a send or receive bit was
// cleared; only the local talker's slot has a device (playback while its audio runs, never a capture); the
// clock only moves when set.
#include <cstdint>

#include "Source/net/VoiceRoutingServices.h"

#include "Source/net/VoiceTalker.h"

namespace {
constexpr int kSlots = 64;
bool s_talking[kSlots] = {};
float s_lastTalk[kSlots] = {};
float s_clock = 0.0f;
uint64_t s_sendBlocked[kSlots] = {};
uint64_t s_receiveBlocked[kSlots] = {};
VoiceRouting s_table;
bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
}  // namespace

int VoiceRouting::GetSlotCount() const { return kSlots; }
bool VoiceRouting::IsTalking(int slot) const { return Valid(slot) && s_talking[slot]; }
bool VoiceRouting::CanHear(int listener, int talker) const {
    if (!Valid(talker) || listener == talker) return false;
    return !Valid(listener) || (IsSendAllowed(talker, listener) && IsReceiveAllowed(listener, talker));
}

namespace {
bool Allowed(const uint64_t* blocked, int row, int column) {
    return Valid(row) && Valid(column) && (blocked[row] >> column & 1u) == 0;
}
bool SetAllowed(uint64_t* blocked, int row, int column, bool allow) {
    if (!Valid(row) || !Valid(column) || Allowed(blocked, row, column) == allow) return false;
    blocked[row] ^= uint64_t{1} << column;
    return true;
}
}  // namespace

bool VoiceRouting::IsSendAllowed(int talker, int listener) const { return Allowed(s_sendBlocked, talker, listener); }
bool VoiceRouting::SetSendAllowed(int talker, int listener, bool allow) {
    return SetAllowed(s_sendBlocked, talker, listener, allow);
}
bool VoiceRouting::IsReceiveAllowed(int listener, int talker) const {
    return Allowed(s_receiveBlocked, listener, talker);
}
bool VoiceRouting::SetReceiveAllowed(int listener, int talker, bool allow) {
    return SetAllowed(s_receiveBlocked, listener, talker, allow);
}
float VoiceRouting::GetLastTalkTime(int slot) const { return Valid(slot) ? s_lastTalk[slot] : -1.0e9f; }
float VoiceRouting::GetClock() const { return s_clock; }

bool VoiceRouting::HasRender(int slot) const {
    const VoiceTalker* talker = GetLocalVoiceTalker();
    return Valid(slot) && talker != nullptr && talker->IsActive() && talker->GetPlayerSlot() == slot;
}
bool VoiceRouting::HasCapture(int) const { return false; }

VoiceRouting* GetVoiceRoutingTable() { return &s_table; }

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
        s_sendBlocked[j] = 0;
        s_receiveBlocked[j] = 0;
    }
    s_clock = 0.0f;
}
