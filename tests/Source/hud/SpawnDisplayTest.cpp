// The spawn display on the sample's own interface script ("game_interface"
// from data/scripts): the rules' teams, spawn manager, classes and posts; the
// local player (character 0) picks through the analog record, the number
// keys (a probe) and the Ok label. Beside it the spectator display of a
// network client, over the same screens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/control/PlayerInputBlock.h"
#include "Source/control/OvInputManager.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/hud/SpectatorDisplay.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/EntityClass.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/script/ScriptChunk.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/shell/ShellServices.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "support/CapturedLog.h"
#include "support/LocaleTexts.h"
#include "support/ReadTextFile.h"
#include "support/ShellScripting.h"
#include "support/MemoryLevel.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

bool s_keys[256] = {};

// A level stream whose locale holds the side choice's text of a team's name and count.
bool LoadTeamCountText(const char16_t* text) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY");
    w.LocaleRecord(0x5071DC6Bu, text);
    w.End();
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    return ReadMemoryLevel(bytes);
}
bool KeyProbe(int scan) { return scan > 0 && scan < 256 && s_keys[scan]; }

class SpawnDisplayTest : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        RegisterScriptCallbacks();
        CreateSystemFont();
        CreateGlyphCache(6000);
        ResetGuiManager();
        RedInterface::Screen().SetScreenSize(640, 480);
        ScreenTransform2D::SetProjectionScale(1.0f, 1.0f);
        HUD::Manager::Setup();
        std::memset(s_keys, 0, sizeof s_keys);
        SetSpawnDisplayKeyProbe(KeyProbe);
        SetSpawnDisplayAutoMode(0);
        SetCanSwitchSides(false);   // the spawn screen comes first (the side choice has its own case)
        ResetNetSpawnRecord();
        const std::string body = ReadTextFile(std::string(SK_SOURCE_DIR) + "/data/scripts/game_interface.lua");
        ASSERT_FALSE(body.empty());
        ASSERT_EQ(RunLevelScript("game_interface", body), 0);
        CreateSpawnDisplay();
        display = SpawnDisplay::GetInstance();
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        DestroySpawnDisplay();
        for (auto c = weaponClasses.rbegin(); c != weaponClasses.rend(); ++c) delete *c;   // the root last
        weaponClasses.clear();
        ClearScriptList();   // as the unload: the next test reads the script anew
        SetSpawnDisplayKeyProbe(nullptr);
        SetSpawnDisplayAutoMode(2);
        SetCanSwitchSides(true);
        SetHeroRule(0);
        SetDesignatedHeroCharacter(1, -1);
        HUD::Manager::Teardown();
        GuiManager::Instance().Reset();
        ClearInterfaceScreens();
        RedInterfaceElement::ClearRegistry();
        RedInterface::RemoveAllGroups();
        DestroyFonts();
        MissionRulesTest::TearDown();
    }

    // The team gets `n` more soldier classes of their own (hero classes: at the end of its list).
    void AddClasses(int team, const char* prefix, int n, bool hero = false) {
        for (int i = 0; i < n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s_%d", prefix, i);
            auto* cls = new EntitySoldierClass(soldierRoot.get(), HashName(name));
            ownedClasses.emplace_back(cls);
            if (hero)
                Team::GetByIndex(team)->AddHeroClass(cls);
            else
                Team::GetByIndex(team)->AddClass(cls, 0, Team::kUnlimited);
        }
    }
    // Team 1 gets `extra` more classes, then the mission begins and the screen is built.
    void Begin(int extra, int bots1 = 0) {
        AddClasses(1, "spawn_extra", extra);
        BeginMission(bots1, 0);
        PrepareSpawnDisplay();
    }
    InterfaceControlRecord* Analog() { return OvInputManager::GetControllerAnalog(0); }
    // One display frame with the left or right button pressed this frame at (x, y).
    void Step(bool left = false, bool right = false, float x = -999.0f, float y = -999.0f, float dt = 0.05f) {
        InterfaceControlRecord* a = Analog();
        ASSERT_NE(a, nullptr);
        for (float& v : a->output) v = 0.0f;
        a->output[0] = left ? 1.0f : 0.0f;
        a->output[4] = right ? 1.0f : 0.0f;
        a->cursorX = x;
        a->cursorY = y;
        display->Run(dt);
        GuiManager::Instance().Update(0.0f);   // the screens pushed take over
        for (float& v : a->output) v = 0.0f;
    }
    // The element becomes the one under (160, 360): an element-to-camera mapping that takes the lower left
    // quarter of the 640 x 480 screen into its hot spot's first unit square (undrawn elements never hit).
    static void UnderTheCursor(RedInterfaceElement* e) {
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->GetHotSpot(), nullptr);
        Matrix4 w = Matrix4::Identity();
        w.m[3][2] = 1.0f;
        w.m[2][2] = 0.0f;
        e->GetHotSpot()->Update(w);
    }
    void ClickOn(RedInterfaceElement* e) {
        UnderTheCursor(e);
        Step(true, false, 160.0f, 360.0f);
    }
    void PressKey(int scan) {
        s_keys[scan] = true;
        Step();
        s_keys[scan] = false;
    }
    int VisibleSlots() {
        int n = 0;
        for (int i = 0; i < SpawnDisplay::kSlots; ++i) n += display->GetSlotWindow(i)->IsVisible() ? 1 : 0;
        return n;
    }

    SpawnDisplay* display = nullptr;
    std::vector<WeaponClass*> weaponClasses;   // made here or by the level reader
};

TEST_F(SpawnDisplayTest, TheScreenOpensForTheWaitingLocalPlayerAndOkSpawnsTheChosenClassAtThePost) {
    CapturedLog log;
    Begin(1);
    HudProbe enable, disable, mapMode;
    ASSERT_TRUE(enable.Attach("player1.spawnDisplay.enable"));
    ASSERT_TRUE(disable.Attach("player1.spawnDisplay.disable"));
    ASSERT_TRUE(mapMode.Attach("player1.map.mode"));
    const uint32_t fades = ScreenTransition::GetFadeCount(0);
    const uint32_t opens = SpawnDisplay::GetOpenCount();
    Step();
    ASSERT_TRUE(display->IsShown());
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect);
    EXPECT_EQ(ScreenTransition::GetFadeCount(0), fades + 1) << "the screen fades in";
    int weaponMarker = 0;   // a weapon class for the time statistics
    GetCharacter(0)->GetStats()->RecordWeaponTime(&weaponMarker, 1.0f);
    EXPECT_EQ(GetCharacter(0)->GetStats()->GetFavouriteWeaponTime(), 0.0f) << "no time counts on the spawn screen";
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_pc_SpawnSelect");
    EXPECT_EQ(enable.calls, 1);
    EXPECT_EQ(mapMode.last.AsInt(), 2);
    EXPECT_TRUE(log.Contains("spawn display open: local player 0"));
    EXPECT_EQ(VisibleSlots(), 2);
    ASSERT_NE(display->GetSlotTitle(1), nullptr);
    EXPECT_TRUE(display->GetSlotTitle(1)->IsFlashyText());
    // Key "2" picks the second class; Ok asks to spawn with it at the team's post.
    PressKey(0x03);
    EXPECT_EQ(display->GetClassIndex(), 1);
    EXPECT_EQ(GetCharacter(0)->GetClassIndex(), 1);
    ASSERT_NE(display->GetPost(), nullptr);
    PlayerInputBlockMask() = 0;
    ClickOn(display->GetOkLabel());
    EXPECT_EQ(display->GetState(), SpawnDisplay::kWaiting);
    EXPECT_EQ(PlayerInputBlockMask(), ~0u) << "Ok blocks every player's input";
    EXPECT_TRUE(GetCharacter(0)->IsReadyToSpawn());
    EXPECT_EQ(GetCharacter(0)->GetSpawnPost(), display->GetPost());
    EXPECT_EQ(mapMode.last.AsInt(), 0);
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_readyselect1");
    EXPECT_EQ(GetNetSpawnRecord().requests, 0u);   // a local game sends nothing
    // The character spawns by itself; the screen closes once it has its unit.
    for (int i = 0; i < 100 && GetCharacter(0)->GetUnit() == nullptr; ++i) {
        Frame(0.05f);
        Step();
    }
    ASSERT_NE(GetCharacter(0)->GetUnit(), nullptr);
    Step();
    EXPECT_FALSE(display->IsShown());
    EXPECT_EQ(disable.calls, 1);
    EXPECT_EQ(enable.calls, 1);
    EXPECT_EQ(mapMode.last.AsInt(), 0);
    EXPECT_EQ(ScreenTransition::GetFadeCount(0), fades + 2) << "and out";
    GetCharacter(0)->GetStats()->RecordWeaponTime(&weaponMarker, 1.0f);
    EXPECT_GT(GetCharacter(0)->GetStats()->GetFavouriteWeaponTime(), 0.0f) << "time counts again in play";
    // The next death brings the screen back with the last class and post, in spawn selection.
    CommandPost* post = display->GetPost();
    display->SetState(SpawnDisplay::kSideSelect);
    Step();
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSideSelect) << "the unit still lives";
    KillUnitOf(0, nullptr);
    Step();
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect) << "its death";
    for (int i = 0; i < 200 && !display->IsShown(); ++i) {
        Frame(0.05f);
        Step();
    }
    EXPECT_TRUE(display->IsShown());
    EXPECT_EQ(enable.calls, 2);
    EXPECT_EQ(display->GetClassIndex(), 1);
    EXPECT_EQ(display->GetPost(), post);
    EXPECT_EQ(SpawnDisplay::GetOpenCount(), opens + 2);
}

// The weapon lists of the slots: each weapon slot of the class in order (an
// empty one a blank line), without the weapons the character's awards do not
// allow. The weapon classes and the unit class come from a level file; the
// side choice writes the lists again after the awards changed.
TEST_F(SpawnDisplayTest, TheWeaponListsShowOnlyTheWeaponsTheCharactersAwardsAllow) {
    constexpr uint32_t kRequiredAward = WeaponClass::kPropRequiredAward, kReplacingAward = WeaponClass::kPropReplacingAward;
    weaponClasses.push_back(new WeaponCannonClass(HashName("cannon")));
    ChunkWriter w;
    w.Begin("ucfb");
    auto classChunk = [&w](const char (&tag)[5], const char* base, const char* type,
                           std::initializer_list<std::pair<uint32_t, const char*>> props) {
        w.Begin(tag);
        w.StringChunk("BASE", base);
        w.StringChunk("TYPE", type);
        for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
        w.End();
    };
    classChunk("wpnc", "cannon", "tst_plain_rifle", {});
    classChunk("wpnc", "cannon", "tst_award_rifle", {{kRequiredAward, "4"}});
    classChunk("wpnc", "cannon", "tst_old_rifle", {{kReplacingAward, "4"}});
    // Weapon slots 1, 2 and 4; slot 3 stays empty.
    classChunk("entc", "rules_soldier_root", "tst_award_trooper",
               {{0x2ce1a1d1u, "tst_plain_rifle"}, {0x29e19d18u, "tst_award_rifle"}, {0x2fe1a68au, "tst_old_rifle"}});
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_TRUE(ReadMemoryLevel(bytes));
    for (const char* name : {"tst_plain_rifle", "tst_award_rifle", "tst_old_rifle"}) {
        ASSERT_NE(FindWeaponClass(HashName(name)), nullptr) << name;
        weaponClasses.push_back(FindWeaponClass(HashName(name)));
    }
    EntityClass* read = FindEntityClass(HashName("tst_award_trooper"));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->IsKindOf(EntitySoldierClass::kTypeId));
    auto* trooper = static_cast<EntitySoldierClass*>(read);
    ownedClasses.emplace_back(trooper);
    EXPECT_EQ(FindWeaponClass(HashName("tst_award_rifle"))->GetRequiredAward(), 4);
    EXPECT_EQ(FindWeaponClass(HashName("tst_old_rifle"))->GetReplacingAward(), 4);
    Team::GetByIndex(1)->AddClass(trooper, 0, Team::kUnlimited);
    BeginMission(0, 0);
    PrepareSpawnDisplay();

    auto listed = [this] {
        const RedTextElement* info = display->GetSlotInfo(1);
        std::string text;
        if (info != nullptr && info->GetText() != nullptr)
            for (const char16_t* c = info->GetText(); *c != 0; ++c) text += static_cast<char>(*c);
        return text;
    };
    CharacterAwards* awards = GetCharacter(0)->GetAwards();
    ASSERT_NE(awards, nullptr);
    struct Case {
        uint32_t active;   // the awards in effect
        const char* list;
    } const cases[] = {
        {0u, "tst_plain_rifle\n\ntst_old_rifle\n"},
        {1u << 4, "tst_plain_rifle\ntst_award_rifle\n\n"},
        {1u << 3, "tst_plain_rifle\n\ntst_old_rifle\n"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "awards 0x" << std::hex << c.active);
        awards->SetActiveMask(c.active);
        if (first) {
            Step();
            ASSERT_TRUE(display->IsShown());
            first = false;
        } else {
            display->SelectSide(1);
        }
        EXPECT_EQ(listed(), c.list);
    }
}

TEST_F(SpawnDisplayTest, TwelveClassesFillTenSlotsAndKeysReachOnlyTheSlotsInUse) {
    // Team 1 has twelve classes, team 2 three.
    AddClasses(2, "spawn_team2", 2);
    Begin(11);
    Step();
    ASSERT_TRUE(display->IsShown());
    struct Case {
        int team;
        int scan;      // 2 .. 11: keys "1" .. "0"
        int selected;  // the slot after the key
    } const cases[] = {{1, 11, 9}, {1, 6, 4}, {2, 6, 2}, {2, 3, 1}, {2, 11, 1}, {2, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "team " << c.team << ", scan " << c.scan);
        if (display->GetTeam() != c.team) display->SelectSide(c.team);
        const int slots = c.team == 1 ? 10 : 3;
        EXPECT_EQ(display->GetSlotCount(), slots);
        EXPECT_EQ(VisibleSlots(), slots);
        PressKey(c.scan);
        EXPECT_EQ(display->GetClassIndex(), c.selected);
    }
}

// A slot under the cursor pulses (alpha 155 + 100 sin 8t, not the idle 0x80);
// the hover follows the cursor and the hot spots alike, also while one of
// them keeps still (the tests are made again only after a change).
TEST_F(SpawnDisplayTest, TheSlotUnderTheCursorPulsesWhileTheCursorOrItsHotSpotStaysAndStopsWhenEitherMoves) {
    Begin(2);
    Step();
    ASSERT_TRUE(display->IsShown());
    ASSERT_EQ(display->GetClassIndex(), 0);
    RedInterfaceElement* window = display->GetSlotWindow(1);
    RedTextElement* title = display->GetSlotTitle(1);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(window, nullptr);
    const auto alpha = [&] { return title->GetColor() >> 24; };
    // Frames at the cursor (x, y): how many of them left the title off the idle alpha.
    const auto pulses = [&](float x, float y) {
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            Step(false, false, x, y);
            n += alpha() != 0x80u ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(pulses(160.0f, 360.0f), 0) << "no hot spot under the cursor yet";
    UnderTheCursor(window);
    EXPECT_GE(pulses(160.0f, 360.0f), 2) << "the hot spot came under the still cursor";
    EXPECT_GE(pulses(160.0f, 360.0f), 2) << "both still";
    EXPECT_EQ(pulses(500.0f, 100.0f), 0) << "the cursor left the lower left quarter";
    EXPECT_GE(pulses(100.0f, 400.0f), 2) << "and came back elsewhere in it";
    Matrix4 away = Matrix4::Identity();   // the hot spot moves off under the still cursor
    away.m[3][0] = 5.0f;
    away.m[3][2] = 1.0f;
    away.m[2][2] = 0.0f;
    window->GetHotSpot()->Update(away);
    EXPECT_EQ(pulses(100.0f, 400.0f), 0) << "the hot spot moved away";
    UnderTheCursor(window);
    EXPECT_GE(pulses(100.0f, 400.0f), 2);
    window->SetVisible(false);
    EXPECT_EQ(pulses(100.0f, 400.0f), 0) << "a hidden slot never pulses";
    window->SetVisible(true);
    EXPECT_GE(pulses(100.0f, 400.0f), 2);
    RedInterface::Screen().SetScreenSize(1280, 960);   // the same pixels lie elsewhere on a larger screen
    EXPECT_EQ(pulses(100.0f, 400.0f), 0) << "the screen's size changed";
    RedInterface::Screen().SetScreenSize(640, 480);
    EXPECT_GE(pulses(100.0f, 400.0f), 2);
    window->RemoveHotSpot();
    EXPECT_EQ(pulses(100.0f, 400.0f), 0) << "the hot spot went";
}

// A still screen's frames skip what would change nothing; whatever else changed of
// the screen between two frames is put back by the next one.
TEST_F(SpawnDisplayTest, AStillScreenPutsBackWhatOthersChangedOfItBetweenFrames) {
    Begin(3);
    Step();
    Step();
    ASSERT_TRUE(display->IsShown());
    ASSERT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect);
    RedTextElement* title = display->GetSlotTitle(2);
    ASSERT_NE(title, nullptr);
    RedTextElement& message = display->GetMessageText();
    EntityElement* model = display->GetCurrentModel();
    ASSERT_NE(model, nullptr);
    RedDirectionalLight& light = GetInterfaceLight(0);
    const Vector3 direction = light.direction_;   // as the display set it
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<bool()> putBack;
    } cases[] = {
        {"a script's alpha on an idle slot",
         [&] { title->SetColor((title->GetColor() & 0x00FFFFFFu) | 0x20000000u); },
         [&] { return (title->GetColor() >> 24) == 0x80u; }},
        {"a layout of the hidden message text",
         [&] {
             message.SetFont("systemfont");   // the tests have no "gamefont_medium"
             message.SetTextAscii("12", false);
             float l, t, r, b;
             message.GetDisplayRect(&l, &t, &r, &b);
             ASSERT_GT(message.GetLineCount(), 0);
         },
         [&] { return !message.IsVisible() && message.GetLineCount() == 0 && message.GetTotalAdvance() == 0; }},
        {"the shown model hidden", [&] { model->SetVisible(false); }, [&] { return model->IsVisible(); }},
        {"the spawn screen popped off the GUI",
         [&] {
             PopGuiScreen();
             GuiManager::Instance().Update(0.0f);
             ASSERT_STREQ(GetGuiTopScreenName(), "");
         },
         [&] { return std::string(GetGuiTopScreenName()) == "ifs_pc_SpawnSelect"; }},
        {"the interface light turned", [&] { light.SetDirection(Vector3(0.0f, -1.0f, 0.0f)); },
         [&] { return light.direction_ == direction; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(c.putBack());
        Step();
        EXPECT_TRUE(c.putBack());
        Step();
        EXPECT_TRUE(c.putBack()) << "and it stays";
    }
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect);
    EXPECT_EQ(display->GetCurrentModel(), model);
}

// A Rollgard class picked on the screen shows in the Rollgard element, bound
// to it and unfolding (its animations are the class's; UnitModelElementTest).
TEST_F(SpawnDisplayTest, ARollgardClassShowsUnfoldingInTheRollgardElement) {
    EntityRollgardClass rollgard(HashName("spawn_rollgard"));
    Team::GetByIndex(1)->AddClass(&rollgard, 0, Team::kUnlimited);
    Begin(0);
    Step();
    ASSERT_TRUE(display->IsShown());
    EXPECT_EQ(display->GetCurrentModel(), &display->GetSoldierModel());
    PressKey(0x03);   // key "2": the Rollgard
    ASSERT_EQ(display->GetClassIndex(), 1);
    EXPECT_EQ(display->GetCurrentModel(), &display->GetRollgardModel());
    EXPECT_TRUE(display->GetRollgardModel().IsVisible());
    EXPECT_EQ(display->GetRollgardModel().GetGeometry(), &rollgard);
    EXPECT_EQ(display->GetRollgardModel().GetAnimationState(), RollgardElement::kUnfolding);
    PressKey(0x02);   // back to the trooper: the Rollgard folds
    EXPECT_EQ(display->GetCurrentModel(), &display->GetSoldierModel());
    EXPECT_EQ(display->GetRollgardModel().GetAnimationState(), RollgardElement::kFolding);
    display->GetRollgardModel().SetClass(nullptr);
}

TEST_F(SpawnDisplayTest, HeroClassesShowOnlyWhileOfferedAndASelectedHeroSlotFallsBackToSlotZero) {
    AddClasses(1, "spawn_extra", 1);
    AddClasses(1, "spawn_hero", 2, true);
    Begin(0);   // two classes, then the two heroes
    Step();
    EXPECT_EQ(display->GetSlotCount(), 2);
    EXPECT_EQ(VisibleSlots(), 2);
    PressKey(0x04);   // "3": no such slot yet
    EXPECT_EQ(display->GetClassIndex(), 0);
    SetHeroRule(1);
    SetDesignatedHeroCharacter(1, 0);
    Step();
    EXPECT_EQ(VisibleSlots(), 4);
    PressKey(0x05);   // "4": the second hero
    EXPECT_EQ(display->GetClassIndex(), 3);
    SetHeroRule(0);
    Step();
    EXPECT_EQ(VisibleSlots(), 2);
    EXPECT_EQ(display->GetClassIndex(), 0);
}

TEST_F(SpawnDisplayTest, OkOnALockedClassSendsNothingAndARightClickWhileWaitingWithdrawsTheRequest) {
    Begin(1);
    static_cast<GameObjectClass*>(Team::GetByIndex(1)->GetClass(1))->pointsToUnlock = 50;
    Step();
    PressKey(0x03);
    ASSERT_EQ(display->GetClassIndex(), 1);
    const uint32_t fades = ScreenTransition::GetFadeCount(0);
    ClickOn(display->GetOkLabel());
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect);
    EXPECT_FALSE(GetCharacter(0)->IsReadyToSpawn());
    EXPECT_EQ(ScreenTransition::GetFadeCount(0), fades + 1) << "the refusal fades the screen";
    // The unlocked first class goes; a right click in the wait returns, the next frame withdraws.
    PressKey(0x02);
    ASSERT_EQ(display->GetClassIndex(), 0);
    ClickOn(display->GetOkLabel());
    ASSERT_EQ(display->GetState(), SpawnDisplay::kWaiting);
    ASSERT_TRUE(GetCharacter(0)->IsReadyToSpawn());
    Step(false, true);
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect);
    EXPECT_TRUE(GetCharacter(0)->IsReadyToSpawn());
    Step();
    EXPECT_FALSE(GetCharacter(0)->IsReadyToSpawn());
    EXPECT_FALSE(display->IsSpawnRequested());
}

TEST_F(SpawnDisplayTest, ASpectatorIsLeftToTheSpectatorFrameAndAClientViewRestartKeepsTheDisplayRunning) {
    Begin(0);
    display->SetSpectatorMode(true);
    Step();
    Step();
    EXPECT_FALSE(display->IsShown());
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_pc_Spectator");
    display->SetSpectatorMode(false);
    display->RestartInClientView();
    EXPECT_TRUE(display->IsRunning());
    Step();
    EXPECT_TRUE(display->IsShown());
}

TEST_F(SpawnDisplayTest, TheUnitLineTakesTheLimitOnlyWhenItCanBeReached) {
    Begin(1);
    Team* team = Team::GetByIndex(1);
    auto* second = static_cast<GameObjectClass*>(team->GetClass(1));
    struct Case {
        int32_t points, maximum;
        uint32_t key;
    } const cases[] = {
        {0, Team::kUnlimited, SpawnDisplay::kCountKey},   // no points needed
        {10, 1000, SpawnDisplay::kCountKey},              // a limit above the characters
        {10, 1, SpawnDisplay::kCountLimitKey},
    };
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, at most " << c.maximum);
        second->pointsToUnlock = c.points;
        team->SetClassLimits(second, 0, c.maximum);
        PressKey(0x02);
        Step();
        PressKey(0x03);
        Step();
        EXPECT_EQ(display->GetLastUnitLineKey(), c.key);
    }
}

TEST_F(SpawnDisplayTest, TheCountdownShowsTheWholeSecondsLeftPlusOne) {
    struct Case {
        float seconds;
        const char* text;
    } const cases[] = {{0.2f, "1"}, {0.0f, "1"}, {1.5f, "2"}, {-4.0f, "1"}, {NAN, "1"}, {INFINITY, "100000"},
                       {1e12f, "100000"}};
    for (const Case& c : cases) {
        char text[16];
        SpawnDisplay::FormatCountdown(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
}

TEST_F(SpawnDisplayTest, OnlyLaterOpeningsMoveTheCamera) {
    CameraManager* cameras = GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    for (int i = 0; i < 3; ++i) cameras->AddShot(Quaternion(), Vector3(static_cast<float>(i), 5, 0));
    Begin(0);
    const int before = CameraManager::GetLastShotIndex();
    Step();
    ASSERT_TRUE(display->IsShown());
    EXPECT_EQ(CameraManager::GetLastShotIndex(), before);
    display->Close(GetCharacter(0));
    display->Open(GetCharacter(0));
    EXPECT_GE(CameraManager::GetLastShotIndex(), 0);
    EXPECT_NE(CameraManager::GetLastShotIndex(), before);
}

TEST_F(SpawnDisplayTest, AScreenWithoutItsElementsOrAMissingScreenStillSpawnsThePlayer) {
    // Elements of the wrong kind and none at all: nothing is followed, the display confirms by itself.
    ASSERT_EQ(Run("ifs_pc_SpawnSelect_fnInit = function() end"), "");
    SetSpawnDisplayAutoMode(2);
    Begin(0);
    EXPECT_FALSE(display->IsScreenBuilt());
    for (int i = 0; i < 100 && GetCharacter(0)->GetUnit() == nullptr; ++i) {
        Frame(0.05f);
        Step();
    }
    EXPECT_NE(GetCharacter(0)->GetUnit(), nullptr);
}

TEST_F(SpawnDisplayTest, APostGoneWithItsHostIsNeverFollowed) {
    Begin(0);
    Step();
    ASSERT_NE(display->GetPost(), nullptr);
    posts[1].reset();   // the host goes; its post stays in the table
    EXPECT_EQ(display->GetPost(), nullptr);
    Step();
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect);
}

}  // namespace

namespace {

// The side choice asks for its team buttons' labels every frame: the sample
// screen's team buttons take their team's name (outside a network game
// without a count) and keep it; the other buttons keep their texts.
TEST_F(SpawnDisplayTest, TheSideChoiceLabelsItsTeamButtonsWithTheTeamsNames) {
    SetCanSwitchSides(true);
    Begin(0);
    Team::GetByIndex(1)->SetDisplayName(u"tst_side_one");
    Team::GetByIndex(2)->SetDisplayName(u"tst_side_two");
    auto text = [](const char* name) {
        RedInterfaceElement* e = RedInterfaceElement::FindByName(name);
        std::string out = e != nullptr && e->IsText() ? "" : "(no text)";
        const char16_t* t = e != nullptr && e->IsText() ? static_cast<RedTextElement*>(e)->GetText() : nullptr;
        for (; t != nullptr && *t != 0; ++t) out += static_cast<char>(*t);
        return out;
    };
    const std::string autoText = text("ifs_sideselect1.buttons.auto.label");
    Step();
    ASSERT_EQ(display->GetState(), SpawnDisplay::kSideSelect);
    EXPECT_EQ(text("ifs_sideselect1.buttons.team1.label"), "tst_side_one");
    EXPECT_EQ(text("ifs_sideselect1.buttons.team2.label"), "tst_side_two");
    EXPECT_EQ(text("ifs_sideselect1.buttons.auto.label"), autoText);
    Team::GetByIndex(2)->SetDisplayName(nullptr);
    Step();
    EXPECT_EQ(text("ifs_sideselect1.buttons.team2.label"), "") << "a team without a name";
}

// In a network game the team buttons count each team's players in use, but
// not the local player still at the side choice, in the locale's text of the
// name and count; a player who leaves is counted off.
TEST_F(SpawnDisplayTest, InANetworkGameTheTeamButtonsCountTheOtherPlayersOfEachTeam) {
    ASSERT_TRUE(LoadTeamCountText(u"%s (%d)"));
    // A hosted game's mission load: the network game becomes active.
    SetAmHost(true);
    NetLevelLoad(true);
    ASSERT_TRUE(IsNetworkGame());
    // Slot 0 is the local player's; slots 1-3 play (their characters made at
    // the mission's start), slot 4 is free; then the host puts them on teams.
    for (int slot = 0; slot < 4; ++slot) SetPlayerSlotInUse(slot, true);
    SetCanSwitchSides(true);
    Begin(0);
    Team::GetByIndex(1)->SetDisplayName(u"tst_side_one");
    Team::GetByIndex(2)->SetDisplayName(u"tst_side_two");
    const int teams[5] = {1, 1, 2, 2, 2};
    for (int slot = 0; slot < 5; ++slot) SetNetPlayerTeam(slot, teams[slot]);
    auto text = [](const char* name) {
        RedInterfaceElement* e = RedInterfaceElement::FindByName(name);
        const char16_t* t = e != nullptr && e->IsText() ? static_cast<RedTextElement*>(e)->GetText() : nullptr;
        return t != nullptr ? std::u16string(t) : std::u16string(u"(no text)");
    };
    Step();
    ASSERT_EQ(display->GetState(), SpawnDisplay::kSideSelect);
    EXPECT_EQ(text("ifs_sideselect1.buttons.team1.label"), u"tst_side_one (1)") << "the local player is left out";
    EXPECT_EQ(text("ifs_sideselect1.buttons.team2.label"), u"tst_side_two (2)");
    SetPlayerSlotInUse(3, false);
    Step();
    EXPECT_EQ(text("ifs_sideselect1.buttons.team2.label"), u"tst_side_two (1)");
    // A translation's conversions are checked against the name and the count:
    // the label is cut at the first one that does not fit them.
    const struct {
        const char16_t* format;
        const char16_t* label;
    } translations[] = {
        {u"%d %s", u""},                                  // the order swapped
        {u"(%d) %s", u"("},
        {u"%s (%d) %s", u"tst_side_one (1) "},            // more conversions than arguments
        {u"%s%n (%d)", u"tst_side_one"},                  // a store through an argument
        {u"%s (%ld)", u"tst_side_one ("},                 // a length modifier
        {u"%s (%d%%) %", u"tst_side_one (1%) "},          // a percent sign at the end
        {u"%-14s|%3d|", u"tst_side_one  |  1|"},          // flags and widths kept
    };
    for (const auto& t : translations) {
        ClearLocale();
        ASSERT_TRUE(LoadTeamCountText(t.format));
        Step();
        std::string format;
        for (const char16_t* c = t.format; *c != 0; ++c) format += static_cast<char>(*c);
        EXPECT_EQ(text("ifs_sideselect1.buttons.team1.label"), t.label) << format;
    }
    for (int slot = 0; slot < 5; ++slot) {
        SetPlayerSlotInUse(slot, false);
        SetNetPlayerTeam(slot, 1);
    }
    NetLevelLoad(false);   // the shell's roles, as the load of the shell gives them
    ClearLocale();
}

TEST_F(SpawnDisplayTest, TheSideChoiceTakesTheButtonUnderTheCursorThenTheSpawnScreenFollows) {
    SetCanSwitchSides(true);
    Begin(0);
    Step();
    ASSERT_TRUE(display->IsShown());
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSideSelect);
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_sideselect1");
    Step(true);   // a click on nothing
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSideSelect);
    ASSERT_EQ(Run("ifs_sideselect1.CurButton = 'team2'"), "");
    Step(true);
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSpawnSelect);
    EXPECT_EQ(display->GetTeam(), 2);
    EXPECT_EQ(GetCharacter(0)->GetTeamIndex(), 2);
    Step();
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_pc_SpawnSelect");
}

// "CurButton" of a fake "ifs_sideselect1": the four words and nothing else; a
// team button counts only for a team the mission has.
TEST_F(SpawnDisplayTest, TheSideChoiceReadsTheFourButtonWordsOnly) {
    ASSERT_EQ(Run("ifs_sideselect1 = {}"), "");
    struct Case {
        const char* button;
        int choice;
    } cases[] = {{"team1", 1}, {"team2", 2}, {"auto", 3}, {"spec", 4}, {"team3", 0}, {"Team1", 0}, {"", 0},
                 {"spectate_with_a_long_name_past_thirty_one", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(Run((std::string("ifs_sideselect1.CurButton = '") + c.button + "'").c_str()), "");
        EXPECT_EQ(SideSelectScreen::GetChoice(0), c.choice) << c.button;
    }
    DestroyTeams();
    ASSERT_EQ(Run("ifs_sideselect1.CurButton = 'team2'"), "");
    EXPECT_EQ(SideSelectScreen::GetChoice(0), 0) << "a mission without team 2";
    CreateTeams();
}

// "Watch" on the side choice: the spectator's screen stays up instead of the
// spawn screen; a click on nothing moves the view to the next camera shot, a
// click on the screen's join line goes back to the side choice.
TEST_F(SpawnDisplayTest, WatchingKeepsTheSpectatorScreenUpAndItsJoinLineLeadsBackToTheSideChoice) {
    CameraManager* cameras = GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    for (int i = 0; i < 2; ++i) cameras->AddShot(Quaternion(), Vector3(10.0f * static_cast<float>(i + 1), 5, 0));
    SetCanSwitchSides(true);
    Begin(0);
    Step();
    ASSERT_EQ(display->GetState(), SpawnDisplay::kSideSelect);
    ASSERT_EQ(Run("ifs_sideselect1.CurButton = 'spec'"), "");
    Step(true);
    EXPECT_TRUE(display->IsSpectatorMode());
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_FALSE(display->IsShown()) << "the spawn screen gives way";
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_pc_Spectator");
    for (int click = 0; click < 2; ++click) {
        const int before = CameraManager::GetLastShotIndex();
        Step(true, false, 5.0f, 5.0f);
        const int shot = CameraManager::GetLastShotIndex();
        ASSERT_NE(shot, before);
        ASSERT_TRUE(shot == 0 || shot == 1) << shot;
        EXPECT_EQ(cameras->GetViewCamera(0)->matrix.m[3][0], 10.0f * static_cast<float>(shot + 1));
        EXPECT_TRUE(display->IsSpectatorMode());
    }
    Step();
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_pc_Spectator") << "pushed once";
    ClickOn(RedInterfaceElement::FindByName("ifs_pc_Spectator.join_game.label"));
    EXPECT_FALSE(display->IsSpectatorMode());
    EXPECT_TRUE(display->IsShown());
    EXPECT_EQ(display->GetState(), SpawnDisplay::kSideSelect);
    Step();
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_sideselect1");
}

// The spectator display of a network client, made and started by the mission
// start's display set-up over the spawn display of the sample's screens.
class SpectatorDisplayTest : public SpawnDisplayTest {
protected:
    void SetUp() override {
        SpawnDisplayTest::SetUp();
        LoadLocaleTexts({{SpectatorDisplay::kWatchingKey, u"Watching %s"},
                         {SpectatorDisplay::kNobodyKey, u"Nobody to watch"},
                         {SpectatorDisplay::kPregameTitleKey, u"Starting in"},
                         {SpectatorDisplay::kPregameNoteKey, u"Players may still join"}});
        Begin(0, 1);
        for (int i = 0; i < 100 && GetCharacter(1)->GetUnit() == nullptr; ++i) Frame(0.05f);
        ASSERT_NE(GetCharacter(1)->GetUnit(), nullptr);
        GetCharacter(1)->playerIndex = 1;   // the bot plays slot 1
        SetNetPlayerName(1, "tst_trooper");
        CreateMissionDisplays();
        SetupMissionDisplays(1);
        spectator = SpectatorDisplay::Get();
        ASSERT_NE(spectator, nullptr);
        help = RedInterfaceElement::FindByName("ifs_readyselect1.Helptext_Back");
        ASSERT_NE(help, nullptr);
        // A client of a running network game.
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(false);
        ASSERT_TRUE(IsNetworkGame());
        ASSERT_FALSE(IsNetParticipant());
    }
    void TearDown() override {
        SetSpectatedSlot(GetLocalPlayerSlot(0), -1);
        SetPreGameCountdown(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
        NetSetAmHost(false);
        SetSingleWorldNet(true);
        DestroyMissionDisplays();
        ClearLocale();
        SpawnDisplayTest::TearDown();
    }
    std::u16string Line() {
        const char16_t* t = spectator->GetLineText().GetText();
        return t != nullptr ? t : u"(none)";
    }
    bool LineShown() {
        return spectator->GetSpectatorGroup().IsVisible() && spectator->GetLineText().IsVisible() &&
               spectator->GetLineBackdrop().IsVisible();
    }

    SpectatorDisplay* spectator = nullptr;
    RedInterfaceElement* help = nullptr;
};

TEST_F(SpectatorDisplayTest, TheLineNamesThePlayerWatchedOnlyWhileThatPlayerHasAUnit) {
    CapturedLog log;
    const int local = GetLocalPlayerSlot(0);
    struct Case {
        bool spectatorMode;
        int watched;
        bool shown;
        const char16_t* line;
    } const cases[] = {
        {true, 1, true, u"Watching tst_trooper"},
        {false, 1, true, u"Watching tst_trooper"},
        {true, -1, true, u"Nobody to watch"},   // spectator mode before the host named a player
        {true, local, true, u"Nobody to watch"},
        {true, 2, true, u"Nobody to watch"},    // a slot without a character
        {false, -1, false, nullptr},            // playing: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watched);
        display->SetSpectatorMode(c.spectatorMode);
        SetSpectatedSlot(local, c.watched);
        spectator->Run(0.05f);
        EXPECT_EQ(LineShown(), c.shown);
        if (c.line != nullptr) {
            EXPECT_EQ(Line(), c.line);
        }
        EXPECT_EQ(help->IsVisible(), !c.shown) << "the wait screen's way back shows when the line does not";
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(spectator->GetHintIcon(i).IsVisible());
            EXPECT_FALSE(spectator->GetHintText(i).IsVisible());
        }
    }
    // The character watched without a unit.
    display->SetSpectatorMode(true);
    SetSpectatedSlot(local, 1);
    Controllable* unit = GetCharacter(1)->GetUnit();
    GetCharacter(1)->SetUnit(nullptr);
    spectator->Run(0.05f);
    EXPECT_EQ(Line(), u"Nobody to watch");
    GetCharacter(1)->SetUnit(unit);
    spectator->Run(0.05f);
    EXPECT_EQ(Line(), u"Watching tst_trooper");
    EXPECT_TRUE(log.Contains("spectator line: Watching tst_trooper")) << "each new line is logged";
    // Nothing in a frame without time.
    spectator->Run(0.0f);
    EXPECT_FALSE(LineShown());
    // Outside a network game nothing is updated.
    SetNetGameActive(false);
    SetNetGamePending(false);
    display->SetSpectatorMode(false);
    SetSpectatedSlot(GetLocalPlayerSlot(0), -1);
    spectator->Run(0.05f);
    EXPECT_FALSE(LineShown());
}

TEST_F(SpectatorDisplayTest, TheSpawnScreenHidesTheLineButInTheWait) {
    display->SetSpectatorMode(true);
    SetSpectatedSlot(GetLocalPlayerSlot(0), 1);
    display->Open(GetCharacter(0));
    ASSERT_TRUE(display->IsShown());
    for (int32_t state : {SpawnDisplay::kSideSelect, SpawnDisplay::kSpawnSelect, SpawnDisplay::kClassChange,
                          SpawnDisplay::kWaiting, SpawnDisplay::kSpawnSelect}) {
        SCOPED_TRACE(state);
        display->SetState(state);
        spectator->Run(0.05f);
        EXPECT_EQ(LineShown(), state == SpawnDisplay::kWaiting);
        EXPECT_EQ(help->IsVisible(), state != SpawnDisplay::kWaiting);
    }
}

TEST_F(SpectatorDisplayTest, ThePauseMenuHidesBothPartsAtOnceAndTheNextFrameAfterItShowsThemAgain) {
    display->SetSpectatorMode(true);
    SetSpectatedSlot(GetLocalPlayerSlot(0), 1);
    SetPreGameCountdownActive(true);
    spectator->Run(0.05f);
    ASSERT_TRUE(LineShown());
    ASSERT_TRUE(spectator->GetPregameGroup().IsVisible());
    SpectatorDisplay::SetPaused(1, false);   // another view's menu
    EXPECT_TRUE(LineShown());
    SpectatorDisplay::SetPaused(0, false);
    EXPECT_FALSE(spectator->GetSpectatorGroup().IsVisible());
    EXPECT_FALSE(spectator->GetPregameGroup().IsVisible());
    spectator->Run(0.05f);
    EXPECT_FALSE(spectator->GetSpectatorGroup().IsVisible()) << "stays hidden while the menu is open";
    SpectatorDisplay::SetPaused(0, true);
    spectator->Run(0.05f);
    EXPECT_TRUE(LineShown());
    EXPECT_TRUE(spectator->GetPregameGroup().IsVisible());
    // Blocked, the display stays hidden.
    SpectatorDisplay::SetBlocked(true);
    spectator->Run(0.05f);
    EXPECT_FALSE(spectator->GetSpectatorGroup().IsVisible());
    EXPECT_FALSE(spectator->GetPregameGroup().IsVisible());
    SpectatorDisplay::SetBlocked(false);
    spectator->Run(0.05f);
    EXPECT_TRUE(LineShown());
}

// The host's countdown as a client hears it (its state block), then on a host:
// the seconds left, the note only for a participant, hidden once it stops.
TEST_F(SpectatorDisplayTest, ThePregamePanelCountsTheHostsSecondsAndHidesOnceTheCountdownStops) {
    auto hear = [](bool running, uint32_t seconds) {
        BitStream s;
        s.BeginWrite();
        s.WriteBool(running);
        s.WriteBits(seconds, 10);
        s.EndWrite();
        s.BeginRead();
        ReadPreGameCountdown(s);
        s.FreePackets();
    };
    auto text = [](RedTextElement& t) {
        const char16_t* w = t.GetText();
        return w != nullptr ? std::u16string(w) : std::u16string(u"(none)");
    };
    EXPECT_EQ(text(spectator->GetPregameSeconds()), u"60") << "before the first update";
    hear(true, 42);
    spectator->Run(0.05f);
    EXPECT_TRUE(spectator->GetPregameGroup().IsVisible());
    EXPECT_TRUE(spectator->GetPregameBackdrop().IsVisible());
    EXPECT_TRUE(spectator->GetPregameTitle().IsVisible());
    EXPECT_EQ(text(spectator->GetPregameSeconds()), u"42");
    EXPECT_FALSE(spectator->GetPregameNote().IsVisible()) << "a client takes no part in the host's start";
    hear(true, 41);
    spectator->Run(0.05f);
    EXPECT_EQ(text(spectator->GetPregameSeconds()), u"41");
    hear(false, 0);
    spectator->Run(0.05f);
    EXPECT_FALSE(spectator->GetPregameGroup().IsVisible());
    EXPECT_FALSE(spectator->GetPregameSeconds().IsVisible());
    // A host sharing its world with the client view: its own countdown, and the note.
    NetSetAmHost(true);
    ASSERT_TRUE(IsNetParticipant());
    SetPreGameTime(30);
    SetPreGameCountdown(true);
    UpdatePreGameCountdown();
    spectator->Run(0.05f);
    EXPECT_TRUE(spectator->GetPregameGroup().IsVisible());
    EXPECT_TRUE(spectator->GetPregameNote().IsVisible());
    EXPECT_EQ(text(spectator->GetPregameSeconds()), u"30");
    // With two worlds the host outside its client view shows nothing new.
    SetSingleWorldNet(false);
    SetPreGameCountdown(false);
    spectator->Run(0.05f);
    EXPECT_TRUE(spectator->GetPregameGroup().IsVisible()) << "not updated on the host's own world";
    SetSingleWorldNet(true);
    spectator->Run(0.05f);
    EXPECT_FALSE(spectator->GetPregameGroup().IsVisible());
}

// The mission start makes one display and starts it for view 0 alone: its line in that view's root, the
// pre-game panel in the screen's.
TEST_F(SpectatorDisplayTest, TheMissionStartStartsOneDisplayForViewZeroAlone) {
    auto holds = [](const RedInterface* root, const RedScreenGroupElement* group) {
        int n = 0;
        for (uint32_t i = 0; root != nullptr && i < root->GetGroupCount(); ++i) n += root->GetGroup(i) == group ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(spectator->IsRunning());
    EXPECT_EQ(spectator->GetPlayer(), 0);
    EXPECT_EQ(holds(GetViewInterface(0), &spectator->GetSpectatorGroup()), 1);
    EXPECT_EQ(holds(&RedInterface::Screen(), &spectator->GetPregameGroup()), 1);
    // Unloaded, then the next mission's start: a display of its own, once more in view 0 only.
    const RedScreenGroupElement* gone = &spectator->GetSpectatorGroup();
    DestroyMissionDisplays();
    EXPECT_EQ(SpectatorDisplay::Get(), nullptr);
    EXPECT_EQ(holds(GetViewInterface(0), gone), 0) << "left the root with the display";
    CreateMissionDisplays();
    SetupMissionDisplays(1);
    spectator = SpectatorDisplay::Get();
    ASSERT_NE(spectator, nullptr);
    EXPECT_EQ(holds(GetViewInterface(0), &spectator->GetSpectatorGroup()), 1);
    EXPECT_EQ(holds(GetViewInterface(1), &spectator->GetSpectatorGroup()), 0);
}

// The line a quarter down the view, the hints at its foot: at 0.98 of the
// safe height with one view, at 0.9 of the half height with two.
TEST_F(SpectatorDisplayTest, TheLineAndHintsSitByTheViewCount) {
    RedInterface::Screen().SetSafeZone(0.9f);
    const float w = 640.0f * 0.9f, h = 480.0f * 0.9f;
    struct Case {
        int views;
        float lineY, hintY;
    } const cases[] = {{1, 0.25f * h, 0.98f * h}, {2, 0.25f * 0.5f * h, 0.9f * 0.5f * h}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.views);
        GetCameraManager()->SetViewCount(c.views);
        spectator->Layout();
        EXPECT_FLOAT_EQ(spectator->GetLineBackdrop().GetMatrix().m[3][0], 0.5f * w);
        EXPECT_FLOAT_EQ(spectator->GetLineBackdrop().GetMatrix().m[3][1], c.lineY);
        EXPECT_FLOAT_EQ(spectator->GetLineText().GetMatrix().m[3][1], c.lineY - 3.0f);
        EXPECT_FLOAT_EQ(spectator->GetHintIcon(0).GetMatrix().m[3][1], c.hintY);
        EXPECT_FLOAT_EQ(spectator->GetHintText(1).GetMatrix().m[3][0], 0.78f * w + 20.0f);
    }
    GetCameraManager()->SetViewCount(1);
    RedInterface::Screen().SetSafeZone(1.0f);
}

}  // namespace
