// The local voice talker of voice chat: one headset (its input device) and one
// decoder (its output device) tied to the player slot it speaks for (255:
// none). Voice chat makes the talker when it starts (VoiceChatStart,
// NetServices.h) and drops it when it stops; on this platform there is one
// talker and one voice output device.
//
//   if (VoiceTalker* t = GetLocalVoiceTalker()) {
//       SetVoiceInputVolume(t->GetInputDevice(), 0.8f);
//       SetVoiceOutputVolume(t->GetOutputDevice(), 1.0f, 0);
//       if (t->IsActive()) SetLocalVoicePlayer(slot);   // NetHostServices.h
//   }
//
// Main thread only.
#pragma once

class VoiceHeadset;
class VoiceDecoder;

class VoiceTalker {
public:
    VoiceHeadset* GetInputDevice() const { return input_; }
    VoiceDecoder* GetOutputDevice() const { return output_; }
    // 255 while it speaks for no slot.
    int GetPlayerSlot() const { return slot_; }
    // True while its audio runs (voice chat started with a device).
    bool IsActive() const { return active_; }
    // Binds it to a slot (255: none); SetLocalVoicePlayer binds the local talker once its audio runs.
    void SetPlayerSlot(int slot) { slot_ = slot; }
    // Presets: 1 the talker's team, 2 the other team, 3 online friends, 4 everyone, 5 nobody. A new
    // preset waits for ApplyVoicePresets.
    int GetSendPreset() const { return sendPreset_; }
    int GetReceivePreset() const { return receivePreset_; }
    void SetSendPreset(int preset) {
        sendPreset_ = preset;
        sendPending_ = true;
    }
    void SetReceivePreset(int preset) {
        receivePreset_ = preset;
        receivePending_ = true;
    }
    bool IsSendPresetPending() const { return sendPending_; }
    bool IsReceivePresetPending() const { return receivePending_; }
    void ClearPresetsPending() { sendPending_ = receivePending_ = false; }

    VoiceTalker(VoiceHeadset* input, VoiceDecoder* output, bool active)
        : input_(input), output_(output), active_(active) {}

private:
    VoiceHeadset* input_;
    VoiceDecoder* output_;
    bool active_;
    int slot_ = 255;
    int sendPreset_ = 1;
    int receivePreset_ = 4;
    bool sendPending_ = true;
    bool receivePending_ = true;
};

// Null before voice chat starts.
VoiceTalker* GetLocalVoiceTalker();
int GetVoiceOutputDeviceCount();
// Volumes 0 to 1; a volume outside that range or not finite is held to it.
void SetVoiceInputVolume(VoiceHeadset* device, float volume);
float GetVoiceInputVolume(const VoiceHeadset* device);
// Channel 0 is the voice mix, channel 1 the speaker output.
void SetVoiceOutputVolume(VoiceDecoder* device, float volume, int channel);
float GetVoiceOutputVolume(const VoiceDecoder* device, int channel);
// The headset exists.
bool IsVoiceInputPresent(const VoiceHeadset* device);
// The talker's pending presets written into the routing rows of its slot.
void ApplyVoicePresets(VoiceTalker* talker);
// Whether the talker is sending captured voice or playing received voice now.
bool IsVoiceTalkerSending(const VoiceTalker* talker);
bool IsVoiceTalkerReceiving(const VoiceTalker* talker);
