// Ambient sounds heard: headless runs of "tst1" on SDL's disk audio driver
// whose script is rebuilt without the start chime, the two-second kills and
// the music. A "soundstatic" region of the check's own (ratio 1, round team
// 1's spawn) plays a positional 440 Hz tone (a one-second one-shot) back to
// back from the mission's start; the sample's generator hum
// is heard once the player stands by bunker1, with the music bus at 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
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

const SourceEdit kNoChime{"scripts/tst1.lua", "ScriptCB_SndPlaySound(\"tst_start\")", ""};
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

// Runs the rebuilt mission until `seconds` of sound are written, then closes it.
void RunMission(const std::string& folder, const std::string& raw, double seconds, const char* mark, size_t* markFrame,
         const char* logLine = nullptr) {
    GameProcess game({"+norender", "+fixedrate", "30", "tst1"}, folder,
                     {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "SK_LOG_LEVEL=1"}, folder);
    ASSERT_TRUE(game.WaitFor("ScriptPostLoad", 120s)) << game.Stderr();
    if (logLine != nullptr) {
        EXPECT_NE(game.Stderr().find(logLine), std::string::npos) << game.Stderr();
    }
    if (mark != nullptr) {
        ASSERT_TRUE(game.WaitFor(mark, 120s)) << game.Stderr();
        *markFrame = WrittenFrames(raw);
    }
    for (int i = 0; i < 600 && WrittenFrames(raw) < size_t(seconds * kRate); ++i) std::this_thread::sleep_for(100ms);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(60s), 0) << game.Stderr();
}

TEST(AmbientSoundProcess, ARegionsOneShotRepeatsBackToBackFromTheMissionsStart) {
    if (!HasSample()) GTEST_SKIP() << "no sample data in the build folder";
    TempFolder folder("sk-ambient");
    CopyLevelsWithSourceEdits(folder.Path(),
                              {kNoChime, kNoKills, kNoMusic,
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
    RunMission(folder.Path(), raw, 9.0, nullptr, nullptr);
    if (HasFatalFailure()) return;
    const DiskAudio audio = ReadDiskAudio(raw);
    size_t onset = 0;
    while (onset < audio.Frames() && std::abs(int(audio.Left(onset))) < 300) ++onset;
    ASSERT_LT(onset + 5 * kRate, audio.Frames()) << "no tone, or too little sound after it";
    std::printf("tone from %.3f s of audio\n", double(onset) / kRate);
    // Four seconds of the tone: each half second 440 Hz, and no silence longer than the gap between one
    // voice's end and the next start (a frame and up to two output buffers).
    size_t longestGap = 0, gap = 0;
    for (size_t f = onset; f < onset + 4 * kRate; f += kRate / 100) {
        gap = audio.Rms(f, f + kRate / 100) < 100.0 ? gap + kRate / 100 : 0;
        longestGap = std::max(longestGap, gap);
    }
    for (double t = 0.0; t < 4.0; t += 0.5) {
        const size_t a = onset + DiskAudio::At(t), b = onset + DiskAudio::At(t + 0.5);
        std::printf("%.1f s: rms %.0f, share at 440 Hz %.2f\n", t, audio.Rms(a, b), audio.ShareAt(440.0, a, b));
        EXPECT_GT(audio.ShareAt(440.0, a, b), 0.3) << t;   // a restart inside the window breaks its phase
        EXPECT_GT(audio.Rms(a, b), 1000.0) << t;
    }
    std::printf("longest gap %.3f s\n", double(longestGap) / kRate);
    EXPECT_LE(longestGap, kRate * 25 / 100);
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
    RunMission(folder.Path(), raw, 13.0, "player by the generator", &moved, "foley: 2 sets, 2 groups");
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

}  // namespace
