// What the in-game displays and the shell read and set of the voice routing:
// the slots it serves, who is talking, who may send to and hear whom, and when each slot last talked on the voice
// clock (seconds).
//
//   const VoiceRouting* v = GetVoiceRoutingTable();
//   if (v->IsTalking(j) && v->CanHear(own, j)) ...   // j's name on the talker list
#pragma once

class VoiceRouting {
public:
    int GetSlotCount() const;
    bool IsTalking(int slot) const;
    bool CanHear(int listener, int talker) const;
    float GetLastTalkTime(int slot) const;
    float GetClock() const;
    // May the talker's voice go to the listener; does the listener accept the talker. A setter
    // answers whether the bit changed.
    bool IsSendAllowed(int talker, int listener) const;
    bool SetSendAllowed(int talker, int listener, bool allow);
    bool IsReceiveAllowed(int listener, int talker) const;
    bool SetReceiveAllowed(int listener, int talker, bool allow);
    // The slot's playback (receiving) and capture (sending) devices work.
    bool HasRender(int slot) const;
    bool HasCapture(int slot) const;
};

VoiceRouting* GetVoiceRoutingTable();
// The stand-in's state (tests): a slot talking (or not) at the clock's time, the clock.
void SetVoiceSlotTalking(int slot, bool talking);
void SetVoiceClock(float seconds);
void ResetVoiceRouting();
