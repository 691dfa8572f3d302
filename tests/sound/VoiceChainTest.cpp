// The voice send and receive chain's nodes: gain control levelling samples in
// place, activity detection passing speech and a faded tail, and the GSM
// encoder and decoder over libgsm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sound/HighLowPassFilter.h"
#include "sound/StreamAGC.h"
#include "sound/StreamGSMDecoder.h"
#include "sound/StreamGSMEncoder.h"
#include "sound/StreamVAD.h"
#include "StreamTestNodes.h"

namespace {

// Tests feed known samples from a Pieces source into a node through source_, start it with a play
// request and pull buffers with GetBuffer or Drain, then compare what arrives with numbers worked
// out beforehand. A buffer taken by hand goes back through ReleaseBuffer before the next pull. The
// gain control test reads its results from the very vector the source was built on, while the
// encoder and decoder write into a Ring handed over with SetBuffers before play. The last test
// joins both coders by making the encoder the decoder's source.
std::vector<int16_t> Tone(uint32_t samples, double hz, double amplitude, uint32_t rate = 8000) {
    std::vector<int16_t> v(samples);
    for (uint32_t i = 0; i < samples; ++i)
        v[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
    return v;
}

// A ring of `count` buffers of `bytes` each, over storage of its own.
struct Ring {
    // The count is widened to size_t before the multiplication, so the byte total is not computed
    // in 32 bits.
    Ring(uint32_t count, uint32_t bytes) : storage(size_t{count} * bytes), buffers(count) {
        // Buffer i starts at byte i * bytes: with 3200-byte buffers, number 2 starts at 6400. The
        // pointers lead into this object's own storage, so that vector must not be resized, and a
        // Ring must outlive the node using it.
        for (uint32_t i = 0; i < count; ++i) buffers[i].data = storage.data() + size_t{i} * bytes;
    }
    StreamBuffer* data() { return buffers.data(); }
    std::vector<uint8_t> storage;
    std::vector<StreamBuffer> buffers;
};

// Applies the posted request at once, so the node is playing before the first GetBuffer.
template <class Node>
void Play(Node& node) {
    node.PostPlay();
    node.ApplyRequest(false);
}

TEST(StreamAGC, InitialGainHalvesAndTheGainStepsTowardsItsAim) {
    std::vector<int16_t> s = {1000, -1000, 20000, 1, -32768};
    Pieces in(s, {5});
    Snd::StreamAGC agc;
    agc.source_ = &in;
    Play(agc);
    StreamBuffer* b = agc.GetBuffer(0);
    ASSERT_NE(b, nullptr);
    // Results are cut towards zero on both sides: 1000 gives 499 and -1000 gives -499, where
    // rounding down would give -500. A sample of 1 vanishes, and -32768 must not overflow on its
    // way to -16383.
    EXPECT_EQ(s, (std::vector<int16_t>{499, -499, 9999, 0, -16383})) << "every sample at about half";
    ReleaseBuffer(b);

    // Digital silence: the desired gain is 0, the gain falls by a sixteenth of the difference plus one.
    std::vector<int16_t> silence(1, 0);
    Pieces quiet(silence, {1});
    agc.source_ = &quiet;
    // Starting from 32767 with an aim of 0, the difference of -32767 shifted right by four rounds
    // down to -2048, and plus one makes the -2047 expected below.
    agc.gain_ = 32767;
    ReleaseBuffer(agc.GetBuffer(0));
    EXPECT_EQ(agc.gain_, 32767 - 2047);

    struct Step {
        // All three rows aim at max. From 900 the gap is 100, and 100 / 16 + 1 = 7 gives 907. From
        // 995 the gap of 5 is closed in one go instead of creeping to 996, and a gain already at
        // its aim must not be pushed past it by the plus one.
        int32_t gain, max, expected;
    } steps[] = {{995, 1000, 1000}, {900, 1000, 907}, {1000, 1000, 1000}};
    for (const Step& st : steps) {
        std::vector<int16_t> one = {1000};
        Pieces p(one, {1});
        agc.source_ = &p;
        agc.gain_ = st.gain;
        agc.max_gain_ = st.max;
        ReleaseBuffer(agc.GetBuffer(0));
        EXPECT_EQ(agc.gain_, st.expected) << st.gain;
    }
}

TEST(StreamAGC, OddAndEmptyBuffersAndTheEndFlag) {
    std::vector<int16_t> s = {1000, 0x1234};
    Pieces in(s, {2});
    // Three bytes hold one whole sample and half of the next. Only the first may be scaled;
    // touching the second would change 0x1234.
    in.buffers_[0].length = 3;   // an odd length: the last byte stays
    in.MarkLast(StreamBuffer::kEnd);
    Snd::StreamAGC agc;
    agc.source_ = &in;
    Play(agc);
    StreamBuffer* b = agc.GetBuffer(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(s[0], 499);
    EXPECT_EQ(s[1], 0x1234);
    ReleaseBuffer(b);
    // An arbitrary gain, so that the reset checked after the stop cannot be mistaken for a value
    // left over from processing.
    agc.gain_ = 100;
    agc.ApplyRequests();   // the end flag's stop
    EXPECT_EQ(agc.GetState(), Snd::SourceTransport::kStop);
    EXPECT_EQ(agc.gain_, agc.desired_) << "a stop resets the gain";
    EXPECT_EQ(agc.GetBuffer(0), nullptr);

    // The vector holds one sample although the piece has length 0, so there is real storage behind
    // the empty buffer.
    std::vector<int16_t> none(1, 7);
    Pieces empty(none, {0});
    Snd::StreamAGC again;
    again.source_ = &empty;
    Play(again);
    StreamBuffer* e = again.GetBuffer(0);
    ASSERT_NE(e, nullptr) << "a buffer of no samples passes";
    EXPECT_EQ(e->length, 0u);
    ReleaseBuffer(e);
}

TEST(StreamVAD, SpeechPassesWithAFadedTailAndSilenceIsDropped) {
    // A sine's RMS is its peak divided by the square root of two, so a peak of about 283 gives RMS
    // 200, a mean square of 40,000. At 8000 Hz, 160 samples last 20 ms.
    const std::vector<int16_t> tone = Tone(160, 440.0, 200.0 * std::sqrt(2.0));
    EXPECT_TRUE(Snd::StreamVAD::IsSpeech(tone.data(), 160, 8000)) << "RMS 200 at 440 Hz";
    std::vector<int16_t> hum(160, 100);
    EXPECT_FALSE(Snd::StreamVAD::IsSpeech(hum.data(), 160, 8000)) << "energy 10,000";
    // No samples at all must answer false without reading the pointer or dividing by the count.
    EXPECT_FALSE(Snd::StreamVAD::IsSpeech(nullptr, 0, 8000));

    // Two silent buffers, two of speech, then twelve quiet ones (a level of 100).
    std::vector<int16_t> samples;
    for (int i = 0; i < 2; ++i) samples.insert(samples.end(), 160, 0);
    for (int i = 0; i < 2; ++i) samples.insert(samples.end(), tone.begin(), tone.end());
    for (int i = 0; i < 12; ++i) samples.insert(samples.end(), 160, 100);
    Pieces in(samples, {160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160});
    Snd::StreamVAD vad;
    vad.source_ = &in;
    Play(vad);
    // What each handed-out buffer held (a release frees its slot).
    struct Seen {
        int32_t position;
        uint16_t flags;
        std::vector<int16_t> samples;
    };
    std::vector<Seen> passed;
    // One call for each of the 16 input buffers. A null answer is skipped and does not end the
    // loop, since dropped silence may come before speech.
    for (int call = 0; call < 16; ++call) {
        StreamBuffer* b = vad.GetBuffer(0);
        if (b == nullptr) continue;
        const int16_t* d = reinterpret_cast<const int16_t*>(b->data);
        passed.push_back({b->position, b->flags, std::vector<int16_t>(d, d + b->length / 2)});
        ReleaseBuffer(b);
    }
    ASSERT_EQ(passed.size(), 2u + 9u) << "speech and 1,400 samples of tail (nine buffers)";
    // The two silent buffers in front were dropped but still count in the position: 2 * 160 = 320.
    EXPECT_EQ(passed.front().position, 320);
    for (size_t i = 0; i + 1 < passed.size(); ++i) EXPECT_EQ(passed[i].flags & StreamBuffer::kBoundary, 0) << i;
    EXPECT_NE(passed.back().flags & StreamBuffer::kBoundary, 0) << "the tail's last buffer ends the spurt";
    EXPECT_FALSE(vad.IsSpeaking());
    // The tail fades linearly: about half of 100 at its start, 0 at its end; the last 40 samples are past it.
    EXPECT_EQ(passed[2].samples[0], 49);
    // Eight tail buffers cover 1,280 of the 1,400 samples, so the ninth fades up to index 119 and
    // leaves index 120 onwards at the input level.
    EXPECT_LE(passed.back().samples[119], 1);
    EXPECT_EQ(passed.back().samples[120], 100);
}

TEST(StreamGSMDecoder, PacketsOfWholeFramesFillBlocksAndDoublingRepeatsTheHalfFramesLastSample) {
    std::vector<uint8_t> packet(330);
    // Ten frames of 33 bytes. The high nibble 0xD in a frame's first byte is the signature libgsm
    // looks for; the other bytes are arbitrary, as only sizes and the repeated sample are checked.
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>(i % 33 == 0 ? 0xD0 : i * 37);
    for (bool doubling : {false, true}) {
        SCOPED_TRACE(doubling);
        std::vector<int16_t> bytes(packet.size() / 2 + 1);
        std::memcpy(bytes.data(), packet.data(), packet.size());
        Pieces in(bytes, {165});
        Ring ring(4, 3200);
        int16_t scratch[160];
        Snd::StreamGSMDecoder decoder;
        decoder.SetBuffers(3200, ring.data(), 4);
        decoder.SetScratch(scratch);
        decoder.SetFlags(doubling ? Snd::StreamGSMDecoder::kDoubleRate : 0);
        decoder.source_ = &in;
        decoder.PostPlay();
        const std::vector<int16_t> out = Drain(decoder);
        // Ten frames of 160 samples make 1600, exactly one 3200-byte block. Doubling makes 3200
        // samples and so fills two blocks.
        ASSERT_EQ(out.size(), doubling ? 3200u : 1600u);
        if (doubling) {
            // A half frame of 80 samples becomes 160, so its last sample lands at 158 and 159. Its
            // successor belongs to the next half and is not used for a value in between.
            EXPECT_EQ(out[158], out[159]) << "the last sample of a half frame is repeated, not averaged";
        }
    }
}

TEST(StreamGSMDecoder, APartFrameIsDroppedAndNoRingStaysStopped) {
    std::vector<int16_t> bytes(20, 0x5555);
    Pieces in(bytes, {20});   // 40 bytes: one frame and 7 bytes
    Ring ring(1, 320);
    Snd::StreamGSMDecoder decoder;
    decoder.SetBuffers(320, ring.data(), 1);
    decoder.source_ = &in;
    decoder.PostPlay();
    EXPECT_EQ(Drain(decoder).size(), 160u);

    Snd::StreamGSMDecoder none;
    none.SetBuffers(100, ring.data(), 1);   // no whole 320-byte block
    none.source_ = &in;
    none.PostPlay();
    EXPECT_EQ(none.GetBuffer(0), nullptr);
    // The source was already drained above, so a null buffer alone would prove little. The state
    // shows that the play request did not take hold without a usable block.
    EXPECT_EQ(none.GetState(), Snd::SourceTransport::kStop);
}

TEST(StreamGSMEncoder, TwoHundredSamplesThenAnEndFlaggedFortyGiveTwoFrames) {
    std::vector<int16_t> samples = Tone(240, 300.0, 3000.0);
    Pieces in(samples, {200, 40});
    in.MarkLast(StreamBuffer::kEnd);
    Ring ring(4, 330);
    Snd::StreamGSMEncoder encoder;
    encoder.SetBuffers(330, ring.data(), 4);
    encoder.source_ = &in;
    encoder.PostPlay();
    StreamBuffer* b = encoder.GetBuffer(0);
    ASSERT_NE(b, nullptr);
    // The end flag forces out what is left: 160 samples fill one frame, the other 80 are padded to
    // a second, and a block with room for ten frames leaves with 2 * 33 = 66 bytes.
    EXPECT_EQ(b->length, 66u) << "one frame of the first 160, one of 40 + 40 padded with zeros";
    EXPECT_NE(b->flags & StreamBuffer::kEnd, 0);
    ReleaseBuffer(b);
    EXPECT_EQ(encoder.GetBuffer(0), nullptr);
}

TEST(StreamGSMEncoder, APausingCoderFillsItsRingThenPauses) {
    std::vector<int16_t> samples = Tone(160 * 8, 300.0, 3000.0);
    Pieces in(samples, {160, 160, 160, 160, 160, 160, 160, 160});
    Ring ring(2, 33);
    Snd::StreamGSMEncoder encoder;
    encoder.SetBuffers(33, ring.data(), 2);
    encoder.source_ = &in;
    encoder.PostPlay();
    encoder.Produce();
    // Nothing takes buffers here, so two one-frame blocks fill the ring while input for eight
    // frames is waiting. The pause is posted between two Produce calls, and the state is read
    // after the second.
    encoder.PostPause();
    encoder.Produce();
    EXPECT_EQ(encoder.CountBusyBuffers(), 2u);
    EXPECT_EQ(encoder.GetState(), Snd::SourceTransport::kPause) << "the ring is full: paused";
}

TEST(StreamGSM, ARoundTripKeepsTheTonesPitch) {
    const std::vector<int16_t> tone = Tone(8000, 440.0, 4000.0);
    // The sizes line up through the chain: 1600 samples are ten frames, 330 coded bytes, and 3200
    // bytes again after decoding. One second of input therefore comes out as exactly 8000 samples.
    Pieces in(tone, {1600, 1600, 1600, 1600, 1600});
    Ring codedRing(4, 330);
    Snd::StreamGSMEncoder encoder;
    encoder.SetBuffers(330, codedRing.data(), 4);
    encoder.source_ = &in;
    encoder.PostPlay();
    Ring pcmRing(4, 3200);
    Snd::StreamGSMDecoder decoder;
    decoder.SetBuffers(3200, pcmRing.data(), 4);
    decoder.source_ = &encoder;
    decoder.PostPlay();
    const std::vector<int16_t> out = Drain(decoder);
    ASSERT_EQ(out.size(), 8000u);
    // The first 800 samples, 100 ms, are left out so that the codec's start does not weigh on the
    // measurement.
    const uint32_t hz = Snd::DSP::DominantFrequency(out.data() + 800, 6400, 8000);
    EXPECT_NEAR(static_cast<double>(hz), 440.0, 25.0);
    double energy = 0;
    for (size_t i = 800; i < out.size(); ++i) energy += double(out[i]) * out[i];
    // The input's RMS is 4000 divided by the square root of two, about 2828. The bound leaves room
    // for codec loss but fails on a badly weakened signal.
    EXPECT_GT(std::sqrt(energy / 7200), 1500.0) << "the level survives the codec";
}

}  // namespace
