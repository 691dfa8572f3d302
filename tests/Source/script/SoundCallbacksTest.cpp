// The script's bus and sound functions over the silent engine: a bus fades, a named sound plays (once or on a
// bus), the Doppler factor reaches every listener, and a switched-off sound plays nothing.
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/script/ScriptRegistration.h"
#include "ScriptTestFixture.h"
#include "sound/Bus.h"
#include "sound/Listener.h"

namespace {

class SoundCallbacksTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterSoundCallbacks();
    }
};

TEST_F(SoundCallbacksTest, PlaySoundPlaysTheNamedSoundUntilSoundIsSwitchedOff) {
    GameSoundScope sound;
    sound.Define({{"tst_chime"}});
    ASSERT_EQ(Run("ScriptCB_SndPlaySound('tst_chime')"), 0) << lastError;
    EXPECT_EQ(GameSoundScope::Playing("tst_chime"), 1);
    ASSERT_EQ(Run("ScriptCB_SndPlaySound('tst_chime', 1, 'Master')"), 0) << lastError;   // on a bus, unowned
    EXPECT_EQ(GameSoundScope::Playing("tst_chime"), 2);
    ASSERT_EQ(Run("ScriptCB_SoundDisable() ScriptCB_SndPlaySound('tst_chime')"), 0) << lastError;
    GameSoundScope::Step(0.04f);
    EXPECT_EQ(GameSoundScope::Playing("tst_chime"), 0);   // everything stopped, nothing new
    ASSERT_EQ(Run("ScriptCB_SoundEnable() ScriptCB_SndPlaySound('tst_chime')"), 0) << lastError;
    EXPECT_EQ(GameSoundScope::Playing("tst_chime"), 1);
    ASSERT_EQ(Run("ScriptCB_SndPlaySound() ScriptCB_SndPlaySound('no_such_sound')"), 0) << lastError;
}

TEST_F(SoundCallbacksTest, BusFadeFromTheCurrentGainAndTheDopplerFactorOfEveryListener) {
    GameSoundScope sound;
    Snd::Bus* bus = Snd::Bus::Create(&Snd::MasterBus(), HashName("tst_fx"));
    ASSERT_NE(bus, nullptr);
    bus->SetGain(0.5f, true);
    Snd::MasterBus().Update(0.0f, true);
    ASSERT_EQ(Run("ScriptCB_SndBusFade('tst_fx', 1.0, 0.0)"), 0) << lastError;
    EXPECT_TRUE(bus->IsFading());
    Snd::MasterBus().Update(0.25f, false);   // a step reads the fade at its start time
    Snd::MasterBus().Update(0.25f, false);
    EXPECT_GT(bus->GetFadeValue(), 0.0f);
    EXPECT_LT(bus->GetFadeValue(), 1.0f);
    ASSERT_EQ(Run("ScriptCB_SndBusFade('no_such_bus', 1.0, 0.0) ScriptCB_SetDopplerFactor(2.5)"), 0) << lastError;
    for (const Snd::Listener& l : Snd::g_listeners) EXPECT_FLOAT_EQ(l.doppler_factor_, 2.5f);
    ASSERT_EQ(Run("ScriptCB_SetDopplerFactor(1.0)"), 0) << lastError;
    bus->Destroy();
    Snd::Bus::Free(bus);
}

}  // namespace
