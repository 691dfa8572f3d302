/*
 * Sums the inputs into a 32-bit accumulator and turns each full accumulator, one round, into a
 * 16-bit output buffer. A consumer's GetBuffer runs Mix, which calls MixInput for each input that
 * still owes frames; that pulls source buffers and has Accumulate add them, and Emit scales,
 * clamps and commits the result. A round may take several calls: the fill counters, cursors and
 * the active and done bits carry its state between them. Buffers, inputs and channels have to be
 * set before the gain matrix, accumulator and counters, whose sizes derive from them.
 */
#include "sound/StreamMixer.h"

#include <cstring>

namespace Snd {
namespace {

int16_t Saturate(int64_t v) { return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }

// Puts a Q15 gain in the upper 16 bits, leaving the lower ones as fraction for the ramp: 1.0 gives
// 0x7FFF0000, and -1.0 gives -32768 in the upper half. Gains are expected within -1 to 1. The
// shift is done unsigned because negative gains pass through here.
int32_t GainWord(float gain) {
    const float scale = gain > 0.0f ? 32767.0f : 32768.0f;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(gain * scale)) << 16);
}

}  // namespace

// Reset still touches the cursors, counters and accumulator, so the owner's memory must outlive
// the mixer.
StreamMixer::~StreamMixer() { Reset(); }

StreamBuffer* StreamMixer::GetBuffer(int output) {
    StreamBuffer* b = StreamSourceProducer::GetBuffer(output);
    if (b == nullptr) {
        Mix();
        b = StreamSourceProducer::GetBuffer(output);
    }
    return b;
}

void StreamMixer::SetChannels(uint8_t inputChannels, uint8_t outputChannels) {
    // Zero becomes one because both counts are used in divisors.
    input_channels_ = inputChannels ? inputChannels : 1;
    output_channels_ = outputChannels ? outputChannels : 1;
}

void StreamMixer::SetGainMatrix(int32_t* gains) {
    const uint32_t inputs = GetInputCount();
    gains_ = inputs ? gains : nullptr;
    if (gains_ == nullptr) return;
    // 32 stereo inputs take 128 words: 64 current gains, then 64 targets. Both halves start at
    // full gain, so nothing ramps at first.
    const uint32_t n = 2 * inputs * output_channels_;
    for (uint32_t i = 0; i < n; ++i) gains_[i] = 0x7FFF0000;
}

void StreamMixer::SetGain(uint32_t input, uint32_t channel, float gain, bool immediate) {
    if (gains_ == nullptr || input >= GetInputCount() || channel >= output_channels_) return;
    // With 32 stereo inputs, input 3, channel 1 has its current gain at word 7 and its target at
    // word 71. Unless the change is immediate, only the target is written and Accumulate moves the
    // current gain there.
    const uint32_t at = input * output_channels_ + channel;
    const uint32_t targets = GetInputCount() * output_channels_;
    gains_[targets + at] = GainWord(gain);
    if (immediate) gains_[at] = gains_[targets + at];
}

int32_t StreamMixer::CurrentGain(uint32_t input, uint32_t channel) const {
    if (gains_ == nullptr || input >= GetInputCount() || channel >= output_channels_) return 0;
    return gains_[input * output_channels_ + channel];
}

void StreamMixer::SetMasterGain(float gain) { master_gain_ = static_cast<int32_t>(gain * 32767.0f); }

void StreamMixer::SetAccumulator(int32_t* memory) {
    accumulator_ = memory;
    // One 32-bit sum for each 16-bit output sample: 1024-byte buffers need 2048 bytes, which is a
    // round of 256 stereo frames.
    accumulator_bytes_ = memory ? (Capacity() / 2) * 4 : 0;
    if (memory) memset(memory, 0, accumulator_bytes_);
    round_frames_ = 0;
}

void StreamMixer::SetCursors(StreamBufferCursor* cursors, uint32_t* counters) {
    cursors_ = cursors;
    fill_ = counters;
    if (fill_) memset(fill_, 0, sizeof(uint32_t) * GetInputCount());
}

bool StreamMixer::IsInputActive(uint32_t input) const { return input < kMaxInputs && TestBit(active_, input); }

bool StreamMixer::IsAnyInputActive() const {
    for (uint32_t w : active_)
        if (w) return true;
    return false;
}

// Frames of this input that are already summed stay in the accumulator and go out with the round.
// Without drain the cursor keeps its buffer and only the two bits are cleared.
void StreamMixer::ReleaseInput(uint32_t input, bool drain) {
    if (input >= kMaxInputs) return;
    if (drain && input < GetInputCount()) {
        if (cursors_) cursors_[input].Release();
        if (fill_) fill_[input] = 0;
        // Bounded: a producing source refills while it is asked.
        for (int i = 0; i < 16; ++i) {
            StreamBuffer* b = GetInputBuffer(input);
            if (b == nullptr) break;
            ReleaseBuffer(b);
        }
    }
    SetBit(active_, input, false);
    SetBit(done_, input, false);
}

void StreamMixer::Reset() {
    memset(active_, 0, sizeof(active_));
    memset(done_, 0, sizeof(done_));
    const uint32_t inputs = GetInputCount();
    for (uint32_t i = 0; i < inputs; ++i) {
        if (cursors_) cursors_[i].Release();
        if (fill_) fill_[i] = 0;
    }
    if (accumulator_) memset(accumulator_, 0, accumulator_bytes_);
    round_frames_ = 0;
    Drain();
}

uint32_t StreamMixer::RoundFrames() const { return accumulator_bytes_ / (4u * output_channels_); }

// Adds frames starting at frame `at` of the round. With no gain matrix the samples are added
// unscaled.
void StreamMixer::Accumulate(uint32_t input, const int16_t* s, uint32_t frames, uint32_t at) {
    const uint32_t inCh = input_channels_;
    const uint32_t outCh = output_channels_;
    int32_t* acc = accumulator_ + static_cast<size_t>(at) * outCh;
    if (gains_ == nullptr) {
        const uint32_t n = frames * outCh;
        if (inCh == outCh) {
            for (uint32_t i = 0; i < n; ++i) acc[i] += s[i];
        } else {
            for (uint32_t f = 0; f < frames; ++f)
                for (uint32_t c = 0; c < outCh; ++c) acc[f * outCh + c] += s[f * inCh + (inCh == 1 ? 0 : c % inCh)];
        }
        return;
    }
    int32_t* current = gains_ + input * outCh;
    // The targets follow the current gains of all inputs, in the same order.
    const int32_t* target = gains_ + GetInputCount() * outCh + input * outCh;
    const uint8_t shift = shift_;
    if (inCh == 1 && outCh == 2) {
        // Mono into stereo, the voice mixer's case: both gains in registers.
        int32_t g0 = current[0], g1 = current[1];
        const int32_t t0 = target[0], t1 = target[1];
        for (uint32_t f = 0; f < frames; ++f) {
            const int32_t sample = s[f];
            // The upper half of the gain is Q15, so 16384 at gain 16383 adds 8191. Each frame then
            // moves the gain by 1/1024 of the remaining distance at the usual shift of 10.
            acc[2 * f] += (sample * (g0 >> 16)) >> 15;
            g0 += (t0 - g0) >> shift;
            acc[2 * f + 1] += (sample * (g1 >> 16)) >> 15;
            g1 += (t1 - g1) >> shift;
        }
        current[0] = g0;
        current[1] = g1;
        return;
    }
    // The input channel of every output channel, once.
    uint8_t from[256];
    for (uint32_t c = 0; c < outCh; ++c) from[c] = static_cast<uint8_t>(inCh == 1 ? 0 : c % inCh);
    for (uint32_t f = 0; f < frames; ++f) {
        const int16_t* frame = s + f * inCh;
        int32_t* out = acc + f * outCh;
        for (uint32_t c = 0; c < outCh; ++c) {
            const int32_t sample = frame[from[c]];
            out[c] += (sample * (current[c] >> 16)) >> 15;
            current[c] += (target[c] - current[c]) >> shift;
        }
    }
}

// Leaves the input done once its share of the round is settled, or undone when its source runs
// dry, so that a later pass resumes at its fill counter.
bool StreamMixer::MixInput(uint32_t input) {
    StreamBufferCursor& cursor = cursors_[input];
    const uint32_t frameBytes = 2u * input_channels_;
    const uint32_t round = RoundFrames();
    bool delivered = false;
    for (;;) {
        StreamBuffer* b = cursor.Buffer();
        if (b == nullptr || cursor.Offset() >= b->length) {
            cursor.Release();
            b = GetInputBuffer(input);
            if (b == nullptr) return delivered;
            if (b->length == 0) {
                ReleaseBuffer(b);
                return delivered;
            }
            cursor.Attach(b);
        }
        round_frames_ = round;
        const uint32_t available = cursor.Remaining(b->length) / frameBytes;
        // With a round of 256 and 100 frames filled, at most 156 are taken; a longer buffer stays
        // in the cursor for the next round.
        const uint32_t wanted = round - fill_[input];
        const uint32_t frames = available < wanted ? available : wanted;
        const bool usedUp = frames == available;
        // The last piece before a boundary that is not the end of the stream is faded: with target
        // 0 and shift 1 the gain halves every frame, 32767, 16383, 8191. The real targets are put
        // back afterwards, so later data ramps up from the faded level.
        const bool fade = usedUp && gains_ && (b->flags & StreamBuffer::kBoundary) && !(b->flags & StreamBuffer::kEnd);
        int32_t saved[8] = {};
        const uint8_t savedShift = shift_;
        int32_t* target = gains_ ? gains_ + GetInputCount() * output_channels_ + input * output_channels_ : nullptr;
        if (fade) {
            for (uint32_t c = 0; c < output_channels_ && c < 8; ++c) {
                saved[c] = target[c];
                target[c] = 0;
            }
            shift_ = 1;
        }
        Accumulate(input, reinterpret_cast<const int16_t*>(cursor.Data()), frames, fill_[input]);
        if (fade) {
            for (uint32_t c = 0; c < output_channels_ && c < 8; ++c) target[c] = saved[c];
            shift_ = savedShift;
        }
        fill_[input] += frames;
        if (frames > 0) delivered = true;
        // A buffer too short for one frame is used up as it is.
        cursor.Advance(usedUp ? cursor.Remaining(b->length) : frames * frameBytes, b->length);
        if (usedUp) {
            // The flags are read before the release, after which the buffer is no longer ours.
            const uint16_t flags = b->flags;
            const bool discontinuity = (flags & (StreamBuffer::kBoundary | StreamBuffer::kEnd)) != 0;
            cursor.Release();
            if (discontinuity) {
                SetBit(active_, input, false);
                mode_ |= kInputEnded;
            }
            if (fill_[input] >= round || discontinuity || frames == 0) {
                SetBit(done_, input, true);
                // Marks the whole round as filled even if the input ended early; its missing
                // frames stay silent because the accumulator started at zero.
                fill_[input] = round;
                return delivered;
            }
            continue;
        }
        if (fill_[input] >= round || frames == 0) {
            SetBit(done_, input, true);
            fill_[input] = round;
        }
        return delivered;
    }
}

void StreamMixer::Emit(StreamBuffer* out) {
    const uint32_t round = RoundFrames();
    const uint32_t samples = round * output_channels_;
    int16_t* dst = reinterpret_cast<int16_t*>(out->data);
    if (master_gain_ == 32767) {
        for (uint32_t i = 0; i < samples; ++i) dst[i] = Saturate(accumulator_[i]);
    } else {
        // Scaling comes before clamping, in 64 bits: a sum of 40000 at master gain 16383 becomes
        // 19998 instead of being clipped first.
        for (uint32_t i = 0; i < samples; ++i)
            dst[i] = Saturate((static_cast<int64_t>(accumulator_[i]) * master_gain_) >> 15);
    }
    memset(accumulator_, 0, accumulator_bytes_);
    memset(fill_, 0, sizeof(uint32_t) * GetInputCount());
    memset(done_, 0, sizeof(done_));
    // Ended inputs have already lost their active bit in MixInput, so the round holding the last
    // input's final frames is the one that carries the boundary or end flag.
    const bool idle = !IsAnyInputActive();
    CommitBuffer(out, samples * 2, idle && (mode_ & kEndWhenIdle), idle, position_);
    position_ += static_cast<int32_t>(round);
    round_frames_ = 0;
    if (idle) {
        // With every input gone, new ones may join again under kNoNewInputsAfterEnd.
        mode_ &= static_cast<uint8_t>(~kInputEnded);
        if (mode_ & kStopWhenIdle) PostStop();
    }
}

void StreamMixer::Mix() {
    if (accumulator_ == nullptr || cursors_ == nullptr || fill_ == nullptr) return;
    // ApplyRequest returns true only for a stop, which discards the partial round and everything
    // buffered.
    if (GetRequest() != kNone && ApplyRequest(true)) Reset();
    const int state = GetState();
    if (state != kPlay) {
        // Pausing goes on producing until no output buffer is free, and only then becomes paused.
        if (state == kPausingState && AcquireFreeBuffer() == nullptr) SetState(kPause);
        if (state != kPausingState) return;
    }
    const uint32_t inputs = GetInputCount();
    while (StreamBuffer* out = AcquireFreeBuffer()) {
        const bool fetch = !((mode_ & kNoNewInputsAfterEnd) && (mode_ & kInputEnded));
        bool delivered = false;
        uint32_t present = 0;
        uint32_t done = 0;
        for (uint32_t i = 0; i < inputs; ++i) {
            if (TestBit(active_, i)) {
                ++present;
                if (TestBit(done_, i)) {
                    ++done;
                    continue;
                }
            } else {
                if (!fetch) continue;
                // An inactive input joins with its first buffer that has data; empty ones are
                // handed straight back.
                StreamBuffer* b = GetInputBuffer(i);
                if (b == nullptr) continue;
                if (b->length == 0) {
                    ReleaseBuffer(b);
                    continue;
                }
                SetBit(active_, i, true);
                ++present;
                cursors_[i].Attach(b);
            }
            if (MixInput(i)) delivered = true;
            if (TestBit(done_, i)) ++done;
        }
        // With three inputs present and two done nothing is emitted: the slowest present input
        // holds the round back, while inputs without data do not count.
        if (present > 0 && done == present && (wait_for_all_ || done > 0)) Emit(out);
        // Repeats while some input delivers frames; a pass without any would only ask the same dry
        // sources again.
        if (!delivered) break;
    }
}

}  // namespace Snd
