/*
 * Keeps two bit matrices, send rows by talker and receive rows by listener, with per-slot enables
 * and talking flags, and answers from them who may hear whom. One file-level table is handed out
 * between CreateVoiceRouting and DestroyVoiceRouting; outside that span the free functions that
 * use it do nothing. A local slot gets its enables from SetSlotActive and its rows from
 * SetVoicePreset, while a remote slot gets both from SetRemoteSlotRows. Muting is a separate mask
 * which that fill reads, so SetMuted shows in the rows once they are filled again.
 */
#include "Source/net/VoiceRoutingServices.h"

#include <cmath>
#include <cstring>

#include "Source/net/NetFriendServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"

namespace {

VoiceRouting s_table;
bool s_installed = false;

bool Valid(int slot) { return slot >= 0 && slot < VoiceRouting::kSlots; }

}  // namespace

// Flips the bit only when it differs, so the result tells whether anything changed. Column 10 is
// bit 2 of byte 1: 10 >> 3 is 1 and 10 & 7 is 2.
bool VoiceRouting::SetBit(uint8_t* row, int column, bool on) {
    if (Bit(row, column) == on) return false;
    row[column >> 3] = static_cast<uint8_t>(row[column >> 3] ^ (1u << (column & 7)));
    return true;
}

bool VoiceRouting::IsSendAllowed(int talker, int listener) const {
    return Valid(talker) && Valid(listener) && Bit(live_.send[talker], listener);
}
bool VoiceRouting::SetSendAllowed(int talker, int listener, bool allow) {
    // The range checks must come first, since the row is indexed by the slot. False therefore
    // means either a refused slot or a bit that already had this value.
    return Valid(talker) && Valid(listener) && SetBit(live_.send[talker], listener, allow);
}
bool VoiceRouting::IsReceiveAllowed(int listener, int talker) const {
    return Valid(talker) && Valid(listener) && Bit(live_.receive[listener], talker);
}
bool VoiceRouting::SetReceiveAllowed(int listener, int talker, bool allow) {
    return Valid(talker) && Valid(listener) && SetBit(live_.receive[listener], talker, allow);
}

bool VoiceRouting::IsReceivingEnabled(int slot) const { return Valid(slot) && Bit(live_.enables[0], slot); }
bool VoiceRouting::IsSendingEnabled(int slot) const { return Valid(slot) && Bit(live_.enables[1], slot); }
bool VoiceRouting::HasVoiceDevice(int slot) const { return IsReceivingEnabled(slot) || IsSendingEnabled(slot); }

bool VoiceRouting::IsLocalVoiceSlot(int slot) const {
    for (int i = 0; i < localCount_; ++i)
        if (localSlots_[i] == slot) return true;
    return false;
}

void VoiceRouting::SetSlotActive(int slot, bool active, bool receiving, bool sending) {
    if (!Valid(slot)) return;
    // A slot is listed once however often it is activated, and a full list takes no further one.
    if (active && !IsLocalVoiceSlot(slot) && localCount_ < kMaxLocalSlots) {
        localSlots_[localCount_++] = static_cast<uint8_t>(slot);
    } else if (!active) {
        int kept = 0;
        // Compacts the list in place and keeps its order; kept never runs ahead of i, so no entry
        // is overwritten before it is read.
        for (int i = 0; i < localCount_; ++i)
            if (localSlots_[i] != slot) localSlots_[kept++] = localSlots_[i];
        localCount_ = kept;
    }
    // An inactive slot loses both enables whatever device states were passed.
    SetBit(live_.enables[0], slot, active && receiving);
    SetBit(live_.enables[1], slot, active && sending);
}

void VoiceRouting::SetRemoteSlotDevices(int slot, bool receiving, bool sending) {
    if (!Valid(slot) || IsLocalVoiceSlot(slot)) return;
    SetBit(live_.enables[0], slot, receiving);
    SetBit(live_.enables[1], slot, sending);
}

void VoiceRouting::SetRemoteSlotRows(int slot, bool present) {
    if (!Valid(slot) || IsLocalVoiceSlot(slot)) return;
    // A muted player is treated like an absent one: rows and enables are all cleared.
    const bool on = present && !IsMuted(slot);
    for (int x = 0; x < kSlots; ++x) {
        // The slot's own column stays off, so a player is never routed to itself.
        SetBit(live_.send[slot], x, on && x != slot);
        SetBit(live_.receive[slot], x, on && x != slot);
    }
    SetBit(live_.enables[0], slot, on);
    SetBit(live_.enables[1], slot, on);
}

void VoiceRouting::SetMuted(int slot, bool muted) {
    if (!Valid(slot)) return;
    if (muted)
        muted_ |= uint64_t{1} << slot;
    else
        muted_ &= ~(uint64_t{1} << slot);
}

bool VoiceRouting::IsMuted(int slot) const { return Valid(slot) && (muted_ >> slot & 1u) != 0; }

void VoiceRouting::SetTalking(int slot, bool talking) {
    if (!Valid(slot)) return;
    if (talking)
        live_.talking |= uint64_t{1} << slot;
    else
        live_.talking &= ~(uint64_t{1} << slot);
    // Only talking stamps the time; when the flag drops, the last stamp stays as the moment the
    // slot was last known to talk.
    if (talking) lastTalk_[slot] = clock_;
}

bool VoiceRouting::IsTalking(int slot) const {
    return Valid(slot) && (live_.talking >> slot & 1u) != 0 && IsSendingEnabled(slot);
}

// All four conditions must hold. The send matrix is indexed talker first and the receive matrix
// listener first, hence the swapped arguments.
bool VoiceRouting::CanHear(int talker, int listener) const {
    return IsSendAllowed(talker, listener) && IsReceiveAllowed(listener, talker) && IsSendingEnabled(talker) &&
           IsReceivingEnabled(listener);
}

// Without keep the bit is always written, so a slot that does not match is cleared. With keep a
// slot that does not match is untouched, and a matching one can only be cleared: enable true
// leaves its bit as it is, enable false turns it off.
void VoiceRouting::ApplyMatch(uint8_t* row, int slot, bool match, bool enable, bool keep) {
    if (!keep)
        SetBit(row, slot, enable && match);
    else if (match)
        SetBit(row, slot, enable && Bit(row, slot));
}

void VoiceRouting::SetVoicePreset(int slot, int preset, bool enable, bool sending, bool keep) {
    if (!Valid(slot) || preset < 1 || preset > 5) return;
    uint8_t* row = sending ? live_.send[slot] : live_.receive[slot];
    if (preset == 1 || preset == 2) {
        const int own = GetNetPlayerTeam(slot);
        const int limit = GetSessionPlayerLimit();
        // The team presets visit only slots below the session's player limit; columns from the
        // limit up keep their bits.
        for (int x = 0; x < limit && x < kSlots; ++x) {
            if (x == slot) continue;
            const bool same = GetNetPlayerTeam(x) == own;
            ApplyMatch(row, x, preset == 1 ? same : !same, enable, keep);
        }
        return;
    }
    // Preset 5 is preset 4 with enable inverted: both match every other slot, so with enable true
    // and no keep, 4 sets all those bits and 5 clears them.
    const bool allow = preset == 5 ? !enable : enable;
    for (int x = 0; x < kSlots; ++x) {
        if (x == slot) continue;
        const bool match = preset == 3 ? IsPlayerOnFriendList(x) : true;
        ApplyMatch(row, x, match, allow, keep);
    }
}

void VoiceRouting::SetVoiceTransportMode(const VoiceTransportMode& mode, bool alsoSaved) {
    mode_ = mode;
    if (alsoSaved) savedMode_ = mode;
}

void VoiceRouting::ResetSlot(int slot) {
    // Nothing is restored unless the saved copy has at least one enable for the slot.
    if (!Valid(slot) || (!Bit(saved_.enables[0], slot) && !Bit(saved_.enables[1], slot))) return;
    const bool savedTalking = (saved_.talking >> slot & 1u) != 0;
    // The restore below reads this copy, because the slot's entry in saved_ is wiped first and can
    // be used only once.
    const Rows saved = saved_;
    std::memset(saved_.send[slot], 0, kRowBytes);
    std::memset(saved_.receive[slot], 0, kRowBytes);
    SetBit(saved_.enables[0], slot, false);
    SetBit(saved_.enables[1], slot, false);
    saved_.talking &= ~(uint64_t{1} << slot);
    // A local slot gives up its saved state but keeps its live rows and enables.
    if (IsLocalVoiceSlot(slot)) return;
    std::memcpy(live_.send[slot], saved.send[slot], kRowBytes);
    std::memcpy(live_.receive[slot], saved.receive[slot], kRowBytes);
    SetBit(live_.enables[0], slot, Bit(saved.enables[0], slot));
    SetBit(live_.enables[1], slot, Bit(saved.enables[1], slot));
    // Goes through SetTalking so that a slot restored as talking also gets a fresh last talk time.
    SetTalking(slot, savedTalking);
}

// A slot out of range answers a time far in the past, so it reads as long silent.
float VoiceRouting::GetLastTalkTime(int slot) const { return Valid(slot) ? lastTalk_[slot] : -1.0e9f; }

void VoiceRouting::SetClock(float seconds) {
    // A NaN or infinite time would spread into the last talk times of the talking slots.
    if (!std::isfinite(seconds)) return;
    clock_ = seconds;
    for (int slot = 0; slot < kSlots; ++slot)
        if ((live_.talking >> slot & 1u) != 0) lastTalk_[slot] = clock_;
}

void VoiceRouting::AdvanceClock(float seconds) {
    // Moves forward only; a step of zero or less is ignored.
    if (std::isfinite(seconds) && seconds > 0.0f) SetClock(clock_ + seconds);
}

// Assigning a fresh object also drops mutes, local slots and the clock, and puts the transport
// mode back to its defaults.
void VoiceRouting::Clear() { *this = VoiceRouting{}; }

VoiceRouting* GetVoiceRoutingTable() { return s_installed ? &s_table : nullptr; }

VoiceRouting* CreateVoiceRouting() {
    s_table.Clear();
    s_installed = true;
    return &s_table;
}

void DestroyVoiceRouting() {
    s_table.Clear();
    s_installed = false;
}

bool IsVoiceChatStarted() { return s_installed; }

void FillRemoteVoiceRows() {
    VoiceRouting* r = GetVoiceRoutingTable();
    if (r == nullptr) return;
    for (int slot = 0; slot < VoiceRouting::kSlots; ++slot) r->SetRemoteSlotRows(slot, IsPlayerSlotInUse(slot));
}

void ResetVoiceSlot(int slot) {
    if (VoiceRouting* r = GetVoiceRoutingTable()) r->ResetSlot(slot);
}

// The session's voice setting (1-4) as the transport mode; the fan-out is kept.
void ConfigureVoiceRouting(int setting) {
    VoiceRouting* r = GetVoiceRoutingTable();
    if (r == nullptr || setting < 1 || setting > 4) return;
    // Starts from the current mode so that only the mode number changes; the false below leaves
    // the saved mode alone.
    VoiceTransportMode mode = r->GetVoiceTransportMode();
    mode.mode = setting;
    r->SetVoiceTransportMode(mode, false);
}

int GetVoiceSetting() { return GetNetSettings().voiceMode; }

void SetVoiceSlotTalking(int slot, bool talking) {
    if (VoiceRouting* r = GetVoiceRoutingTable()) r->SetTalking(slot, talking);
}

void SetVoiceClock(float seconds) {
    if (VoiceRouting* r = GetVoiceRoutingTable()) r->SetClock(seconds);
}

void ResetVoiceRouting() {
    // The table is emptied but stays installed, unlike after DestroyVoiceRouting.
    if (VoiceRouting* r = GetVoiceRoutingTable()) r->Clear();
}
