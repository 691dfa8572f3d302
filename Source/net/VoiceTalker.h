// The local voice talker of voice chat: one headset (its input device) and one
// decoder (its output device) tied to the routing slot it speaks for (255:
// none). Voice chat makes the talker when it starts (VoiceChatStart,
// NetServices.h) and drops it when it stops; on this platform there is one
// talker and one voice output device. Binding a talker to a slot makes the
// slot a local voice slot of the routing table with the devices' states, and
// its presets fill that slot's rows.
//
//   if (VoiceTalker* t = GetLocalVoiceTalker()) {
//       SetVoiceInputVolume(t->GetInputDevice(), 0.8f);
//       t->SetSendPreset(1);                   // own team
//       ApplyVoicePresets(t);
//       if (t->IsActive()) SetLocalVoicePlayer(slot);   // NetHostServices.h
//   }
//
// Main thread only.
#pragma once

class VoiceHeadset;
namespace GameVoiceChat {
class Decoder;
}
using VoiceDecoder = GameVoiceChat::Decoder;

class VoiceTalker {
public:
    static constexpr int kNoSlot = 255;

    VoiceHeadset* GetInputDevice() const { return input_; }
    VoiceDecoder* GetOutputDevice() const { return output_; }
    // 255 while it speaks for no slot.
    int GetPlayerSlot() const { return slot_; }
    // True while its audio runs (voice chat started with a device).
    bool IsActive() const { return active_; }
    // Binds it to a slot (255: none): the old slot leaves the routing's local slots and the
    // talker's queues are flushed and its devices stopped; the new one is entered with the
    // devices' states and the devices started. The same slot again changes nothing.
    void SetPlayerSlot(int slot);
    // Presets: 1 the talker's team, 2 the other team, 3 online friends, 4 everyone, 5 nobody;
    // others leave the rows. A stored preset is applied by ApplyVoicePresets.
    int GetSendPreset() const { return sendPreset_; }
    int GetReceivePreset() const { return receivePreset_; }
    void SetSendPreset(int preset);
    void SetReceivePreset(int preset);
    bool IsSendPresetPending() const { return sendPending_; }
    bool IsReceivePresetPending() const { return receivePending_; }
    bool IsSendPresetKept() const { return sendKeep_; }
    bool IsReceivePresetKept() const { return receiveKeep_; }
    // The next bound talker (the bound list, newest first).
    VoiceTalker* GetNextBound() const { return nextBound_; }

    VoiceTalker(VoiceHeadset* input, VoiceDecoder* output, bool active)
        : input_(input), output_(output), active_(active) {}
    VoiceTalker(const VoiceTalker&) = delete;
    VoiceTalker& operator=(const VoiceTalker&) = delete;
    ~VoiceTalker();

private:
    void Unbind();

    VoiceHeadset* input_;
    VoiceDecoder* output_;
    bool active_;
    int slot_ = kNoSlot;
    int sendPreset_ = 1;
    int receivePreset_ = 4;
    bool sendPending_ = true;
    bool sendKeep_ = false;
    bool receivePending_ = true;
    bool receiveKeep_ = false;
    VoiceTalker* nextBound_ = nullptr;
};

// Null before voice chat starts.
VoiceTalker* GetLocalVoiceTalker();
// The n-th talker that has a slot, and how many have one.
VoiceTalker* GetLocalVoiceTalkerByIndex(int n);
int CountBoundVoiceTalkers();
// Every talker back to send preset 1 and receive preset 4 and bound to no slot (a session ends).
void ResetVoiceTalkers();
int GetVoiceOutputDeviceCount();
// Volumes 0 to 1; a volume outside that range or not finite is held to it.
void SetVoiceInputVolume(VoiceHeadset* device, float volume);
float GetVoiceInputVolume(const VoiceHeadset* device);
// Channel 0 is the voice mix, channel 1 the speaker output.
void SetVoiceOutputVolume(VoiceDecoder* device, float volume, int channel);
float GetVoiceOutputVolume(const VoiceDecoder* device, int channel);
// The headset exists.
bool IsVoiceInputPresent(const VoiceHeadset* device);
// The talker's presets written into the routing rows of its slot (when it has one).
void ApplyVoicePresets(VoiceTalker* talker);
// Whether the talker is sending captured voice or playing received voice now.
bool IsVoiceTalkerSending(const VoiceTalker* talker);
bool IsVoiceTalkerReceiving(const VoiceTalker* talker);
// The voice engine's side of a binding: the headset capture and the decoder started or stopped,
// whether each runs, and every per-source queue flushed (each gets an empty last block).
void StartVoiceTalkerDevices(VoiceTalker* talker);
void StopVoiceTalkerDevices(VoiceTalker* talker);
bool IsVoiceCaptureRunning(const VoiceTalker* talker);
bool IsVoiceDecoderRunning(const VoiceTalker* talker);
void FlushVoiceTalkerQueues(VoiceTalker* talker);
