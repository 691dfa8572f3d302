/*
 * Ties a voice talker to a routing slot and keeps the bound talkers in a linked list threaded
 * through the objects. SetPlayerSlot undoes the old binding before it makes the new one. The
 * preset setters only store a choice; ApplyVoicePresets writes it into the rows and needs a bound
 * slot and an installed table.
 */
#include "Source/net/VoiceTalker.h"

#include "Source/net/NetHostServices.h"
#include "Source/net/VoiceRoutingServices.h"
#include "base/Log.h"

namespace {

VoiceTalker* s_bound = nullptr;
int s_boundCount = 0;

}  // namespace

VoiceTalker::~VoiceTalker() {
    if (slot_ != kNoSlot) Unbind();
}

void VoiceTalker::Unbind() {
    // Uses the old slot number, so this must run before slot_ is changed.
    if (VoiceRouting* r = GetVoiceRoutingTable()) r->SetSlotActive(slot_, false, false, false);
    // Walking the links rather than the talkers lets the head and a later entry be removed the
    // same way.
    for (VoiceTalker** link = &s_bound; *link != nullptr; link = &(*link)->nextBound_)
        if (*link == this) {
            *link = nextBound_;
            nextBound_ = nullptr;
            --s_boundCount;
            break;
        }
    FlushVoiceTalkerQueues(this);
    StopVoiceTalkerDevices(this);
}

void VoiceTalker::SetPlayerSlot(int slot) {
    if (slot < 0 || slot > kNoSlot) slot = kNoSlot;
    if (slot == slot_) return;
    if (slot_ != kNoSlot) Unbind();
    if (slot != kNoSlot) {
        // The devices start first because the routing entry below records whether each is running.
        StartVoiceTalkerDevices(this);
        if (VoiceRouting* r = GetVoiceRoutingTable())
            r->SetSlotActive(slot, true, IsVoiceDecoderRunning(this), IsVoiceCaptureRunning(this));
        nextBound_ = s_bound;
        s_bound = this;
        ++s_boundCount;
    }
    slot_ = slot;
    if (slot == kNoSlot)
        SK_LOG(LOG_INFORM, "voice: the talker speaks for no slot");
    else
        SK_LOG(LOG_INFORM, "voice: the talker speaks for slot %d", slot);
}

void VoiceTalker::SetSendPreset(int preset) {
    sendPreset_ = preset;
    sendPending_ = true;
    sendKeep_ = false;
}

void VoiceTalker::SetReceivePreset(int preset) {
    receivePreset_ = preset;
    receivePending_ = true;
    receiveKeep_ = false;
}

VoiceTalker* GetLocalVoiceTalkerByIndex(int n) {
    VoiceTalker* t = s_bound;
    // Index 0 is the newest binding; a negative index or one past the end gives null.
    for (; t != nullptr && n > 0; --n) t = t->GetNextBound();
    return n == 0 ? t : nullptr;
}

int CountBoundVoiceTalkers() { return s_boundCount; }

void ApplyVoicePresets(VoiceTalker* talker) {
    VoiceRouting* r = GetVoiceRoutingTable();
    if (talker == nullptr || r == nullptr || talker->GetPlayerSlot() == VoiceTalker::kNoSlot) return;
    const int slot = talker->GetPlayerSlot();
    r->SetVoicePreset(slot, talker->GetSendPreset(), talker->IsSendPresetPending(), true, talker->IsSendPresetKept());
    r->SetVoicePreset(slot, talker->GetReceivePreset(), talker->IsReceivePresetPending(), false,
                      talker->IsReceivePresetKept());
}

void SetLocalVoicePlayer(int slot) {
    VoiceTalker* talker = GetLocalVoiceTalker();
    if (talker != nullptr && talker->IsActive()) talker->SetPlayerSlot(slot);
}

void ResetVoiceTalkers() {
    VoiceTalker* talker = GetLocalVoiceTalker();
    if (talker == nullptr) return;
    // Stored for a later ApplyVoicePresets; no routing row is rewritten here.
    talker->SetSendPreset(1);
    talker->SetReceivePreset(4);
    SetLocalVoicePlayer(VoiceTalker::kNoSlot);
}
