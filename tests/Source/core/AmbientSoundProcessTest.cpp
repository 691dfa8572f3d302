// Ambient sounds heard: headless runs of "tst1" on SDL's disk audio driver
// whose script is rebuilt without the start chime, the two-second kills and
// the music. A "soundstatic" region of the check's own (ratio 1, round team
// 1's spawn) plays a positional 440 Hz tone (a one-second one-shot) back to
// back from the mission's start; the sample's generator hum
// is heard once the player stands by bunker1, with the music bus at 0; the
// bots' footsteps on the grass as they leave cp1, and none once the terrain's
// foley group is taken away.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/DiskAudio.h"
#include "support/LevelSourceEdits.h"
#include "support/TempFolder.h"
#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;
constexpr size_t kRate = DiskAudio::kRate;

const SourceEdit kNoKills{"scripts/tst1.lua", "SetTimerValue(killTimer, 2.0)\n    local barrelDone",
                          "SetTimerValue(killTimer, 600.0)\n    local barrelDone"};
const SourceEdit kNoMusic{"scripts/tst1.lua", "SetTimerValue(musicTimer, 3.0)", "SetTimerValue(musicTimer, 600.0)"};

bool HasSample() {
    struct stat st;
    return stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) == 0;
}

size_t WrittenFrames(const std::string& raw) {
    struct stat st;
    return stat(raw.c_str(), &st) == 0 ? size_t(st.st_size) / 4 : 0;
}

// Runs the rebuilt mission until `seconds` of sound are written (counted from the mark when `fromMark`),
// then closes it. A windowed run draws the mission in a window of the test's X server, the player's
// spawn confirmed by itself. `loadFrame` gets the frames written when the script's post-load line came.
void RunMission(const std::string& folder, const std::string& raw, double seconds, const char* mark, size_t* markFrame,
                const char* logLine = nullptr, bool fromMark = false, bool windowed = false,
                size_t* loadFrame = nullptr) {
    std::vector<std::string> env{"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "SK_LOG_LEVEL=1"};
    if (windowed) {
        env.push_back("SDL_VIDEODRIVER=x11");
        env.push_back("SK_CONSOLE=spawn.Auto 1");
    }
    GameProcess game({windowed ? "+win" : "+norender", "+fixedrate", "30", "tst1"}, folder, env, folder);
    ASSERT_TRUE(game.WaitFor("ScriptPostLoad", 120s)) << game.Stderr();
    if (loadFrame != nullptr) *loadFrame = WrittenFrames(raw);
    if (logLine != nullptr) {
        EXPECT_NE(game.Stderr().find(logLine), std::string::npos) << game.Stderr();
    }
    if (mark != nullptr) {
        ASSERT_TRUE(game.WaitFor(mark, 120s)) << game.Stderr();
        *markFrame = WrittenFrames(raw);
    }
    const size_t until = size_t(seconds * kRate) + (fromMark && markFrame != nullptr ? *markFrame : 0);
    for (int i = 0; i < 600 && WrittenFrames(raw) < until; ++i) std::this_thread::sleep_for(100ms);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(60s), 0) << game.Stderr();
}

// The gap between one voice's end and the next start is the longer of two things that run side by side: the
// software output's drain (once its last voice ends, the voice mixer waits for the reverb's 160 ms block and
// a 20 ms buffer to pass through, about 0.18 s) and the frames of the restart (the end seen at the first sound
// step after the last block is mixed, the new voice handed to its sink voice a step later, which plays it at
// the next step); then up to a pass of the update thread (25 ms) and the 10 ms windows at either end. A sound
// step comes every frame once frames are 20 ms or longer, else every second one: the frames' own length is
// timed by the script (2 s of the mission's time, 60 frames at +fixedrate 30) against the sound written
// meanwhile, so a loaded machine that runs slow frames is allowed their length, not a fixed figure.
TEST(AmbientSoundProcess, ARegionsOneShotRepeatsBackToBackFromTheMissionsStart) {
    if (!HasSample()) GTEST_SKIP() << "no sample data in the build folder";
    TempFolder folder("sk-ambient");
    CopyLevelsWithSourceEdits(folder.Path(),
                              {{"scripts/tst1.lua", "ScriptCB_SndPlaySound(\"tst_start\")",
                                "local timed = CreateTimer(\"tst1_timed\")\n"
                                "    SetTimerValue(timed, 2.0)\n"
                                "    OnTimerElapse(function() print(\"frames timed\") end, timed)\n"
                                "    StartTimer(timed)"},
                               kNoKills, kNoMusic,
                               {"sounds/tst1.sounds", "sound   tst_tone_660       bus tst_effects samples tst_tone_660\n",
                                "sound   tst_tone_660       bus tst_effects samples tst_tone_660\n"
                                "sound   tst_region_tone    bus tst_effects positional 1 mindistance 5 maxdistance 100 "
                                "mutedistance 100 samples tst_tone_440\n"},
                               {"worlds/tst1.wld", "region  cp1_capture",
                                "region  \"soundstatic tst_region_tone 1\"  sphere  0  0  -80  40  0  0\n"
                                "region  cp1_capture"}},
                              std::vector<std::string>{"mission", "tst1"});
    if (HasFatalFailure()) return;
    const std::string raw = folder.Path() + "/audio.raw";
    size_t loaded = 0, timed = 0;
    RunMission(folder.Path(), raw, 6.0, "frames timed", &timed, nullptr, true, false, &loaded);
    if (HasFatalFailure()) return;
    ASSERT_GT(timed, loaded);
    const double frame = double(timed - loaded) / kRate / 60.0;
    const double step = std::max(frame, 0.04);
    const double allowed = std::max(0.18, 3.5 * step) + 0.06;
    const DiskAudio audio = ReadDiskAudio(raw);
    size_t onset = 0;
    while (onset < audio.Frames() && std::abs(int(audio.Left(onset))) < 300) ++onset;
    ASSERT_LT(onset + 5 * kRate, audio.Frames()) << "no tone, or too little sound after it";
    std::printf("tone from %.3f s of audio, frames of %.1f ms\n", double(onset) / kRate, 1000.0 * frame);
    // Four seconds of the tone: 10 ms windows for the silences, 50 ms ones at 440 Hz. A restart breaks the
    // phase of the one window it falls in (and a gap empties a few), so nearly all the loud ones, not every
    // one, hold the tone.
    size_t longestGap = 0, gap = 0;
    for (size_t f = onset; f < onset + 4 * kRate; f += kRate / 100) {
        gap = audio.Rms(f, f + kRate / 100) < 100.0 ? gap + kRate / 100 : 0;
        longestGap = std::max(longestGap, gap);
    }
    int loud = 0, toned = 0;
    for (size_t f = onset; f < onset + 4 * kRate; f += kRate / 20) {
        if (audio.Rms(f, f + kRate / 20) < 1000.0) continue;
        ++loud;
        if (audio.ShareAt(440.0, f, f + kRate / 20) > 0.5) ++toned;
    }
    for (double t = 0.0; t < 4.0; t += 0.5) {
        const size_t a = onset + DiskAudio::At(t), b = onset + DiskAudio::At(t + 0.5);
        std::printf("%.1f s: rms %.0f\n", t, audio.Rms(a, b));
        EXPECT_GT(audio.Rms(a, b), 1000.0) << t;
    }
    std::printf("loud 50 ms windows %d, at 440 Hz %d; longest gap %.3f s (allowed %.3f s)\n", loud, toned,
                double(longestGap) / kRate, allowed);
    EXPECT_GE(loud, 60);
    EXPECT_GE(toned, loud * 9 / 10);
    EXPECT_LE(double(longestGap) / kRate, allowed);
}

// The music bus at 0 (and its start put off) and, eight seconds in, the player's unit set down 6 m from the generator (inside its hum
// region, within full strength): before, at team 1's spawn 100 m away, no hum; after, its 60 Hz, steady.
TEST(AmbientSoundProcess, TheGeneratorsHumIsHeardByBunker1) {
    if (!HasSample()) GTEST_SKIP() << "no sample data in the build folder";
    TempFolder folder("sk-ambient");
    CopyLevelsWithSourceEdits(folder.Path(),
                              {{"scripts/tst1.lua", "ScriptCB_SndPlaySound(\"tst_start\")",
                                "ScriptCB_SndBusFade(\"tst_music\", 0, 0)\n"
                                "    local walk = CreateTimer(\"tst1_walk\")\n"
                                "    SetTimerValue(walk, 8.0)\n"
                                "    OnTimerElapse(function()\n"
                                "        local unit = GetCharacterUnit(0)\n"
                                "        if unit then\n"
                                "            SetEntityMatrix(unit, CreateMatrix(0, 0, 1, 0, -12, 0, 19))\n"
                                "            print(\"player by the generator\")\n"
                                "        end\n"
                                "    end, walk)\n"
                                "    StartTimer(walk)"},
                               kNoKills, kNoMusic},
                              "mission");
    if (HasFatalFailure()) return;
    const std::string raw = folder.Path() + "/audio.raw";
    size_t moved = 0;
    RunMission(folder.Path(), raw, 3.5, "player by the generator", &moved, "foley: 2 sets, 2 groups", true);
    if (HasFatalFailure()) return;
    const DiskAudio audio = ReadDiskAudio(raw);
    ASSERT_GT(moved, 6 * kRate);
    ASSERT_GT(audio.Frames(), moved + 3 * kRate);
    const size_t early = moved - 4 * kRate;
    std::printf("before the move at %.2f s: rms %.0f, share at 60 Hz %.2f\n", double(moved) / kRate,
                audio.Rms(early, moved), audio.ShareAt(60.0, early, moved));
    EXPECT_LT(audio.Rms(early, moved), 50.0);
    // The hum from half a second after the move (the written sound runs a buffer or two ahead).
    for (double t = 0.5; t < 2.5; t += 0.5) {
        const size_t a = moved + DiskAudio::At(t), b = moved + DiskAudio::At(t + 0.5);
        std::printf("%.1f s after: rms %.0f, share at 60 Hz %.2f\n", t, audio.Rms(a, b), audio.ShareAt(60.0, a, b));
        EXPECT_GT(audio.Rms(a, b), 150.0) << t;
        EXPECT_GT(audio.ShareAt(60.0, a, b), 0.3) << t;
    }
}

// Drawn under the test's X server (a bot's steps come from its animated feet, which only a drawn soldier
// moves), the music bus at 0, the player standing at team 1's spawn while the bots set off from cp1 past
// it: their steps on the grass come as short bursts (a step is 0.2 s), one after another. With the
// terrain's foley group (0x26c04c0e) renamed, the same start is silent: what is heard is the ground's foley.
// The run lasts 8 s of the mission's own time (a script timer), so a loaded machine that draws fewer
// frames a second hears the same steps, spread over more sound. Measured on the left channel: 5-12
// bursts of 50 ms windows, the loudest half second at rms 190-262 as the nearest bot passes 5-9 m away,
// and 76-89 over the whole run from 1 s on (54 when a load of 55 stretched 8 s of the mission over 20 s
// of sound); nothing at all without the ground's group.
TEST(AmbientSoundWindowedProcess, TheBotsFootstepsAreHeardLeavingCp1FromTheGroundsFoley) {
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run (CTest: ambient_sound_process_under_xvfb)";
    if (!HasSample()) GTEST_SKIP() << "no sample data in the build folder";
    struct Heard {
        double rms = 0.0;
        double loudest = 0.0;   // of the half-second windows
        int bursts = 0;
    };
    auto listen = [](bool withGrass) {
        Heard heard;
        TempFolder folder("sk-ambient");
        std::vector<SourceEdit> edits{{"scripts/tst1.lua", "ScriptCB_SndPlaySound(\"tst_start\")",
                                       "ScriptCB_SndBusFade(\"tst_music\", 0, 0)\n"
                                       "    local listened = CreateTimer(\"tst1_steps\")\n"
                                       "    SetTimerValue(listened, 8.0)\n"
                                       "    OnTimerElapse(function() print(\"steps listened to\") end, listened)\n"
                                       "    StartTimer(listened)"},
                                      kNoKills, kNoMusic};
        if (!withGrass) edits.push_back({"sounds/tst1.foley", "group     0x26c04c0e ", "group     tst_no_ground "});
        CopyLevelsWithSourceEdits(folder.Path(), edits, std::vector<std::string>{"mission", "tst1"});
        if (::testing::Test::HasFatalFailure()) return heard;
        const std::string raw = folder.Path() + "/audio.raw";
        size_t start = 0, listened = 0;
        RunMission(folder.Path(), raw, 0.3, "steps listened to", &listened, nullptr, true, true, &start);
        if (::testing::Test::HasFatalFailure()) return heard;
        const DiskAudio audio = ReadDiskAudio(raw);
        EXPECT_GT(listened, start + DiskAudio::At(7.0));
        // 50 ms windows from 1 s after the script's start (the bots spawn after their 1 s delay) to the
        // timer: a burst starts where a window rises above 150 after at least one quiet one (below 60).
        bool quiet = true;
        const size_t end = std::min(audio.Frames(), listened);
        for (size_t f = start + DiskAudio::At(1.0); f + kRate / 20 <= end; f += kRate / 20) {
            const double rms = audio.Rms(f, f + kRate / 20);
            if (rms > 150.0 && quiet) ++heard.bursts;
            quiet = rms < 60.0 ? true : rms > 150.0 ? false : quiet;
        }
        for (size_t f = start; f + kRate / 2 <= end; f += kRate / 2) {
            const double rms = audio.Rms(f, f + kRate / 2);
            heard.loudest = std::max(heard.loudest, rms);
            std::printf("%s %.1f s: rms %.0f\n", withGrass ? "grass" : "no ground", double(f - start) / kRate, rms);
        }
        heard.rms = audio.Rms(start + DiskAudio::At(1.0), end);
        std::printf("%s: rms %.0f, loudest half second %.0f, %d bursts\n", withGrass ? "grass" : "no ground", heard.rms,
                    heard.loudest, heard.bursts);
        return heard;
    };
    const Heard grass = listen(true);
    if (HasFatalFailure()) return;
    const Heard none = listen(false);
    if (HasFatalFailure()) return;
    EXPECT_GE(grass.bursts, 3);
    EXPECT_GT(grass.loudest, 100.0);
    EXPECT_GT(grass.rms, 20.0);   // diluted by the longer sound of a loaded run (54 at a load of 55)
    EXPECT_EQ(none.bursts, 0);
    EXPECT_LT(none.loudest, 10.0);
}
}  // namespace
