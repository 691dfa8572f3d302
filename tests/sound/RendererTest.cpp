// Buffer renderer into the WAV sink under the virtual clock: start at half a
// buffer, the unity-gain level, end of stream, underrun, pause, pan and the
// auxiliary renderer.
#include <algorithm>
#include <memory>

#include "SoundTestSupport.h"
#include "tools/sndtone/ToneSource.h"

namespace {

// Both extremes start at 0, so they are measured outward from silence: a stretch that never goes
// below zero reports a trough of 0, and an empty one reports 0 for all three fields.
struct Levels {
    int16_t peak = 0;
    int16_t trough = 0;
    int crossings = 0;   // rising zero crossings
};

// `from` and `to` count stereo frames and `channel` is 0 for left or 1 for right, so frame f is
// read at s[2 * f + channel]. `to` is cut to the recording's length.
Levels Measure(const std::vector<int16_t>& s, size_t from, size_t to, int channel) {
    Levels l;
    // Starting from 0 rather than from a negative value means a tone that begins by rising out of
    // silence does not count that first rise as a crossing.
    int16_t last = 0;
    to = std::min(to, s.size() / 2);
    for (size_t i = from * 2 + channel; i < to * 2; i += 2) {
        l.peak = std::max(l.peak, s[i]);
        l.trough = std::min(l.trough, s[i]);
        if (last < 0 && s[i] >= 0) ++l.crossings;
        last = s[i];
    }
    return l;
}

// The bounds are in frames and both channels are checked. An empty range counts as silent, as does
// the part of a range past the end of the recording.
bool Silent(const std::vector<int16_t>& s, size_t from, size_t to) {
    for (size_t i = from * 2; i < to * 2 && i < s.size(); ++i)
        if (s[i] != 0) return false;
    return true;
}

class RendererTest : public SoundEngineTest {
protected:
    // The engine has to be running before the renderer is made. If it does not start, the
    // assertion leaves SetUp with renderer_ still null, the test body is skipped, and the delete
    // in TearDown does nothing.
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(1));
        renderer_ = new Snd::DSBufferRenderer;
        Quiet(*renderer_);
    }
    void TearDown() override {
        delete renderer_;   // before the tone whose buffers it holds
        tone_.reset();
        SoundEngineTest::TearDown();
    }
    ToneSource& MakeTone(int channels) {
        tone_ = std::make_unique<ToneSource>(channels, 48000, 1000.0f, 480);
        return *tone_;
    }
    // The source is attached before the open and the play request, all under the thread-update
    // lock. PostPlay leaves a request behind: GetRequest shows it until the renderer has enough
    // data to act on it, while GetState shows what is happening now.
    void Open(ToneSource& tone, int channels) {
        Snd::GetThreadUpdate().Lock(false);
        renderer_->source_ = &tone;
        ASSERT_TRUE(renderer_->Open(2, channels, 48000, false, 100.0f, nullptr, 0, false));
        renderer_->PostPlay();
        Snd::GetThreadUpdate().Unlock();
    }
    // The sink records interleaved stereo whatever the renderer's channel count, hence the
    // division by two. Tests take this value before a run to mark where the new output begins.
    size_t Frames() const { return DirectSoundSinkSamples().size() / 2; }
    Snd::DSBufferRenderer* renderer_ = nullptr;
    std::unique_ptr<ToneSource> tone_;
};

TEST_F(RendererTest, ToneStartsAtHalfABufferAndPlaysAtHalfLevel) {
    ToneSource& tone = MakeTone(1);
    // 1920 frames at 48,000 Hz are less than half of the buffer, so the renderer has data and a
    // play request but must not start yet.
    tone.budget_ = 1920;   // 40 ms
    Open(tone, 1);
    Run({renderer_}, 20);
    EXPECT_EQ(renderer_->GetState(), Snd::SourceTransport::kStop);
    EXPECT_EQ(renderer_->GetRequest(), Snd::SourceTransport::kPlay);
    EXPECT_TRUE(Silent(DirectSoundSinkSamples(), 0, Frames()));
    // Lifting the budget lets the buffer fill past its halfway mark, and the pending request then
    // takes effect without a second PostPlay.
    tone.budget_ = 0xFFFFFFFFu;
    Run({renderer_}, 10);
    EXPECT_EQ(renderer_->GetState(), Snd::SourceTransport::kPlay);
    const size_t start = Frames();
    Run({renderer_}, 520);
    const std::vector<int16_t> s = DirectSoundSinkSamples();
    // The first 480 frames (10 ms) are skipped, and 24,000 are measured. The 520 ms run yields
    // 24,960 frames, enough to cover the 24,480 needed.
    const Levels l = Measure(s, start + 480, start + 480 + 24000, 0);
    // These are the 16-bit limits halved and rounded down: 32767 / 2 gives 16383 and -32768 / 2
    // gives -16384.
    EXPECT_EQ(l.peak, 16383);
    EXPECT_EQ(l.trough, -16384);
    EXPECT_NEAR(l.crossings, 500, 1);   // 1 kHz over 0.5 s
    // The mono tone must reach the right channel at the same level as the left.
    EXPECT_EQ(Measure(s, start + 480, start + 24480, 1).peak, 16383);
}

TEST_F(RendererTest, EndOfStreamPlaysOutThenStopsItself) {
    ToneSource& tone = MakeTone(1);
    // Unlike budget_, which merely holds data back, total_ ends the stream. That decides whether
    // the renderer finishes for good or waits for more.
    tone.total_ = 9600;   // 200 ms
    Open(tone, 1);
    Run({renderer_}, 400);
    EXPECT_EQ(renderer_->GetState(), Snd::SourceTransport::kStop);
    // No request remains after a real end, so nothing would restart the renderer. After an
    // underrun the request is kPlay instead.
    EXPECT_EQ(renderer_->GetRequest(), Snd::SourceTransport::kNone);
    const std::vector<int16_t> s = DirectSoundSinkSamples();
    size_t first = 0;
    while (first < s.size() / 2 && s[first * 2] == 0) ++first;
    size_t lastSound = s.size() / 2;
    while (lastSound > 0 && s[(lastSound - 1) * 2] == 0) --lastSound;
    // The tolerance of 24 frames is half a period of the 1 kHz tone (48 frames). It allows for
    // zero samples trimmed at either edge, but not for a lost or repeated piece.
    EXPECT_NEAR(static_cast<double>(lastSound - first), 9600.0, 24.0);   // the whole stream, once
    // 9600 frames hold 200 periods of 48 frames. The first one rises from silence and is not
    // counted, which leaves 199.
    EXPECT_EQ(Measure(s, first, lastSound, 0).crossings, 199);
    const size_t before = Frames();
    Run({renderer_}, 50);
    EXPECT_TRUE(Silent(DirectSoundSinkSamples(), before, Frames()));
}

TEST_F(RendererTest, UnderrunPlaysSilenceRearmsAndResumes) {
    ToneSource& tone = MakeTone(1);
    // 200 ms of data and then nothing, with no end of stream: the renderer has to treat this as a
    // source that is late.
    tone.budget_ = 9600;
    Open(tone, 1);
    Run({renderer_}, 400);
    EXPECT_EQ(renderer_->GetState(), Snd::SourceTransport::kStop);
    EXPECT_EQ(renderer_->GetRequest(), Snd::SourceTransport::kPlay);   // re-armed
    const size_t quiet = Frames();
    Run({renderer_}, 50);
    EXPECT_TRUE(Silent(DirectSoundSinkSamples(), quiet, Frames()));
    // No PostPlay follows. Playback must come back through the request that the renderer re-armed
    // by itself.
    tone.budget_ = 0xFFFFFFFFu;
    Run({renderer_}, 100);
    EXPECT_EQ(renderer_->GetState(), Snd::SourceTransport::kPlay);
    const size_t again = Frames();
    Run({renderer_}, 100);
    EXPECT_EQ(Measure(DirectSoundSinkSamples(), again, Frames(), 0).peak, 16383);
}

TEST_F(RendererTest, PauseFillsTheBufferBeforeItReportsPaused) {
    ToneSource& tone = MakeTone(1);
    Open(tone, 1);
    Run({renderer_}, 100);
    ASSERT_EQ(renderer_->GetState(), Snd::SourceTransport::kPlay);
    // Starving the renderer first makes the buffer run down. With a full buffer the pause could be
    // reported at once and the final check on the lead would show nothing.
    tone.budget_ = 0;
    Run({renderer_}, 30);   // part of the buffer plays out
    Snd::GetThreadUpdate().Lock(false);
    renderer_->PostPause();
    Snd::GetThreadUpdate().Unlock();
    Run({renderer_}, 5);
    tone.budget_ = 0xFFFFFFFFu;
    Run({renderer_}, 10);
    EXPECT_EQ(renderer_->GetState(), Snd::SourceTransport::kPause);
    // Being paused implies at least one render's worth of bytes queued ahead of the write
    // position, so that a later resume has data to play immediately.
    EXPECT_GE(renderer_->GetLeadOverWrite(), renderer_->GetRenderBytes());
}

TEST_F(RendererTest, PanHalfRightGivesTheLeftHalfTheRightsLevel) {
    ToneSource& tone = MakeTone(2);
    Open(tone, 2);
    renderer_->SetPanValue(0.5f);
    Run({renderer_}, 200);   // past what was queued before the pan applied
    const size_t start = Frames();
    Run({renderer_}, 100);
    const std::vector<int16_t> s = DirectSoundSinkSamples();
    const Levels left = Measure(s, start, Frames(), 0);
    const Levels right = Measure(s, start, Frames(), 1);
    EXPECT_EQ(right.peak, 16383);
    // At a pan of 0.5 to the right, the right channel keeps its full 16383 and the left falls to
    // about 8191. The margin of 2 covers rounding.
    EXPECT_NEAR(left.peak, right.peak / 2, 2);
}

// Four channels: every channel of what lands in the buffer carries the gain
// (the sink hears only the first two, so the buffer itself is read).
TEST_F(RendererTest, GainsPerChannelBeyondTwo) {
    ToneSource& tone = MakeTone(4);
    Open(tone, 4);
    Snd::GetThreadUpdate().Lock(false);
    renderer_->SetGain(0.5f);
    renderer_->ApplyGain(1.0f);
    Snd::GetThreadUpdate().Unlock();
    // The gain sits in the upper 16 bits of the target: 0.5 of 32767, rounded down, is 16383.
    // Every channel must have it, including the two that the sink does not play.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(renderer_->GetTargetGain(c), 16383 << 16) << c;
    Run({renderer_}, 300);   // the buffer refilled at the new gain more than once
    ASSERT_EQ(renderer_->GetState(), Snd::SourceTransport::kPlay);
    IDirectSoundBuffer8* b = renderer_->GetBuffer();
    void* part = nullptr;
    DWORD bytes = 0;
    // With DSBLOCK_ENTIREBUFFER the size argument is ignored and the whole buffer comes back as
    // one piece, so no second pointer is needed for a wrapped part.
    ASSERT_EQ(b->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    const auto* samples = static_cast<const int16_t*>(part);
    int16_t peak[4] = {}, trough[4] = {};
    for (DWORD i = 0; i < bytes / 2; ++i) {
        // Samples of the four channels are interleaved, so index i belongs to channel i % 4.
        peak[i % 4] = std::max(peak[i % 4], samples[i]);
        trough[i % 4] = std::min(trough[i % 4], samples[i]);
    }
    b->Unlock(part, bytes, nullptr, 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(peak[c], 8191) << c;   // full scale x 16383 / 65536
        // -32768 x 16383 / 65536 is -8191.5, which rounds down to -8192. The positive side,
        // 8191.25, rounds down to 8191.
        EXPECT_EQ(trough[c], -8192) << c;
    }
}

TEST_F(RendererTest, AuxiliaryRendererOnTheEnginesDeviceSharesIt) {
    Snd::StreamAuxRenderer aux;
    Quiet(aux);
    StreamFormat f;
    f.rate = 48000;
    f.channels = 1;
    f.code = 2;
    ASSERT_TRUE(aux.Open(254, f, 100.0f));
    EXPECT_EQ(aux.GetAuxDevice(), Snd::GetDevice());
    // Opening the auxiliary renderer must reuse the device that the engine already created. A
    // count of 2 would mean it had made its own.
    EXPECT_EQ(DirectSoundDeviceCount(), 1);
    aux.Close();
    EXPECT_FALSE(aux.IsAuxOpen());
}

}  // namespace

// A positional renderer takes its stream's distances: beyond the mute distance it is silent.
TEST_F(RendererTest, APositionalRendererFollowsItsSourcesDistances) {
    Snd::Source3D source;
    Snd::Source3D::Properties distances;
    distances.minDistance = 2.0f;
    distances.muteDistance = distances.maxDistance = 10.0f;
    source.properties_ = &distances;
    source.distance_ = 50.0f;
    // The qualified call picks the Source3D version of CopyFrom, so that just the positional part
    // of the renderer is taken from the source.
    renderer_->Source3D::CopyFrom(source);
    ASSERT_NE(renderer_->properties_, nullptr);
    EXPECT_FLOAT_EQ(renderer_->properties_->muteDistance, 10.0f);
    // 50 lies beyond the mute distance of 10, giving a gain of 0. The second copy brings a
    // distance of 1, inside the minimum distance of 2, where the gain is the full 1.
    EXPECT_FLOAT_EQ(renderer_->DistanceGain(), 0.0f);
    source.distance_ = 1.0f;
    renderer_->Source3D::CopyFrom(source);
    EXPECT_FLOAT_EQ(renderer_->DistanceGain(), 1.0f);
}
