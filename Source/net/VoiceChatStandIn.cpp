// Stand-in for the voice chat engine until it is built: starting it installs the routing table and makes the one
// local talker (active when started with a playback device, its headset never present), which keeps the volumes;
// the step applies the talker's presets while the voice modes are dirty, enters its slot with the device states
// (playback while its audio runs, never a capture) and moves the voice clock; received voice packets are checked and
// run through their sources' receive state, then dropped: nothing is queued, forwarded, captured, sent or played,
// so its debug view holds the local talker's headset alone (no other talker, no node).
#include <cmath>
#include <optional>

#include "Source/net/NetHostServices.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceReceiver.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceTalker.h"

class VoiceHeadset {
public:
    float volume = 1.0f;
};

class VoiceDecoder {
public:
    float volumes[2] = {1.0f, 1.0f};
    bool running = false;
};

namespace {

VoiceHeadset s_headset;
VoiceDecoder s_decoder;
std::optional<VoiceTalker> s_talker;
VoiceReceiver s_receiver;
bool s_modesDirty = false;

float Held(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace

void VoiceChatStart(bool playback, float) {
    VoiceChatStop();
    VoiceRouting* routing = CreateVoiceRouting();
    s_receiver.Reset();
    s_headset = VoiceHeadset{};
    s_decoder = VoiceDecoder{};
    s_talker.emplace(&s_headset, &s_decoder, playback);
    s_talker->SetSendPreset(6);
    s_talker->SetReceivePreset(6);
    const int setting = GetVoiceSetting();
    routing->SetVoiceTransportMode(VoiceTransportMode{setting >= 1 && setting <= 4 ? setting : 2, 6}, true);
    s_modesDirty = true;
    if (!playback) return;
    s_talker->SetSendPreset(1);
    s_talker->SetReceivePreset(4);
}

void VoiceChatStop() {
    if (s_talker) s_talker->SetPlayerSlot(VoiceTalker::kNoSlot);
    s_talker.reset();
    DestroyVoiceRouting();
}

void VoiceChatUpdate(float dt) {
    VoiceRouting* routing = GetVoiceRoutingTable();
    if (routing == nullptr || !s_talker) return;
    const int slot = s_talker->GetPlayerSlot();
    if (slot != VoiceTalker::kNoSlot) {
        if (s_modesDirty) ApplyVoicePresets(&*s_talker);
        const bool receiving = routing->IsReceivingEnabled(slot);
        routing->SetSlotActive(slot, true, IsVoiceDecoderRunning(&*s_talker), IsVoiceCaptureRunning(&*s_talker));
        if (receiving != routing->IsReceivingEnabled(slot)) FlushVoiceTalkerQueues(&*s_talker);
    }
    s_modesDirty = false;
    const int mode = routing->GetVoiceTransportMode().mode;
    while (NetPacket* p = NetTakePacket(24)) {
        const int peer = p->peer_;
        s_receiver.Receive(p->Buffer() + p->payloadStart_, p->end_ - p->payloadStart_, peer, GetPartnerSlot(peer, 0),
                           mode, IsPlayerSlotInUse(peer));
        FreeNetPacket(p);
    }
    s_receiver.Step(dt);
    routing->AdvanceClock(dt);
}

const VoiceReceiver* GetVoiceChatReceiver() { return GetVoiceRoutingTable() != nullptr ? &s_receiver : nullptr; }

void MarkVoiceModesDirty() { s_modesDirty = true; }

VoiceTalker* GetLocalVoiceTalker() { return s_talker ? &*s_talker : nullptr; }
int GetVoiceOutputDeviceCount() { return 1; }

void StartVoiceTalkerDevices(VoiceTalker* talker) {
    if (talker != nullptr && talker->IsActive()) s_decoder.running = true;
}
void StopVoiceTalkerDevices(VoiceTalker*) { s_decoder.running = false; }
bool IsVoiceCaptureRunning(const VoiceTalker*) { return false; }
bool IsVoiceDecoderRunning(const VoiceTalker* talker) { return talker != nullptr && s_decoder.running; }
void FlushVoiceTalkerQueues(VoiceTalker*) {}

void SetVoiceInputVolume(VoiceHeadset* device, float volume) {
    if (device != nullptr) device->volume = Held(volume);
}
float GetVoiceInputVolume(const VoiceHeadset* device) { return device != nullptr ? device->volume : 0.0f; }

void SetVoiceOutputVolume(VoiceDecoder* device, float volume, int channel) {
    if (device != nullptr && (channel == 0 || channel == 1)) device->volumes[channel] = Held(volume);
}
float GetVoiceOutputVolume(const VoiceDecoder* device, int channel) {
    return device != nullptr && (channel == 0 || channel == 1) ? device->volumes[channel] : 0.0f;
}

bool IsVoiceInputPresent(const VoiceHeadset*) { return false; }

bool IsVoiceTalkerSending(const VoiceTalker*) { return false; }
bool IsVoiceTalkerReceiving(const VoiceTalker*) { return false; }

void GetVoiceChatDebugView(VoiceChatDebugView* out) {
    if (out == nullptr) return;
    *out = VoiceChatDebugView{};
    if (!s_talker) return;
    out->headsetCount = 1;
    out->headsetPlayerIds[0] = s_talker->GetPlayerSlot();
}
