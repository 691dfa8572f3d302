// Movie files written by the level builder, streamed and decoded by the movie
// player on the recording device: segment tables, switches, the frame pool,
// playlists and subtitles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/MovieDefinition.h"
#include "Graphics/interface/MovieSegmentTable.h"
#include "Graphics/interface/MovieSubtitles.h"
#include "Graphics/interface/RedMovie.h"
#include "Graphics/interface/RedMoviePlayer.h"
#include "Graphics/interface/SubtitleSet.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "sound/SoundFileThread.h"
#include "support/CapturedLog.h"
#include "support/PngBytes.h"
#include "support/RecordingRenderDevice.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"
#include "tools/lvlbuild/MovieConfigSource.h"
#include "tools/lvlbuild/MovieFileSource.h"

namespace {

// Builds small movie files with the level builder, plays them through RedMoviePlayer or RedMovie,
// and checks the events, frame counts and subtitles that come out. A test writes its file with
// Build(), loads definitions with ReadConfig() if it needs them, and then steps the player by
// kStep, one frame at 15 frames a second. Reading goes on in the sound file thread, so the loops
// sleep briefly between steps and wait for a condition within a bound, not for a fixed number of
// steps. Record() and Run() share shown_, which ties an event to the frames taken before it.
constexpr float kStep = 1.0f / 15.0f;

// A PNG of 32 by 24 pixels in one colour: a row of 96 bytes, repeated 24 times. The width is
// checked again on the decoded movie.
std::string Picture(char r, char g, char b) {
    std::string row;
    for (int x = 0; x < 32; ++x) row += {r, g, b};
    return testsupport::Png(32, 24, 8, 2, std::vector<std::string>(24, row));
}

// Holds what the tests share: the temporary folder with a red and a blue picture, the recording
// device, and the counters that Run() and Record() fill. googletest makes a new object for each
// test, so the counters start at zero.
class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        startedThread_ = !Snd::IsSoundFileThreadRunning() && StartSoundFileThread(0x7FFFFFFF);
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        dir_.Write("red.png", Picture(200, 20, 20));
        dir_.Write("blue.png", Picture(20, 20, 200));
    }
    void TearDown() override {
        // The definitions are global and would otherwise still be found by name in the next test.
        FreeMovieDefinitions();
        ClearLocale();   // its blocks lie in whatever heap was current
        CloseRenderDevice();
        if (startedThread_) StopSoundFileThread();
    }

    // A movie file of the given description lines, built by the level builder.
    std::string Build(const std::string& name, const std::string& segments) {
        // Pictures are looked up in the test's folder, and the movie lands beside test.lvl, so its
        // path is the folder plus the name. A failed build is reported with the builder's log, and
        // the path is returned all the same.
        LevelBuilder b(dir_.Path());
        const bool ok = b.BuildText("movie \"" + name + "\" {\n" + segments + "}\n", "test.lvl.txt") &&
                        b.Save(dir_.At("test.lvl"));
        EXPECT_TRUE(ok) << b.Log().Text();
        return dir_.At(name);
    }
    std::string TwoSegments() {
        return Build("two.mvs", "segment \"one\" \"red.png\" 1.0\nsegment \"two\" \"blue.png\" 1.0\n");
    }

    // Steps the player until `done` or a bound of updates; the display takes every frame.
    template <class Done>
    void Run(RedMoviePlayer& p, Done done, int bound = 2000) {
        // The condition is tested before each update, so nothing more is played once it holds.
        // When the bound is reached Run() just returns, and the caller's own checks have to
        // notice.
        for (int i = 0; i < bound && !done(); ++i) {
            p.Update(kStep);
            // Frames go back to the pool as soon as they are counted, so the display holds none
            // between two updates and cannot starve the decoder.
            while (void* f = p.PopReadyFrame()) {
                ++shown_;
                p.ReturnFrame(f);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Events with the count of frames shown when each came.
    static void Record(RedMoviePlayerBase*, int event, void* user) {
        // The callback is a static function, so the test object travels in the user pointer given
        // to SetEventCallback.
        auto* self = static_cast<MoviePlayerTest*>(user);
        self->events_.push_back(event);
        self->shownAt_.push_back(self->shown_);
    }

    // Turns configuration text into a level in memory and reads it back through the game's own
    // chunk readers. An english locale chunk with the caption text goes in front of the movie
    // definitions, so that a subtitle line can find its text.
    void ReadConfig(const std::string& text) {
        MovieConfigSource config;
        BuildLog log;
        ASSERT_TRUE(config.Parse(text, "test.mcfg", log)) << log.Text();
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("Locl");
        w.StringChunk("NAME", "english");
        w.Begin("BODY");
        w.LocaleRecord("tst.caption", u"Caption");
        w.End();
        w.End();
        config.Write(w);
        w.End();
        // The stream gets a pointer into this buffer, which is a member and so outlives both the
        // writer and the stream.
        bytes_.assign(w.Bytes().begin(), w.Bytes().end());
        FileStream s;
        s.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        FileChunk root, child;
        ASSERT_TRUE(root.Open(s, "test"));
        while (root.NextChild(child)) {
            if (child.Tag() == ChunkTag("Locl")) ReadLocaleChunk(child);
            if (child.Tag() == ChunkTag("mcfg")) ASSERT_TRUE(ReadMovieDefinitions(child));
        }
    }

    TempFolder dir_{"sk_movie"};
    bool startedThread_ = false;
    int shown_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<int> events_;
    std::vector<int> shownAt_;
};

// Two players on one file must share a single segment table. The loaded count rises by one for
// both, stays there when the first closes, and falls back only when the second lets go of the last
// reference.
TEST_F(MoviePlayerTest, OpenReadsBothSegmentsAndASecondFileOfTheSameIdSharesTheTable) {
    const std::string path = TwoSegments();
    // Tables are counted for the whole program, so the checks compare with the count before the
    // test.
    const uint32_t before = MovieSegmentTable::LoadedCount();
    RedMoviePlayer a, b;
    ASSERT_TRUE(a.Open(path.c_str(), 3, 0, 262144, 131072, 2)) << a.LastError();
    const MovieSegmentTable* t = a.GetSegmentTable();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 2u);
    EXPECT_EQ(t->segments[0].id, HashName("one"));
    EXPECT_EQ(t->segments[1].id, HashName("two"));
    // Segments start on 2048-byte boundaries, so each offset must divide by 2048 without a rest.
    EXPECT_EQ(t->segments[0].offset % 2048, 0u);
    EXPECT_EQ(t->segments[1].offset % 2048, 0u);
    EXPECT_GT(t->segments[1].offset, t->segments[0].offset);

    ASSERT_TRUE(b.Open(path.c_str(), 3, 0, 262144, 131072, 2));
    EXPECT_EQ(b.GetSegmentTable(), t);
    EXPECT_EQ(t->references, 2u);
    EXPECT_EQ(MovieSegmentTable::LoadedCount(), before + 1);
    a.Close();
    EXPECT_EQ(MovieSegmentTable::LoadedCount(), before + 1);
    b.Close();
    EXPECT_EQ(MovieSegmentTable::LoadedCount(), before);
}

TEST_F(MoviePlayerTest, ATableHoldingFewerRecordsThanItsCountIsDiscarded) {
    // Count 3, two records: the file is refused, not read past its records.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin(HashName("info"));
    // Written by hand, since the count must disagree with the records: it says 3, and the loop
    // below adds only \"one\" and \"two\".
    w.U32(HashName("numSegments")).U32(3).U32(HashName("segmentinfo"));
    for (const char* id : {"one", "two"})
        w.U32(HashName("segment")).U32(HashName("name")).U32(HashName(id)).U32(HashName("length")).U32(16).U32(
            HashName("segmentend"));
    w.End();
    w.End();
    std::string bytes(w.Bytes().begin(), w.Bytes().end());
    // Zeros fill the file up to 8192 bytes, so it goes on well past the two records and the
    // refusal comes from the table, not from the end of the file.
    bytes.resize(8192, '\0');
    dir_.Write("short.mvs", bytes);
    CapturedLog log;
    RedMoviePlayer p;
    EXPECT_FALSE(p.Open(dir_.At("short.mvs").c_str(), 3, 0, 262144, 131072, 2));
    EXPECT_NE(std::string(p.LastError()).find("fewer segments"), std::string::npos) << p.LastError();
    EXPECT_FALSE(p.IsOpen());
}

// Segment one is set to loop, and the request for \"two\" waits for its end. All 15 frames of the
// one-second segment must be shown before the decoder ends, so the switch neither drops a frame
// nor starts another round.
TEST_F(MoviePlayerTest, AWaitingRequestSwitchesAtTheSegmentEndAfterEveryFrame) {
    RedMoviePlayer p;
    ASSERT_TRUE(p.Open(TwoSegments().c_str(), 3, 0, 262144, 131072, 2));
    std::vector<int>& events = events_;
    p.SetEventCallback(&Record, this);
    p.SetLoop(true);
    p.RequestPlay();
    ASSERT_TRUE(p.QueueSegment(HashName("two"), true));
    // Waiting for three decoded frames as well makes sure that a decoder is open again when the
    // width, rate and tracks are read.
    Run(p, [&] { return events.size() >= 2 && p.GetDecodedFrames() >= 3; });
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], RedMoviePlayerBase::kEventSegmentEnd);
    EXPECT_EQ(events[1], RedMoviePlayerBase::kEventDecoderEnded);
    EXPECT_EQ(shownAt_[1], 15);   // every frame of segment one, then the switch
    EXPECT_EQ(p.GetMovieWidth(), 32u);
    // The rate is a fraction, so only the quotient of the two values is compared.
    EXPECT_EQ(p.GetFrameRate() / p.GetFrameRateDivisor(), 15u);
    EXPECT_EQ(p.GetTrackCount(), 1u);
}

// The opposite of a waiting request: segment one would run for 4 s, or 60 frames, but is left soon
// after the fifth. The decoder must report a cut instead of an ordinary end.
TEST_F(MoviePlayerTest, ARequestThatDoesNotWaitCutsTheSegmentEarly) {
    // A ring smaller than the segment: the rest of segment one is never read.
    CapturedLog log;
    RedMoviePlayer p;
    ASSERT_TRUE(p.Open(Build("long.mvs", "segment \"one\" \"red.png\" 4\nsegment \"two\" \"blue.png\" 1\n").c_str(), 3, 0,
                       16384, 4096, 2));
    std::vector<int>& events = events_;
    p.SetEventCallback(&Record, this);
    p.SetLoop(true);
    p.RequestPlay();
    Run(p, [&] { return shown_ >= 5; });
    ASSERT_TRUE(p.QueueSegment(HashName("two"), false));
    // The cut flag is looked at after each update and remembered, because it need not still be set
    // when the event arrives and the loop ends.
    bool sawCut = false;
    Run(p, [&] {
        sawCut = sawCut || (p.GetDecoderFlags() & RedMoviePlayer::kStreamCut) != 0;
        return !events.empty() && events.back() == RedMoviePlayerBase::kEventDecoderCut;
    });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), RedMoviePlayerBase::kEventDecoderCut);
    EXPECT_TRUE(sawCut);
    EXPECT_LT(shown_, 60);   // segment one holds 60 frames
    EXPECT_EQ(p.GetCurrentSegment(), 1);
}

// Plays the part of a display that keeps frames for a while. The frame at the top of the free
// list, which the decoder would get next, must not be one the display still holds.
TEST_F(MoviePlayerTest, TheFramePoolNeverHandsOutAFrameTheDisplayHolds) {
    RedMoviePlayer p;
    ASSERT_TRUE(p.Open(TwoSegments().c_str(), 3, 0, 262144, 131072, 2));
    p.SetLoop(true);
    p.RequestPlay();
    std::vector<void*> held;
    int checks = 0;
    for (int i = 0; i < 600 && checks < 40; ++i) {
        p.Update(kStep);
        // The display keeps up to two frames, returning the oldest.
        if (void* f = p.PopReadyFrame()) {
            held.push_back(f);
            // With two frames held, a third one sends the oldest back, so two stay out of the pool
            // from then on.
            if (held.size() > 2) {
                p.ReturnFrame(held.front());
                held.erase(held.begin());
            }
        }
        if (void* top = p.TopFreeFrame()) {
            ++checks;
            for (void* h : held) EXPECT_NE(top, h);
            EXPECT_FALSE(p.IsFrameHeld(top));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Guards against an empty pass: without a free frame to look at, the comparisons above would
    // not have run.
    EXPECT_GE(checks, 10);
}

// The table is sound and the segment is not, so the file opens and the failure shows only when the
// decoder tries the data. The player must then end by itself, with a failed open counted and no
// frame shown.
TEST_F(MoviePlayerTest, ASegmentTheDecoderRefusesEndsWithoutFrames) {
    // A segment of bytes no demuxer reads.
    std::vector<uint8_t> junk(6000);
    // A fixed pattern, the same on each run: the first bytes are 7, 138 and 13, the last being 269
    // cut down to a byte.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 131 + 7);
    const std::vector<uint8_t> file = MovieFileSource::Layout("junk.mvs", {"junk"}, {junk});
    dir_.Write("junk.mvs", std::string(file.begin(), file.end()));
    CapturedLog log;
    RedMoviePlayer p;
    ASSERT_TRUE(p.Open(dir_.At("junk.mvs").c_str(), 3, 0, 262144, 131072, 2));
    std::vector<int>& events = events_;
    p.SetEventCallback(&Record, this);
    p.RequestPlay();
    Run(p, [&] { return !events.empty() && events.back() == RedMoviePlayerBase::kEventDecoderEnded; }, 400);
    EXPECT_GE(p.GetFailedOpens(), 1u);
    EXPECT_EQ(shown_, 0);
    EXPECT_FALSE(events.empty());
}

// The limit counts repeats after the first play, so a limit of 2 means three plays of segment two,
// at 15 frames each.
TEST_F(MoviePlayerTest, AnEntryWithRepeatLimitTwoPlaysThreeTimes) {
    // Segment one streams from the open; the entry's segment two follows at once.
    ReadConfig("movie \"tst_loop\" fade 0 0 {\n entry \"two\" 1 2\n}\n");
    RedMovie m;
    ASSERT_TRUE(m.Open(TwoSegments().c_str(), 0, 0, -1, -1));
    m.PlayDefinition(MovieDefinition::Find(HashName("tst_loop")), false);
    // A play is a run of decoded frames; the count falls back when the next one opens.
    std::vector<uint32_t> plays;
    uint32_t previous = 0;
    for (int i = 0; i < 3000 && m.IsPlaying(); ++i) {
        m.Update(kStep);
        const uint32_t decoded = m.GetDecodedFrames();
        // A falling count marks a new play: from the readings 14, 15, 0 the 15 is stored as the
        // length of the play that ended.
        if (decoded < previous) plays.push_back(previous);
        previous = decoded;
        m.PrepareFrame();
        m.BeginSprites();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The last play has no successor to make the count fall, so it is added here.
    if (previous > 0) plays.push_back(previous);
    EXPECT_FALSE(m.IsPlaying());
    // What segment one showed before it was cut, then three whole plays of segment two.
    ASSERT_GE(plays.size(), 3u);
    ASSERT_LE(plays.size(), 4u);
    EXPECT_EQ(std::vector<uint32_t>(plays.end() - 3, plays.end()), std::vector<uint32_t>({15, 15, 15}));
}

// The line starts at 1.0 s and lasts 2.5 s, so it must be visible from 1.0 to 3.5 s of the 4 s
// segment and hidden outside that span.
TEST_F(MoviePlayerTest, ASubtitleLineShowsFromItsStartForItsLength) {
    ReadConfig("movie \"tst_sub\" fade 0 0 {\n entry \"long\" 1 0\n}\n"
               "subtitles \"long\" font \"gamefont_small\" color 1 2 3 {\n line \"tst.caption\" 1.0 2.5\n}\n");
    SetSubtitlesEnabled(true);
    ASSERT_NE(Localize(HashName("tst.caption"), true), nullptr);
    ASSERT_NE(SubtitleSet::FindForSegment(HashName("long")), nullptr);
    ASSERT_EQ(SubtitleSet::FindForSegment(HashName("long"))->LineCount(), 1u);
    RedMovie m;
    ASSERT_TRUE(m.Open(Build("sub.mvs", "segment \"long\" \"red.png\" 4\n").c_str(), 0, 0, -1, -1));
    m.PlayDefinition(MovieDefinition::Find(HashName("tst_sub")), false);
    std::vector<std::pair<float, bool>> seen;
    for (int i = 0; i < 3000 && m.IsPlaying(); ++i) {
        m.Update(kStep);
        // The time and the subtitle state are taken after the same update, and only while a
        // decoder exists to give the segment's time.
        if (m.HasDecoder()) seen.emplace_back(m.GetTime(), m.IsSubtitleShown());
        m.PrepareFrame();
        m.BeginSprites();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(seen.empty());
    int shownOutside = 0, hiddenInside = 0, shownCount = 0;
    for (const auto& [t, shown] : seen) {
        shownCount += shown ? 1 : 0;
        // Times that are sums of 1/15 s carry rounding errors, so within 0.0001 s of either edge
        // both states are accepted.
        if (shown && (t < 1.0f - 1e-4f || t > 3.5f + 1e-4f)) ++shownOutside;
        if (!shown && t > 1.0f + 1e-4f && t < 3.5f - 1e-4f) ++hiddenInside;
    }
    EXPECT_EQ(shownOutside, 0);
    EXPECT_EQ(hiddenInside, 0);
    // 2.5 s at 15 frames a second is about 37 samples; asking for more than 30 proves that the
    // line really appeared.
    EXPECT_GT(shownCount, 30);
    // The colour 1 2 3 is packed as red, green and blue below a full alpha byte.
    EXPECT_EQ(SubtitleSet::FindForSegment(HashName("long"))->color, 0xFF010203u);
}

// Covers both ways to pick an entry: by weight, where 0.75 of 400 picks makes 300, and in
// sequence, where the weights play no part.
TEST_F(MoviePlayerTest, WeightsChooseTheSecondEntryThreeTimesInFour) {
    ReadConfig("movie \"tst_pick\" fade 0 0 {\n entry \"one\" 0.25 0\n entry \"two\" 0.75 0\n}\n"
               "movie \"tst_order\" fade 0 0 sequential {\n entry \"one\" 1 0\n entry \"two\" 1 0\n entry \"x\" 1 0\n}\n");
    MovieDefinition* d = MovieDefinition::Find(HashName("tst_pick"));
    ASSERT_NE(d, nullptr);
    RandomGenerator g;
    // A fixed seed makes the picks the same on each run, so the margin of 30 cannot fail by chance
    // now and then.
    g.Seed(1234);
    int second = 0;
    for (int i = 0; i < 400; ++i) second += d->PickEntry(g) == 1 ? 1 : 0;
    EXPECT_NEAR(second, 300, 30);
    MovieDefinition* order = MovieDefinition::Find(HashName("tst_order"));
    ASSERT_NE(order, nullptr);
    std::vector<int> picks;
    for (int i = 0; i < 5; ++i) picks.push_back(order->PickEntry(g));
    // The sequence may start at any entry, so the rest is compared with the first pick: after a 2
    // the next four must be 0, 1, 2 and 0.
    EXPECT_EQ(std::vector<int>(picks.begin() + 1, picks.end()),
              std::vector<int>({(picks[0] + 1) % 3, (picks[0] + 2) % 3, picks[0], (picks[0] + 1) % 3}));
}

}  // namespace
