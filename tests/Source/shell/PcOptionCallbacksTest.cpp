// The PC option screens' callbacks in the running shell: mouse, joystick and
// dead zone of the current profile, the joystick switch, the join address and
// the mouse mark; the video record round trip (levels 1-based, held floats,
// the lighting rule, a multisample pair the mode cache rejects), the no-profile
// answers, and the multisampling list box filled from the cache.
#include <gtest/gtest.h>

#include <string>

#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/VideoModeCache.h"
#include "ProfileShellFixture.h"
#include "Source/core/PlayerProfile.h"

namespace {

// Calls the option callbacks from Lua in a running shell and checks both sides: what the script
// reads back, and what lands in the current profile's fields. Set-up starts the shell and insists
// on a current profile, since the setters write there. The video tests also load a made-up mode
// cache, which decides the multisample pairs that may be stored or listed. That cache and the
// named quality levels outlive a test, so teardown resets them before the profile fixture closes.
class PcOptionCallbacks : public ProfileShellTest {
protected:
    void SetUp() override {
        ProfileShellTest::SetUp();
        RunShell("");
        ASSERT_NE(GetCurrentProfile(), nullptr);
    }
    void TearDown() override {
        ResetVideoModeCache();
        ApplyDeviceDefSettings("", 0, 0);
        ProfileShellTest::TearDown();
    }
};

TEST_F(PcOptionCallbacks, InputSettingsAreStoredOnlyFromUsableArgumentsAndKeepTheChecksum) {
    PlayerProfile* p = GetCurrentProfile();
    ASSERT_EQ(RunLua("ScriptCB_SetMouseSensitivity(40) ScriptCB_SetJoySensitivity(7, 1) ScriptCB_SetDeadZone(3)"), "");
    // The getter answers three numbers, the value and then the lowest and highest it may take,
    // here 40 in 1 to 100.
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetMouseSensitivity()}, ' ')"), "40 1 100");
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetJoySensitivity(1)}, ' ')"), "7 1 10");
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetJoySensitivity(9)}, ' ')"), "7 1 10") << "any other axis reads axis 1";
    EXPECT_EQ(Eval("(ScriptCB_GetDeadZone())"), "3");
    EXPECT_TRUE(p->IsChecksumIntact());
    // Unusable numbers and other axes change nothing.
    ASSERT_EQ(RunLua("ScriptCB_SetMouseSensitivity(0/0) ScriptCB_SetJoySensitivity(2, 5) ScriptCB_SetDeadZone(1/0)"), "");
    // In Lua 0/0 is not a number and 1/0 is infinite, and both are refused. Axis 5 is refused by
    // the setter, although the getter answers for any axis.
    EXPECT_EQ(Eval("(ScriptCB_GetMouseSensitivity())"), "40");
    EXPECT_EQ(Eval("(ScriptCB_GetJoySensitivity(1))"), "7");
    EXPECT_EQ(Eval("(ScriptCB_GetDeadZone())"), "3");

    // A number or a string enables the joystick, a boolean by its truth, anything else disables it.
    const std::pair<const char*, const char*> switches[] = {
        {"{}", "false"}, {"1", "true"}, {"nil", "false"}, {"'on'", "true"}, {"false", "false"}, {"true", "true"}};
    // The expected answers alternate between false and true, so from the second row on a call that
    // did nothing would leave the previous answer and fail.
    for (const auto& [argument, enabled] : switches) {
        ASSERT_EQ(RunLua(std::string("ScriptCB_SetJoystickEnabled(") + argument + ")"), "") << argument;
        EXPECT_EQ(Eval("tostring(ScriptCB_IsJoystickEnabled())"), enabled) << argument;
    }
    EXPECT_TRUE(p->IsChecksumIntact());

    ASSERT_EQ(RunLua("ScriptCB_SetProfileJoinIP(string.rep('9', 40))"), "");
    EXPECT_EQ(Eval("ScriptCB_GetProfileJoinIP()"), std::string(31, '9')) << "at most 31 bytes";
    // Two arguments are one too many, and 5 is refused although Lua itself would turn a number
    // into a string. The 31 nines stay in both cases.
    ASSERT_EQ(RunLua("ScriptCB_SetProfileJoinIP('10.0.0.2', 'x') ScriptCB_SetProfileJoinIP(5)"), "");
    EXPECT_EQ(Eval("ScriptCB_GetProfileJoinIP()"), std::string(31, '9')) << "exactly one string";
    ASSERT_EQ(RunLua("ScriptCB_SetProfileJoinIP('10.0.0.2')"), "");
    EXPECT_EQ(Eval("ScriptCB_GetProfileJoinIP()"), "10.0.0.2");

    // Called without its number the setter raises a Lua error, which pcall turns into false. The
    // transparency then still reads 1.
    EXPECT_EQ(Eval("tostring(pcall(ScriptCB_SetReticuleTransparency))"), "false") << "the number is required";
    EXPECT_EQ(Eval("ScriptCB_GetReticuleTransparency()"), "1");
    ASSERT_EQ(RunLua("ScriptCB_ResetMouseMark()"), "");
    // The check answers true when the mouse has moved since the mark or when there is no mark, so
    // a reset has to come before this line.
    EXPECT_EQ(Eval("tostring(ScriptCB_CheckMouseMark())"), "true") << "no mark yet";
    ASSERT_EQ(RunLua("ScriptCB_SetMouseMark()"), "");
    EXPECT_EQ(Eval("tostring(ScriptCB_CheckMouseMark())"), "false") << "the mouse did not move";
    EXPECT_EQ(Eval("table.concat({tostring(select(1, ScriptCB_GetKeyboardPCFlags())), "
                   "tostring(select(2, ScriptCB_GetKeyboardPCFlags()))}, ' ')"),
              "false false");
}

TEST_F(PcOptionCallbacks, TheVideoRecordTravelsOneBasedHeldAndRuledAndARejectedMultisamplePairIsOff) {
    PlayerProfile* p = GetCurrentProfile();
    // The multisample pair is tested at the size held in the profile, so the size must be in place
    // before the options are set. The fields are written directly here, hence the checksum update
    // after them.
    p->screenWidth = 1024;
    p->screenHeight = 768;
    p->UpdateChecksum();
    // The cache accepts 4x at 1024 x 768 only.
    SetVideoModeCacheForTest({{0, 0, 0, {{1024, 768, 4, 0, true}, {1024, 768, 8, 0, false}}}}, 0, 0, 0);
    // preset, lighting, texture detail, format, ms type, quality, water, terrain, particles, shadows, specular,
    // hdr, per-pixel, post effects, scene copy, windowed, brightness, contrast, far view, view, vsync.
    const std::string set = "ScriptCB_SetPCVideoOptions(3, 1, 2, 3, %s, 0, 2, 3, 1, 3, 3, 2, 2, 1, 2, 2, 0.95, 0.1, 0.25, "
                            "1.5, 1)";
    char call[256];
    // The set string is itself the format. Its one %s takes the multisample type, so both calls
    // differ in that value alone.
    std::snprintf(call, sizeof call, set.c_str(), "8");
    ASSERT_EQ(RunLua(call), "");
    // Levels count from 1 in the script and from 0 in the profile, so preset 3 is stored as 2.
    // Switches follow the same rule: 2 is stored as 1, on, and 1 as 0, off.
    EXPECT_EQ(p->video.preset, 2u);
    EXPECT_EQ(p->video.lightingLevel, 0u);
    EXPECT_EQ(p->video.specularLevel, 0u) << "lighting 0 turns specular, terrain and per-pixel off";
    // The script asked for terrain 3, which would be stored as 2. Lighting level 0 overrides it.
    EXPECT_EQ(p->video.terrainDetail, 0u);
    EXPECT_EQ(p->video.perPixelLighting, 0);
    EXPECT_EQ(p->video.textureFormat, 2u);
    EXPECT_EQ(p->video.hdr, 1);
    EXPECT_EQ(p->video.postEffects, 0);
    EXPECT_FLOAT_EQ(p->video.colorCurve1, 0.8f) << "brightness held to 0.8";
    // Contrast 0.1 is raised to 0.2, the lower end of the range whose upper end held the
    // brightness to 0.8. The view distance of 1.5 is cut to 1.
    EXPECT_FLOAT_EQ(p->video.colorCurve0, 0.2f);
    EXPECT_FLOAT_EQ(p->video.viewDistance, 1.0f);
    EXPECT_EQ(p->multisampleType, 0u) << "8x fails at the profile's size";
    EXPECT_EQ(p->windowed, 1);
    EXPECT_EQ(p->vsync, 0);
    EXPECT_TRUE(p->IsChecksumIntact());
    std::snprintf(call, sizeof call, set.c_str(), "4");
    ASSERT_EQ(RunLua(call), "");
    EXPECT_EQ(p->multisampleType, 4u);
    // The getter gives 19 values, not 21: multisample type and quality are left out, and the three
    // floats and the view distance come right after the first four levels. The long fractions are
    // 0.8 and 0.2 stored as floats and printed as Lua doubles. Terrain, specular and per-pixel
    // read 1, the script's form of the forced 0.
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetPCVideoOptions()}, ' ')"),
              "3 1 2 3 0.80000001192093 0.20000000298023 0.25 1 2 1 1 3 1 2 1 1 2 2 1");
    ASSERT_EQ(RunLua("ScriptCB_SetPCVideoOptions(1, 2, 3)"), "");
    // Had the three values been taken, preset 1 would have been stored as 0.
    EXPECT_EQ(p->video.preset, 2u) << "exactly 21 values, or nothing";

    // With no current profile the getters fall back to fixed answers: the lowest level for each
    // choice, 0.5 for the four floats, dead zone 5 and an enabled joystick.
    SetCurrentProfile(-1);
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetPCVideoOptions()}, ' ')"),
              "1 1 1 1 0.5 0.5 0.5 0.5 1 1 1 1 1 1 1 1 1 1 1");
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetDeadZone()}, ' ')"), "5 1 10");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsJoystickEnabled())"), "true");
    EXPECT_EQ(Eval("ScriptCB_GetProfileJoinIP()"), "");
    // Makes profile 0 current again before the teardown runs.
    SetCurrentProfile(0);
}

TEST_F(PcOptionCallbacks, TheMultisamplingListStartsWithOffAndListsWhatTheCacheAcceptsAtTheSize) {
    PlayerProfile* p = GetCurrentProfile();
    p->multisampleType = 4;
    p->multisampleQuality = 0;
    p->UpdateChecksum();
    SetVideoModeCacheForTest({{0, 0, 0, {{1024, 768, 2, 0, true}, {1024, 768, 4, 0, true}, {800, 600, 4, 0, false}}}},
                             0, 0, 0);
    // The answer is the position, counted from 1, of the profile's own mode in the list. The rows
    // go into a Lua global table that the list box shows.
    EXPECT_EQ(Eval("ScriptCB_FillMultisampleTable(1024, 768)"), "3") << "off, 2x, 4x: the profile's is the third";
    EXPECT_EQ(Eval("#ifs_opt_pcvideo_fsaalistbox_contents"), "3");
    EXPECT_EQ(Eval("ifs_opt_pcvideo_fsaalistbox_contents[1].data.multisampleType"), "0");
    EXPECT_EQ(Eval("ifs_opt_pcvideo_fsaalistbox_contents[3].data.multisampleType"), "4");
    // Without arguments the size is 800 x 600, where the cache refuses 4x. The table is filled
    // anew, so the three earlier rows are gone.
    EXPECT_EQ(Eval("ScriptCB_FillMultisampleTable()"), "1") << "800 x 600: only off";
    EXPECT_EQ(Eval("#ifs_opt_pcvideo_fsaalistbox_contents"), "1");
    // Named quality levels list type 1 with each quality instead of the counted types.
    ApplyDeviceDefSettings("antialias_names_akizaasm:soft,sharp\n", 0, 0);
    // The two names, soft and sharp, give the count of two qualities.
    ASSERT_EQ(GetMultisampleQualityCount(), 2);
    SetVideoModeCacheForTest({{0, 0, 0, {{1024, 768, 1, 1, true}}}}, 0, 0, 0);
    EXPECT_EQ(Eval("ScriptCB_FillMultisampleTable(1024, 768)"), "1") << "the profile's 4x is not listed";
    // Only quality 1 is accepted in the cache, so the list holds off and that one row. The
    // profile's 4x is absent, and the answer falls back to row 1, off.
    EXPECT_EQ(Eval("#ifs_opt_pcvideo_fsaalistbox_contents"), "2");
    EXPECT_EQ(Eval("ifs_opt_pcvideo_fsaalistbox_contents[2].data.multisampleQuality"), "1");
    EXPECT_EQ(Eval("GetMultisamplingModeDescription(1, 9)"), "nil") << "an unsupported name reads nil";
    EXPECT_EQ(Eval("tostring(IsVideoModeSupported(1024, 768, 1, 1))"), "true");
    // The type may be given without a quality. The cache now holds type 1 alone, so 4x is refused.
    EXPECT_EQ(Eval("tostring(IsVideoModeSupported(1024, 768, 4))"), "false");
    // With a wrong number of arguments the function returns nothing at all, not nil or false, and
    // select('#') counts zero values.
    EXPECT_EQ(Eval("select('#', IsVideoModeSupported(1024))"), "0") << "two to four arguments";
    EXPECT_EQ(Eval("table.concat({GetMaxMultisamplingModeForScreenSize(1024, 768)}, ' ')"), "1 1");
    // The cache has no entry for 640 x 480, so no pair is returned.
    EXPECT_EQ(Eval("tostring(GetMaxMultisamplingModeForScreenSize(640, 480))"), "nil");
}

}  // namespace
