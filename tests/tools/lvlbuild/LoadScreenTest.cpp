// The loading screen on a recording device, from a "Load\load" the builder
// wrote: the redraw limit, the names a mission name gives, the hints that do
// not repeat, the indicator's fill, the cycle colours at the ends of their
// table, the variants, hostile settings and a missing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RenderFrame.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/LoadDisplay.h"
#include "base/NameHash.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "support/FuzzSeedFiles.h"
#include "support/LocaleTexts.h"
#include "support/RecordingRenderDevice.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Runs the load screen against a clock the tests turn by hand and a device that counts presented
// frames. A test writes its settings and textures into a temporary level folder, builds them into
// a level file, shows the screen and then moves s_now and calls Update in turn. Show reads the
// built file, so the build and the mission name have to come before it. Time stands still unless a
// test adds to s_now, which makes the frame counts and hint changes independent of the machine's
// speed.
double s_now = 0.0;
double TestClock() { return s_now; }

// The numbers here are what the timing tests count on: a new hint after 0.5 s, and 20 segments
// filling in 10 s, so one segment per 0.5 s. The texture and hint names have to match those in
// BuildSample and SetUp.
constexpr char kSettings[] =
    "0x8689C861()\n"
    "{\n"
    "    0x93C0F4F7(\"tst_load_background\")\n"
    "    0x6C30ED87(\"tst_load_frame\", 8, 8)\n"
    "    0xC5AD880F(\"tst.loadhint\")\n"
    "    0x55C13372(0.5)\n"
    "    0x31A6BC76(10)\n"
    "    0xEE4CCFC3(20)\n"
    "}\n"
    "0x37A3E893(\"tstbrief\") { 0x001DE6B9(1) 0xD169EAF8(\"tst.briefing.title\") }\n";

class LoadScreenTest : public ::testing::Test {
protected:
    // Sets the clock and the mission name before a test can create or show the display. The start
    // at 100 rather than 0 shows that times are measured from Show and not from the clock's zero.
    void SetUp() override {
        ASSERT_TRUE(dir_.Entered());
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        LoadDisplay::SetClockForTests(&TestClock);
        s_now = 100.0;
        std::vector<std::pair<uint32_t, const char16_t*>> texts;
        // Ten hints are loaded because the hint test expects exactly ten distinct keys. No
        // "modename.name." key is among the texts, and the mission name test relies on that for
        // its empty line.
        LoadLocaleTexts({{HashName("tst.loadhint.1"), u"one"},
                         {HashName("tst.loadhint.2"), u"two"},
                         {HashName("tst.loadhint.3"), u"three"},
                         {HashName("tst.loadhint.4"), u"four"},
                         {HashName("tst.loadhint.5"), u"five"},
                         {HashName("tst.loadhint.6"), u"six"},
                         {HashName("tst.loadhint.7"), u"seven"},
                         {HashName("tst.loadhint.8"), u"eight"},
                         {HashName("tst.loadhint.9"), u"nine"},
                         {HashName("tst.loadhint.10"), u"ten"},
                         {HashName("mapname.name.veq2"), u"Valley"},
                         {HashName("ifs.briefing.tstbrief"), u"Hold the valley."}});
        SetMissionName("veq2a_con");
    }
    // The display goes first, while the device it drew with is still open, and the device is
    // closed last. Clock, mission name and texts are global, so they are put back for the next
    // test.
    void TearDown() override {
        DestroyLoadDisplay();
        LoadDisplay::SetClockForTests(nullptr);
        SetMissionName(nullptr);
        ClearLocale();
        ReleaseFramePassTargets();   // the background quad's shader, as the renderer's shutdown does
        CloseRenderDevice();
    }
    // Builds `description` (sources under the level root) into data/_lvl_pc/<file>.
    void Build(const std::string& description, const char* file) {
        const std::string source = std::string(SK_SOURCE_DIR) + "/data/textures/";
        // The sources are copied on each call, and a test may build twice into the same folder,
        // hence the overwrite option.
        std::filesystem::create_directories(dir_.At("textures"));
        for (const char* png : {"tst_load_background.png", "tst_hud_frame.png"})
            std::filesystem::copy_file(source + png, dir_.At(std::string("textures/") + png),
                                       std::filesystem::copy_options::overwrite_existing);
        LevelBuilder b(dir_.Path());
        // A failed ASSERT leaves this helper only; the calling test goes on and then fails again
        // at its own checks.
        ASSERT_TRUE(b.BuildText(description, "load.lvl.txt")) << b.Log().Text();
        std::filesystem::create_directories(dir_.At("data/_lvl_pc/Load"));
        ASSERT_TRUE(b.Output().SaveTo(dir_.At(std::string("data/_lvl_pc/") + file).c_str()));
    }
    // With `textures` false the file holds the settings alone, so a texture found later must come
    // from another file. The settings text is written to disk before Build, whose description
    // refers to it.
    void BuildSample(const char* settings = kSettings, bool textures = true) {
        dir_.Write("load/load.cfg", settings);
        // The frame picture is stored under a second name, "tst_load_frame", because that is the
        // name kSettings asks for.
        Build(std::string(textures ? "texture \"textures/tst_load_background.png\"\n"
                                     "texture \"textures/tst_hud_frame.png\" \"tst_load_frame\"\n"
                                   : "") +
                  "loadscreen \"load/load.cfg\"\n",
              "Load/load.lvl");
    }
    // Creates the display and shows it once. The reference is good until DestroyLoadDisplay, which
    // TearDown calls.
    LoadDisplay& Shown() {
        CreateLoadDisplay();
        LoadDisplay::Show();
        return *LoadDisplay::Get();
    }
    RecordingDevice* Device() { return RecordingDevice::From(GetD3DDevice()); }

    // Entered as the level root on construction, so the relative paths of the load files resolve
    // inside it; SetUp stops the test if entering failed.
    TempFolder dir_{"sk_load_screen", TempFolder::kEnterAsLevelRoot};
};

TEST_F(LoadScreenTest, AToolWrittenLoadFileIsDrawnAtMostTwentyTimesASecond) {
    BuildSample();
    // The device's count runs on from its opening, so the test compares differences from this
    // value.
    const uint32_t presents = Device()->PresentCount();
    LoadDisplay& d = Shown();
    EXPECT_TRUE(LoadDisplay::IsShown());
    EXPECT_EQ(d.GetBackgroundTexture(), HashName("tst_load_background"));
    EXPECT_EQ(d.GetTextureCount(), 2);
    ASSERT_NE(RedTexture::Find(HashName("tst_load_background")), nullptr);
    EXPECT_EQ(Device()->PresentCount(), presents) << "the calls of Show take the time stamp only";
    // Two seconds of calls every 10 ms: one frame per 0.05 s.
    for (int i = 0; i < 200; ++i) {
        // 200 calls of 0.01 s make 2.0 s, and 2.0 / 0.05 gives at most 40 frames. The lower bound
        // of 38 leaves room for rounding in the summed steps, which can put a frame off to the
        // next call.
        s_now += 0.01;
        LoadDisplay::Update();
    }
    EXPECT_GE(d.GetFramesDrawn(), 38u);
    EXPECT_LE(d.GetFramesDrawn(), 40u);
    EXPECT_EQ(Device()->PresentCount() - presents, d.GetFramesDrawn()) << "each drawing is a whole presented frame";
    // The tolerance covers one redraw interval of 0.05 s and one call of 0.01 s.
    EXPECT_NEAR(d.GetTime(), 2.0f, 0.06f);
    LoadDisplay::Hide();
    EXPECT_FALSE(LoadDisplay::IsShown());
    // Hide itself must not present a frame.
    EXPECT_EQ(Device()->PresentCount() - presents, d.GetFramesDrawn());
    const RedTexture* background = RedTexture::Find(HashName("tst_load_background"));
    ASSERT_NE(background, nullptr) << "the record stays";
    EXPECT_EQ(background->texture, nullptr) << "the load file's textures are released at Hide";
    // A whole second is far more than the 0.05 s limit, so a missing frame here can come only from
    // the screen being hidden.
    s_now += 1.0;
    LoadDisplay::Update();
    EXPECT_EQ(Device()->PresentCount() - presents, d.GetFramesDrawn()) << "hidden: nothing drawn";
}

TEST_F(LoadScreenTest, TheMissionNameGivesTheMapAndModeNames) {
    BuildSample();
    // The part after the underscore is the mode, and the last character before it is dropped:
    // "veq2a" gives "veq2" and "tst1" gives "tst". A map part of one character is kept, as "x"
    // shows. The mode "eli" is turned into "ass", while "con" and "ctf" stay as they are.
    struct Case {
        const char* mission;
        const char* map;
        const char* mode;
    } const cases[] = {{"veq2a_con", "veq2", "con"}, {"kas3g_eli", "kas3", "ass"},
                       {"tst1", "tst", ""},           {"x_ctf", "x", "ctf"}};
    CreateLoadDisplay();
    LoadDisplay& d = *LoadDisplay::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        SetMissionName(c.mission);
        // Called directly, so the names are worked out from the mission name without showing the
        // screen.
        d.ChooseNames();
        EXPECT_STREQ(d.GetMapName(), c.map);
        EXPECT_EQ(d.GetMapKey(), HashName(c.map));
        EXPECT_EQ(d.GetMissionKey(), HashName(c.mission));
        EXPECT_EQ(d.GetMapNameKey(), HashName((std::string("mapname.name.") + c.map).c_str()));
        // Without a mode, as for "tst1", the key is the hash of the bare prefix.
        EXPECT_EQ(d.GetModeNameKey(), HashName((std::string("modename.name.") + c.mode).c_str()));
    }
    SetMissionName("veq2a_con");
    LoadDisplay::Show();
    EXPECT_EQ(std::u16string(d.MapNameText().GetText()), u"Valley");
    EXPECT_EQ(std::u16string(d.ModeNameText().GetText()), u"") << "a key without text leaves its line empty";
}

TEST_F(LoadScreenTest, HintsDoNotRepeatUntilAllWereShownAcrossLoads) {
    BuildSample();
    CreateLoadDisplay();
    LoadDisplay& d = *LoadDisplay::Get();
    d.ClearHintBag();   // the hints of the earlier tests' loads count as shown
    LoadDisplay::Show();
    EXPECT_TRUE(d.HintGroup().IsVisible());
    EXPECT_FALSE(d.BriefingGroup().IsVisible());
    // The hint picked by Show is the first of the ten.
    std::vector<uint32_t> shown{d.GetHintKey()};
    // A hint every 0.5 s; the screen is shown again after four hints.
    while (shown.size() < 10) {
        if (shown.size() == 4) {
            LoadDisplay::Hide();
            // Showing again picks a hint at once, without a wait. It must differ from the four
            // before it, so the record of shown hints has to outlive Hide.
            LoadDisplay::Show();
            shown.push_back(d.GetHintKey());
            continue;
        }
        const uint32_t before = d.GetHintKey();
        // Up to 20 steps of 0.05 s give 1 s, twice the hint interval. The bound ends the loop if
        // the hint never changes; the old key is then pushed again and the count of distinct keys
        // falls below ten.
        for (int i = 0; i < 20 && d.GetHintKey() == before; ++i) {
            s_now += 0.05;
            LoadDisplay::Update();
        }
        shown.push_back(d.GetHintKey());
    }
    const std::set<uint32_t> distinct(shown.begin(), shown.end());
    EXPECT_EQ(distinct.size(), 10u) << "ten changes show every hint once";
    // A key of 0 would pass as one more distinct value, so it is ruled out on its own.
    EXPECT_EQ(distinct.count(0u), 0u);
}

TEST_F(LoadScreenTest, TwentySegmentsFillInTenSecondsAndStayFull) {
    BuildSample();
    LoadDisplay& d = Shown();
    ASSERT_EQ(d.Indicator().GetSegmentCount(), 20);
    EXPECT_EQ(d.Indicator().CountLit(), 0);
    // A segment takes 10 s / 20 = 0.5 s: at 2.55 s five are full, at 9.45 s eighteen. The times
    // lie 0.05 s beside a change, so rounding cannot decide the result. The step at 30 s shows
    // that the fill does not start over.
    struct Step {
        double at;
        int lit;
    } const steps[] = {{0.45, 0}, {0.55, 1}, {2.55, 5}, {5.05, 10}, {9.45, 18}, {10.05, 20}, {30.0, 20}};
    double t = 0.0;
    for (const Step& s : steps) {
        // The small addend keeps rounding in the summed 0.05 steps from losing the last step
        // before `s.at`.
        while (t + 0.05 <= s.at + 1e-6) {
            t += 0.05;
            s_now += 0.05;
            LoadDisplay::Update();
        }
        EXPECT_EQ(d.Indicator().CountLit(), s.lit) << "at " << s.at << " s";
    }
    // The index counts from 0, so 19 is the last of 20 segments even long after the fill has
    // ended.
    EXPECT_EQ(d.Indicator().GetCurrentIndex(), 19);
}

TEST_F(LoadScreenTest, TheCycleColoursNeverIndexOutsideTheirTable) {
    CreateLoadDisplay();
    LoadDisplay& d = *LoadDisplay::Get();
    // Sine 1 at a quarter cycle, -1 at three quarters (rate 1).
    d.SetCycleColours(nullptr, 0);
    EXPECT_EQ(d.CycleColourAt(0.25f), 0u) << "no colours: the (zeroed) first entry, never index -1";
    EXPECT_EQ(d.CycleColourAt(0.75f), 0u);
    uint32_t sixteen[16];
    // The entries differ in the lowest byte, 0 to 240 in steps of 16, so a wrong index gives a
    // different colour.
    for (int i = 0; i < 16; ++i) sixteen[i] = 0xFF000000u | static_cast<uint32_t>(i * 16);
    d.SetCycleColours(sixteen, 16);
    EXPECT_EQ(d.CycleColourAt(0.25f), sixteen[15]) << "sine 1 ends on the last colour, not past it";
    EXPECT_EQ(d.CycleColourAt(0.75f), sixteen[0]);
    const uint32_t two[2] = {0xFF000000u, 0xFFFFFFFFu};
    d.SetCycleColours(two, 2);
    // Sine 0 lies at 0.5 between the entries: 255 * 0.5 = 127.5, cut to 127 or 0x7F in each colour
    // channel, while alpha stays 0xFF.
    EXPECT_EQ(d.CycleColourAt(0.0f), 0xFF7F7F7Fu) << "half way between the two";
}

TEST_F(LoadScreenTest, VariantsAreDrawnInTurnAndGiveTheBackground) {
    // Each section holds one texture under the section's own name, so the background key tells
    // which variant was taken.
    Build("section \"tst_load_background\" { texture \"textures/tst_load_background.png\" }\n"
          "section \"tst_load_frame\" { texture \"textures/tst_hud_frame.png\" \"tst_load_frame\" }\n",
          "Load/variants.lvl");
    // The settings name the file with backslashes although it was saved under a path with a slash;
    // the screen has to find it all the same.
    BuildSample("0x8689C861() { 0x97D04FA8(\"Load\\\\variants.lvl\") }\n", false);
    std::set<uint32_t> backgrounds;
    CreateLoadDisplay();
    for (int load = 0; load < 4; ++load) {
        LoadDisplay::Show();
        const uint32_t b = LoadDisplay::Get()->GetBackgroundTexture();
        EXPECT_EQ(LoadDisplay::Get()->GetTextureCount(), 1) << "only the drawn variant is read";
        ASSERT_NE(RedTexture::Find(b), nullptr);
        // Loads are checked in pairs, 0 with 1 and 2 with 3. The set is emptied at the start of a
        // pair, so both variants must turn up within each pair, in either order.
        if (load % 2 == 0) {
            backgrounds.clear();
        } else {
            EXPECT_EQ(backgrounds.count(b), 0u) << "the other variant comes next";
        }
        backgrounds.insert(b);
        LoadDisplay::Hide();
        // Hide frees the texture but keeps the record, so looking it up again still gives an
        // entry.
        EXPECT_EQ(RedTexture::Find(b)->texture, nullptr);
    }
    EXPECT_EQ(backgrounds, (std::set<uint32_t>{HashName("tst_load_background"), HashName("tst_load_frame")}));
}

TEST_F(LoadScreenTest, HostileSettingsAreCheckedAndAMissingFileShowsAPlainScreen) {
    // Nothing has been built yet, so this shows the values used without a file, such as 20
    // segments.
    LoadDisplay& plain = Shown();
    EXPECT_TRUE(LoadDisplay::IsShown()) << "no Load\\load: the screen still shows";
    EXPECT_EQ(plain.GetBackgroundTexture(), 0u);
    EXPECT_EQ(plain.GetSegmentCount(), 20);
    LoadDisplay::Hide();
    std::string colours = "0xA6FB2870() {\n";
    // Twenty colours are offered to a table that takes 16; the count at the end must be 16.
    for (int i = 0; i < 20; ++i) colours += "    0x3D7E6258(300, -5, 10)\n";
    colours += "}\n";
    // The joined string is a temporary that lives until this call returns, long enough because
    // BuildSample writes the text out at once.
    BuildSample(("0x8689C861() {\n"
                 "    0x97D04FA8(\"" + std::string(80, 'v') + "\")\n"   // too long: ignored
                 "    0x31A6BC76(\"text\")\n"                           // not a number
                 "    0xEE4CCFC3(100000)\n"                             // held to 256
                 "    0x533F1E37(1, 2)\n"                               // a colour short of blue
                 "    0x664A1F44(999, 128.9, -4)\n" +
                 colours + "}\n")
                    .c_str());
    // The same display is shown a second time and now picks up the file built since.
    LoadDisplay::Show();
    LoadDisplay& d = *LoadDisplay::Get();
    EXPECT_STREQ(d.GetVariantFile(), "");
    // The text value is refused and the fill time stays at 10 s.
    EXPECT_FLOAT_EQ(d.GetFillTime(), 10.0f);
    EXPECT_EQ(d.GetSegmentCount(), LoadProgressIndicator::kMaxSegments);
    EXPECT_EQ(d.GetIndicatorColour(), 0xFFC8C8C8u);
    // 999 is held to 255, 128.9 is cut to 128 and -4 is raised to 0, which gives FF, 80 and 00
    // behind the alpha FF.
    EXPECT_EQ(d.GetLightColour(), 0xFFFF8000u) << "channels clamped and truncated, alpha 255";
    EXPECT_EQ(d.GetCycleColourCount(), 16);
}

TEST_F(LoadScreenTest, TheBriefingReplacesTheHintsForItsMission) {
    BuildSample();
    // Replaces the mission name from SetUp before Show, because the choice between briefing and
    // hints depends on it. The name matches the "tstbrief" block of kSettings.
    SetMissionName("tstbrief");
    LoadDisplay& d = Shown();
    EXPECT_TRUE(d.IsBriefingMode());
    EXPECT_TRUE(d.BriefingGroup().IsVisible());
    EXPECT_FALSE(d.HintGroup().IsVisible());
    EXPECT_EQ(std::u16string(d.BriefingText().GetText()), u"Hold the valley.");
}

TEST_F(LoadScreenTest, TheFuzzSeedsAreTheBuildersLoadAndVariantFiles) {
    // Has to run before the second build, because it writes the load/load.cfg that both sections
    // read.
    BuildSample(kSettings, false);
    Build("section \"tst_load_background\" { loadscreen \"load/load.cfg\" }\n"
          "section \"tst_load_frame\" { loadscreen \"load/load.cfg\" }\n",
          "Load/variants.lvl");
    std::vector<FuzzSeed> seeds;
    // The explicit uint8_t gives both tuples the same type, which the braced list needs.
    for (const auto& [file, name, selector] : {std::tuple{"Load/load.lvl", "seed-load.bin", uint8_t{0}},
                                               std::tuple{"Load/variants.lvl", "seed-variants.bin", uint8_t{1}}}) {
        std::ifstream in(dir_.At(std::string("data/_lvl_pc/") + file), std::ios::binary);
        // A seed is one selector byte, 0 for a load file and 1 for a variants file, followed by
        // the level file's bytes.
        std::vector<uint8_t> bytes{selector};
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        seeds.push_back({"load_display", name, bytes});
    }
    CheckFuzzSeedFiles(seeds);
}

}  // namespace
