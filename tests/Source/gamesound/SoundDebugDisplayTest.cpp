// The sound debug display as a developer drives it: pages chosen on the
// console, the lines its task writes over the frames that follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/control/CameraManager.h"
#include "Source/control/CameraServices.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundDebugDisplay.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "base/ConsoleEntry.h"
#include "base/ThreadScheduler.h"
#include "sound/Listener.h"
#include "sound/Space.h"
#include "support/ObjectWorldTest.h"

namespace {

// Length of one display frame; the acceleration expected on the engine page is worked out from it.
constexpr float kDt = 1.0f / 30.0f;

// Each test starts with all four console settings at 0 and a new display whose task is running.
// The settings outlive the display, so they are put back on both sides of a test.
class SoundDebugDisplayTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        // Has to come before the display is created, because a new display takes over the settings
        // it finds.
        for (const char* line : {"snd_debugpage 0", "snd_debugfilter 0", "snd_debugbus 0", "snd_debugvoice 0"})
            ASSERT_EQ(ConsoleExecute(nullptr, line), 1) << line;
        CreateSoundDebugDisplay();   // as a mission starts
        SetupSoundDebugDisplay();
        display = SoundDebugDisplay::Instance();
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        DeleteSoundDebugDisplay();   // as the level unloads
        EXPECT_EQ(SoundDebugDisplay::Instance(), nullptr);
        // No ASSERT here: it would return early and skip the base class's TearDown.
        for (const char* line : {"snd_debugpage 0", "snd_debugfilter 0", "snd_debugbus 0", "snd_debugvoice 0"})
            ConsoleExecute(nullptr, line);
        ObjectWorldTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, so the calling test goes on.
    void Console(const char* line) { ASSERT_EQ(ConsoleExecute(nullptr, line), 1) << line; }
    // One frame of the tasks; the display's visible lines.
    std::vector<std::string> Frame() {
        RunThreadSchedules(false, false, kDt);
        std::vector<std::string> lines;
        for (int i = 0; i < display->GetLineCount(); ++i) {
            const RedTextElement& t = display->GetLineElement(i);
            EXPECT_TRUE(t.IsVisible());
            std::string s;
            // The text is UTF-16 and the expected lines are plain ASCII, so cutting each character
            // to a char loses nothing. A null text gives an empty line.
            for (const char16_t* c = t.GetText(); c != nullptr && *c != 0; ++c) s += static_cast<char>(*c);
            lines.push_back(s);
        }
        return lines;
    }
    void PlayAt(const char* name, const Vector3& at) {
        SoundRef ref;
        ASSERT_TRUE(ref.SetFromName(name));
        const Vector3 still(0, 0, 0);
        ref.Play(&at, &still, false);
    }

    // As a member, the engine starts before SetUp and stops after TearDown, so it runs for the
    // display's whole life.
    GameSoundScope sound;
    SoundDebugDisplay* display = nullptr;
};

// Page 0 and an empty page look alike on screen but differ in the task: page 0 stops it, while
// page 7 leaves it running without lines.
TEST_F(SoundDebugDisplayTest, PageZeroStopsTheTaskUntilTheConsoleChoosesAPage) {
    EXPECT_TRUE(display->IsRunning()) << "started at mission start";
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(display->IsRunning()) << "page 0 stops it at its first run";
    EXPECT_FALSE(display->GetGroup().IsVisible());

    Console("snd_debugpage 6");
    // No frame has run since the command, so the command itself restarts the task and shows the
    // group.
    EXPECT_TRUE(display->IsRunning());
    EXPECT_TRUE(display->GetGroup().IsVisible());
    // Voice chat's stand-in: the local talker's headset (no slot yet), no other talker, no capture chain.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Headset 0 (player id=255)", "No other players connected",
                                                 "capture: src off, agc off, vad off, enc off",
                                                 "render : mix off, aux off off  0: 0"}));
    float l, t, r, b;
    display->GetBackground().GetRect(&l, &t, &r, &b);
    EXPECT_FLOAT_EQ(b - t, 4 * SoundDebugDisplay::kLineHeight) << "the background covers the written lines";

    Console("snd_debugpage 4");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Active  , Cur. PS, Des. PS, Pos., Inact., Play, Pri."}))
        << "the music stand-in has no active track";

    Console("snd_debugpage 7");
    EXPECT_TRUE(Frame().empty()) << "page 7 shows nothing";
    EXPECT_TRUE(display->IsRunning());

    Console("snd_debugpage 0");
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(display->IsRunning());
    EXPECT_FALSE(display->GetGroup().IsVisible());
}

// Lists are checked by line count: one heading plus one line per voice. The two positional voices
// give 3, and the flat one must not make it 4.
TEST_F(SoundDebugDisplayTest, VoicePagesListPositionalVoicesByBusAndDisplayFlag) {
    sound.Define({{"tst_hum", true, true}, {"tst_low", true, true, false, -3.0f}, {"tst_flat", true}});
    PlayAt("tst_hum", Vector3(3, 4, 0));
    PlayAt("tst_low", Vector3(0, 0, 10));
    SoundRef flat;
    ASSERT_TRUE(flat.SetFromName("tst_flat"));
    flat.Play(nullptr, nullptr, false);   // not positional: never listed
    // 0.04 s makes two engine steps of 0.02 s, taken after the sounds are played and before the
    // first page is written.
    GameSoundScope::Step(0.04f);

    Console("snd_debugpage 1");
    std::vector<std::string> lines = Frame();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "voice, pri., dist., 3d gain, play pos., min, max, roll");
    char hum[16], low[16];
    std::snprintf(hum, sizeof hum, "0x%08x, ", HashName("tst_hum"));
    std::snprintf(low, sizeof low, "0x%08x, N", HashName("tst_low"));
    int humLine = lines[1].rfind(hum, 0) == 0 ? 1 : 2;
    EXPECT_EQ(lines[humLine].rfind(hum, 0), 0u) << lines[humLine];
    // The voice is at (3, 4, 0) and the listener at the origin: the square root of 9 + 16 is 5.
    EXPECT_NE(lines[humLine].find(", 5.00, "), std::string::npos) << "distance 5: " << lines[humLine];
    // The min of 1 and the max of 200 are the values GameSoundScope::Define writes for each
    // definition.
    EXPECT_NE(lines[humLine].find(", 1.00, 200.00, "), std::string::npos) << lines[humLine];
    EXPECT_EQ(lines[3 - humLine].rfind(low, 0), 0u) << "a negative priority is written with 'N': " << lines[3 - humLine];

    Console("snd_debugfilter music");
    EXPECT_EQ(Frame().size(), 1u) << "no voice on a bus of that name";
    Console("snd_debugfilter 0x20fd0e45");
    EXPECT_EQ(Frame().size(), 3u) << "the master bus by its hash";

    Console("snd_debugpage 2");
    EXPECT_EQ(Frame().size(), 1u) << "no voice carries the display flag";
    // Puts the display flag on the voices of this name, so page 2 grows from its heading alone to
    // two lines.
    Console("snd_debugvoice tst_low");
    lines = Frame();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind(low, 0), 0u);

    Console("snd_debugpage 5");
    Console("snd_debugbus 0x20fd0e45");
    EXPECT_EQ(Frame().size(), 3u) << "the master bus's voices";
    Console("snd_debugbus tst_nobus");
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(display->GetPage(), 0) << "no bus of that id: the selection goes and the page becomes 0";
    EXPECT_EQ(display->GetSelectedBus(), 0u);
    // The page became 0 only in the frame before, so one more frame runs before the task is
    // expected to have stopped.
    Frame();
    EXPECT_FALSE(display->IsRunning());
}

// 40 voices and a heading would need 41 lines. The farthest voice is about 39 units away, well
// within the 200 at which the sounds are heard.
TEST_F(SoundDebugDisplayTest, TwentyEightLinesAtMost) {
    sound.Define({{"tst_hum", true, true}});
    for (int i = 0; i < 40; ++i) PlayAt("tst_hum", Vector3(static_cast<float>(i), 0, 1));
    GameSoundScope::Step(0.04f);
    Console("snd_debugpage 1");
    EXPECT_EQ(Frame().size(), static_cast<size_t>(SoundDebugDisplay::kLines));
}

TEST_F(SoundDebugDisplayTest, SpacePageShowsListenerZerosSpace) {
    Console("snd_debugpage 8");
    // Writes the field directly to get a listener with no space at all. SetSpace(nullptr) below is
    // different: it picks the default space, which must have been created by then.
    Snd::g_listeners[0].space_ = nullptr;
    EXPECT_TRUE(Frame().empty()) << "no space yet";
    Snd::CreateDefaultSpace();                // "Default", priority -1, no environment
    Snd::g_listeners[0].SetSpace(nullptr);   // the default space
    const std::vector<std::string> lines = Frame();
    ASSERT_EQ(lines.size(), 13u);
    char name[40];
    std::snprintf(name, sizeof name, "Name : 0x%08x Default", Snd::Space::kDefaultName);
    EXPECT_EQ(lines[0], "Space");
    EXPECT_EQ(lines[1], name);
    EXPECT_EQ(lines[2].rfind("DirectGain : ", 0), 0u);
    // Negative numbers are written with N in place of the minus sign, so -1 reads N1.000000.
    EXPECT_EQ(lines[8], "Priority : N1.000000") << "the default space's priority is -1";
    EXPECT_EQ(lines[12], "ReverbPreset : 0x00000000");
}

// The page shows the object that the chase camera follows, so both the camera mode and the view
// target must be set before the first frame.
TEST_F(SoundDebugDisplayTest, EnginePageFollowsTheChaseCamerasObject) {
    EntityHoverClass hoverClass(HashName("tst_hover"));
    EntityHover hover(&hoverClass, EntityDesc{});
    Console("snd_debugpage 3");
    GetCameraManager()->UseChaseCamera();
    SetCameraViewTarget(&hover, 0);
    hover.SetVelocity(Vector3(3, 4, 0));
    // The speed is the length of (3, 4, 0), which is 5. The Acceleration line is missing and the
    // ratio is 0 in this first frame; both need an earlier speed to compare with.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Speed 5.000", "Engine speed 5.000", "Acceleration ratio 0.000",
                                                 "Height 0.000"}));
    // The length of (6, 8, 0) is 10, twice the speed before. The ratio is the acceleration over
    // the class's own, 150 / 10 = 15.
    hover.SetVelocity(Vector3(6, 8, 0));
    // (10 - 5) / (1/30) = 150; the class's acceleration is 10.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Speed 10.000", "Acceleration 150.000", "Engine speed 10.000",
                                                 "Acceleration ratio 15.000", "Height 0.000"}));
    // The hover is a local of this test, so the camera has to let go of it before it is destroyed.
    SetCameraViewTarget(nullptr, 0);
    EXPECT_TRUE(Frame().empty()) << "the chase camera follows nothing";
}

TEST_F(SoundDebugDisplayTest, TheSettingsCarryIntoTheNextMissionsDisplay) {
    Console("snd_debugpage 4");
    DeleteSoundDebugDisplay();
    CreateSoundDebugDisplay();
    // The old pointer died with the deleted display and must be fetched again, also for Frame,
    // which reads it.
    display = SoundDebugDisplay::Instance();
    EXPECT_EQ(display->GetPage(), 4);
    // One line is the heading of page 4, so the carried page is really drawn and not just
    // remembered.
    EXPECT_EQ(Frame().size(), 1u);
    EXPECT_TRUE(display->IsRunning());
}

}  // namespace
