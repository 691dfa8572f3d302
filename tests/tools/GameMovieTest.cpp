// The game's movie control through the shell's script calls: in-game movies
// that hide the first view and give it back, the name queue, the movies-off
// switch and the confinement of movie file names. The movie file is written
// by the level builder into the test's data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/RedMovie.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/core/StartupOptions.h"
#include "Source/control/InterfaceControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/shell/ShellScriptFixture.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/MemHeap.h"
#include "sound/SoundFileThread.h"
#include "support/PngBytes.h"
#include "support/RecordingRenderDevice.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Drives in-game and shell movies through script calls and direct GameMovie calls, on a clock the
// tests move by hand and, where a test needs one, a movie file built on the spot. The fixture sets
// up the sound file thread, the recording device and one view before a test and undoes them after
// it. Frame() runs one game frame and moves s_now on, so the 2 s guard and the end of a segment
// are reached by counting frames. The movie state, the name queue and the movies-off switch are
// global, so the fixture resets them around a test.
double s_now = 100.0;
double FakeClock() { return s_now; }

class GameMovieTest : public ShellScriptTest {
protected:
    void SetUp() override {
        // Read before the base fixture runs, so that TearDown can select the heap that was current
        // outside the test.
        heap_ = MemHeapGetCurrent();
        ShellScriptTest::SetUp();
        ASSERT_TRUE(level_.Entered());
        // True only when this fixture started the thread itself; TearDown then stops just that one
        // and leaves a thread that was already running alone.
        startedThread_ = !Snd::IsSoundFileThreadRunning() && StartSoundFileThread(0x7FFFFFFF);
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        // One view over the whole screen, at index 0: the view an in-game movie hides and the
        // tests look at.
        const float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        AddView(viewport, nullptr);
        GameMovie::SetClock(&FakeClock);
        ClearInGameMovieNames();
    }
    void TearDown() override {
        // Moves the fake time well past the 2 s guard, since a stop inside the guard is ignored
        // and the movie would live on into the next test. It has to come before the stop, and the
        // stop before the clock is taken away.
        s_now += 10.0;
        GameMovie::StopInGameMovie();
        GameMovie::Close(true);
        GameMovie::SetClock(nullptr);
        g_startupOptions.moviesOff = false;
        RemoveView(0);
        CloseRenderDevice();
        if (startedThread_) StopSoundFileThread();
        ShellScriptTest::TearDown();
        ClearLocale();
        // The later tests of this program make their objects where they did before.
        MemHeapSelect(heap_);
    }

    // data/_lvl_pc/Movies/ingame.mvs: a green picture for `seconds` (1 by default), and its definition.
    void WriteInGameMovie(int seconds = 1) {
        // One row is 16 pixels of three bytes, 48 in all; the picture repeats it 16 times.
        std::string row;
        for (int x = 0; x < 16; ++x) row += {char(20), char(200), char(40)};
        level_.Write("src/green.png", testsupport::Png(16, 16, 8, 2, std::vector<std::string>(16, row)));
        level_.Write("src/ingame.mcfg", "movie \"tst_green\" fade 0 0 {\n entry \"tst_green\" 1 0\n}\n");
        // The builder reads its sources from src/ and writes the movie beside the saved level,
        // hence the Movies/ folder under data/_lvl_pc.
        LevelBuilder b(level_.At("src"));
        ASSERT_TRUE(b.BuildText("movie \"Movies/ingame.mvs\" { segment \"tst_green\" \"green.png\" " +
                                    std::to_string(seconds) + " }\nmcfg \"ingame.mcfg\"\n",
                                "ingame.lvl.txt") &&
                    b.Save(level_.At("data/_lvl_pc/ingame.lvl")))
            << b.Log().Text();
        // The built level is read back for its mcfg chunk alone: that registers the definition
        // \"tst_green\", which the script calls name. The movie itself is opened later, from its
        // own file.
        FileStream s;
        ASSERT_TRUE(s.Open("data\\_lvl_pc\\ingame.lvl", false, false, true));
        FileChunk root, child;
        ASSERT_TRUE(root.Open(s, "ingame.lvl"));
        while (root.NextChild(child))
            if (child.Tag() == ChunkTag("mcfg")) ASSERT_TRUE(ReadMovieDefinitions(child));
    }

    // One rendered frame of the game: the in-game movie's step, its frame, time on.
    void Frame() {
        // The step comes first, so that the frame asked for and drawn belongs to the state it has
        // just set. The clock moves last, by one movie frame at 15 frames a second: 15 calls make
        // one second.
        GameMovie::UpdateInGameMovie();
        GameMovie::IsFrameReady();
        GameMovie::RenderFrame();
        s_now += 1.0 / 15.0;
        // The fake clock does not help the file thread, which needs real time to read; the short
        // sleep gives it some.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }

    // Entered as the level root, so that the relative data\\_lvl_pc paths lead into this folder.
    TempFolder level_{"sk_gamemovie", TempFolder::kEnterAsLevelRoot};
    bool startedThread_ = false;
    int heap_ = 0;
};

// Plays a one-second segment from start to finish: both switches of view 0 must go off with the
// script call itself, before any frame has run, and come back once the state is 0 again.
TEST_F(GameMovieTest, AnInGameMovieHidesTheFirstViewAndGivesItBackAfterItsSegment) {
    WriteInGameMovie();
    EXPECT_EQ(Eval("ScriptCB_IsMoviePlaying()"), "false");
    ASSERT_EQ(Run("ScriptCB_PlayInGameMovie(0, 'tst_green')"), 0) << lastError;
    EXPECT_EQ(GetView(0)->sceneOn, 0);
    EXPECT_EQ(GetView(0)->interfaceOn, 0);
    EXPECT_TRUE(GameMovie::IsInGameMoviePlaying());
    EXPECT_EQ(Eval("ScriptCB_IsMoviePlaying()"), "true");

    int framesPlaying = 0, shown = 0;
    // The bound of 600 frames is 40 s of fake time, so a movie that does not end fails the checks
    // below instead of hanging the test.
    for (int i = 0; i < 600 && GameMovie::GetInGameState() != 0; ++i) {
        Frame();
        if (GameMovie::GetInGameState() == 3 && Eval("ScriptCB_IsMoviePlaying()") == "true") ++framesPlaying;
        // Counts the frames in which the movie's group is visible while no sprite is in use, to
        // prove that the movie came on screen at all.
        if (RedMovie* m = GameMovie::GetMovie(); m != nullptr && m->SpritesUsed() == 0 && m->Group().IsVisible()) ++shown;
    }
    EXPECT_EQ(GameMovie::GetInGameState(), 0);
    EXPECT_GE(framesPlaying, 14);   // the segment's 15 frames, and the guard's 2 s at most
    EXPECT_EQ(Eval("ScriptCB_IsMoviePlaying()"), "false");
    EXPECT_EQ(GetView(0)->sceneOn, 1);
    EXPECT_EQ(GetView(0)->interfaceOn, 1);
    EXPECT_FALSE(GameMovie::IsInGameMoviePlaying());
    EXPECT_GT(shown, 0);
}

// The segment lasts 6 s, so an end at about 3 s can come only from the key. A skip needs an edge,
// up in the previous value and down in the current one, and the guard must have passed.
TEST_F(GameMovieTest, AFreshPressOfAcceptBackOrStartSkipsAnInGameMoviePastItsGuard) {
    WriteInGameMovie(6);
    ASSERT_EQ(Run("ScriptCB_PlayInGameMovie(0, 'tst_green')"), 0) << lastError;
    InterfaceControlRecord* r = OvInputManager::GetControllerAnalog(0);
    ASSERT_NE(r, nullptr);
    // Feeds one input sample: the last raw value becomes the previous one before the new value is
    // stored. After press(false), press(true) the pair is 0 and 1, a fresh press; a second
    // press(true) makes it 1 and 1, a held key.
    auto press = [r](bool held) {
        r->previousRaw[1] = r->raw[1];
        r->raw[1] = r->output[1] = held ? 1.0f : 0.0f;
    };
    // Held from before the movie (its previous value held too), then released and pressed inside the 2 s guard:
    // nothing is skipped.
    press(true);
    press(true);
    for (int i = 0; i < 15; ++i) Frame();
    press(false);
    Frame();
    press(true);
    Frame();
    // Turns the fresh press into a held key, so that nothing looks like a new press when the guard
    // runs out during the next 28 frames.
    press(true);
    for (int i = 0; i < 28; ++i) Frame();   // 3 s in all
    ASSERT_EQ(GameMovie::GetInGameState(), 3) << "a held key is no fresh press";
    press(false);
    Frame();
    // Some 46 frames, just over 3 s, have passed: this is the first fresh press outside the guard.
    press(true);
    Frame();
    EXPECT_EQ(GameMovie::GetInGameState(), 0) << "back skips the movie";
    EXPECT_EQ(GetView(0)->sceneOn, 1);
    press(false);
}

// The stop comes after one frame and one second, about 1.07 s into the 2 s guard, and must leave
// the movie and the hidden view as they are. Some 14 frames later the guard is over; the loop
// allows 60, or 4 s.
TEST_F(GameMovieTest, AStopInsideTheGuardIsIgnoredAndAMissingFileGivesTheGameBack) {
    // No movie file: the open fails, and the game comes back once the guard has passed.
    ASSERT_EQ(Run("ScriptCB_PlayInGameMovie(0, 'tst_green')"), 0) << lastError;
    Frame();
    s_now += 1.0;
    GameMovie::StopInGameMovie();
    EXPECT_NE(GameMovie::GetInGameState(), 0);
    EXPECT_EQ(GetView(0)->sceneOn, 0);
    for (int i = 0; i < 60 && GameMovie::GetInGameState() != 0; ++i) Frame();
    EXPECT_EQ(GameMovie::GetInGameState(), 0);
    EXPECT_EQ(GetView(0)->sceneOn, 1);
    EXPECT_GE(GameMovie::GetOpenFailures(), 1u);
}

// The first name goes straight to the movie that is starting and does not enter the queue. Of the
// 13 that follow, next1 to next12 are kept in order and next13 is dropped without a script error.
TEST_F(GameMovieTest, ThirteenRequestsWhileOneStartsKeepTwelveNames) {
    ASSERT_EQ(Run("ScriptCB_PlayInGameMovie(0, 'first')"), 0) << lastError;
    ASSERT_EQ(Run("for i = 1, 13 do ScriptCB_PlayInGameMovie(0, 'next' .. i) end"), 0) << lastError;
    std::vector<uint32_t> names;
    // Taking a name removes it, so the loop ends when the queue is empty and leaves nothing
    // behind.
    for (uint32_t h = 0; TakeInGameMovieName(h);) names.push_back(h);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), HashName("next1"));
    EXPECT_EQ(names.back(), HashName("next12"));
}

// The movie and its definition are built first, so the refusals below come from the switch and not
// from a missing file. The script calls must still run without an error, and the view must stay
// on.
TEST_F(GameMovieTest, WithMoviesOffEveryCallAnswersFalse) {
    WriteInGameMovie();
    g_startupOptions.moviesOff = true;
    GameMovie::Create();
    EXPECT_EQ(GameMovie::GetMovie(), nullptr);
    EXPECT_FALSE(GameMovie::OpenShellMovie("Movies\\ingame.mvs", "", -1, -1));
    EXPECT_FALSE(GameMovie::PlayShellMovie("", "tst_green", 0, 0, 640, 480, false));
    EXPECT_FALSE(GameMovie::PlayInGameMovie("ingame.mvs", "tst_green"));
    ASSERT_EQ(Run("ScriptCB_OpenMovie('Movies/ingame.mvs', '') ScriptCB_PlayMovie('tst_green', 1, '', 0, 0, 64, 64) "
                  "ScriptCB_PlayInGameMovie(0, 'tst_green')"),
              0)
        << lastError;
    EXPECT_EQ(Eval("ScriptCB_IsMoviePlaying()"), "false");
    EXPECT_EQ(Eval("ScriptCB_AreMoviePropertiesPlaying('tst_green')"), "false");
    EXPECT_EQ(Eval("ScriptCB_IsPropertyPlayingNow('tst_green')"), "false");
    EXPECT_FALSE(GameMovie::IsInGameMoviePlaying());
    EXPECT_EQ(GetView(0)->sceneOn, 1);
}

// Follows the shell's order of calls: open the file, play a definition, stop it, close the file.
// Stopping ends the play but leaves the file open; only the close makes IsOpen() false.
TEST_F(GameMovieTest, TheShellPlaysADefinitionOfTheOpenFileAndStopsIt) {
    WriteInGameMovie();
    GameMovie::Create();
    ASSERT_EQ(Run("ScriptCB_OpenMovie('Movies/ingame.mvs', '') ScriptCB_PlayMovie('tst_green', 0, '', 0, 0, 64, 64)"), 0)
        << lastError;
    EXPECT_TRUE(GameMovie::IsOpen());
    EXPECT_EQ(Eval("ScriptCB_IsMoviePlaying()"), "true");
    EXPECT_EQ(Eval("ScriptCB_IsPropertyPlayingNow('tst_green')"), "true");
    EXPECT_EQ(Eval("ScriptCB_AreMoviePropertiesPlaying('tst_other')"), "false");
    ASSERT_EQ(Run("ScriptCB_StopMovie()"), 0);
    EXPECT_EQ(Eval("ScriptCB_IsMoviePlaying()"), "false");
    ASSERT_EQ(Run("ScriptCB_CloseMovie()"), 0);
    EXPECT_FALSE(GameMovie::IsOpen());
    // Bad arguments raise the standard Lua error.
    EXPECT_NE(Run("ScriptCB_PlayMovie('tst_green')"), 0);
}

TEST_F(GameMovieTest, MovieFileNamesStayInsideTheDataFolder) {
    struct Case {
        const char* name;
        const char* path;   // null: refused
    };
    // Kept in a named string because the table below holds only a pointer to its characters.
    const std::string longName(128, 'a');
    const Case cases[] = {
        {"tst_shell.mvs", "data\\_lvl_pc\\tst_shell.mvs"},
        {"Movies\\ingame.mvs", "data\\_lvl_pc\\Movies\\ingame.mvs"},
        {"../outside.mvs", nullptr},
        {"Movies/../../outside.mvs", nullptr},
        {"/etc/hostname", nullptr},
        {"C:x.mvs", nullptr},
        {"dc:x.mvs", nullptr},   // no add-on folder is current
        {"DC:../x.mvs", nullptr},
        {"", nullptr},
        {longName.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        char out[GameMovie::kMaxPath + 1] = {};
        EXPECT_EQ(BuildMoviePath(c.name, out, sizeof out), c.path != nullptr) << c.name;
        if (c.path != nullptr) EXPECT_STREQ(out, c.path);
    }
    GameMovie::Create();
    // The count is compared with its value before the call: a refused name adds exactly one
    // failure, while the script call itself still succeeds.
    const uint32_t failures = GameMovie::GetOpenFailures();
    ASSERT_EQ(Run("ScriptCB_OpenMovie('../../x.mvs', '')"), 0);
    EXPECT_EQ(GameMovie::GetOpenFailures(), failures + 1);
    EXPECT_FALSE(GameMovie::IsOpen());
}

}  // namespace
