// The software output: voices mixed in software into one stereo DirectSound
// buffer through a buffer renderer. The engine builds one for output types
// 1 and 2, opens it with its rate, length and reverb choice, and drives its
// transport from the engine step.
//
//   out->Open(100.0f, false, true, 48000);
//   out->SetMixGains(1, 0.5f, 0.5f, false);
//   out->transport_.PostPlay();  ...  out->UpdateTransport();   // engine step
#pragma once

#include <cstdint>

#include "sound/DSBufferRenderer.h"
#include "sound/StreamMixer.h"
#include "sound/StreamNode.h"

namespace Snd {

class StreamLowHighPass;
struct ReverbPreset;

class SoftOutput {
public:
    static constexpr int kVoiceSlots = 32;

    SoftOutput();
    ~SoftOutput();
    SoftOutput(const SoftOutput&) = delete;
    SoftOutput& operator=(const SoftOutput&) = delete;

    bool Open(float lengthMs, bool retry, bool reverb, uint32_t rate);
    void Close();
    int FindFreeVoiceSlot() const;
    void SetVoiceInput(StreamNodeSource* source, int output, int slot);
    void ReleaseVoice(int slot);
    void SetVoiceGains(int slot, float left, float right, bool immediate);
    void SetMixGains(int input, float left, float right, bool immediate);
    void UpdateTransport();
    uint32_t GetRate() const { return renderer_ ? renderer_->GetRate() : 0; }
    DSBufferRenderer* GetRenderer() const { return renderer_; }
    StreamMixer& GetVoiceMixer() { return voice_mixer_; }
    bool IsReverbEnabled() const { return reverb_enabled_; }
    // The preset the output's reverb follows (none: no reverb).
    void SetReverb(const ReverbPreset* preset) { reverb_preset_ = preset; }
    const ReverbPreset* GetReverb() const { return reverb_preset_; }

    // The low-frequency path of output type 2: the filter put in front of the
    // low-frequency sub-output, and the re-creation of that sub-output.
    void InsertLowFrequencyFilter(StreamLowHighPass* filter);
    StreamLowHighPass* RemoveLowFrequencyFilter();
    void RecreateLowFrequencyOutput(uint32_t channelMask);
    StreamLowHighPass* GetLowFrequencyFilter() const { return low_filter_; }
    float GetMixGain(int input, int channel) const { return mix_gains_[input & 1][channel & 1]; }

    StreamNode transport_;
    // How the memory goes back on delete: 0 general hook, 1 second hook, 2 embedded.
    uint8_t allocator_kind_ = 1;

private:
    void FreeMemory();

    StreamMixer voice_mixer_;
    StreamBuffer voice_buffers_[2];
    StreamNodeSinkNInput::Slot voice_slots_[kVoiceSlots];
    StreamBufferCursor voice_cursors_[kVoiceSlots];
    uint32_t voice_fill_[kVoiceSlots] = {};
    int32_t voice_gains_[2 * kVoiceSlots * 2] = {};
    DSBufferRenderer* renderer_ = nullptr;
    uint8_t* memory_ = nullptr;
    bool reverb_enabled_ = false;
    float mix_gains_[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
    StreamLowHighPass* low_filter_ = nullptr;
    const ReverbPreset* reverb_preset_ = nullptr;
};

}  // namespace Snd
