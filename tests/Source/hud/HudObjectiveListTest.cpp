// The HUD's objective list: made by a layout for its local player, fed by
// the mission script's objective calls through the objective registry,
// showing its team's active objectives yellow and completed ones grey, and
// stacking the newest that fit its box, drawn in the order added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/HudObjectiveList.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/ObjectiveList.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/script/ScriptRegistration.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "support/FontChunkFixture.h"
#include "support/LocaleTexts.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// The objective font 30 pixels high: one line of objective text is 30 high.
class HudObjectives : public MissionRulesTest {
protected:
    // The font and the screen size come before the HUD, as the list measures its texts with the
    // one and takes its box from the other. The texts are loaded last but before any objective is
    // added, which is when they are looked up.
    void SetUp() override {
        MissionRulesTest::SetUp();
        RegisterMissionScriptApi();
        FontChunkSpec spec = MakeFontSpec("gamefont_small", {{32, 126}}, 10, 5);
        // The row positions expected by the tests are built on this height, so changing it changes
        // all of them.
        spec.height = 30;
        font_ = FontChunk(spec);
        ReadFontBytes(font_);
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        ResetObjectiveLists();
        BeginMission(0, 0);
        // The slot and the player count outlive the test, so both are saved before they are
        // overwritten and restored in TearDown.
        slot_ = NetGetLocalSlot(0);
        locals_ = GetLocalPlayerCount();
        NetSetLocalSlot(0, 0);
        SetLocalPlayerCount(1);
        // The list finds its player through this index and picks the objectives to show by this
        // team; the tests change one or the other to see it react.
        GetCharacter(0)->playerIndex = 0;
        GetCharacter(0)->team = 1;
        LoadLocaleTexts({{HashName("tst.obj.a"), u"Take the bunker"},
                         {HashName("tst.obj.b"), u"Hold the bridge"},
                         {HashName("tst.obj.c"), u"Destroy the relay"},
                         {HashName("tst.obj.other"), u"Their own goal"}});
    }
    void TearDown() override {
        // The HUD is torn down before the fonts, because its list elements hold texts set in them.
        HUD::Manager::Teardown();
        DestroyCameraManager();
        RedInterface::Screen().SetScreenSize(0, 0);
        DestroyFonts();
        ClearLocale();
        NetSetLocalSlot(0, slot_);
        SetLocalPlayerCount(locals_);
        MissionRulesTest::TearDown();
    }
    // The layout's list of player 1, 100 pixels high.
    HUD::ObjectiveList* LoadList(const char* name = "player1objectives") {
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        // Half of 640 is 320 wide and 100/480 of 480 is 100 high. With a margin of 8 on each side,
        // 304 by 84 pixels are left for text.
        l.Item("ObjectiveList", name).Prop("Rect", {0.5f, 100.0f / 480.0f, "Left", "Top", "Viewport"}).End();
        EXPECT_TRUE(LoadHudBytes(l.Bytes()));
        // The cast is not checked at run time, so the name must belong to an objective list; a
        // name not found stays null and is left to the test to assert.
        return static_cast<HUD::ObjectiveList*>(HUD::Element::FindByHash(HashName(name)));
    }
    // The result of the search is used unchecked, so the objective must have been added to this
    // list before.
    RedTextElement& Text(HUD::ObjectiveList* list, const char* key) { return list->FindObjective(HashName(key))->text; }
    std::vector<uint8_t> font_;
    int slot_ = 0;
    int locals_ = 0;
};

TEST_F(HudObjectives, TheScriptsCallsShowTheObjectiveYellowWhileActiveAndGreyOnceDone) {
    HUD::ObjectiveList* list = LoadList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetObjectiveListCount(), 1);
    // The first number is the team. The second call for "tst.obj.a" names no popup and must not
    // wipe out the one already stored. An empty result from Run means the script had no error.
    ASSERT_EQ(Run("AddMissionObjective(1, 'tst.obj.a', 'tst.obj.a.popup') AddMissionObjective(1, 'tst.obj.a') "
                  "AddMissionObjective(2, 'tst.obj.other')"),
              "");
    // The other team's objective is counted as well: the list keeps what it is told and sorts out
    // by team when showing.
    EXPECT_EQ(list->GetObjectiveCount(), 2) << "the same key twice keeps one objective";
    EXPECT_EQ(list->FindObjective(HashName("tst.obj.a"))->target, HashName("tst.obj.a.popup")) << "the first one's";
    EXPECT_EQ(std::u16string(Text(list, "tst.obj.a").GetText()), u"Take the bunker");
    EXPECT_FALSE(Text(list, "tst.obj.a").IsVisible()) << "added, not yet active";
    ASSERT_EQ(Run("ActivateObjective('tst.obj.a') ActivateObjective('tst.obj.other')"), "");
    EXPECT_TRUE(Text(list, "tst.obj.a").IsVisible());
    EXPECT_EQ(Text(list, "tst.obj.a").GetColor(), 0xFFDFDF20u) << "yellow";
    EXPECT_FALSE(Text(list, "tst.obj.other").IsVisible()) << "another team's";
    EXPECT_EQ(GetActiveObjectivePopupKey(), HashName("tst.obj.a.popup"));
    // The height is remembered to show that completing changes the colour and not the place.
    const float y = Text(list, "tst.obj.a").GetMatrix().m[3][1];
    ASSERT_EQ(Run("CompleteObjective('tst.obj.a')"), "");
    EXPECT_TRUE(Text(list, "tst.obj.a").IsVisible());
    EXPECT_EQ(Text(list, "tst.obj.a").GetColor(), 0xFF808080u) << "grey";
    EXPECT_EQ(Text(list, "tst.obj.a").GetMatrix().m[3][1], y) << "completing does not move it";
    // State 3 is the completed one; the tests that set states directly use 2 for active.
    EXPECT_EQ(GetObjectiveStateOnDisplay(0, HashName("tst.obj.a")), 3);
    // The readers see the first local player's list.
    ASSERT_EQ(ObjectiveList::Count(), 2);
    const Objective* o = ObjectiveList::Get(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, 3);
    EXPECT_EQ(o->team, 1);
    EXPECT_EQ(std::u16string(o->text), u"Take the bunker");
    // Two objectives have the indices 0 and 1, so 2 is the first one past the end and gives null.
    EXPECT_EQ(ObjectiveList::Get(2), nullptr);
}

TEST_F(HudObjectives, TheNewestThatFitAreShownInTheOrderAdded) {
    HUD::ObjectiveList* list = LoadList();
    ASSERT_NE(list, nullptr);
    for (const char* key : {"tst.obj.a", "tst.obj.b", "tst.obj.c"}) {
        AddObjectiveToDisplays(HashName(key), 0, 1);
        // Adding alone shows nothing; state 2 makes the objective visible and has the list laid
        // out again.
        SetObjectiveStateOnDisplays(HashName(key), 2);
    }
    // 30 + 2 + 30 + 2 = 64 fit the 84 pixels inside the margins; a third would need 96.
    EXPECT_FALSE(Text(list, "tst.obj.a").IsVisible()) << "the oldest gives way";
    ASSERT_TRUE(Text(list, "tst.obj.b").IsVisible());
    ASSERT_TRUE(Text(list, "tst.obj.c").IsVisible());
    EXPECT_FLOAT_EQ(Text(list, "tst.obj.b").GetMatrix().m[3][0], 8.0f);
    // Of the two that fit, the older stands on top at the margin of 8, and the newer follows at 8
    // + 30 + 2 = 40.
    EXPECT_FLOAT_EQ(Text(list, "tst.obj.b").GetMatrix().m[3][1], 8.0f);
    EXPECT_FLOAT_EQ(Text(list, "tst.obj.c").GetMatrix().m[3][1], 40.0f);
    // A team change lays the list out again at the next frame: team 2 has none of these.
    GetCharacter(0)->team = 2;
    list->Update(0.1f);
    for (const char* key : {"tst.obj.a", "tst.obj.b", "tst.obj.c"}) EXPECT_FALSE(Text(list, key).IsVisible()) << key;
}

TEST_F(HudObjectives, AnObjectiveTallerThanTheBoxIsStillShownAndNoPlayerShowsNothing) {
    HUD::ObjectiveList* list = LoadList();
    ASSERT_NE(list, nullptr);
    // Three 9-letter words a line in the 304 pixels inside the margins: four lines.
    LoadLocaleTexts({{HashName("tst.obj.a"), u"aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg "
                                             u"hhhhhhhhh iiiiiiiii jjjjjjjjj kkkkkkkkk lllllllll"},
                     {HashName("tst.obj.b"), u"short"}});
    AddObjectiveToDisplays(HashName("tst.obj.b"), 0, 1);
    // Added after "tst.obj.b", so this long one is the newest and gets its place first. Four lines
    // of 30 make 120 pixels, more than the 84 there are, and nothing is left for the short one.
    AddObjectiveToDisplays(HashName("tst.obj.a"), 0, 1);
    SetObjectiveStateOnDisplays(HashName("tst.obj.b"), 2);
    SetObjectiveStateOnDisplays(HashName("tst.obj.a"), 2);
    EXPECT_TRUE(Text(list, "tst.obj.a").IsVisible()) << "the newest, four lines high, shows anyway";
    EXPECT_FALSE(Text(list, "tst.obj.b").IsVisible());
    AddObjectiveToDisplays(HashName("tst.obj.missing"), 0, 1);
    // A key without a text is shown as this marker, so the objective still exists in the list.
    EXPECT_EQ(std::u16string(Text(list, "tst.obj.missing").GetText()), u"[NULL]");
    // Without a local player's character the list lays nothing out.
    GetCharacter(0)->playerIndex = -1;
    ASSERT_EQ(list->GetPlayer(), nullptr);
    list->Layout();
    // It was visible a moment ago, so the layout has to hide texts when there is no player and not
    // merely return.
    EXPECT_FALSE(Text(list, "tst.obj.a").IsVisible());
}

TEST_F(HudObjectives, TheNamePicksThePlayerAndTheRegistryOwnsWhatItTook) {
    struct Case {
        const char* name;
        int player;
    };
    // The number in the name is one higher than the player index, and a name outside the four
    // belongs to player 0.
    const Case cases[] = {{"player1objectives", 0}, {"player2objectives", 1}, {"player3objectives", 2},
                          {"player4objectives", 3}, {"tst_objectives", 0}};
    for (const Case& c : cases) EXPECT_EQ(HUD::ObjectiveList::PlayerFromName(HashName(c.name)), c.player) << c.name;
    HUD::ObjectiveList* first = LoadList();
    HUD::ObjectiveList* second = LoadList("tst_objectives");   // player 0 again: the registry refuses it
    ASSERT_NE(first, nullptr);
    // The refused list still exists as an element of the HUD; it is just not fed with objectives.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetObjectiveListCount(), 1);
    AddObjectiveToDisplays(HashName("tst.obj.a"), 0, 1);
    EXPECT_EQ(first->GetObjectiveCount(), 1);
    EXPECT_EQ(second->GetObjectiveCount(), 0);
    // Mission end clears the registry (its lists go); the HUD teardown deletes the other one.
    const uint32_t elements = HUD::Element::GetCount();
    ClearObjectiveLists();
    // One element fewer: the registry deleted the list it had taken, so "first" must not be used
    // from here on, while "second" is still alive.
    EXPECT_EQ(HUD::Element::GetCount(), elements - 1);
    EXPECT_EQ(HUD::ObjectiveList::FindForPlayer(0), nullptr);
    // The readers answer with nothing once the first player's list is gone.
    EXPECT_EQ(ObjectiveList::Count(), 0);
}

// On a network host each objective change through the script is one event for
// the clients, however many lists show it.
TEST_F(HudObjectives, AHostsObjectiveChangeIsOneEventForTheClients) {
    ASSERT_NE(LoadList(), nullptr);
    // A second list, for another player, makes the difference visible: sending once per list would
    // give two events for each change.
    ASSERT_NE(LoadList("player2objectives"), nullptr);
    ASSERT_EQ(GetObjectiveListCount(), 2);
    ResetNetEvents();
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    SetPlayerSlotInUse(5, true);   // a client to address
    // The head moves on by one for each event, so the difference between two readings is the
    // number sent in between.
    const uint32_t before = GetNetEventRingHead();
    ASSERT_EQ(Run("AddMissionObjective(1, 'tst.obj.a') ActivateObjective('tst.obj.a')"), "");
    const uint32_t afterActivate = GetNetEventRingHead();
    ASSERT_EQ(Run("CompleteObjective('tst.obj.a')"), "");
    const uint32_t afterComplete = GetNetEventRingHead();
    // The head is the next free place, so the newest event lies one before it. It is looked at
    // before the ring is reset below.
    const NetEvent* last = GetNetEventRecord(afterComplete - 1);
    EXPECT_EQ(last->kind, kNetEventObjectiveState);
    EXPECT_EQ(last->objectId, HashName("tst.obj.a"));
    EXPECT_EQ(last->state, 3u);
    SetPlayerSlotInUse(5, false);
    NetSetAmHost(false);
    SetNetGameActive(false);
    SetNetGamePending(false);
    ResetNetEvents();
    // Checked last, with numbers kept from before the network state was put back.
    EXPECT_EQ(afterActivate - before, 1u) << "adding sends nothing; activating one event";
    EXPECT_EQ(afterComplete - afterActivate, 1u);
}

}  // namespace
