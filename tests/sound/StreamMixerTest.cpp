// Stream mixer rounds: saturation, waiting for every input, ended inputs,
// the boundary fade, idle end and stop, and the master gain.
#include <gtest/gtest.h>

#include <vector>

#include "tools/sndtone/ToneSource.h"
#include "sound/StreamMixer.h"

namespace {

// A mixer as the program sets them up: 1 -> 2 (or 2 -> 2), cursors,
// counters, fixed rounds of `frames` frames, wait for all.
struct MixerRig {
    MixerRig(uint32_t inputs, uint8_t inCh, uint32_t frames)
        : slots(inputs), cursors(inputs), fill(inputs), gains(2 * inputs * 2),
          memory(2 * frames * 2), accumulator(frames * 2) {
        // Each output buffer gets its own half of memory. With 480 frames the second starts at
        // sample 960, and each holds 480 * 4 = 1920 bytes of 16-bit stereo.
        for (int i = 0; i < 2; ++i) out[i].data = reinterpret_cast<uint8_t*>(memory.data() + i * frames * 2);
        mixer.SetBuffers(frames * 4, out, 2);
        mixer.SetChannels(inCh, 2);
        mixer.Init(slots.data(), inputs);
        mixer.SetGainMatrix(gains.data());
        mixer.SetAccumulator(accumulator.data());
        mixer.SetCursors(cursors.data(), fill.data());
        mixer.SetWaitForAll(true);
        mixer.SetFixedRound(true);
        mixer.PostPlay();
    }
    // Members are destroyed in reverse order, so the mixer outlives the vectors it was given. It
    // is reset and detached from slots, cursors and accumulator while they still exist. Tests
    // declare their ToneSources before the rig, so the inputs are also still alive here.
    ~MixerRig() {
        mixer.Reset();
        mixer.SetCursors(nullptr, nullptr);
        mixer.SetAccumulator(nullptr);
        mixer.Init(nullptr, 0);
    }
    // Pulls one round and copies the samples out before the buffer is released and can be reused.
    // An empty result means the mixer had no buffer to give; last_flags then keeps its earlier
    // value.
    std::vector<int16_t> Take() {
        std::vector<int16_t> v;
        if (StreamBuffer* b = mixer.GetBuffer(0)) {
            const int16_t* s = reinterpret_cast<const int16_t*>(b->data);
            v.assign(s, s + b->length / 2);
            last_flags = b->flags;
            ReleaseBuffer(b);
        }
        return v;
    }
    Snd::StreamMixer mixer;
    std::vector<Snd::StreamNodeSinkNInput::Slot> slots;
    std::vector<StreamBufferCursor> cursors;
    std::vector<uint32_t> fill;
    std::vector<int32_t> gains;
    std::vector<int16_t> memory;
    std::vector<int32_t> accumulator;
    StreamBuffer out[2];
    uint16_t last_flags = 0;
};

// Starts from 0, so only positive samples count: an entirely negative signal gives 0.
int16_t Peak(const std::vector<int16_t>& v) {
    int16_t p = 0;
    for (int16_t s : v) p = s > p ? s : p;
    return p;
}

TEST(StreamMixerTest, TwoFullScaleInputsSaturate) {
    ToneSource a(1, 48000, 1000.0f, 480), b(1, 48000, 1000.0f, 480);
    MixerRig rig(2, 1, 480);
    rig.mixer.SetInput(&a, 0, 0);
    rig.mixer.SetInput(&b, 0, 1);
    const std::vector<int16_t> v = rig.Take();
    ASSERT_EQ(v.size(), 960u);
    EXPECT_EQ(Peak(v), 32767);
    // A 1000 Hz tone at 48000 Hz repeats every 48 frames, so frame 24 is the half-period zero
    // crossing, where even the doubled signal is 0. The factor 2 skips interleaved stereo samples.
    EXPECT_EQ(v[24 * 2], 0);
    int saturated = 0;
    for (int16_t s : v) saturated += s == 32767 || s == -32768;
    EXPECT_GT(saturated, 300);
}

TEST(StreamMixerTest, NoRoundBeforeEveryPresentInputIsDone) {
    ToneSource a(1, 48000, 1000.0f, 240), b(1, 48000, 1000.0f, 240);
    MixerRig rig(2, 1, 480);
    b.budget_ = 240;   // half a round, then nothing for now
    rig.mixer.SetInput(&a, 0, 0);
    rig.mixer.SetInput(&b, 0, 1);
    EXPECT_TRUE(rig.Take().empty());
    b.budget_ = 0xFFFFFFFFu;
    const std::vector<int16_t> v = rig.Take();
    ASSERT_EQ(v.size(), 960u);
    EXPECT_EQ(Peak(v), 32767);
}

TEST(StreamMixerTest, AnEndedInputLeavesSilenceAndTheIdleMixerEndsAndStops) {
    ToneSource a(1, 48000, 1000.0f, 480);
    MixerRig rig(1, 1, 480);
    rig.mixer.SetEndWhenIdle(true);
    rig.mixer.SetStopWhenIdle(true);
    // The first round uses 480 of the 600 frames, leaving 120 for the second, so its samples from
    // 120 * 2 = 240 on must be silent.
    a.total_ = 600;
    a.sign_ = -1;
    rig.mixer.SetInput(&a, 0, 0);
    rig.mixer.SetGain(0, 0, 0.5f, true);
    rig.mixer.SetGain(0, 1, 0.5f, true);
    std::vector<int16_t> first = rig.Take();
    ASSERT_EQ(first.size(), 960u);
    EXPECT_EQ(rig.last_flags, 0);
    std::vector<int16_t> second = rig.Take();
    ASSERT_EQ(second.size(), 960u);   // a whole round, silent after frame 120
    EXPECT_EQ(rig.last_flags, StreamBuffer::kEnd | StreamBuffer::kBoundary);
    for (size_t i = 240; i < second.size(); ++i) ASSERT_EQ(second[i], 0) << i;
    // Going idle only posts the stop, so it is read as a request rather than as a state.
    EXPECT_EQ(rig.mixer.GetRequest(), Snd::SourceTransport::kStop);
    EXPECT_FALSE(rig.mixer.IsAnyInputActive());
    // Frame 12 is a quarter period, the negative peak because of sign_. Half of -32767 is
    // -16383.5, and the expected value drops the fraction toward zero.
    EXPECT_EQ(first[2 * 12], -16383);   // gain 0.5 on the mono -> stereo path
    EXPECT_EQ(first[2 * 12 + 1], -16383);
}

TEST(StreamMixerTest, BoundaryFadesTheInputToSilenceWithinItsContribution) {
    ToneSource a(1, 48000, 1000.0f, 480);
    MixerRig rig(1, 1, 480);
    // Set before the first pull so that the opening buffer carries the boundary. Full scale halved
    // 15 times is already below 1, so checking from frame 40 leaves ample margin.
    a.boundaryNext_ = true;
    rig.mixer.SetInput(&a, 0, 0);
    const std::vector<int16_t> v = rig.Take();
    ASSERT_EQ(v.size(), 960u);
    // The gain halves every frame: nothing is left after a few dozen frames.
    for (size_t f = 40; f < 480; ++f) ASSERT_EQ(v[f * 2], 0) << f;
    EXPECT_EQ(rig.last_flags, StreamBuffer::kBoundary);
}

TEST(StreamMixerTest, MasterGainScalesByQ15) {
    const struct {
        float gain;
        int16_t peak;
    } cases[] = {{1.0f, 32767}, {0.5f, 16382}, {0.25f, 8190}};
    for (const auto& c : cases) {
        // A new source and rig for each gain start every case at the same phase, with no state
        // carried over.
        ToneSource a(2, 48000, 1000.0f, 480);
        MixerRig rig(1, 2, 480);
        rig.mixer.SetInput(&a, 0, 0);
        rig.mixer.SetMasterGain(c.gain);
        std::vector<int16_t> v = rig.Take();
        // The tolerance of 1 absorbs fixed-point rounding: 32767 * 16384 / 32768 truncates to
        // 16383, against the listed 16382.
        EXPECT_NEAR(Peak(v), c.peak, 1) << c.gain;
    }
}

}  // namespace
