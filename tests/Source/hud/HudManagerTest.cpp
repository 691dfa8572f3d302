// The HUD manager: layouts taken or refused by their "FileInfo", unknown
// kinds and loose records skipped, the 256-layout table, the 4:3 fit, saving
// every accepted layout to its file, and teardown leaving nothing to fire.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/hud/HudConfigFile.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEvents.h"
#include "Source/hud/HudItem.h"
#include "Source/hud/HudItemFactory.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// Layouts built in memory are loaded into a running HUD manager, and the tests then compare the
// counts of layouts, elements, items and events, the log lines and the saved files. A layout's
// "FileInfo" comes first and decides whether the rest is read, so the group that follows it serves
// as the witness. A test that needs a fresh manager stops the HUD and starts it again, because
// layouts and elements otherwise add up from one load to the next.
class HudManager : public HudFixture {
protected:
    // A layout of a "FileInfo" (the properties given) and one group named "g".
    bool LoadWith(const std::function<void(HudLayout&)>& info) {
        // The callback runs while the "FileInfo" scope is open, so its properties land there; the
        // End after it makes the group a neighbour of the "FileInfo" and not its child.
        HudLayout l;
        l.Item("FileInfo", "tst_layout");
        info(l);
        l.End();
        l.Item("Group", "g").End();
        return Load(l);
    }
};

TEST_F(HudManager, TheFileInfoChoosesTheScreenSetUps) {
    struct Case {
        const char* what;
        std::function<void(HudLayout&)> info;
        bool used;
    };
    // The HUD is started with one view. "Viewports" lists the view counts a layout is for, so {2}
    // is refused and {2, 1} taken, and NaN equals no count. An unknown split mode is dropped,
    // which leaves the list as if nothing had been given.
    const Case cases[] = {
        {"nothing given", [](HudLayout&) {}, true},
        {"Horizontal only", [](HudLayout& l) { l.Prop("SplitMode", {"Horizontal"}); }, false},
        {"Horizontal and Vertical", [](HudLayout& l) { l.Prop("SplitMode", {"Horizontal", "Vertical"}); }, true},
        {"an unknown mode only: as none given", [](HudLayout& l) { l.Prop("SplitMode", {"Diagonal"}); }, true},
        {"Viewports(2) in one view", [](HudLayout& l) { l.Prop("Viewports", {2}); }, false},
        {"Viewports(2, 1)", [](HudLayout& l) { l.Prop("Viewports", {2, 1}); }, true},
        {"Viewports(NaN)", [](HudLayout& l) { l.Prop("Viewports", {std::nanf("")}); }, false},
        {"Widescreen(0)", [](HudLayout& l) { l.Prop("Widescreen", {0}); }, false},
        {"Widescreen(1)", [](HudLayout& l) { l.Prop("Widescreen", {1}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh HUD for each case, or the group "g" of an accepted layout would still be found
        // in the next, refused one.
        StopHud();
        StartHud(1);
        LoadWith(c.info);
        EXPECT_EQ(HUD::Manager::GetLayoutCount(), c.used ? 1u : 0u);
        EXPECT_EQ(HUD::Element::FindByHash(HashName("g")) != nullptr, c.used) << "the rest is read only when used";
    }
}

TEST_F(HudManager, ARejectingFirstFileInfoMakesNoItems) {
    // The count is compared with its value before the load, so even the item of the refused
    // "FileInfo" itself would show up as a difference.
    const uint32_t before = HUD::Item::GetCount();
    CapturedLog log;
    LoadWith([](HudLayout& l) { l.Prop("Widescreen", {0}); });
    EXPECT_EQ(HUD::Item::GetCount(), before);
    EXPECT_EQ(HUD::Element::GetCount(), 0u);
    EXPECT_TRUE(log.Contains("\"tst_layout\" is not for this screen set-up")) << log.All();
}

TEST_F(HudManager, UnknownKindsAndLooseRecordsAreSkippedAndTheRestLoads) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Seating", "minimap").Prop("ZoomMin", {2}).Item("Group", "inner").End().End();   // no factory: skipped whole
    l.Prop("Stray", {1});                                                                // a record without its scope
    // An unknown child costs its parent nothing: "child" is dropped and its neighbour "child2"
    // still loads.
    l.Item("Group", "kept").Item("Nonsense", "child").End().Item("Group", "child2").End().End();
    CapturedLog log;
    EXPECT_TRUE(Load(l));
    EXPECT_TRUE(log.Contains("\"minimap\" of unknown kind")) << log.All();
    EXPECT_TRUE(log.Contains("\"child\" of unknown kind")) << log.All();
    EXPECT_TRUE(log.Contains("without its scope")) << log.All();
    // "Group" is a known kind, but this one lies inside the skipped "Seating" scope and goes with
    // it.
    EXPECT_EQ(HUD::Element::FindByHash(HashName("inner")), nullptr);
    ASSERT_NE(HUD::Element::FindByHash(HashName("kept")), nullptr);
    ASSERT_NE(HUD::Element::FindByHash(HashName("child2")), nullptr);
    EXPECT_EQ(HUD::Element::GetCount(), 2u);
}

TEST_F(HudManager, LayoutsPast256AreRefused) {
    // Indices 0 to 255 fill the table and index 256 is the one refused. Layout and group names
    // carry the index so that none is found twice.
    for (int i = 0; i < 257; ++i) {
        HudLayout l;
        const std::string name = "layout" + std::to_string(i);
        l.Item("FileInfo", name.c_str()).End();
        l.Item("Group", ("g" + std::to_string(i)).c_str()).End();
        Load(l);
    }
    EXPECT_EQ(HUD::Manager::GetLayoutCount(), 256u);
    EXPECT_EQ(HUD::Element::GetCount(), 256u) << "the 257th layout's group is not read";
}

TEST_F(HudManager, TheFourThreeFitSqueezesWideScreens) {
    struct Case {
        int w, h;
        float scaleY, down;
    };
    // At 1280 by 720 the height shrinks by a third, from 720 to 480, and half of the 240 pixels
    // gained, 120, goes above, which keeps the picture centred. 800 by 599 is a hair wider than
    // 4:3 and is left alone, as is a screen taller than wide.
    const Case cases[] = {{1280, 720, 0.6666667f, 120.0f}, {800, 600, 1.0f, 0.0f}, {800, 599, 1.0f, 0.0f},
                          {640, 960, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        RedInterface::Screen().SetScreenSize(c.w, c.h);
        RedScreenGroupElement g;
        HUD::Manager::ApplyFourThreeFit(&g);
        EXPECT_FLOAT_EQ(g.GetMatrix().m[0][0], 1.0f);
        EXPECT_NEAR(g.GetMatrix().m[1][1], c.scaleY, 1e-5f);
        EXPECT_FLOAT_EQ(g.GetMatrix().m[3][1], c.down);
    }
    // The screen is shared between tests, so the size of the last case must not stay behind.
    RedInterface::Screen().SetScreenSize(640, 480);
}

TEST_F(HudManager, SavingWritesEachAcceptedLayoutToItsOwnFile) {
    for (const char* name : {"first", "second"}) {
        HudLayout l;
        l.Item("FileInfo", name).Prop("Viewports", {1}).End();
        l.Item("Group", (std::string(name) + "_group").c_str()).Prop("FadeInTime", {0.5f}).End();
        Load(l);
    }
    LoadWith([](HudLayout& l) { l.Prop("Widescreen", {0}); });   // refused: not saved
    TempFolder dir("sk_hud_save");
    ASSERT_TRUE(HUD::Manager::SaveFilesIn(dir.Path().c_str()));
    // Properties at their defaults are left out, and the "FileInfo" has a blank line before its
    // closing brace, so the comparison is exact down to the line breaks.
    EXPECT_EQ(ReadTextFile(dir.Path() + "/first.hud"),
              "FileInfo(\"first\")\n{\n    Viewports(1)\n\n}\n\n"
              "Group(\"first_group\")\n{\n    FadeInTime(0.500000)\n}\n\n");
    // A search from the back that may start at position 0 alone tests whether the text begins with
    // this.
    EXPECT_EQ(ReadTextFile(dir.Path() + "/second.hud").rfind("FileInfo(\"second\")", 0), 0u);
    EXPECT_NE(ReadTextFile(dir.Path() + "/second.hud").find("second_group"), std::string::npos);
    // Saving does not create the folder; a path that is not there makes the call return false.
    EXPECT_FALSE(HUD::Manager::SaveFilesIn((dir.Path() + "/missing/folder").c_str()));
}

TEST_F(HudManager, LayoutFileNamesKeepToPlainCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Each character other than a letter, a digit, "-" or "_" turns into "_", so the six
    // characters of "../../" give six underscores and no path is left. An empty name becomes "_",
    // and 80 letters are cut to 64.
    const Case cases[] = {{"tst1", "tst1"}, {"../../etc/passwd", "______etc_passwd"}, {"a b\\c", "a_b_c"},
                          {"", "_"}, {"x-y_Z9", "x-y_Z9"}, {std::string(80, 'a'), std::string(64, 'a')}};
    for (const Case& c : cases) {
        char out[HUD::Manager::kMaxFileNameLength + 1];
        HUD::Manager::LayoutFileName(c.in.c_str(), out);
        EXPECT_EQ(std::string(out), c.out) << c.in;
    }
}

TEST_F(HudManager, AfterTeardownNothingIsLeftToFire) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    // "player1.spawn" is already in the catalogue, so just "tst.gone" adds an event: 217 + 1 =
    // 218.
    l.Item("Group", "g").Prop("EventEnable", {"player1.spawn"}).Prop("EventFadeOut", {"tst.gone"}).End();
    Load(l);
    EXPECT_EQ(HUD::Event::GetCount(), 218u) << "the catalogue's 217 and the layout's fade-out event";
    StopHud();
    EXPECT_EQ(HUD::Event::GetCount(), 0u);
    EXPECT_EQ(HUD::Element::GetCount(), 0u);
    EXPECT_EQ(HUD::Item::GetCount(), 0u);
    EXPECT_EQ(HUD::Item::Factory::GetCount(), 0u);
    // The lookup by number must not hand out a pointer to an event that was deleted.
    EXPECT_EQ(GetHudPlayerEvent(kHudSpawn), nullptr);
    FireHudEvent("player1.spawn", 1.0f);   // a spawn during unload: nothing happens
    FireHudDeathEvents(0);
    EXPECT_FALSE(LoadHudBytes(l.Bytes()));
    // Started again so that the test ends as it began, with a HUD running.
    StartHud(1);
}

}  // namespace
