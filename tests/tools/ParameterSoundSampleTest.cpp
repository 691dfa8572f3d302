// The sample's parameter-controlled "tst_two_tones_speed" read from the built
// "tst1.lvl" and run by the engine step as UpdateSound takes it: the low
// tone's gain follows "Speed" along the curve "tst_rise", the high tone joins
// after its delay, and the level's unload gives every layer voice back,
// round after round.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "Source/core/LevelLoader.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "base/ChunkTag.h"
#include "sound/ParameterSoundInstance.h"
#include "sound/SoundFileThread.h"

namespace {

uint64_t s_ticks = 0;
uint64_t FakeCounter() { return s_ticks; }

bool Playing(const Snd::Voice* v) { return Snd::GetPlayState(*v) == Snd::SourceTransport::kPlay; }

TEST(ParameterSoundSample, TheSpeedOfTheSampleMovesTheLowToneThroughUpdateSoundRoundAfterRound) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(SK_SAMPLE_DATA_DIR "/.."), 0);
    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    {
        GameSoundScope sound;
        SetSoundCounter(&FakeCounter, 1000);
        static const uint32_t kTags[] = {0x5E262256u, ChunkTag("snd_")};
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ResetSoundForLevel();
            ASSERT_TRUE(ReadLevelFileWithHeap("tst1.lvl", -1, kTags, 2, nullptr, 0));
            EXPECT_EQ(Snd::LayerVoiceBlockCount(), 1) << "one fixed block of layer voices per level";
            const Snd::ParameterSound* speed = Snd::FindParameterSound(HashName("tst_two_tones_speed"));
            ASSERT_NE(speed, nullptr);
            // The owner (a vehicle's engine) outlives the unload by a little, as objects do.
            auto owner = std::make_unique<Snd::ParameterSoundInstance>();
            Snd::ParameterSoundInstance& outliving = *owner;
            ASSERT_TRUE(outliving.SetParameterSound(speed));
            ASSERT_EQ(outliving.LayerVoiceCount(), 2);
            Snd::Voice* low = outliving.LayerVoiceAt(0);
            Snd::Voice* high = outliving.LayerVoiceAt(1);
            ASSERT_EQ(low->GetDefinition(), Snd::FindSoundDefinition(HashName("tst_tone_440")));
            const float lowGain = low->GetDefinition()->gain;
            outliving.Transport().SetRequest(Snd::SourceTransport::kPlay);
            UpdateSound();   // the first reading
            int lowGaps = 0;
            // 30 frames a second for 2 s; the owner sets its speed every frame.
            for (int frame = 1; frame <= 60; ++frame) {
                const float v = frame / 60.0f;
                outliving.ResetMultipliers();
                outliving.SetParameter(HashName("Speed"), v, false);
                s_ticks += 33;
                UpdateSound();
                const float t = outliving.Elapsed();
                SCOPED_TRACE(t);
                if (!Playing(low)) ++lowGaps;
                EXPECT_NEAR(low->GetBusLink().GetGain(), lowGain * (0.2f + 0.8f * v), 1e-5f);
                if (t < 1.45f) {
                    EXPECT_FALSE(Playing(high));
                }
                if (t > 1.6f) {
                    EXPECT_TRUE(Playing(high)) << "the 660 Hz layer after its 1.5 s";
                }
            }
            EXPECT_GT(outliving.Elapsed(), 1.9f);
            // The 1 s tone of endless duration ends once and starts again at the next step.
            EXPECT_EQ(lowGaps, 1);
            EXPECT_TRUE(Playing(low));
            UnloadGameSound();
            EXPECT_EQ(outliving.LayerVoiceCount(), 0);
            EXPECT_EQ(outliving.GetParameterSound(), nullptr);
            EXPECT_EQ(Snd::LayerVoicesInUse(), 0);
            EXPECT_EQ(Snd::LayerVoiceBlockCount(), 0);
            s_ticks += 33;
            const float elapsed = outliving.Elapsed();
            UpdateSound();
            EXPECT_EQ(outliving.Elapsed(), elapsed) << "a detached instance is stepped no more";
            owner.reset();
        }
        SetSoundCounter(nullptr, 0);
    }
    StopSoundFileThread();
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
