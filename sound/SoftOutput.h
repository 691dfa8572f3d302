// The software output: voices mixed in software into one stereo DirectSound
// buffer through a buffer renderer. Its graph: a voice mixer of 32 mono
// inputs into stereo; with reverb a splitter feeding the dry mix to a final
// mixer and to the I3DL2 reverb effect, whose output is the final mixer's
// second input; a flusher that keeps the chain running when it falls idle;
// the renderer. Without reverb the renderer pulls the voice mixer itself. The
// engine builds one for output types 1 and 2, opens it with its rate, length
// and reverb choice, and drives its transport from the engine step.
//
//   out->Open(100.0f, false, true, 48000);
//   out->SetMixGains(1, 0.5f, 0.5f, false);
//   out->transport_.PostPlay();  ...  out->UpdateTransport();   // engine step
//
// Open, Close, slots, gains, reverb and transport: game thread under the
// engine lock; the graph runs on the update thread through the renderer.
#pragma once

#include <cstdint>

#include "platform/dsound/MediaObject.h"
#include "sound/DSBufferRenderer.h"
#include "sound/StreamDSDMO.h"
#include "sound/StreamMixer.h"
#include "sound/StreamNode.h"
#include "sound/StreamSplitter.h"

namespace Snd {

class StreamLowHighPass;
struct ReverbPreset;

class SoftOutput {
public:
    static constexpr int kVoiceSlots = 32;

    // The pass-through node in front of the renderer: a boundary or an end
    // re-arms the reverb, the splitter and the voice mixer and goes on as a
    // boundary, so the renderer drains and waits instead of ending.
    class PostOutputMixFlusher : public StreamNodeSink, public StreamNodeSource {
    public:
        StreamBuffer* GetBuffer(int output) override;
        SoftOutput* owner_ = nullptr;
    };

    SoftOutput();
    ~SoftOutput();
    SoftOutput(const SoftOutput&) = delete;
    SoftOutput& operator=(const SoftOutput&) = delete;

    bool Open(float lengthMs, bool retry, bool reverb, uint32_t rate);
    void Close();
    void Connect();
    void Disconnect();
    int FindFreeVoiceSlot() const;
    void SetVoiceInput(StreamNodeSource* source, int output, int slot);
    void ReleaseVoice(int slot);
    void SetVoiceGains(int slot, float left, float right, bool immediate);
    void SetMixGains(int input, float left, float right, bool immediate);
    void UpdateTransport();
    uint32_t GetRate() const { return renderer_ ? renderer_->GetRate() : 0; }
    DSBufferRenderer* GetRenderer() const { return renderer_; }
    StreamMixer& GetVoiceMixer() { return voice_mixer_; }
    StreamMixer& GetFinalMixer() { return final_mixer_; }
    StreamDSDMO& GetReverbNode() { return reverb_; }
    StreamSplitter& GetSplitter() { return splitter_; }
    bool IsReverbEnabled() const { return reverb_enabled_; }
    // The preset the output's reverb follows, its values clamped to the
    // effect's ranges and sent at once; false without reverb or when the
    // effect refuses them.
    bool SetReverb(const ReverbPreset* preset);
    const ReverbPreset* GetReverb() const { return reverb_preset_; }
    // The values last sent to the reverb effect.
    const DSFXI3DL2Reverb& GetSentReverb() const { return sent_; }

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
    StreamSplitter splitter_;
    StreamBuffer* split_slots_[2] = {};
    uint16_t split_handed_[2] = {};
    uint16_t split_pending_[2] = {};
    StreamDSDMO reverb_;
    StreamBuffer reverb_buffers_[2];
    StreamMixer final_mixer_;
    StreamBuffer final_buffers_[2];
    StreamNodeSinkNInput::Slot final_slots_[2];
    StreamBufferCursor final_cursors_[2];
    uint32_t final_fill_[2] = {};
    int32_t final_gains_[2 * 2 * 2] = {};
    PostOutputMixFlusher flusher_;
    DSFXI3DL2Reverb sent_ = {};
    DSBufferRenderer* renderer_ = nullptr;
    uint8_t* memory_ = nullptr;
    bool reverb_enabled_ = false;
    float mix_gains_[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
    StreamLowHighPass* low_filter_ = nullptr;
    const ReverbPreset* reverb_preset_ = nullptr;
};

}  // namespace Snd
