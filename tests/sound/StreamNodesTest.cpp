// The small stream nodes: the resampler and the splitter, the memory source, the IMA ADPCM decoder, the
// low/high-pass filter with its measures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sound/HighLowPassFilter.h"
#include "sound/StreamIMAADPCMDecoder.h"
#include "sound/StreamLowHighPass.h"
#include "sound/StreamResampler.h"
#include "sound/StreamSourceMemory.h"
#include "sound/StreamSplitter.h"
#include "StreamTestNodes.h"

namespace {

// The samples run 100, 200, 300 and so on, so each value tells its index and none is 0, which
// keeps them apart from a node's silent start. The int16_t range holds up to 327 of them; the
// longest ramp here is 300.
std::vector<int16_t> Ramp(int n) {
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(100 * (i + 1));
    return v;
}

TEST(StreamResampler, UnitStepPassesTheSourceBuffersThrough) {
    const std::vector<int16_t> in = Ramp(64);
    Pieces source(in, {32, 32});
    Snd::StreamResampler r;
    uint8_t block[512];
    r.SetOutput(block, sizeof block);
    r.source_ = &source;
    StreamBuffer* b = r.GetBuffer(0);
    ASSERT_EQ(b, &source.buffers_[0]);   // the source's own buffer: no copy, no delay
    ReleaseBuffer(b);
}

TEST(StreamResampler, HalfStepDoublesAndDoubleStepSkipsEveryOther) {
    const std::vector<int16_t> in = Ramp(64);
    // The step is a 16.16 fixed-point count of input samples per output: 0x8000 is 0.5, so 64
    // samples give 64 / 0.5 = 128, and 0x20000 is 2, so they give 32.
    struct {
        uint32_t step;
        size_t outputs;
    } cases[] = {{0x8000, 128}, {0x20000, 32}};
    for (const auto& c : cases) {
        Pieces source(in, {64});
        Snd::StreamResampler r;
        uint8_t block[1024];
        r.SetOutput(block, sizeof block);
        r.source_ = &source;
        r.SetStep(c.step);
        const std::vector<int16_t> out = Drain(r);
        ASSERT_EQ(out.size(), c.outputs) << c.step;
        if (c.step == 0x8000) {
            // Each input sample, then the midpoint to the next one (one sample late, from 0 before the first).
            EXPECT_NEAR(out[2], in[0], 1);
            // With the ramp this is (100 + 200) / 2 = 150, between out[2] at 100 and out[4] at
            // 200. The tolerance of 1 leaves room for rounding in the fixed-point interpolation.
            EXPECT_NEAR(out[3], (in[0] + in[1]) / 2, 1);
            EXPECT_NEAR(out[4], in[1], 1);
        } else {
            // Output 0 lies before the first input sample, so the comparison starts at 1: out[1]
            // is in[0] = 100, out[2] is in[2] = 300.
            for (size_t i = 1; i < out.size(); ++i) EXPECT_NEAR(out[i], in[2 * (i - 1)], 1) << i;
        }
    }
}

TEST(StreamResampler, ASineCutIntoAnyBuffersResamplesAsOne) {
    std::vector<int16_t> sine(72);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = static_cast<int16_t>(12000 * std::sin(0.3 * i));
    auto run = [&](std::initializer_list<uint32_t> sizes) {
        Pieces source(sine, sizes);
        Snd::StreamResampler r;
        uint8_t block[512];
        r.SetOutput(block, sizeof block);
        r.source_ = &source;
        // This is 30105 / 65536, about 0.459 input samples per output, so 72 samples give about
        // 156 outputs. The fraction does not come out even at the cuts, so the phase has to
        // survive each change of buffer.
        r.SetStep(30105);
        return Drain(r);
    };
    const std::vector<int16_t> whole = run({72});
    EXPECT_GT(whole.size(), 150u);
    // The cuts at 7 and 71 leave a last piece of one sample. The output matches exactly only if
    // the read position and the previous sample are carried over from one buffer to the next.
    EXPECT_EQ(run({7, 64, 1}), whole);
}

TEST(StreamSplitter, OutputsShareBuffersAndTheFastestWaitsForTheSlowest) {
    const std::vector<int16_t> in = Ramp(40);
    Pieces source(in, {10, 10, 10, 10});
    source.next_ = 0;
    // Pieces hands out one at a time unless the last was released; let every piece go out.
    for (auto& b : source.buffers_) b.count = 0;
    // Hands out the next piece even while earlier ones are still held. Pieces itself would return
    // null for the second request, and the splitter could then never fill both of its slots.
    struct Free : Snd::StreamNodeSource {
        Pieces* p;
        StreamBuffer* GetBuffer(int) override {
            if (p->next_ >= p->buffers_.size()) return nullptr;
            StreamBuffer* b = &p->buffers_[p->next_++];
            // This is the one reference that passes to the splitter, which has to give it up again
            // once the outputs have taken theirs.
            b->count = 1;
            return b;
        }
    } free;
    free.p = &source;
    Snd::StreamSplitter s;
    StreamBuffer* slots[2];
    uint16_t handed[2], pending[2];
    s.SetSlots(slots, handed, 2, pending, 2);
    s.source_ = &free;
    s.PostPlay();
    StreamBuffer* a0 = s.GetBuffer(0);
    StreamBuffer* a1 = s.GetBuffer(0);
    ASSERT_NE(a0, nullptr);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(s.GetBuffer(0), nullptr);   // two slots: output 1 has taken neither
    StreamBuffer* b0 = s.GetBuffer(1);
    EXPECT_EQ(b0, a0);
    EXPECT_EQ(a0->count, 2);               // both consumers; the splitter let go
    // a0 and b0 are the same buffer, so it loses both of its references here. a1 loses only the
    // one output 0 took; output 1 never asked for it.
    for (StreamBuffer* b : {a0, a1, b0}) ReleaseBuffer(b);
    s.Flush();                              // output 1's pending second buffer goes back
    EXPECT_EQ(a1->count, 0);
    // Four pieces were there to take, yet two were pulled: the refused third request must not draw
    // a piece it has no slot for.
    EXPECT_EQ(source.next_, 2u);
}

TEST(StreamSourceMemory, LoopingNeverEndsAndAOneShotEndsWithItsLastBuffer) {
    std::vector<int16_t> data = Ramp(300);
    for (bool looping : {false, true}) {
        Snd::StreamSourceMemory m;
        // The ring has a single buffer, so the loop below releases each one before it asks for the
        // next.
        StreamBuffer ring[1];
        StreamFormat f;
        f.code = StreamFormat::kPcm16;
        f.channels = 1;
        f.rate = 22050;
        // The size is in bytes: 300 samples of 2 bytes are 600, which buffers of 256 split into
        // 256, 256 and 88.
        m.SetData(f, reinterpret_cast<const uint8_t*>(data.data()), 600, 256, ring, 1, true);
        m.SetLooping(looping);
        m.PostPlay();
        uint32_t bytes = 0;
        bool ended = false;
        // The one-shot leaves the loop by null after three buffers. The looping source fills all
        // eight turns: twice 600 bytes, then 256 + 256, 1712 in all.
        for (int i = 0; i < 8; ++i) {
            StreamBuffer* b = m.GetBuffer(0);
            if (b == nullptr) break;
            bytes += b->length;
            ended = ended || (b->flags & StreamBuffer::kEnd);
            ReleaseBuffer(b);
        }
        if (looping) {
            EXPECT_EQ(bytes, 8u * 256 - 2 * 256 + 2 * 88);   // 256, 256, 88, then round again
            EXPECT_FALSE(ended);
        } else {
            EXPECT_EQ(bytes, 600u);
            EXPECT_TRUE(ended);
            m.Produce();
            EXPECT_EQ(m.GetState(), Snd::SourceTransport::kStop);
        }
    }
}

TEST(ImaAdpcm, BlocksDecodeByTheStepTableAndAnIndexPastItGivesSilence) {
    // A mono block is a 4-byte header, with the start value in its first two bytes and the step
    // index in the third, then 32 bytes of two 4-bit codes each.
    uint8_t block[36] = {};
    std::memset(block + 4, 0x77, 32);   // every code 7
    int16_t out[64];
    Snd::DecodeImaAdpcmBlock(block, out, 1);
    // The first output is the header's start value. Code 7 then adds step/8 + step + step/2 +
    // step/4, each cut to an integer, and raises the index by 8: step 7 adds 11, step 16 adds 30,
    // step 34 adds 63 and step 73 adds 136.
    const int16_t expected[] = {0, 11, 41, 104, 240};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    block[0] = 0x34;
    block[1] = 0x12;
    // The step table has 89 entries, so 88 is the last valid index. The start value 0x1234 is not
    // zero, so the silence can only come from the index being refused.
    block[2] = 89;
    Snd::DecodeImaAdpcmBlock(block, out, 1);
    for (int16_t s : out) EXPECT_EQ(s, 0);
}

TEST(ImaAdpcm, AStereoBlockGivesSixtyFourFramesAndSetupRefusesThreeChannels) {
    // Two 4-byte headers and 64 bytes of codes. Code 0 at step index 0 adds nothing, so both
    // channels would stay at their start values.
    std::vector<uint8_t> coded(72, 0);
    coded[0] = 0x10;   // channel 0 starts at 16, channel 1 (the second header word) at -1
    coded[4] = 0xFF;
    coded[5] = 0xFF;
    struct Once : Snd::StreamNodeSource {
        StreamBuffer b;
        StreamBuffer* GetBuffer(int) override {
            // The reference count doubles as the guard: while the decoder holds the block, a
            // second request gets null.
            if (b.length == 0 || b.count) return nullptr;
            b.count = 1;
            return &b;
        }
    } source;
    source.b.data = coded.data();
    source.b.length = 72;
    source.b.flags = StreamBuffer::kEnd;
    Snd::StreamIMAADPCMDecoder d;
    std::vector<uint8_t> memory(2 * 1024);
    StreamBuffer ring[2];
    ring[0].data = memory.data();
    ring[1].data = memory.data() + 1024;
    EXPECT_FALSE(d.Setup(1024, ring, 2, 3));
    ASSERT_TRUE(d.Setup(1024, ring, 2, 2));
    d.source_ = &source;
    d.PostPlay();
    StreamBuffer* b = d.GetBuffer(0);
    ASSERT_NE(b, nullptr);
    // 64 frames of 2 channels and 2 bytes are 256, so a 1024-byte buffer comes back partly filled
    // when the input has ended.
    EXPECT_EQ(b->length, 256u);
    const int16_t* pcm = reinterpret_cast<const int16_t*>(b->data);
    EXPECT_EQ(pcm[0], 16);
    EXPECT_EQ(pcm[1], -1);
    EXPECT_TRUE(b->flags & StreamBuffer::kEnd);
    ReleaseBuffer(b);
}

// The root mean square of the samples from `from` on. `from` must be below the size, as the sum is
// divided by the number of samples left.
double Level(const std::vector<int16_t>& s, size_t from) {
    double sum = 0;
    for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(s.size() - from));
}

TEST(LowHighPass, SixtyHertzLowPassKeepsThirtyAndStopsAThousand) {
    for (double hz : {30.0, 1000.0}) {
        Snd::DSP::HighLowPassFilter f;
        f.SetSampleRate(48000);
        f.SetType(1);
        f.SetChannels(2);
        f.SetCutoff(60.0f);
        std::vector<int16_t> in(2 * 48000), out(in.size());
        for (size_t i = 0; i < in.size() / 2; ++i) {
            const int16_t v = static_cast<int16_t>(10000 * std::sin(2 * M_PI * hz * double(i) / 48000.0));
            in[2 * i] = v;
            // The second channel is the first one negated. Were the two to share a filter history,
            // they would cancel or mix, and the outputs would no longer mirror each other.
            in[2 * i + 1] = static_cast<int16_t>(-v);
        }
        f.Process(in.data(), static_cast<uint32_t>(in.size()), out.data());
        // The first 24000 values, 12000 frames or a quarter of a second, are left out so that the
        // filter's settling does not count in the ratio.
        const double ratio = Level(out, 24000) / Level(in, 24000);
        if (hz < 100) EXPECT_GE(ratio, 0.95);
        else EXPECT_LT(ratio, 0.01);
        EXPECT_NEAR(out[48000], -out[48001], 1) << "channels keep their own histories";
    }
}

TEST(LowHighPass, CutoffsOutsideTheRateStayFiniteAndEmptyMeasuresAreZero) {
    // Zero, a negative value, not-a-number and a value above half the rate must all end between 1
    // and 0.49 * 48000 = 23520. NAN fails both comparisons below, so it has to be replaced, not
    // passed on.
    for (float cutoff : {0.0f, -5.0f, NAN, 30000.0f}) {
        Snd::DSP::HighLowPassFilter f;
        f.SetSampleRate(48000);
        f.SetCutoff(cutoff);
        EXPECT_GE(f.GetCutoff(), 1.0f);
        EXPECT_LE(f.GetCutoff(), 0.49f * 48000);
        int16_t s[4] = {30000, -30000, 30000, -30000};
        // Input and output are the same array, so the filter has to read each sample before it
        // writes there.
        f.Process(s, 4, s);
        for (int16_t v : s) EXPECT_LE(std::abs(int(v)), 32767);
    }
    EXPECT_EQ(Snd::DSP::MeanSquare(nullptr, 0), 0u);
    EXPECT_EQ(Snd::DSP::DominantFrequency(nullptr, 0, 8000), 0u);
    std::vector<int16_t> square(800);
    // Four samples high and four low make a period of 8, which at 8000 samples a second is 1000
    // Hz.
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 4) % 2 ? -32767 : 32767;
    EXPECT_NEAR(Snd::DSP::DominantFrequency(square.data(), 800, 8000), 1000u, 20u);
    std::vector<int16_t> flat(100, 500);
    // A constant signal never swings, so it has no frequency, though its mean square is 500 * 500
    // = 250000, with no root taken.
    EXPECT_EQ(Snd::DSP::DominantFrequency(flat.data(), 100, 8000), 0u);
    EXPECT_EQ(Snd::DSP::MeanSquare(flat.data(), 100), 250000u);
}

}  // namespace
