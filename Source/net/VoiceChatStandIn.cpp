// Stand-in for the voice chat engine until it is built: starting it makes the one local talker (active when
// started with a playback device, its headset never present), which keeps the volumes, the presets (applying
// them only marks them done: the routing rows stay) and the slot it is given; nothing is captured, sent or played, so its debug view holds the local
// talker's headset alone (no other talker, no node).
#include <cmath>

#include "Source/net/NetHostServices.h"
#include "Source/net/NetServices.h"
#include "Source/net/VoiceTalker.h"

class VoiceHeadset {
public:
    float volume = 1.0f;
};

class VoiceDecoder {
public:
    float volumes[2] = {1.0f, 1.0f};
};

namespace {

VoiceHeadset s_headset;
VoiceDecoder s_decoder;
VoiceTalker s_talker(&s_headset, &s_decoder, false);
bool s_started = false;

float Held(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace

void VoiceChatStart(bool playback, float) {
    s_headset = VoiceHeadset{};
    s_decoder = VoiceDecoder{};
    s_talker = VoiceTalker(&s_headset, &s_decoder, playback);
    s_started = true;
}

void VoiceChatStop() {
    s_talker.SetPlayerSlot(255);
    s_started = false;
}

void VoiceChatUpdate(float) {}

VoiceTalker* GetLocalVoiceTalker() { return s_started ? &s_talker : nullptr; }
int GetVoiceOutputDeviceCount() { return 1; }

void SetLocalVoicePlayer(int slot) {
    if (s_started && s_talker.IsActive()) s_talker.SetPlayerSlot(slot);
}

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

void ApplyVoicePresets(VoiceTalker* talker) {
    if (talker != nullptr && talker->GetPlayerSlot() != 255) talker->ClearPresetsPending();
}
bool IsVoiceTalkerSending(const VoiceTalker*) { return false; }
bool IsVoiceTalkerReceiving(const VoiceTalker*) { return false; }

void GetVoiceChatDebugView(VoiceChatDebugView* out) {
    if (out == nullptr) return;
    *out = VoiceChatDebugView{};
    if (!s_started) return;
    out->headsetCount = 1;
    out->headsetPlayerIds[0] = s_talker.GetPlayerSlot();
}
