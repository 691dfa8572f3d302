// Stream mixer: sums up to 256 16-bit PCM inputs into one output ring, with a
// per-input, per-output-channel gain that moves smoothly to its target, mono
// to stereo conversion, a Q15 master gain and 16-bit saturation.
//
//   mixer.SetChannels(1, 2);
//   mixer.SetBuffers(bytes, outBuffers, 2);      mixer.Init(slots, 32);
//   mixer.SetGainMatrix(gains);                  mixer.SetAccumulator(acc);
//   mixer.SetCursors(cursors, counters);         mixer.SetWaitForAll(true); mixer.SetFixedRound(true);
//   mixer.SetInput(voice, 0, slot);  mixer.PostPlay();
//   StreamBuffer* mixed = mixer.GetBuffer(0);    // a round once every present input filled it
//
// Every round fills the whole accumulator. The owner provides all memory.
#pragma once

#include <cstdint>

#include "sound/StreamNode.h"

namespace Snd {

class StreamMixer : public StreamNode, public StreamNodeSinkNInput, public StreamSourceProducer {
public:
    static constexpr uint32_t kMaxInputs = 256;
    enum : uint8_t {
        kFixedRound = 0x04,
        kNoNewInputsAfterEnd = 0x08,
        kInputEnded = 0x10,
        kEndWhenIdle = 0x20,
        kStopWhenIdle = 0x40,
    };

    StreamMixer() = default;
    ~StreamMixer() override;

    StreamBuffer* GetBuffer(int output) override;
    void Produce() { Mix(); }

    void SetChannels(uint8_t inputChannels, uint8_t outputChannels);
    // `gains`: 2 x inputs x output channels values (current, then target).
    void SetGainMatrix(int32_t* gains);
    void SetGain(uint32_t input, uint32_t channel, float gain, bool immediate);
    void SetMasterGain(float gain);
    void SetAccumulator(int32_t* memory);
    void SetCursors(StreamBufferCursor* cursors, uint32_t* counters);
    void SetWaitForAll(bool on) { wait_for_all_ = on; }
    void SetFixedRound(bool on) { SetMode(kFixedRound, on); }
    void SetNoNewInputsAfterEnd(bool on) { SetMode(kNoNewInputsAfterEnd, on); }
    void SetEndWhenIdle(bool on) { SetMode(kEndWhenIdle, on); }
    void SetStopWhenIdle(bool on) { SetMode(kStopWhenIdle, on); }
    bool IsInputActive(uint32_t input) const;
    bool IsAnyInputActive() const;
    void ReleaseInput(uint32_t input, bool drain);
    void Reset();
    void Mix();

    int32_t GetMasterGain() const { return master_gain_; }
    uint32_t AccumulatorBytes() const { return accumulator_bytes_; }
    int32_t CurrentGain(uint32_t input, uint32_t channel) const;

private:
    static bool TestBit(const uint32_t* set, uint32_t i) { return (set[i >> 5] >> (i & 31)) & 1u; }
    static void SetBit(uint32_t* set, uint32_t i, bool on) {
        if (on) set[i >> 5] |= 1u << (i & 31); else set[i >> 5] &= ~(1u << (i & 31));
    }
    void SetMode(uint8_t bit, bool on) { mode_ = on ? (mode_ | bit) : (mode_ & ~bit); }
    uint32_t RoundFrames() const;
    // Takes and mixes the input's data; true when it delivered frames.
    bool MixInput(uint32_t input);
    void Accumulate(uint32_t input, const int16_t* samples, uint32_t frames, uint32_t at);
    void Emit(StreamBuffer* out);

    uint32_t active_[kMaxInputs / 32] = {};
    uint32_t done_[kMaxInputs / 32] = {};
    int32_t* gains_ = nullptr;
    int32_t master_gain_ = 32767;
    StreamBufferCursor* cursors_ = nullptr;
    uint32_t* fill_ = nullptr;
    int32_t* accumulator_ = nullptr;
    uint32_t accumulator_bytes_ = 0;
    uint32_t round_frames_ = 0;
    bool wait_for_all_ = false;
    uint8_t mode_ = 0;
    uint8_t input_channels_ = 1;
    uint8_t output_channels_ = 1;
    uint8_t shift_ = 10;
};

}  // namespace Snd
