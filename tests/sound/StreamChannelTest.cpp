// Stream channels over a real stream file and the sound file thread: playing
// a segment through the renderer, choosing a channel, the request queues,
// seeking, substream masks, and stream files that do not fit.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/SoundChunkWriter.h"
#include "sound/Bus.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundFileThread.h"
#include "sound/StreamChannel.h"
#include "sound/StreamRenderer.h"
#include "sound/StreamTable.h"
#include "sound/Voice.h"
#include "support/CapturedLog.h"

namespace {

// The peak of 20000 leaves headroom below the 16-bit limit. At 48000 Hz a 1 kHz tone has a period
// of 48 frames, so the tests can read one rising zero crossing as one millisecond of sound.
std::vector<int16_t> Tone(uint32_t frames, float hz, uint32_t rate) {
    std::vector<int16_t> s(frames);
    for (uint32_t i = 0; i < frames; ++i)
        s[i] = static_cast<int16_t>(std::lround(20000.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    return s;
}

// The default name is the one that Definition uses when it is given no stream, so a default layout
// and a default definition match.
struct StreamLayout {
    uint32_t name = HashName("tst_stream");
    uint32_t format = SoundChunkWriter::kFormatPcm16;
    uint32_t substreams = 1;
    uint32_t channels = 1;
    uint32_t interleave = 0;
    std::vector<SoundChunkWriter::Sample> segments;
};

// A segment of `frames` frames of a 1 kHz tone in every channel and substream.
SoundChunkWriter::Sample Segment(const char* id, const StreamLayout& layout, uint32_t frames) {
    // The layout's format, channels, substreams and interleave have to be set before this is
    // called, because the data is encoded from them here. The length counts frames of one channel,
    // not bytes.
    SoundChunkWriter::Sample s;
    s.id = HashName(id);
    s.rate = 48000;
    s.length = frames;
    const std::vector<int16_t> one = Tone(frames, 1000.0f, 48000);
    // Every channel and substream carries the same tone, so whichever speakers they reach, a
    // single output channel is enough to count crossings.
    std::vector<std::vector<int16_t>> channels(layout.channels, one);
    // Every format other than PCM goes to the ADPCM encoder, so a test of an unknown format has to
    // build its sample by hand.
    std::vector<uint8_t> sub = layout.format == SoundChunkWriter::kFormatPcm16
                                   ? SoundChunkWriter::Pcm16Bytes(SoundChunkWriter::InterleaveFrames(channels))
                                   : SoundChunkWriter::EncodeImaAdpcmChannels(channels);
    if (layout.substreams == 1) {
        s.data = sub;
    } else {
        std::vector<std::vector<uint8_t>> subs(layout.substreams, sub);
        s.data = SoundChunkWriter::InterleaveSubstreams(subs, layout.interleave);
    }
    return s;
}

class StreamChannelTest : public SoundEngineTest {
protected:
    // The file thread is started after the engine; the tear-down stops them in the reverse order.
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(1));
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    }
    void TearDown() override {
        // The channels are closed while the engine and the file thread still run, since an open
        // channel has reads of its file going through that thread. The engine then stops before
        // the thread does. The base tear-down calls Stop again on the stopped engine.
        for (int i = 0; i < Snd::kStreamChannelCount; ++i) Snd::GetStreamChannel(i)->Close();
        for (const std::string& p : paths_) std::remove(p.c_str());
        Snd::Engine::Stop(0, true);
        StopSoundFileThread();
        SoundEngineTest::TearDown();
    }
    // Writes the stream file; its path.
    std::string Write(const StreamLayout& layout) {
        ChunkWriter w;
        w.Begin("ucfb");
        SoundChunkWriter::WriteStreamTable(w, layout.name, layout.format, layout.substreams, layout.channels, layout.interleave,
                                           layout.segments);
        w.End();
        // mkstemp replaces the X's in place, so this has to be a writable array. The unique name
        // keeps test processes that run at the same time apart.
        char name[] = "/tmp/sk-streamchannel-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        const std::vector<uint8_t>& bytes = w.Bytes();
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        // The path is kept for removal in the tear-down, the bytes for Open, which reads the
        // header chunk from them.
        paths_.push_back(name);
        files_[name] = bytes;
        return name;
    }
    // The chunk is read from a copy in memory (the same bytes), the segments from the file.
    bool Open(int channel, const std::string& path, uint32_t name = 0) {
        // The path has to come from Write: for an unknown one the map would insert an empty entry
        // and the root chunk would have nothing to read.
        std::vector<uint8_t> copy = files_[path];
        FileStream stream;
        stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
        FileChunk root;
        if (!root.Open(stream, "fixture")) return false;
        // The stream and the root chunk end with this function, while the segment data is read
        // later from the file at `path`. That file has to exist for as long as the channel plays.
        const bool ok = Snd::GetStreamChannel(channel)->OpenFile(root, name, path.c_str(), nullptr, nullptr);
        // The update thread stays out of the way; Pump updates the renderers.
        for (int i = 0; ok && i < Snd::GetStreamChannel(channel)->SubstreamCount(); ++i)
            if (Snd::DSBufferRenderer* r = Snd::GetStreamChannel(channel)->GetRenderer(i)->GetRenderer()) Quiet(*r);
        return ok;
    }
    // Engine steps of 25 ms with the renderers of the open channels pulled in 5 ms steps.
    void Pump(int ms) {
        // The time is rounded up to whole 25 ms steps, so Pump(30) runs 50 ms.
        for (int t = 0; t < ms; t += 25) {
            Snd::Engine::Step(0.025f);
            // The list is built anew after each engine step, since a step may start or stop
            // channels. A substream without a renderer is passed over.
            std::vector<Snd::DSBufferRenderer*> all;
            for (int c = 0; c < Snd::kStreamChannelCount; ++c)
                for (int i = 0; i < Snd::GetStreamChannel(c)->SubstreamCount(); ++i)
                    if (Snd::DSBufferRenderer* r = Snd::GetStreamChannel(c)->GetRenderer(i)->GetRenderer())
                        all.push_back(r);
            Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
            for (int k = 0; k < 5; ++k) {
                // The sink clock is virtual and runs far ahead of real time, so the file thread
                // needs a little real time here or the renderers could run dry.
                usleep(500);   // the file thread's reads
                // 240 frames are 5 ms at 48000 Hz, and five rounds make up the 25 ms of the engine
                // step.
                DirectSoundSinkAdvance(240);
                thread.Lock(false);
                for (Snd::DSBufferRenderer* r : all) r->Update();
                thread.Unlock();
            }
        }
    }
    Snd::StreamDefinition& Definition(const char* segment, float priority = 1.0f, uint32_t stream = 0) {
        // The vectors hold pointers to the objects, so a reference returned earlier stays valid
        // when further definitions are added. Both vectors live until the fixture is destroyed,
        // after the engine has been stopped.
        definitions_.emplace_back(std::make_unique<Snd::StreamDefinition>());
        Snd::StreamDefinition& d = *definitions_.back();
        d.streamHash = stream ? stream : HashName("tst_stream");
        d.priority = priority;
        d.priorityWeight = 1.0f;
        items_.emplace_back(std::make_unique<Snd::WeightedItem>());
        items_.back()->id = HashName(segment);
        // The list has this one item, and its threshold of 1 covers the whole range of a weighted
        // choice.
        items_.back()->threshold = 1.0f;
        d.list.head = items_.back().get();
        return d;
    }
    static int State(int channel) { return Snd::GetPlayState(*Snd::GetStreamChannel(channel)); }
    static int RisingCrossings(size_t from) {
        // The samples are interleaved stereo and `from` is a frame index, hence the doubling. The
        // loop compares each left sample with the one a frame before it, so it starts one frame
        // after `from`.
        const std::vector<int16_t> s = DirectSoundSinkSamples();
        int n = 0;
        for (size_t i = from * 2 + 2; i < s.size(); i += 2)
            if (s[i - 2] < 0 && s[i] >= 0) ++n;
        return n;
    }

    std::vector<std::string> paths_;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::vector<std::unique_ptr<Snd::StreamDefinition>> definitions_;
    std::vector<std::unique_ptr<Snd::WeightedItem>> items_;
};

TEST_F(StreamChannelTest, ADefinitionPlaysItsSegmentOnTheChannelThatHoldsItsStream) {
    StreamLayout layout;
    // 24000 frames are half a second at 48000 Hz.
    layout.segments = {Segment("tst_a", layout, 24000)};
    const std::string path = Write(layout);
    // No channel holds the stream yet: nothing plays.
    Snd::StreamDefinition& d = Definition("tst_a");
    // The update thread works on the same channel state, so definitions are started under its
    // lock. The lock is released again before Pump, which takes it itself.
    Snd::GetThreadUpdate().Lock(false);
    Snd::StartStreamDefinition(&d, nullptr, false);
    Snd::GetThreadUpdate().Unlock();
    for (int c = 0; c < Snd::kStreamChannelCount; ++c) EXPECT_EQ(Snd::CurrentStreamDefinition(c), nullptr);

    ASSERT_TRUE(Open(0, path));
    EXPECT_FALSE(Snd::GetStreamChannel(0)->IsIdle());
    // A channel that holds a file is not idle even while nothing plays on it, so the first idle
    // one is now channel 1.
    EXPECT_EQ(Snd::FindIdleStreamChannel(), Snd::GetStreamChannel(1));
    Snd::GetThreadUpdate().Lock(false);
    Snd::StartStreamDefinition(&d, nullptr, false);
    Snd::GetThreadUpdate().Unlock();
    EXPECT_EQ(Snd::CurrentStreamDefinition(0), &d);
    // The sample count is halved to give the frame from which crossings are counted, which leaves
    // out the silence before the start.
    const size_t start = DirectSoundSinkSamples().size() / 2;
    Pump(400);
    EXPECT_EQ(State(0), Snd::SourceTransport::kPlay);
    // A 1 kHz tone comes out.
    const int crossings = RisingCrossings(start);
    // About 400 crossings fit into 400 ms. The loose limit allows for the time the first reads and
    // buffers take.
    EXPECT_GT(crossings, 150);
    Pump(600);   // the half second ends: the channel stops by itself
    EXPECT_EQ(State(0), Snd::SourceTransport::kStop);
    const int total = RisingCrossings(start);
    // Half a second at 1 kHz gives 500 crossings. A lost or repeated buffer would move the total
    // out of the narrow margin.
    EXPECT_NEAR(total, 500, 12);
}

TEST_F(StreamChannelTest, OfTwoChannelsHoldingTheStreamTheStoppedOneIsUsed) {
    StreamLayout layout;
    layout.segments = {Segment("tst_a", layout, 48000)};
    const std::string path = Write(layout);
    ASSERT_TRUE(Open(0, path));
    ASSERT_TRUE(Open(1, path));
    EXPECT_EQ(Snd::StreamTableCount(), 1);   // shared
    Snd::StreamDefinition& a = Definition("tst_a");
    Snd::StreamDefinition& b = Definition("tst_a");
    Snd::GetThreadUpdate().Lock(false);
    Snd::StartStreamDefinition(&a, nullptr, false);
    // No time passes between the two starts, so the second one must already see channel 0 as
    // playing in order to choose channel 1.
    Snd::StartStreamDefinition(&b, nullptr, false);
    Snd::GetThreadUpdate().Unlock();
    EXPECT_EQ(Snd::CurrentStreamDefinition(0), &a);
    EXPECT_EQ(Snd::CurrentStreamDefinition(1), &b);
    EXPECT_EQ(Snd::FindStreamChannelBySegment(HashName("tst_stream")), Snd::GetStreamChannel(1));   // the last found
    EXPECT_EQ(Snd::FindStreamChannelBySegment(HashName("tst_other")), nullptr);
}

TEST_F(StreamChannelTest, QueuedRequestsPlayInAudibilityOrderAndAFifthEvictsTheLeastAudible) {
    StreamLayout layout;
    // 4800 frames are 100 ms, short enough for every queued request to get its turn.
    layout.segments = {Segment("tst_a", layout, 4800), Segment("tst_b", layout, 4800)};
    ASSERT_TRUE(Open(0, Write(layout)));
    Snd::StreamDefinition& playing = Definition("tst_a", 0.9f);
    Snd::StreamDefinition& p2 = Definition("tst_b", 0.2f);
    Snd::StreamDefinition& p4 = Definition("tst_b", 0.4f);
    Snd::StreamDefinition& p6 = Definition("tst_b", 0.6f);
    Snd::StreamDefinition& p8 = Definition("tst_b", 0.8f);
    Snd::StreamDefinition& p1 = Definition("tst_b", 0.1f);
    Snd::StreamDefinition& quiet = Definition("tst_a", 0.5f);
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    thread.Lock(false);
    Snd::StartStreamDefinition(&playing, nullptr, false);
    // Less audible than what plays: refused without the queue.
    Snd::StartStreamDefinition(&quiet, nullptr, false);
    EXPECT_EQ(Snd::CurrentStreamDefinition(0), &playing);
    // Started in mixed order, so that the order of playing below can come only from the priorities
    // and not from the order of arrival.
    for (Snd::StreamDefinition* d : {&p4, &p2, &p8, &p6}) Snd::StartStreamDefinition(d, nullptr, true);
    EXPECT_EQ(Snd::QueuedStreamRequests(0), 4);
    // The non-positional newcomer is the lowest: the second lowest (0.2) goes instead.
    Snd::StartStreamDefinition(&p1, nullptr, true);
    EXPECT_EQ(Snd::QueuedStreamRequests(0), 4);
    thread.Unlock();
    // Each time the channel stops the most audible request plays.
    std::vector<const Snd::StreamDefinition*> order;
    for (int k = 0; k < 5 && order.size() < 5; ++k) {
        const Snd::StreamDefinition* before = Snd::CurrentStreamDefinition(0);
        // Waits in 25 ms steps until another definition becomes current, for one second at most
        // (40 steps).
        for (int t = 0; t < 40 && Snd::CurrentStreamDefinition(0) == before; ++t) Pump(25);
        order.push_back(Snd::CurrentStreamDefinition(0));
    }
    // The queue held 0.8, 0.6, 0.4 and 0.1 after the eviction. The fifth wait runs out with
    // nothing left to start, and the last definition stays current after its segment ends, so p1
    // appears twice.
    const std::vector<const Snd::StreamDefinition*> expected = {&p8, &p6, &p4, &p1, &p1};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Snd::QueuedStreamRequests(0), 0);
}

TEST_F(StreamChannelTest, APositionalNewcomerThatIsLowestIsRefusedAndAFullPoolRefusesSafely) {
    Vector3 listener = {0, 0, 0}, velocity = {0, 0, 0};
    Snd::Listener& l = Snd::g_listeners[0];
    l.flags_ |= Snd::Listener::kEnabled;
    Snd::g_enabledListeners = 1;
    l.position_ = &listener;
    l.velocity_ = &velocity;
    // Six streams of their own, one per channel.
    const char* names[] = {"tst_s0", "tst_s1", "tst_s2", "tst_s3", "tst_s4", "tst_s5"};
    // Each channel gets a stream of its own, so the requests for one name can go to that channel
    // alone. `names` needs an entry for every channel.
    for (int c = 0; c < Snd::kStreamChannelCount; ++c) {
        StreamLayout layout;
        layout.name = HashName(names[c]);
        layout.segments = {Segment("tst_a", layout, 48000)};
        ASSERT_TRUE(Open(c, Write(layout)));
    }
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    thread.Lock(false);
    for (int c = 0; c < Snd::kStreamChannelCount; ++c) {
        // Priority 1 keeps the playing definition above the requests that follow, from 0.5 to 0.8,
        // so they wait in the queue instead of replacing it.
        Snd::StartStreamDefinition(&Definition("tst_a", 1.0f, HashName(names[c])), nullptr, false);
        for (int k = 0; k < 4; ++k)
            Snd::StartStreamDefinition(&Definition("tst_a", 0.5f + 0.1f * k, HashName(names[c])), nullptr, true);
        EXPECT_EQ(Snd::QueuedStreamRequests(c), 4);
    }
    // All 24 records are queued: one more is refused, the queues stay as they are.
    Snd::StreamDefinition& more = Definition("tst_a", 0.95f, HashName(names[0]));
    Snd::StartStreamDefinition(&more, nullptr, true);
    EXPECT_EQ(Snd::QueuedStreamRequests(0), 4);
    // A positional newcomer less audible than the four is refused.
    Snd::StreamDefinition& far = Definition("tst_a", 0.1f, HashName(names[1]));
    far.flags3d = 1;
    far.priorityWeight = 0.5f;
    far.gain = 0.01f;
    Vector3 at = {5, 0, 0};
    Snd::Source3D placement;
    placement.source_position_ = &at;
    // Empties the queues so that free records exist again. The newcomer then meets four requests
    // on its channel and not an exhausted pool.
    Snd::ResetStreamRequests();
    for (int k = 0; k < 4; ++k)
        Snd::StartStreamDefinition(&Definition("tst_a", 0.5f + 0.1f * k, HashName(names[1])), nullptr, true);
    Snd::StartStreamDefinition(&far, &placement, true);
    EXPECT_EQ(Snd::QueuedStreamRequests(1), 4);
    thread.Unlock();
    // The listener points to vectors local to this test, so it is reset before they go out of
    // scope.
    l.Reset();
    Snd::g_enabledListeners = 0;
}

TEST_F(StreamChannelTest, ASeekWhilePlayingFlushesAndResumesOnWholeFrames) {
    StreamLayout layout;
    // Two 16-bit channels make a frame of 4 bytes, the factor in the byte positions below. It is
    // set before Segment encodes the data.
    layout.channels = 2;
    layout.segments = {Segment("tst_a", layout, 96000)};
    ASSERT_TRUE(Open(0, Write(layout)));
    Snd::StreamChannel& c = *Snd::GetStreamChannel(0);
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    thread.Lock(false);
    Snd::StartStreamDefinition(&Definition("tst_a"), nullptr, false);
    thread.Unlock();
    Pump(300);
    ASSERT_EQ(State(0), Snd::SourceTransport::kPlay);
    thread.Lock(false);
    // An odd frame number, given in frames: a mix-up with bytes, or a position rounded down, shows
    // in the checks below.
    c.SetPosition(60001);
    thread.Unlock();
    Pump(25);
    // The source jumped to a whole frame at or after the asked one (its eight reads may be filled again).
    const int32_t at = c.GetSource().position_;
    // The source counts bytes, so frame 60001 is byte 240004. The upper bound adds the eight reads
    // of 0x8000 bytes that may have been made since, 262144 in all.
    EXPECT_GE(at, 60001 * 4);
    EXPECT_LT(at, 60001 * 4 + 0x8000 * 8);
    EXPECT_EQ(at % 4, 0);
    // Crossings are counted from here on, so the sound played before the seek cannot satisfy the
    // check.
    const size_t from = DirectSoundSinkSamples().size() / 2;
    Pump(300);
    EXPECT_EQ(State(0), Snd::SourceTransport::kPlay);
    EXPECT_GT(RisingCrossings(from), 150);
    // What is heard resumed there at once (the renderers' queued buffers of the old place were dropped).
    EXPECT_GE(c.position_, 60001) << "frames of the segment";
    // 25 + 300 ms have been pumped since the seek, at 48 frames each: 15600 frames, so the
    // position stays below 75601.
    EXPECT_LT(c.position_, 60001 + 325 * 48);

    // A coded stream starts at the block that holds the frame and counts its frames on from there.
    c.Close();
    StreamLayout coded;
    coded.channels = 2;
    coded.format = SoundChunkWriter::kFormatImaAdpcmStream;
    coded.segments = {Segment("tst_a", coded, 96000)};
    ASSERT_TRUE(Open(0, Write(coded)));
    thread.Lock(false);
    Snd::StartStreamDefinition(&Definition("tst_a"), nullptr, false);
    thread.Unlock();
    Pump(300);
    thread.Lock(false);
    c.SetPosition(60001);
    thread.Unlock();
    Pump(200);
    EXPECT_EQ(State(0), Snd::SourceTransport::kPlay);
    // A coded block holds 64 frames, so decoding can begin only at a multiple of 64. For frame
    // 60001 that is 937 * 64 = 59968, a little before the asked position.
    EXPECT_GE(c.position_, 60001 / 64 * 64);
    EXPECT_LT(c.position_, 60001 + 200 * 48 + 0x1B000 / 4);
}

TEST_F(StreamChannelTest, SubstreamsGetTheirSpeakerMasksAndPlayDecoded) {
    // The masks are the usual speaker bits: 0x3 is front left and right, 0x30 back left and right,
    // 0xC centre and low frequency. Stereo substreams get a pair each when there are several; mono
    // substreams and a single substream get 0, no mapping of their own.
    const struct {
        uint32_t substreams, channels, format;
        std::vector<DWORD> masks;
    } cases[] = {
        {3, 2, SoundChunkWriter::kFormatPcm16, {0x3, 0x30, 0xC}},
        {2, 2, SoundChunkWriter::kFormatImaAdpcmStream, {0x3, 0x30}},
        {2, 1, SoundChunkWriter::kFormatPcm16, {0, 0}},
        {1, 2, SoundChunkWriter::kFormatImaAdpcmStream, {0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.substreams << " substreams of " << k.channels << " channels, format "
                                        << k.format);
        StreamLayout layout;
        layout.substreams = k.substreams;
        layout.channels = k.channels;
        layout.format = k.format;
        // For PCM, 4096 bytes are 1024 stereo frames; for ADPCM, 9216 bytes are 128 stereo blocks
        // of 72 bytes. An interleave that cut through a block would split it between two
        // substreams.
        layout.interleave = k.format == SoundChunkWriter::kFormatPcm16 ? 4096 : 9216;   // whole blocks and sectors
        layout.segments = {Segment("tst_a", layout, 24000)};
        CapturedLog log;
        ASSERT_TRUE(Open(0, Write(layout))) << log.All();
        Snd::StreamChannel& c = *Snd::GetStreamChannel(0);
        ASSERT_EQ(c.SubstreamCount(), static_cast<int>(k.substreams));
        for (uint32_t i = 0; i < k.substreams; ++i) EXPECT_EQ(c.GetRenderer(i)->GetChannelMask(), k.masks[i]);
        Snd::GetThreadUpdate().Lock(false);
        Snd::StartStreamDefinition(&Definition("tst_a"), nullptr, false);
        Snd::GetThreadUpdate().Unlock();
        const size_t from = DirectSoundSinkSamples().size() / 2;
        Pump(350);
        EXPECT_GT(RisingCrossings(from), 150);
        // Closed in every round, because the next case writes a stream of the same name with
        // another layout and opens it on channel 0 again.
        c.Close();
        EXPECT_TRUE(c.IsIdle());
    }
}

TEST_F(StreamChannelTest, CountsThatDoNotFitTheFileOrTheBuffersOpenNothing) {
    CapturedLog log;
    const struct {
        uint32_t substreams, channels, interleave, format;
        const char* line;
    } cases[] = {
        {2, 1, 1000, SoundChunkWriter::kFormatPcm16, "its interleave does not fit"},     // not whole sectors
        {3, 2, 0x10000, SoundChunkWriter::kFormatPcm16, "its interleave does not fit"},  // past the read buffers
        {1, 3, 0, SoundChunkWriter::kFormatPcm16, "its channel count does not fit"},
        {1, 1, 0, 9, "its format does not fit"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        StreamLayout layout;
        layout.substreams = k.substreams;
        layout.channels = k.channels;
        layout.interleave = k.interleave;
        layout.format = k.format;
        // The sample is built by hand since Segment would try to encode it. Its 4096 zero bytes
        // are enough, as each case is refused for its header values.
        SoundChunkWriter::Sample s;
        s.id = HashName("tst_a");
        s.rate = 48000;
        s.length = 100;
        s.data.assign(4096, 0);
        layout.segments = {s};
        EXPECT_FALSE(Open(0, Write(layout)));
        EXPECT_TRUE(Snd::GetStreamChannel(0)->IsIdle());
        EXPECT_TRUE(log.Contains(k.line)) << k.line;
    }
    // A refused file must not leave its table registered, or a later lookup by name would find a
    // stream that no channel holds.
    EXPECT_EQ(Snd::StreamTableCount(), 0);
    // A stream whose file is gone opens nothing either.
    StreamLayout layout;
    layout.segments = {Segment("tst_a", layout, 480)};
    const std::string path = Write(layout);
    std::vector<uint8_t> copy = files_[path];
    FileStream stream;
    stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    FileChunk root;
    ASSERT_TRUE(root.Open(stream, "fixture"));
    // The chunk was opened from the copy in memory, so its header still reads well and the failure
    // comes from opening the path. The second removal in the tear-down has no effect.
    std::remove(path.c_str());
    EXPECT_FALSE(Snd::GetStreamChannel(0)->OpenFile(root, 0, path.c_str(), nullptr, nullptr));
    EXPECT_TRUE(log.Contains("could not be opened"));
    EXPECT_EQ(Snd::StreamTableCount(), 0);
}

}  // namespace

TEST_F(StreamChannelTest, ABoundVoiceTakesTheOpenTableAndRestartsOnItsSegment) {
    StreamLayout layout;
    layout.segments = {Segment("tst_a", layout, 24000), Segment("tst_b", layout, 12000)};
    const std::string path = Write(layout);
    Snd::Voice* v = Snd::VoiceFromHandle(1);
    ASSERT_NE(v, nullptr);
    Snd::VoiceOutputGroup& engineGroup = Snd::GetVoiceOutputGroup();
    Snd::StreamDefinition& d = Definition("tst_b", 0.7f);
    // The looping bit comes with the bit that says a value was given; the check of source_flags_
    // after binding shows that the voice takes it over.
    d.sourceFlags = Snd::Source::kLoopingGiven | Snd::Source::kLooping;
    d.rules.randomStart = true;
    Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();

    // No channel holds the stream: the voice stays as it was and cannot restart.
    lock.Lock(false);
    Snd::StreamChannel::BindDefinition(*v, d);
    EXPECT_EQ(v->stream_table_, nullptr);
    EXPECT_EQ(v->group_, &engineGroup);
    EXPECT_FALSE(Snd::StreamChannel::RestartDefinition(*v, d, true));
    lock.Unlock();

    ASSERT_TRUE(Open(0, path));
    // Music holds the table's only channel: the voice goes without one.
    Snd::GetStreamChannel(0)->reserved_ |= Snd::StreamChannel::kMusicClaim;
    lock.Lock(false);
    Snd::StreamTable* table = Snd::FindStreamTable(HashName("tst_stream"));
    ASSERT_NE(table, nullptr);
    // Binding moves the voice into the table's own group but does not start it, so it is the
    // group's first idle voice until RestartDefinition makes it active.
    Snd::StreamChannel::BindDefinition(*v, d);
    EXPECT_EQ(v->stream_table_, table);
    EXPECT_EQ(v->group_, &table->group_);
    EXPECT_EQ(table->group_.FirstIdleVoice(), v);
    EXPECT_FLOAT_EQ(v->priority_.priority, 0.7f);
    EXPECT_NE(v->source_flags_ & Snd::Source::kLooping, 0);
    ASSERT_TRUE(Snd::StreamChannel::RestartDefinition(*v, d, true));
    const Snd::StreamSegment* b = table->FindSegment(HashName("tst_b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(v->stream_segment_, b);
    EXPECT_TRUE(v->IsActive());
    EXPECT_EQ(table->group_.ActiveVoiceCount(), 1);
    EXPECT_EQ(Snd::GetPlayState(*v), Snd::SourceTransport::kPlay);
    // Random start: a valid position inside the segment.
    EXPECT_NE(v->transport_ & Snd::SourceTransport::kPositionSet, 0);
    EXPECT_LT(static_cast<uint32_t>(v->position_), b->length);

    lock.Unlock();
    // 400 ms are longer than the 12000 frames (250 ms), so the voice passes the end of the segment
    // wherever the random start put it.
    Pump(400);   // the table's group steps its voice: looping, it plays on past the segment's end
    EXPECT_TRUE(v->IsActive());

    // A segment the table does not hold fails and leaves the entry alone.
    Snd::StreamDefinition& missing = Definition("tst_c");
    lock.Lock(false);
    // Binding takes the table, which exists; the segment is looked up on the restart, and that is
    // where the unknown name fails.
    Snd::StreamChannel::BindDefinition(*v, missing);
    EXPECT_FALSE(Snd::StreamChannel::RestartDefinition(*v, missing, true));
    EXPECT_EQ(v->stream_segment_, b);
    lock.Unlock();

    // Not looping, from the start: the voice advances through the quarter-second segment and ends.
    Snd::StreamDefinition& once = Definition("tst_b");
    lock.Lock(false);
    // Binding the new definition has to replace the looping flags taken from the first one, or the
    // voice would not end below.
    Snd::StreamChannel::BindDefinition(*v, once);
    ASSERT_TRUE(Snd::StreamChannel::RestartDefinition(*v, once, true));
    lock.Unlock();
    // 200 ms are still within the 250 ms segment; the 150 ms after them bring the total to 350 ms,
    // past its end.
    Pump(200);
    EXPECT_TRUE(v->IsActive());
    Pump(150);
    EXPECT_FALSE(v->IsActive());
    EXPECT_EQ(v->group_, &table->group_);

    EXPECT_EQ(v->GetSink(), nullptr);
    // The last channel closing frees the table: the voice is stopped and back in the engine's group.
    Snd::GetStreamChannel(0)->reserved_ = 0;
    Snd::GetStreamChannel(0)->Close();
    EXPECT_EQ(Snd::FindStreamTable(HashName("tst_stream")), nullptr);
    EXPECT_EQ(v->group_, &engineGroup);
    EXPECT_EQ(v->stream_table_, nullptr);
    EXPECT_EQ(v->stream_segment_, nullptr);
    EXPECT_FALSE(v->IsActive());
}

TEST_F(StreamChannelTest, TheChannelsOfATableSoundItsMostImportantStreamedVoice) {
    StreamLayout layout;
    layout.channels = 2;   // reads of 8192 frames: the position moves within the test
    layout.segments = {Segment("tst_a", layout, 96000)};
    const std::string path = Write(layout);
    ASSERT_TRUE(Open(0, path));
    Snd::StreamChannel& c = *Snd::GetStreamChannel(0);
    Snd::StreamTable* table = Snd::FindStreamTable(HashName("tst_stream"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->group_.SinkCount(), 1);
    Snd::Voice* high = Snd::VoiceFromHandle(1);
    Snd::Voice* low = Snd::VoiceFromHandle(2);
    Snd::StreamDefinition& loud = Definition("tst_a", 0.9f);
    Snd::StreamDefinition& quiet = Definition("tst_a", 0.2f);
    Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();
    lock.Lock(false);
    // The less important voice is bound and restarted first, so the outcome below cannot come from
    // the order of starting.
    Snd::StreamChannel::BindDefinition(*low, quiet);
    Snd::StreamChannel::BindDefinition(*high, loud);
    ASSERT_TRUE(Snd::StreamChannel::RestartDefinition(*low, quiet, true));
    ASSERT_TRUE(Snd::StreamChannel::RestartDefinition(*high, loud, true));
    lock.Unlock();
    const size_t from = DirectSoundSinkSamples().size() / 2;
    Pump(800);
    // The more important voice holds the channel and is heard; the other advances without one.
    EXPECT_EQ(high->GetSink(), static_cast<Snd::VoiceSink*>(&c));
    EXPECT_EQ(low->GetSink(), nullptr);
    EXPECT_TRUE(c.IsHeld());
    EXPECT_EQ(State(0), Snd::SourceTransport::kPlay);
    EXPECT_GT(RisingCrossings(from), 150);
    EXPECT_EQ(c.GetBusLink().GetState(), Snd::BusLink::kNotCounted) << "the voice's bus link counts it";
    // 800 ms are 38400 frames. More than 12000 shows that a voice without a channel still moves
    // on, so that it can come in at the right place later.
    EXPECT_GT(low->GetPosition(), 12000u);
    // The voice reads the channel's position back in frames of the segment (never bytes).
    EXPECT_GT(high->GetPosition(), 0u);
    // 38400 frames is the most that can have played. A position counted in bytes would be four
    // times as large for this stereo stream.
    EXPECT_LE(high->GetPosition(), 800u * 48);
    EXPECT_EQ(high->GetPosition(), static_cast<uint32_t>(c.position_));

    // While it is held, definitions and requests leave the channel to the voice.
    Snd::StreamDefinition& other = Definition("tst_a", 1.0f);
    lock.Lock(false);
    EXPECT_EQ(Snd::FindStreamChannelBySegment(HashName("tst_stream")), nullptr);
    Snd::StartStreamDefinition(&other, nullptr, false);
    Snd::StartStreamDefinition(&other, nullptr, true);
    EXPECT_EQ(Snd::CurrentStreamDefinition(0), nullptr);
    EXPECT_EQ(Snd::QueuedStreamRequests(0), 0);

    // The voice stops: the channel is free again and passes to the next voice.
    high->Stop();
    lock.Unlock();
    Pump(300);
    EXPECT_EQ(high->GetSink(), nullptr);
    EXPECT_EQ(low->GetSink(), static_cast<Snd::VoiceSink*>(&c));
    EXPECT_EQ(State(0), Snd::SourceTransport::kPlay);

    // A music claim keeps a stopped channel from voices.
    lock.Lock(false);
    low->Stop();
    lock.Unlock();
    Pump(100);
    // The claim is to be tested on a free channel, so the channel must have been released before
    // the bit is set.
    ASSERT_FALSE(c.IsHeld());
    c.reserved_ |= Snd::StreamChannel::kMusicClaim;
    lock.Lock(false);
    ASSERT_TRUE(Snd::StreamChannel::RestartDefinition(*high, loud, true));
    lock.Unlock();
    Pump(100);
    EXPECT_EQ(high->GetSink(), nullptr);
    // The voice stayed active while it had no channel, so it gets the sink without another restart
    // once the claim is gone.
    c.reserved_ = 0;
    Pump(100);
    EXPECT_EQ(high->GetSink(), static_cast<Snd::VoiceSink*>(&c));

    // A second channel opening the table is a second sink; a closed channel leaves the group and its voice.
    ASSERT_TRUE(Open(1, path));
    EXPECT_EQ(table->group_.SinkCount(), 2);
    lock.Lock(false);
    // The first channel is held by the other voice, so this one must be given the newly opened
    // channel even though its priority is lower.
    ASSERT_TRUE(Snd::StreamChannel::RestartDefinition(*low, quiet, true));
    lock.Unlock();
    Pump(100);
    EXPECT_EQ(low->GetSink(), static_cast<Snd::VoiceSink*>(Snd::GetStreamChannel(1)));
    // Closing a channel that is held takes it out of the group and detaches its voice within the
    // call; the checks follow without a Pump.
    c.Close();
    EXPECT_EQ(table->group_.SinkCount(), 1);
    EXPECT_EQ(high->GetSink(), nullptr);
    EXPECT_FALSE(c.IsHeld());
}

TEST_F(StreamChannelTest, APositionalChannelFollowsTheMovingVoiceItSounds) {
    Vector3 ear = {0, 0, 0}, still = {0, 0, 0};
    Snd::Listener& l = Snd::g_listeners[0];
    l.flags_ |= Snd::Listener::kEnabled;
    Snd::g_enabledListeners = 1;
    l.position_ = &ear;
    l.velocity_ = &still;
    StreamLayout layout;
    layout.segments = {Segment("tst_a", layout, 96000)};
    ASSERT_TRUE(Open(0, Write(layout)));
    Snd::StreamChannel& c = *Snd::GetStreamChannel(0);
    Snd::StreamDefinition& d = Definition("tst_a");
    d.flags3d = 1;
    // Both test distances, 10 and 30, lie between the minimum of 1 and the mute distance of 100,
    // so the voice remains audible when it moves.
    d.properties3d.minDistance = 1.0f;
    d.properties3d.muteDistance = 100.0f;
    d.properties3d.maxDistance = 100.0f;
    Snd::Voice* v = Snd::VoiceFromHandle(3);
    const Vector3 near = {10, 0, 0}, far = {0, 0, 30};
    Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();
    lock.Lock(false);
    // The voice is placed before it is bound and restarted, so its position is known when the
    // channel takes it up.
    Snd::PlaceVoice(v, &near, &still);
    Snd::StreamChannel::BindDefinition(*v, d);
    ASSERT_TRUE(Snd::StreamChannel::RestartDefinition(*v, d, true));
    lock.Unlock();
    Pump(200);
    ASSERT_TRUE(c.IsHeld());
    EXPECT_TRUE(c.IsPositional());
    EXPECT_EQ(c.listener_, &l);
    EXPECT_NEAR(c.distance_, 10.0f, 0.01f);
    lock.Lock(false);
    Snd::PlaceVoice(v, &far, nullptr);
    lock.Unlock();
    Pump(100);
    EXPECT_NEAR(c.distance_, 30.0f, 0.01f);
    // The distance alone would be the same on any axis; the z component shows that the channel
    // took over the new direction as well.
    EXPECT_NEAR(c.relative_.z, 30.0f, 0.01f);
    // The listener refers to `ear` and `still`, which end with this test.
    l.Reset();
    Snd::g_enabledListeners = 0;
}
