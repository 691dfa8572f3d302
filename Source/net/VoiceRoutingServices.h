// The voice routing table: who may hear whom over the 50 routing slots (the
// player slots 0-49). Each slot has a row in the send matrix (may this
// talker's voice go to that listener) and in the receive matrix (does this
// listener accept that talker), two enables (its playback works, its capture
// works) and a talking flag. Presets fill the rows of a local talker's slot;
// the shell and the join flow change single bits. The table also keeps the
// transport mode voice chat sends with. It exists from voice chat start to
// stop (GetVoiceRoutingTable is null otherwise); slots 50 and above have no
// routing: they neither send nor hear.
//
//   const VoiceRouting* v = GetVoiceRoutingTable();
//   if (v && v->IsTalking(j) && v->CanHear(j, own)) ...   // j's name on the talker list
//
// Main thread only.
#pragma once

#include <cstdint>

// 1 no voice sent, 2 direct to each listener, 3 relay groups, 4 through the host.
struct VoiceTransportMode {
    int mode = 2;
    uint8_t fanOut = 6;
};

class VoiceRouting {
public:
    static constexpr int kSlots = 50;
    static constexpr int kRowBytes = 7;   // 56 bits a row
    static constexpr int kMaxLocalSlots = 4;

    int GetSlotCount() const { return kSlots; }
    // May the talker's voice go to the listener; does the listener accept the talker. A setter
    // answers whether the bit changed; a slot outside 0-49 is refused.
    bool IsSendAllowed(int talker, int listener) const;
    bool SetSendAllowed(int talker, int listener, bool allow);
    bool IsReceiveAllowed(int listener, int talker) const;
    bool SetReceiveAllowed(int listener, int talker, bool allow);
    // The slot's playback (receiving) and capture (sending) work.
    bool IsReceivingEnabled(int slot) const;
    bool IsSendingEnabled(int slot) const;
    bool HasVoiceDevice(int slot) const;
    // A local talker's slot joins (once) or leaves the local slot list; its enables become
    // active and the device states.
    void SetSlotActive(int slot, bool active, bool receiving, bool sending);
    // A remote player's device states as voice chat learns them (not a local slot).
    void SetRemoteSlotDevices(int slot, bool receiving, bool sending);
    // A remote player's rows in a network session: present and not muted, it may send to and
    // hear everybody here (its own machine's presets chose its listeners); otherwise nobody.
    // A local slot is left alone.
    void SetRemoteSlotRows(int slot, bool present);
    // A muted player is neither heard here nor forwarded by this machine.
    void SetMuted(int slot, bool muted);
    bool IsMuted(int slot) const;
    bool IsLocalVoiceSlot(int slot) const;
    int GetLocalSlotCount() const { return localCount_; }
    int GetLocalSlot(int n) const { return n >= 0 && n < localCount_ ? localSlots_[n] : 255; }
    // The flag, and the time it was last set on the voice clock.
    void SetTalking(int slot, bool talking);
    // The talking flag of a slot whose capture works.
    bool IsTalking(int slot) const;
    // Send bit (talker, listener), receive bit (listener, talker), the talker sending and the
    // listener receiving. CanBeHeardBy asks the same with the arguments the other way round.
    bool CanHear(int talker, int listener) const;
    bool CanBeHeardBy(int listener, int talker) const { return CanHear(talker, listener); }
    // Presets: 1 the slot's team, 2 the other team, 3 online friends, 4 everyone, 5 nobody;
    // others change nothing. Writes the send row (sending) or the receive row of the slot; with
    // keep only matching slots change, to enable and their current bit.
    void SetVoicePreset(int slot, int preset, bool enable, bool sending, bool keep);
    void SetVoiceTransportMode(const VoiceTransportMode& mode, bool alsoSaved);
    const VoiceTransportMode& GetVoiceTransportMode() const { return mode_; }
    // A recycled player slot gets back what it was saved as (nothing fills the saved copies, so
    // the live table stays).
    void ResetSlot(int slot);
    float GetLastTalkTime(int slot) const;
    float GetClock() const { return clock_; }
    // The voice clock moves on; talking slots keep their last talk time current.
    void AdvanceClock(float seconds);
    void SetClock(float seconds);
    // Everything cleared: nobody hears anybody.
    void Clear();

private:
    struct Rows {
        uint8_t send[kSlots][kRowBytes];
        uint8_t receive[kSlots][kRowBytes];
        uint8_t enables[2][kRowBytes];   // 0 receiving works, 1 sending works
        uint64_t talking;
    };
    static bool Bit(const uint8_t* row, int column) { return (row[column >> 3] >> (column & 7) & 1) != 0; }
    static bool SetBit(uint8_t* row, int column, bool on);
    void ApplyMatch(uint8_t* row, int slot, bool match, bool enable, bool keep);

    Rows live_{};
    Rows saved_{};
    uint64_t muted_ = 0;
    uint8_t localSlots_[kMaxLocalSlots] = {};
    int localCount_ = 0;
    VoiceTransportMode mode_;
    VoiceTransportMode savedMode_;
    float lastTalk_[kSlots] = {};
    float clock_ = 0.0f;
};

// Null while voice chat is not started.
VoiceRouting* GetVoiceRoutingTable();
// Voice chat start and stop install and remove the table (cleared either way).
VoiceRouting* CreateVoiceRouting();
void DestroyVoiceRouting();
bool IsVoiceChatStarted();
// Every remote slot's rows from the session: in use and not muted, everybody; else nobody.
void FillRemoteVoiceRows();
// Tests: a slot talking (or not) at the clock's time, the clock, the whole table cleared.
void SetVoiceSlotTalking(int slot, bool talking);
void SetVoiceClock(float seconds);
void ResetVoiceRouting();
