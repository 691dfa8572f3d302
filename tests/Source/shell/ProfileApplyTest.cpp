// A profile's settings reach the running game through the shell: a loaded
// save and every shell entry push the video detail into the effects and the
// props, the subtitles switch into the movies and the voice options into the
// voice talker.
#include <gtest/gtest.h>

#include <string>

#include "ProfileShellFixture.h"
#include "Source/core/PlayerProfile.h"
#include "Graphics/PC/HardwareProfile.h"
#include "Graphics/PC/VideoSettings.h"
#include "Source/effects/ColorControl.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/ParticleLod.h"
#include "Source/net/GameVoiceChat.h"
#include "Source/net/NetServices.h"
#include "Source/net/VoiceTalker.h"
#include "Graphics/interface/MovieSubtitles.h"
#include "Source/world/PropSettings.h"

namespace {

class ProfileApplyTest : public ProfileShellTest {
protected:
    void TearDown() override {
        VoiceChatStop();
        SetVoiceHeadsetDevice(255);
        SetSubtitlesEnabled(true);
        SetPropDistanceScale(1.0f);
        ProfileShellTest::TearDown();
    }
    // Runs the shell again with a script that touches no profile.
    void ReenterShell() {
        LeaveShell();
        RunShell("");
    }
};

}  // namespace

TEST_F(ProfileApplyTest, ALoadedProfilesVideoDetailReachesTheEffectsThePropsAndTheMovies) {
    RunShell("ScriptCB_AddProfile(ScriptCB_tounicode('Ann'))");
    ASSERT_EQ(Events(), "");
    PlayerProfile* p = GetProfile(0);
    p->video.colorCurve0 = 0.3f;
    p->video.colorCurve1 = 0.7f;
    p->video.viewDistance = 0.4f;
    p->video.particleDetail = 2;
    p->video.hdr = 1;
    p->movieSubtitles = 0;
    p->UpdateChecksum();
    ASSERT_EQ(Eval("ScriptCB_StartSaveProfile(1)"), "nil");
    Frames();
    ASSERT_EQ(Events(), "save true");
    LeaveShell();

    ResetProfiles();
    SetSubtitlesEnabled(true);
    RunShell("ScriptCB_StartLoadProfile(ScriptCB_tounicode('Ann'))");
    Frames();
    ASSERT_EQ(Events(), "load true");
    ColorControl* color = GetColorControl();
    ASSERT_NE(color, nullptr) << "the shell level makes the effects";
    EXPECT_FLOAT_EQ(color->GetParameter(0), 0.3f) << "contrast";
    EXPECT_FLOAT_EQ(color->GetParameter(1), 0.7f) << "brightness";
    EXPECT_GE(color->GetUpdateCount(), 1) << "applied at once";
    ASSERT_NE(GetHDREffect(), nullptr);
    EXPECT_EQ(GetHDREffect()->GetDetail(), 1);
    EXPECT_FLOAT_EQ(GetPropDistanceScale(), 0.4f * 1.7f);
    EXPECT_FLOAT_EQ(GetParticleDetailBias(), 80.0f);
    EXPECT_FALSE(AreSubtitlesEnabled());

    // Each shell entry applies the current profile again (the level load reset the bias).
    const struct {
        uint32_t particleDetail;
        uint8_t hdr;
        float bias;
    } cases[] = {{0, 0, 0.0f}, {1, 1, 40.0f}, {3, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particleDetail);
        p->video.particleDetail = c.particleDetail;
        p->video.hdr = c.hdr;
        p->movieSubtitles = 1;
        p->UpdateChecksum();
        ReenterShell();
        EXPECT_FLOAT_EQ(GetParticleDetailBias(), c.bias);
        ASSERT_NE(GetHDREffect(), nullptr);
        EXPECT_EQ(GetHDREffect()->GetDetail(), c.hdr);
        EXPECT_TRUE(AreSubtitlesEnabled());
    }
}

// Voice chat started with a playback device and no headset: enabled voice chat
// binds the talker to the profile's slot and plays the others through the
// speakers; disabled, or without voice chat, the shell turns both options off.
TEST_F(ProfileApplyTest, TheShellBindsTheVoiceTalkerOnlyWhenVoiceChatIsOn) {
    RunShell("ScriptCB_AddProfile(ScriptCB_tounicode('Ann'))");
    const struct {
        bool voiceStarted;
        uint8_t voiceChat;
        int slot;
        uint8_t tvVolume, voiceChatAfter;
    } cases[] = {{true, 1, 0, 10, 1}, {true, 0, 255, 0, 0}, {false, 1, 255, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voiceStarted << " " << int(c.voiceChat));
        LeaveShell();
        SetVoiceHeadsetDevice(200);   // no microphone: the speakers carry the voices
        if (c.voiceStarted) VoiceChatStart(true, 20.0f);
        PlayerProfile* p = GetProfile(0);
        p->voiceChat = c.voiceChat;
        p->tvVoiceVolume = 0;
        p->voiceRecordVolume = 4;
        p->voicePlayVolume = 6;
        p->UpdateChecksum();
        RunShell("");
        EXPECT_EQ(p->voiceChat, c.voiceChatAfter);
        EXPECT_EQ(p->tvVoiceVolume, c.tvVolume);
        VoiceTalker* talker = GetLocalVoiceTalker();
        ASSERT_EQ(talker != nullptr, c.voiceStarted);
        if (talker != nullptr) {
            EXPECT_EQ(talker->GetPlayerSlot(), c.slot);
            EXPECT_FLOAT_EQ(GetVoiceInputVolume(talker->GetInputDevice()), 0.4f);
            EXPECT_FLOAT_EQ(GetVoiceOutputVolume(talker->GetOutputDevice(), 0), 0.6f);
        }
        VoiceChatStop();
    }
}

// The options screen's sliders and its autodetect button reach the colour control at once.
TEST_F(ProfileApplyTest, TheBrightnessSlidersAndTheAutodetectedOptionsReachTheColourControl) {
    RunShell("");
    ColorControl* color = GetColorControl();
    ASSERT_NE(color, nullptr);
    int updates = color->GetUpdateCount();
    ASSERT_EQ(Eval("ScriptCB_SetPCBrightnessContrast(0.75, 0.25)"), "nil");
    EXPECT_EQ(color->GetParameter(1), 0.75f) << "brightness";
    EXPECT_EQ(color->GetParameter(0), 0.25f) << "contrast";
    EXPECT_EQ(color->GetUpdateCount(), updates + 1) << "applied at once";
    for (const char* call : {"ScriptCB_SetPCBrightnessContrast(0.5)", "ScriptCB_SetPCBrightnessContrast(0.5, 0.5, 0.5)"})
        ASSERT_EQ(Eval(call), "nil") << call;
    EXPECT_EQ(color->GetParameter(1), 0.75f) << "exactly two arguments, or nothing";
    ASSERT_EQ(Eval("ScriptCB_SetPCBrightnessContrast(1.5, 0/0)"), "nil");
    EXPECT_EQ(color->GetParameter(1), 1.0f);
    EXPECT_EQ(color->GetParameter(0), 0.0f);

    VideoSettings& detected = EditHardwareProfile().recommended;
    const VideoSettings kept = detected;
    detected.preset = 2;
    detected.lightingLevel = 1;
    detected.textureDetail = 2;
    detected.textureFormat = 1;
    detected.colorCurve1 = 0.625f;
    detected.colorCurve0 = 0.375f;
    detected.farViewDistance = 0.5f;
    detected.viewDistance = 0.25f;
    detected.waterDetail = 0;
    detected.terrainDetail = 1;
    detected.particleDetail = 2;
    detected.shadowDetail = 0;
    detected.specularLevel = 2;
    detected.hdr = 1;
    detected.perPixelLighting = 0;
    detected.postEffects = 1;
    detected.sceneCopy = 0;
    updates = color->GetUpdateCount();
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetAutodetectPCVideoOptions()}, ' ')"),
              "3 2 1 1 3 2 0.625 0.375 0.5 0.25 1 2 3 1 3 2 1 2 1 1 1");
    EXPECT_EQ(color->GetParameter(1), 0.625f) << "the detected brightness is shown at once";
    EXPECT_EQ(color->GetParameter(0), 0.375f);
    EXPECT_EQ(color->GetUpdateCount(), updates + 1);
    detected = kept;
}
