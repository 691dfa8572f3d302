// Engine start-up on caps profiles, stepping, speaker modes and error texts.
#include <unistd.h>

#include <set>

#include "SoundTestSupport.h"
#include "sound/Bus.h"
#include "sound/Listener.h"
#include "sound/SinkVoice.h"
#include "sound/SoftOutput.h"

namespace {

// One start-up case: the type asked for and the device's abilities go in, the type actually chosen
// and the number of sinks in the voice output group are compared.
struct StartCase {
    const char* name;
    int requested;
    bool preferSoftware;
    DirectSoundProfile profile;
    int expected;
    int groupedSinks;
};

// Takes the change as a function pointer so that a table row can describe its device in place;
// null leaves the default profile.
DirectSoundProfile Profile(void (*edit)(DirectSoundProfile&)) {
    DirectSoundProfile p;
    if (edit) edit(p);
    return p;
}

// SoundEngineTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EngineStartTest : public SoundEngineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EngineStartTest, CapsDecideTheOutputType) {
    const StartCase& c = GetParam();
    // The profile must be set before the start, which is when the device's abilities are read.
    DirectSoundSetProfile(c.profile);
    ASSERT_TRUE(StartType(c.requested, c.preferSoftware));
    EXPECT_EQ(Snd::GetOutputType(), c.expected);
    EXPECT_EQ(Snd::GetVoiceOutputGroup().SinkCount(), c.groupedSinks);
    EXPECT_TRUE(Snd::ObjectsExist());
}

// Type 2 falls back to type 3 when stereo secondary buffers are missing, when there are two
// primaries, or when the probe finds only 13 buffers; 14 are enough. The rows about stereo and
// primaries offer 40 buffers, so the probe cannot be the cause of their fallback. Preferring
// software turns types 2 and 3 into 1, and a device that cannot be created gives type 4 without
// sinks.
INSTANTIATE_TEST_SUITE_P(
    Profiles, EngineStartTest,
    ::testing::Values(
        StartCase{"DefaultCaps", 1, true, Profile(nullptr), 1, 32},
        StartCase{"NoStereoSecondary", 2, false,
                  Profile([](DirectSoundProfile& p) { p.capsFlags &= ~DSCAPS_SECONDARYSTEREO; p.hardwareBuffers = 40; }),
                  3, 32},
        StartCase{"ProbeThirteen", 2, false, Profile([](DirectSoundProfile& p) { p.hardwareBuffers = 13; }), 3, 32},
        StartCase{"TwoPrimaries", 2, false,
                  Profile([](DirectSoundProfile& p) { p.primaryBuffers = 2; p.hardwareBuffers = 40; }), 3, 32},
        StartCase{"ProbeFourteen", 2, false, Profile([](DirectSoundProfile& p) { p.hardwareBuffers = 14; }), 2, 6},
        StartCase{"SoftwareHardware", 2, true, Profile(nullptr), 1, 32},
        StartCase{"Type3PreferSoftware", 3, true, Profile(nullptr), 1, 32},
        StartCase{"NoDevice", 1, true, Profile([](DirectSoundProfile& p) { p.refuseCreate = true; }), 4, 0}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(SoundEngineTest, SilentTypeHasNoDeviceYetStepsTheClock) {
    ASSERT_TRUE(StartType(4));
    EXPECT_EQ(Snd::GetDevice(), nullptr);
    EXPECT_EQ(Snd::GetSampleMemory(), nullptr);
    EXPECT_EQ(Snd::GetSoftOutput(), nullptr);
    EXPECT_EQ(Snd::GetThreadUpdate().ObjectCount(), 0u);   // no EngineUpdate
    EXPECT_EQ(DirectSoundDeviceCount(), 0);
    EXPECT_EQ(CoInitializeCount(), 0);
    // Fifty steps of 0.02 make one second. The sum is compared with a tolerance because 0.02 has
    // no exact float form. The zero and negative steps after it must leave the clock where it is.
    for (int i = 0; i < 50; ++i) Snd::Engine::Step(0.02f);
    EXPECT_NEAR(Snd::GetEngineClock(), 1.0f, 1e-5f);
    Snd::Engine::Step(0.0f);
    Snd::Engine::Step(-1.0f);
    EXPECT_NEAR(Snd::GetEngineClock(), 1.0f, 1e-5f);
    EXPECT_TRUE(Snd::IsCommitPending());
    EXPECT_TRUE(SoundMessages().empty());
}

TEST_F(SoundEngineTest, SoftwareTypeOpensTheDeviceAndPlaysThePrimary) {
    ASSERT_TRUE(StartType(1));
    EXPECT_EQ(Snd::GetOutputType(), 1);
    ASSERT_NE(Snd::GetDevice(), nullptr);
    ASSERT_NE(Snd::GetSampleMemory(), nullptr);
    EXPECT_EQ(Snd::GetThreadUpdate().GetPeriod(), 25);
    ASSERT_NE(Snd::GetSoftOutput(), nullptr);
    EXPECT_TRUE(Snd::GetSoftOutput()->GetRenderer()->IsOpen());
    EXPECT_EQ(Snd::GetSoftOutput()->GetMixGain(1, 0), 0.5f);
    DirectSoundSinkAdvance(480);   // the primary plays: the sink moves
    // 480 frames of two channels make 960 samples.
    EXPECT_EQ(DirectSoundSinkSamples().size(), 960u);
    const DirectSoundListenerState l = DirectSoundGetListenerState();
    EXPECT_EQ(l.distanceFactor, 1.0f);
    EXPECT_EQ(l.rolloffFactor, 1.0f);
    EXPECT_EQ(l.dopplerFactor, 0.0f);
    EXPECT_EQ(Snd::GetSpeakerMode(), 3);
    EXPECT_TRUE(SoundMessages().empty());
}

// A missing driver is not a failed start: the engine comes up as the silent type 4 and reports the
// cause once.
TEST_F(SoundEngineTest, FailingDeviceGivesSilenceWithOneReport) {
    DirectSoundProfile p;
    p.refuseCreate = true;
    DirectSoundSetProfile(p);
    ASSERT_TRUE(StartType(2, false));
    EXPECT_EQ(Snd::GetOutputType(), 4);
    ASSERT_EQ(SoundMessages().size(), 1u);
    EXPECT_EQ(SoundMessages()[0], std::string(Snd::DirectSoundErrorText(DSERR_NODRIVER)) + "\n");
}

TEST_F(SoundEngineTest, HardwareVoiceCountBindsThatManySinks) {
    ASSERT_TRUE(StartType(1, true, 0));
    EXPECT_EQ(Snd::GetVoiceOutputGroup().SinkCount(), 0);
    // The engine has to be stopped before it can be started with another voice count. The 40 asked
    // for is cut to 32, which makes 31 the last valid index.
    Snd::Engine::Stop(0, true);
    ASSERT_TRUE(StartType(1, true, 40));
    EXPECT_EQ(Snd::GetVoiceOutputGroup().SinkCount(), 32);
    EXPECT_FALSE(Snd::GetSinkVoice(31).in_use_);
}

TEST_F(SoundEngineTest, RefusedExclusiveLevelFallsBackToNormal) {
    DirectSoundProfile p;
    p.refuseExclusive = true;
    DirectSoundSetProfile(p);
    // An invented handle that is merely not null. Start is called directly in order to pass it.
    HWND window = reinterpret_cast<HWND>(0x1);
    ASSERT_TRUE(Snd::Engine::Start(window, 1, true, 100.0f, true, 48000, 32, nullptr, nullptr));
    // Level 1 is DirectSound's normal cooperative level. The refusal is reported once, and the
    // start succeeds all the same.
    EXPECT_EQ(Snd::GetCooperativeLevel(), 1);
    ASSERT_EQ(SoundMessages().size(), 1u);
    EXPECT_EQ(SoundMessages()[0], std::string(Snd::DirectSoundErrorText(DSERR_ALLOCATED)) + "\n");
}

TEST_F(SoundEngineTest, RefusedSixteenBitPrimaryIsRetriedAtEight) {
    DirectSoundProfile p;
    p.refuse16BitPrimary = true;
    DirectSoundSetProfile(p);
    ASSERT_TRUE(StartType(1));
    // The refused format does not cost the output type: it stays 1 and does not drop to the silent
    // type.
    EXPECT_EQ(Snd::GetOutputType(), 1);
    // One report for the refused 16-bit format, none for the primary as a whole.
    ASSERT_EQ(SoundMessages().size(), 1u);
    EXPECT_EQ(SoundMessages()[0], std::string(Snd::DirectSoundErrorText(DSERR_BADFORMAT)) + "\n");
}

TEST_F(SoundEngineTest, SpeakerModesFollowTheOutputType) {
    DirectSoundProfile p;
    // DirectSound keeps the speaker layout in the low byte, here 4 for stereo, and the geometry in
    // the upper word. The caller gets the raw value back, while the speaker mode is taken from the
    // layout alone.
    p.speakerConfig = 0x00010004;   // stereo with geometry bits: read as stereo
    DirectSoundSetProfile(p);
    DWORD config = 0;
    ASSERT_TRUE(Snd::Engine::Start(nullptr, 3, true, 100.0f, false, 48000, 32, &config, nullptr));
    EXPECT_EQ(config, 0x00010004u);
    EXPECT_EQ(Snd::GetSpeakerMode(), 3);
    Snd::SetSpeakerMode(6);
    EXPECT_EQ(Snd::GetSpeakerMode(), 6);
    EXPECT_FALSE(Snd::GetDirectionalGain());   // only output type 2
    Snd::Engine::Stop(0, true);

    ASSERT_TRUE(StartType(1));
    // Type 1 goes no higher than mode 4, so 7 is lowered to it, and bass management cannot be
    // switched on.
    Snd::SetSpeakerMode(7);
    EXPECT_EQ(Snd::GetSpeakerMode(), 4);
    Snd::SetBassManagement(true);
    EXPECT_FALSE(Snd::GetBassManagement());
    Snd::SetSpeakerMode(1);
    EXPECT_EQ(Snd::GetSpeakerMode(), 1);
}

// The 40 buffers let type 2 pass its probe, and the 5.1 layout selects mode 6, where directional
// gain starts switched on. The flag is read on the first sink and, after switching it off, on the
// last, because the setting has to reach the whole set.
TEST_F(SoundEngineTest, DirectionalGainMarksEverySinkOnTypeTwoSurround) {
    DirectSoundProfile p;
    p.hardwareBuffers = 40;
    p.speakerConfig = DSSPEAKER_5POINT1;
    DirectSoundSetProfile(p);
    ASSERT_TRUE(StartType(2, false));
    ASSERT_EQ(Snd::GetOutputType(), 2);
    EXPECT_EQ(Snd::GetSpeakerMode(), 6);
    EXPECT_TRUE(Snd::GetDirectionalGain());
    EXPECT_TRUE(Snd::GetSinkVoice(0).properties_3d_.flags & Snd::Source3D::Properties::kDirectional);
    EXPECT_EQ(Snd::GetVoiceOutputGroup().SinkCount(), 32);
    Snd::SetDirectionalGain(false);
    EXPECT_FALSE(Snd::GetSinkVoice(31).properties_3d_.flags & Snd::Source3D::Properties::kDirectional);
}

TEST_F(SoundEngineTest, HardwareTypesCommitTheListenerFromTheUpdateThread) {
    ASSERT_TRUE(StartType(3, false));
    ASSERT_EQ(Snd::GetOutputType(), 3);
    // EngineUpdate and each sink voice's buffer renderer.
    EXPECT_EQ(Snd::GetThreadUpdate().ObjectCount(), 1u + Snd::kSinkVoiceCount);
    // The commit happens on another thread, some time after Step returns. The count is therefore
    // read beforehand and polled for up to 200 ms; if nothing is committed in that time, the
    // comparison below fails.
    const int before = DirectSoundGetListenerState().commits;
    Snd::Engine::Step(0.02f);
    for (int i = 0; i < 200 && DirectSoundGetListenerState().commits == before; ++i) usleep(1000);
    EXPECT_GT(DirectSoundGetListenerState().commits, before);
}

TEST(SoundErrorTextTest, EachCodeHasItsOwnText) {
    const HRESULT codes[] = {E_NOINTERFACE, E_FAIL, CLASS_E_NOAGGREGATION, E_ACCESSDENIED, E_OUTOFMEMORY,
                             E_INVALIDARG, DSERR_ALLOCATED, DSERR_CONTROLUNAVAIL, DSERR_INVALIDCALL,
                             DSERR_PRIOLEVELNEEDED, DSERR_BADFORMAT, DSERR_NODRIVER, DSERR_ALREADYINITIALIZED,
                             DSERR_BUFFERLOST, DSERR_OTHERAPPHASPRIO, DSERR_UNINITIALIZED, DSERR_BUFFERTOOSMALL,
                             DSERR_DS8_REQUIRED, DSERR_SENDLOOP, DSERR_BADSENDBUFFERGUID, DSERR_FXUNAVAILABLE,
                             DSERR_OBJECTNOTFOUND, static_cast<HRESULT>(0x88780999u)};
    // A set drops duplicates, so its size equals the number of codes only if no two share a text.
    std::set<std::string> texts;
    for (HRESULT c : codes) {
        ASSERT_NE(Snd::DirectSoundErrorText(c), nullptr);
        texts.insert(Snd::DirectSoundErrorText(c));
    }
    EXPECT_EQ(texts.size(), sizeof(codes) / sizeof(codes[0]));
    // A code the function does not know gives null, so callers must check before printing. An
    // unlisted code from DirectSound's own range, such as 0x88780999, gets a general text instead.
    EXPECT_EQ(Snd::DirectSoundErrorText(E_NOTIMPL), nullptr);
    EXPECT_STREQ(Snd::DirectSoundErrorText(static_cast<HRESULT>(0x88780999u)),
                 "DirectSound Error: Undocumented DirectSound error has occurred. \n");
    // S_FALSE is not zero but is still a success code, so the test must go by the sign and not
    // compare with S_OK.
    EXPECT_TRUE(Snd::Succeeded(S_FALSE, "f", 1));
    EXPECT_FALSE(Snd::Failed(DS_OK, "f", 1));
}

TEST(SoundListenerTest, NearestListenerByDistance) {
    Vector3 a = {0, 0, 0}, b = {10, 0, 0}, rel;
    float d = 0;
    // With no listener enabled the result is null and the distance is the largest float, so it
    // loses against any real distance.
    EXPECT_EQ(Snd::FindNearestListener({1, 0, 0}, &rel, &d), nullptr);
    EXPECT_EQ(d, 3.4028235e38f);
    Snd::g_listeners[0].flags_ |= Snd::Listener::kEnabled;
    Snd::g_listeners[0].position_ = &a;
    // The count is kept by hand next to the flags, and the two have to agree.
    Snd::g_enabledListeners = 1;
    EXPECT_EQ(Snd::FindNearestListener({9, 0, 0}, &rel, &d), &Snd::g_listeners[0]);
    Snd::g_listeners[2].flags_ |= Snd::Listener::kEnabled;
    Snd::g_listeners[2].position_ = &b;
    Snd::g_enabledListeners = 2;
    // From x = 9 listener 0 is 9 away and listener 2 only 1. The relative position is the point
    // minus the listener, 9 - 10 = -1.
    EXPECT_EQ(Snd::FindNearestListener({9, 0, 0}, &rel, &d), &Snd::g_listeners[2]);
    EXPECT_EQ(rel.x, -1.0f);
    EXPECT_EQ(d, 1.0f);
    // Listeners 0 and 2 are enabled, so the first one not in use is 1.
    EXPECT_EQ(Snd::AcquireListener(), &Snd::g_listeners[1]);
    // The listeners are global and point to the local vectors a and b, so they must be reset
    // before these go out of scope. This test has no fixture that would do it.
    Snd::g_listeners[0].Reset();
    Snd::g_listeners[2].Reset();
    Snd::g_enabledListeners = 0;
}

}  // namespace
