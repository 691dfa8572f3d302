// The audible path on the sink device: sink voices by priority, the software output with and without its
// reverb, the effect node and the reverb itself, and a definition heard at its pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "platform/dsound/MediaObject.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/ReverbPreset.h"
#include "sound/SinkVoice.h"
#include "sound/SoftOutput.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundCurve.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamDSDMO.h"
#include "sound/Voice.h"

namespace {

constexpr uint32_t kSound = 0x0E0D9594u, kName = 0x8D39BDE6u, kSamples = 0x4143ACAFu, kPriority = 0x94E4E309u;
constexpr uint32_t kLooping = 0x7593992Du, kCurve = 0xE657A914u, kPoint = 0x415B9110u;

// A 22,050 Hz sine of `hz`, `seconds` long, as 16-bit bytes.
std::vector<uint8_t> Sine(double hz, double seconds, int16_t amplitude = 12000) {
    const size_t n = static_cast<size_t>(22050 * seconds);
    std::vector<uint8_t> bytes(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const int16_t v = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * double(i) / 22050.0));
        // Samples are stored low byte first: 0x1234 becomes 0x34, 0x12. The casts keep the low
        // eight bits, which also works for negative values.
        bytes[2 * i] = static_cast<uint8_t>(v);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return bytes;
}

// Crossings of zero upward per second on the left channel.
double PitchOf(const std::vector<int16_t>& stereo, uint32_t rate, size_t from, size_t to) {
    int crossings = 0;
    // Starts one frame in because each test looks back at the frame before, and that one must not
    // lie outside the range.
    for (size_t f = from + 1; f < to; ++f)
        if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) ++crossings;
    // Scales the count to one second. For example, 88 crossings in 9600 frames at 48,000 Hz give
    // 440 Hz.
    return crossings * double(rate) / double(to - from);
}

class SoftOutputTest : public SoundEngineTest {
protected:
    // Listener 0 is enabled by hand, and the flag and the global count have to agree. Both are
    // globals that outlive the test, so TearDown resets them before the engine goes down.
    void SetUp() override {
        SoundEngineTest::SetUp();
        Snd::Listener& l = Snd::g_listeners[0];
        l.flags_ |= Snd::Listener::kEnabled;
        Snd::g_enabledListeners = 1;
    }
    void TearDown() override {
        Snd::g_listeners[0].Reset();
        Snd::g_enabledListeners = 0;
        SoundEngineTest::TearDown();
    }
    // Definitions 0x10 + i of priority p[i], each on the one-second sine sample 1.
    static void Load(std::initializer_list<float> priorities, bool looping = false, double hz = 441.0) {
        SoundFixtureWriter w;
        w.Begin("snd_");
        const std::vector<uint8_t> data = Sine(hz, 1.0);
        // The entry gives the sample's id, its size in bytes, its rate and its length in samples.
        // At two bytes a sample, one second is 44,100 bytes and 22,050 samples.
        w.BankChunk(0xBA, {{1, static_cast<uint32_t>(data.size()), 22050, static_cast<uint32_t>(data.size() / 2)}},
                    data);
        // Names count up from 0x10 in the order of the list, so the first priority always belongs
        // to 0x10. Tests rely on this when they call Start(0x10).
        uint32_t name = 0x10;
        for (float p : priorities) {
            w.Record(kSound).PropU(kName, {name++}).Prop(kPriority, {p});
            // The looping property is left out entirely for one-shots, which therefore run on the
            // definition's default.
            if (looping) w.Prop(kLooping, {1.0f});
            w.PropU(kSamples, {}).List({{1, 1.0f}});
            w.End();
        }
        w.End();
        ChunkFixture f(w);
        ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    }
    static Snd::Voice* Start(uint32_t name) {
        // The end callback does nothing here. Its argument is static so that the pointer stays
        // valid however long the voice lives.
        static int s_none = 0;
        return Snd::StartSoundDefinition(nullptr, Snd::FindSoundDefinition(name), [](Snd::Voice*, void*) {},
                                         &s_none, true);
    }
    // Engine steps of 20 ms with the output's renderer run over the same time.
    static void Play(int ms) {
        Snd::DSBufferRenderer* r = Snd::GetSoftOutput()->GetRenderer();
        // Each turn steps the engine first and then runs the virtual clock for the same 20 ms, so
        // a voice that runs out during the run is noticed by the next step at the earliest. Times
        // are rounded up to whole steps: 50 ms would run 60.
        for (int t = 0; t < ms; t += 20) {
            Snd::Engine::Step(0.02f);
            Run({r}, 20);
        }
    }
    static int Sinks() {
        int n = 0;
        // Voices without a sink are still active and stay in this list, so the result can be
        // smaller than the number of voices.
        for (Snd::Voice* v = Snd::GetVoiceOutputGroup().FirstActiveVoice(); v; v = v->group_next_)
            if (v->GetSink()) ++n;
        return n;
    }
};

TEST(SinkVoiceStep, PitchRatiosBecomeResamplerStepsWithinTheirClamp) {
    // The step is a 16.16 fixed-point ratio of sample rate to output rate: 22050 / 48000 x 65536
    // is 30105.6, cut to 30105.
    EXPECT_EQ(Snd::ResampleStep(22050, 48000.0f, 1.0f), 30105u);
    // A pitch of 100 is held at the upper limit of four source samples per output sample.
    EXPECT_EQ(Snd::ResampleStep(48000, 48000.0f, 100.0f), 4u * 65536u);
    // The lower limit of 0.01 becomes a step of 655. It keeps the step above zero, so a voice with
    // pitch 0 still moves through its sample.
    EXPECT_EQ(Snd::ResampleStep(8000, 48000.0f, 0.0f), static_cast<uint32_t>(0.01f * 65536.0f));
    // NaN compares false with everything, so a clamp has to be written to catch it. It must end at
    // the lower limit and not reach the integer conversion.
    EXPECT_EQ(Snd::ResampleStep(8000, 48000.0f, NAN), static_cast<uint32_t>(0.01f * 65536.0f));
}

TEST_F(SoftOutputTest, ADefinitionIsHeardAtItsPitchThroughTheReverbOutput) {
    ASSERT_TRUE(StartType(1));
    Snd::SoftOutput* out = Snd::GetSoftOutput();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->IsReverbEnabled());
    Snd::GetThreadUpdate().Lock(false);
    Load({1.0f});
    Snd::GetThreadUpdate().Unlock();
    Quiet(*out->GetRenderer());
    ASSERT_NE(Start(0x10), nullptr);
    Play(800);
    const std::vector<int16_t> s = DirectSoundSinkSamples();
    const uint32_t rate = DirectSoundSinkRate();
    // Makes sure most of the 800 ms was recorded before the code below indexes into it.
    ASSERT_GT(s.size(), size_t(2 * rate * 0.7));
    // From 20 ms after the onset, for 200 ms: a steady 441 Hz.
    size_t onset = 0;
    while (onset < s.size() / 2 && std::abs(int(s[2 * onset])) < 300) ++onset;
    const size_t from = onset + rate / 50;
    // Keeps the 200 ms window inside the recording. It also fails when no onset was found, since
    // the search then ends at the last frame.
    ASSERT_LT(from + rate / 5, s.size() / 2);
    int peak = 0;
    for (size_t f = from; f < from + rate / 5; ++f) peak = std::max(peak, std::abs(int(s[2 * f])));
    EXPECT_GT(peak, 1000);
    // In a 200 ms window one crossing is worth 5 Hz, so the tolerance of 15 Hz allows for three
    // crossings more or fewer.
    EXPECT_NEAR(PitchOf(s, rate, from, from + rate / 5), 441.0, 15.0);
}

TEST_F(SoftOutputTest, WithoutEffectsTheRendererPullsTheVoiceMixer) {
    // Starts the engine directly instead of through StartType, because this test needs an output
    // without its effects. The check on IsReverbEnabled confirms that it got one.
    ASSERT_TRUE(Snd::Engine::Start(nullptr, 1, false, 100.0f, true, 48000, 32, nullptr, nullptr));
    Snd::SoftOutput* out = Snd::GetSoftOutput();
    EXPECT_FALSE(out->IsReverbEnabled());
    // The renderer must read from the voice mixer itself, with no reverb, splitter or final mixer
    // in between.
    EXPECT_EQ(out->GetRenderer()->source_, &out->GetVoiceMixer());
    Snd::GetThreadUpdate().Lock(false);
    Load({1.0f});
    Snd::GetThreadUpdate().Unlock();
    Quiet(*out->GetRenderer());
    ASSERT_NE(Start(0x10), nullptr);
    Play(400);
    const std::vector<int16_t> s = DirectSoundSinkSamples();
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 1000);
}

TEST_F(SoftOutputTest, TheLowestOfFortyVoicesWaitSilentAndTakeAFreedSinkAStepLater) {
    ASSERT_TRUE(StartType(1));
    std::vector<float> priorities;
    // Priorities rise with the index, from 0.50 to 0.89, so voices[0] is the least important and
    // voices[39] the most.
    for (int i = 0; i < 40; ++i) priorities.push_back(0.5f + 0.01f * float(i));
    Snd::GetThreadUpdate().Lock(false);
    {
        SoundFixtureWriter c;
        c.Begin("snd_");
        const std::vector<uint8_t> data = Sine(441.0, 1.0);
        c.BankChunk(0xBB, {{1, uint32_t(data.size()), 22050, uint32_t(data.size() / 2)}}, data);
        for (int i = 0; i < 40; ++i) {
            c.Record(kSound).PropU(kName, {uint32_t(0x100 + i)}).Prop(kPriority, {priorities[i]});
            // Every definition loops, so no voice ends by itself during the test and frees a sink
            // at the wrong moment.
            c.Prop(kLooping, {1.0f}).PropU(kSamples, {}).List({{1, 1.0f}});
            c.End();
        }
        c.End();
        ChunkFixture f(c);
        ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    }
    Snd::GetThreadUpdate().Unlock();
    Quiet(*Snd::GetSoftOutput()->GetRenderer());
    std::vector<Snd::Voice*> voices;
    for (int i = 0; i < 40; ++i) {
        // Starting succeeds for all forty, including those that will get no sink. Sinks are
        // checked after the step that follows.
        Snd::Voice* v = Start(0x100 + i);
        ASSERT_NE(v, nullptr) << i;
        voices.push_back(v);
    }
    Snd::Engine::Step(0.02f);
    // 40 voices compete for 32 sinks, which leaves eight waiting.
    EXPECT_EQ(Sinks(), 32);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(voices[i]->GetSink(), nullptr) << i;   // the lowest eight
    for (int i = 8; i < 40; ++i) EXPECT_NE(voices[i]->GetSink(), nullptr) << i;
    // Stopping the most important voice frees exactly one sink. The next step must give it to
    // voices[7] (0.57), the highest of those waiting, while voices[6] (0.56) goes on waiting.
    voices[39]->Stop();
    Snd::Engine::Step(0.02f);
    EXPECT_NE(voices[7]->GetSink(), nullptr);   // the next in line
    EXPECT_EQ(voices[6]->GetSink(), nullptr);
}

TEST_F(SoftOutputTest, TheOutputIdlesAfterItsLastVoiceAndANewOneRestartsIt) {
    ASSERT_TRUE(StartType(1));
    Snd::GetThreadUpdate().Lock(false);
    Load({1.0f});
    Snd::GetThreadUpdate().Unlock();
    Quiet(*Snd::GetSoftOutput()->GetRenderer());
    ASSERT_NE(Start(0x10), nullptr);
    Play(2000);   // one second of sound, then its reverb tail and silence
    // A count of samples, not frames, because the loop below looks at both channels alike.
    // Anything loud after this mark must come from the second voice.
    const size_t before = DirectSoundSinkSamples().size();
    ASSERT_NE(Start(0x10), nullptr);
    Play(600);
    const std::vector<int16_t> s = DirectSoundSinkSamples();
    int16_t loud = 0;
    for (size_t i = before; i < s.size(); ++i) loud = std::max<int16_t>(loud, static_cast<int16_t>(std::abs(s[i])));
    EXPECT_GT(loud, 1000);
}

// With the reverb the voice mixer stops once its last voice ends and pulls nothing until the graph has
// drained (the reverb's 160 ms block); the voice's end is still reported at the next step, not after that.
TEST_F(SoftOutputTest, AOneShotsEndIsReportedWhileTheReverbDrains) {
    ASSERT_TRUE(StartType(1));
    Snd::SoftOutput* out = Snd::GetSoftOutput();
    Snd::GetThreadUpdate().Lock(false);
    Load({1.0f});
    Snd::GetThreadUpdate().Unlock();
    Quiet(*out->GetRenderer());
    static int s_ended = 0;
    // The static is initialised once per process, so it is cleared here in case the test is
    // repeated in the same run.
    s_ended = 0;
    ASSERT_NE(Snd::StartSoundDefinition(nullptr, Snd::FindSoundDefinition(0x10),
                                        [](Snd::Voice*, void* ended) { ++*static_cast<int*>(ended); }, &s_ended, true),
              nullptr);
    Play(100);
    // Confirms that the mixer is playing. Otherwise the loop below could take a mixer that never
    // started for one that has stopped.
    ASSERT_EQ(Snd::GetPlayState(out->GetVoiceMixer()), Snd::SourceTransport::kPlay);
    int ms = 100;
    // Advances 20 ms at a time to catch the mixer soon after it stops. ms starts at 100 to include
    // the time already played, and the limit of 2000 keeps a mixer that never stops from hanging
    // the test.
    for (; ms < 2000 && Snd::GetPlayState(out->GetVoiceMixer()) != Snd::SourceTransport::kStop; ms += 20) Play(20);
    ASSERT_LT(ms, 2000) << "the voice mixer never stopped after its voice";
    // Play steps the engine before it runs the clock, so when the mixer stops during the run no
    // step has yet seen the voice's end.
    EXPECT_EQ(s_ended, 0) << "ended before its last block was mixed, at " << ms << " ms";
    // A step without running the clock: the reverb cannot drain any further, so a callback that
    // arrives now did not wait for it.
    Snd::Engine::Step(0.02f);
    EXPECT_EQ(Snd::GetPlayState(out->GetVoiceMixer()), Snd::SourceTransport::kStop) << "still draining";
    EXPECT_EQ(s_ended, 1);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 0);
}

TEST_F(SoftOutputTest, AStopResetsEveryNodeAndAPlayStartsFromSilence) {
    ASSERT_TRUE(StartType(1));
    Snd::SoftOutput* out = Snd::GetSoftOutput();
    Snd::GetThreadUpdate().Lock(false);
    // Looping keeps the voice sounding, so the stop below hits an output in full use and not one
    // that has already run dry.
    Load({1.0f}, true);
    Snd::GetThreadUpdate().Unlock();
    Quiet(*out->GetRenderer());
    ASSERT_NE(Start(0x10), nullptr);
    Play(400);
    Snd::GetThreadUpdate().Lock(false);
    out->transport_.PostStop();
    // PostStop records the request and UpdateTransport carries it out. Both happen under one lock,
    // and the clock is not run before the checks, so the stop must reach the nodes at once.
    out->UpdateTransport();
    Snd::GetThreadUpdate().Unlock();
    EXPECT_EQ(Snd::GetPlayState(*out->GetRenderer()), Snd::SourceTransport::kStop);
    EXPECT_EQ(Snd::GetPlayState(out->GetFinalMixer()), Snd::SourceTransport::kStop);
    EXPECT_EQ(Snd::GetPlayState(out->GetReverbNode()), Snd::SourceTransport::kStop);
    EXPECT_EQ(Snd::GetPlayState(out->GetSplitter()), Snd::SourceTransport::kStop);
    EXPECT_EQ(Snd::GetPlayState(out->GetVoiceMixer()), Snd::SourceTransport::kStop);
    // Stopped is not enough: a buffer still held by a node further down would be missing from its
    // mixer's ring at the next start.
    EXPECT_EQ(out->GetVoiceMixer().CountBusyBuffers(), 0u);
    EXPECT_EQ(out->GetFinalMixer().CountBusyBuffers(), 0u);
}

TEST_F(SoftOutputTest, ReverbValuesAreClampedToTheEffectsRanges) {
    ASSERT_TRUE(StartType(1));
    Snd::ReverbPreset p;
    p.reflectionsDelay = 0.3f;
    p.decayTime = 50.0f;
    p.room = 0.5f;
    Snd::GetThreadUpdate().Lock(false);
    EXPECT_TRUE(Snd::GetSoftOutput()->SetReverb(&p));
    Snd::GetThreadUpdate().Unlock();
    const DSFXI3DL2Reverb& sent = Snd::GetSoftOutput()->GetSentReverb();
    // Delay and decay time are held at the upper limits of the effect, 0.1 s and 20 s, rather than
    // refused.
    EXPECT_FLOAT_EQ(sent.flReflectionsDelay, 0.1f);
    EXPECT_FLOAT_EQ(sent.flDecayTime, 20.0f);
    // The preset gives the room level as a linear factor and the effect takes hundredths of a
    // decibel: 2000 x log10(0.5) is -602.06, cut to -602.
    EXPECT_EQ(sent.lRoom, -602);
}

// A source of stereo frames, handed out once each, the last with `flags`.
class Frames : public Snd::StreamNodeSource {
public:
    // `piece` counts samples over both channels while `length` is in bytes: a piece of 960 is 480
    // frames or 1920 bytes. The samples must not be empty, since the flags go on the last buffer.
    // The buffers point into samples_, which is never resized afterwards.
    Frames(std::vector<int16_t> samples, uint32_t piece, uint16_t flags) : samples_(std::move(samples)) {
        for (size_t at = 0; at < samples_.size(); at += piece) {
            StreamBuffer b;
            b.data = reinterpret_cast<uint8_t*>(samples_.data() + at);
            b.length = static_cast<uint32_t>(2 * std::min<size_t>(piece, samples_.size() - at));
            buffers_.push_back(b);
        }
        buffers_.back().flags = flags;
    }
    StreamBuffer* GetBuffer(int) override {
        if (next_ >= buffers_.size()) return nullptr;
        StreamBuffer* b = &buffers_[next_++];
        // The buffer leaves with one reference for whoever asked. Once each has been handed out
        // the source returns null, which a reader sees as no data for now unless the last one
        // carried an end flag.
        b->count = 1;
        return b;
    }

private:
    std::vector<int16_t> samples_;
    std::vector<StreamBuffer> buffers_;
    size_t next_ = 0;
};

// The reverb as a node: 160 ms blocks, everything it puts out.
struct ReverbRig {
    // The order matters: the block size is known after Create, and the input memory is sized from
    // it. Buffers and source are in place before play is requested. The result of Create is kept
    // in `ok` because a constructor cannot use ASSERT, so each test checks it.
    explicit ReverbRig(Snd::StreamNodeSource* source) {
        StreamFormat f;
        f.code = StreamFormat::kPcm16;
        f.channels = 2;
        f.rate = 48000;
        ok = node.Create(GUID_DSFX_STANDARD_I3DL2REVERB, f, f);
        input.resize(node.GetBlockSize());
        node.SetInputBuffer(input.data(), node.GetBlockSize());
        // Here 7680 is in bytes: each of the two ring buffers holds 1920 stereo frames, or 40 ms,
        // so one 160 ms block takes four of them.
        memory.resize(2 * 7680);
        for (int i = 0; i < 2; ++i) ring[i].data = memory.data() + i * 7680;
        node.SetBuffers(7680, ring, 2);
        node.source_ = source;
        node.PostPlay();
    }
    // Members are destroyed in reverse order, so the ring and its memory go before the node.
    // Draining and then detaching the buffers leaves the node with no pointers into them.
    ~ReverbRig() {
        node.Drain();
        node.SetBuffers(0, nullptr, 0);
    }
    std::vector<int16_t> Pull(uint16_t* lastFlags) {
        std::vector<int16_t> out;
        // The limit ends the loop even if the node never runs dry. Normally it ends at the first
        // null buffer.
        for (int i = 0; i < 2000; ++i) {
            StreamBuffer* b = node.GetBuffer(0);
            if (b == nullptr) break;
            const int16_t* s = reinterpret_cast<const int16_t*>(b->data);
            // The samples are copied before the release, because the node may then refill the
            // buffer. Without the release, the ring of two would soon have nothing left to give.
            out.insert(out.end(), s, s + b->length / 2);
            *lastFlags = b->flags;
            ReleaseBuffer(b);
        }
        return out;
    }
    Snd::StreamDSDMO node;
    std::vector<uint8_t> input, memory;
    StreamBuffer ring[2];
    bool ok = false;
};

TEST(StreamDSDMO, StandardEffectsTakeBlocksOf160MsAndAnEndMidBlockIsPaddedWithItsFlag) {
    EXPECT_TRUE(Snd::IsStandardDirectSoundEffect(GUID_DSFX_STANDARD_I3DL2REVERB));
    // 4800 frames are 9600 samples, handed out as ten pieces of 960, the tenth marked as the end.
    Frames source(std::vector<int16_t>(2 * 4800, 100), 960, StreamBuffer::kEnd);   // 100 ms
    ReverbRig rig(&source);
    ASSERT_TRUE(rig.ok);
    EXPECT_EQ(rig.node.GetBlockSize(), 7680u * 4u);   // 160 ms of 16-bit stereo at 48 kHz
    uint16_t flags = 0;
    const std::vector<int16_t> out = rig.Pull(&flags);
    // 4800 frames of input do not fill a block of 7680, so 2880 frames of silence complete it. The
    // end flag must survive this and arrive on the last buffer.
    EXPECT_EQ(out.size(), 2u * 7680u);   // one whole block, the rest silence
    EXPECT_TRUE(flags & StreamBuffer::kEnd);
}

TEST(StreamDSDMO, TheEmbeddedMediaBufferOutlivesItsCountAndRefusesLengthsPastItsRoom) {
    uint8_t memory[16];
    void* made = nullptr;
    ASSERT_EQ(Snd::DSMediaBuffer::CreateMediaBuffer(memory, 16, IID_IMediaBuffer, &made, nullptr), S_OK);
    // The void pointer holds an IMediaBuffer, so it is cast back to that interface first and then
    // down to the class. A direct cast could give the wrong address if the class has several
    // bases.
    auto* heap = static_cast<Snd::DSMediaBuffer*>(static_cast<IMediaBuffer*>(made));
    EXPECT_TRUE(heap->IsHeapOwned());
    // The room is 16 bytes: 16 is accepted and 17 refused.
    EXPECT_EQ(heap->SetLength(17), E_INVALIDARG);
    EXPECT_EQ(heap->SetLength(16), S_OK);
    void* other = nullptr;
    EXPECT_EQ(heap->QueryInterface(IID_IMediaObject, &other), E_NOINTERFACE);
    heap->Release();   // deleted (the sanitizer sees a leak otherwise)
}

TEST(I3DL2Reverb, AnImpulseFallsSixtyDecibelsNearTheDecayTime) {
    for (float decay : {0.5f, 1.5f}) {
        // Four seconds of stereo, one full-scale-like frame followed by silence. The silence keeps
        // feeding the node so that the tail can come out.
        std::vector<int16_t> impulse(2 * 48000 * 4, 0);
        impulse[0] = impulse[1] = 30000;
        Frames source(impulse, 9600, 0);
        ReverbRig rig(&source);
        ASSERT_TRUE(rig.ok);
        IMediaObject* object = rig.node.GetMediaObject();
        void* found = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IDirectSoundFXI3DL2Reverb8, &found), S_OK);
        auto* reverb = static_cast<IDirectSoundFXI3DL2Reverb8*>(found);
        // The early reflections are set to -10000, their minimum, so the late reverb is measured
        // alone. A high-frequency ratio of 1 makes the whole spectrum decay at the same speed.
        DSFXI3DL2Reverb p{0, 0, 0.0f, decay, 1.0f, -10000, 0.0f, 0, 0.0f, 100.0f, 100.0f, 5000.0f};
        ASSERT_EQ(reverb->SetAllParameters(&p), S_OK);
        p.flDecayTime = 25.0f;
        // Unlike SetReverb on the output, the effect itself refuses a decay time above 20 s. The
        // refused call must also leave the earlier values in force, since the measurement below
        // still expects `decay`.
        EXPECT_EQ(reverb->SetAllParameters(&p), E_INVALIDARG);
        // Gives back the reference from QueryInterface. The node keeps the object alive for the
        // pull that follows.
        reverb->Release();
        uint16_t flags = 0;
        const std::vector<int16_t> out = rig.Pull(&flags);
        ASSERT_GT(out.size(), size_t(2 * 48000 * 3));
        // Energy in 10 ms windows, in decibels below the loudest window.
        std::vector<double> level;
        // 960 samples are 480 stereo frames, or 10 ms at 48,000 Hz. A window cut short at the end
        // is left out.
        for (size_t at = 0; at + 960 <= out.size(); at += 960) {
            double e = 0;
            for (size_t i = at; i < at + 960; ++i) e += double(out[i]) * out[i];
            level.push_back(e);
        }
        const size_t peak = size_t(std::max_element(level.begin(), level.end()) - level.begin());
        // The search starts at the loudest window, so any delay before the reverb builds up is not
        // counted. Because these are energies, -60 dB is a ratio of one millionth, and the tiny
        // added term keeps the logarithm finite for a silent window.
        size_t fallen = peak;
        while (fallen < level.size() && 10 * std::log10(level[fallen] / level[peak] + 1e-30) > -60.0) ++fallen;
        const double seconds = double(fallen - peak) * 0.01;
        // Within 20 percent: 0.4 to 0.6 s for a decay of 0.5, and 1.2 to 1.8 s for 1.5.
        EXPECT_NEAR(seconds, decay, 0.2 * decay) << "decay " << decay;
    }
}

TEST_F(SoftOutputTest, CurvesBlendBetweenTheirPointsAndOneWithoutPointsReadsOne) {
    ASSERT_TRUE(StartType(4));
    SoundFixtureWriter w;
    w.Begin("snd_");
    // The points are written with the higher position first, so the curve must give the right
    // values even when they are not stored in rising order.
    w.Record(kCurve).PropU(kName, {0xC1}).Prop(kPoint, {1.0f, 10.0f}).Prop(kPoint, {0.0f, 0.0f}).End();
    w.Record(kCurve).PropU(kName, {0xC2}).End();
    w.End();
    ChunkFixture f(w);
    ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    const Snd::SoundCurve* c = Snd::FindCurve(0xC1);
    ASSERT_NE(c, nullptr);
    // Halfway between (0, 0) and (1, 10) the blend gives 5. Outside the points the nearest end
    // value holds: 0 at -1 and 10 at 2.
    EXPECT_FLOAT_EQ(c->Evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(c->Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(c->Evaluate(2.0f), 10.0f);
    ASSERT_NE(Snd::FindCurve(0xC2), nullptr);
    // A curve without points gives 1 at any input, which leaves a value multiplied by it
    // unchanged.
    EXPECT_FLOAT_EQ(Snd::FindCurve(0xC2)->Evaluate(3.0f), 1.0f);
}

}  // namespace
