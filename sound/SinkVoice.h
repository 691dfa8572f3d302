// Sink voices: the 32 output channels that playing voices are given by
// priority, and the voice output group that owns them. A sink voice plays one
// bank sample from memory through a resampler into the output chosen at
// start-up: a slot of the software output's voice mixer (type 1), a
// DirectSound buffer of its own through a stream renderer (types 2 and 3).
// The silent output (type 4) gives its group no sink: voices advance alone.
//
//   Snd::CreateSinkVoices(group);        // each joins the group
//   Snd::GetSinkVoice(i).Bind(true);     // its output (engine start)
//   group.Step(dt);                      // the best voices hold the sinks
//   Snd::StepSinkVoices();               // every sink carries out its requests
//
// Game thread, under the engine lock; the paths are pulled by the update
// thread.
#pragma once

#include <cstdint>

#include "sound/Source.h"
#include "sound/Source3D.h"
#include "sound/SourceI3DL2.h"
#include "sound/StreamNode.h"
#include "sound/StreamResampler.h"
#include "sound/StreamSourceMemory.h"
#include "sound/VoiceSink.h"

namespace Snd {

struct BankSample;
class StreamRenderer;
class Voice;
class VoiceOutputGroup;

// Sample rate over output rate times pitch, clamped to 0.01 ... 4, in 16.16.
uint32_t ResampleStep(uint32_t sampleRate, float outputRate, float pitch);

class SinkVoice : public Source2D3D,
                  public Source3D,
                  public SourceI3DL2Interpolated,
                  public SourceTransport,
                  public VoiceSink {
public:
    enum : uint8_t { kUnbound = 0x01, kSampleChanged = 0x02 };
    static constexpr uint32_t kBlockBytes = 512;

    SinkVoice();
    ~SinkVoice();
    SinkVoice(const SinkVoice&) = delete;
    SinkVoice& operator=(const SinkVoice&) = delete;

    // Back to the state of construction (engine start).
    void Clear();
    // Binds the sink to its output; `withBuffer` false binds it without a
    // DirectSound buffer (a surplus sink).
    void Bind(bool withBuffer);
    void Unbind();
    void Rebind();
    void SetPlayState(int state);
    void LoadSample();
    void ApplyPitch(float pitch);
    void ApplyGains(float left, float right);
    void Step();
    SourceTransport& SinkTransport() override { return *this; }
    void TakeVoice(Voice& voice, bool sampleToo) override;

    int GetSlot() const { return slot_; }
    uint32_t GetStep() const { return resampler_a_.GetStep(); }
    const StreamResampler& GetResampler() const { return resampler_a_; }
    const StreamSourceMemory& GetMemorySource() const { return source_a_; }

    const BankSample* sample_ = nullptr;
    uint8_t sink_flags_ = 0;

private:
    // Path A (and B under type 2) asked to stop now.
    void StopPaths(bool renderer);
    void PlayPath(StreamSourceMemory& source, StreamResampler& resampler, int32_t position);
    void FlushPath(StreamSourceMemory& source, StreamResampler& resampler);
    float OutputRate() const;

    StreamSourceMemory source_a_;
    StreamBuffer ring_a_[1];
    StreamResampler resampler_a_;
    uint8_t block_a_[kBlockBytes] = {};
    StreamSourceMemory source_b_;
    StreamBuffer ring_b_[1];
    StreamResampler resampler_b_;
    uint8_t block_b_[kBlockBytes] = {};
    StreamRenderer* renderer_ = nullptr;
    int slot_ = -1;
    uint8_t play_requested_ = 0;
    uint8_t reload_buffers_ = 1;
    const BankSample* refused_ = nullptr;
};

// The sinks (sink voices, or a stream table's channels) and the voices that share them: an active list of voices sorted
// by cached priority (highest first) and an idle list. The step recomputes
// priorities, hands out sinks and updates every voice.
class VoiceOutputGroup {
public:
    void AddSink(VoiceSink* sink);
    void RemoveSink(VoiceSink* sink);
    int SinkCount() const { return sink_count_; }
    // The first sink not in use that may take a voice now.
    VoiceSink* FindIdleSink() const;
    void Step(float dt);
    void Clear();

    void AddIdleVoice(Voice* voice);
    // Out of the idle list into the active one by priority (listener and
    // priority recomputed first).
    void ActivateVoice(Voice* voice);
    // Its sink released, back into the idle list.
    void DeactivateVoice(Voice* voice);
    // Out of every list.
    void RemoveVoice(Voice* voice);
    Voice* FirstIdleVoice() const { return idle_first_; }
    Voice* FirstActiveVoice() const { return active_first_; }
    Voice* LowestActiveVoice() const;
    int ActiveVoiceCount() const { return active_count_; }
    void ClearVoices();

private:
    void Unlink(Voice* voice);
    void InsertActive(Voice* voice);
    static void ReleaseSink(Voice* voice);

    VoiceSink* first_ = nullptr;
    int sink_count_ = 0;
    Voice* active_first_ = nullptr;
    Voice* idle_first_ = nullptr;
    Voice* idle_last_ = nullptr;
    int active_count_ = 0;
};

constexpr int kSinkVoiceCount = 32;

void CreateSinkVoices(VoiceOutputGroup& group);
void DestroySinkVoices();
SinkVoice& GetSinkVoice(int index);
void StepSinkVoices();
// The listener's environment step (after its space update).
void StepListenerEnvironment();

}  // namespace Snd
