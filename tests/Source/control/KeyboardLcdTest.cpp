// The keyboard LCD pages drawn by the input manager, against a recorder that
// stands in for the LCD SDK, and the drawing itself (lines, sends).
#include "Source/control/InputTestFixture.h"

#include "Source/control/LocalPlayerStatus.h"
#include "Source/control/RedLogitechLCD.h"
#include "Source/hud/HudObjectiveList.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "base/NameHash.h"
#include "support/LocaleTexts.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/TextGlyphMap.h"

#include <cfloat>
#include <string>
#include <vector>

namespace {

// Runs the LCD pages and the drawing code against this recorder, which keeps the texts, lines and
// frames it is handed and plays the soft buttons back. The fixture tests set a player status,
// objectives or a message, poll with Frame() and compare what was recorded. The drawing test
// drives a RedLogitechLCD directly through Update() instead. The recorder is one global pointer,
// so it has to be set before the LCD starts and taken back before the recorder goes out of scope.
struct LcdCalls : LcdRecorder {
    struct Text {
        std::u16string text;
        int x, y;
    };
    std::vector<Text> texts;
    std::vector<std::vector<int>> lines;
    int sends = 0;
    // A copy of the last sent pixels, one byte each, so nothing here depends on how long the
    // sender's buffer lives. It is empty until the first send.
    std::vector<uint8_t> lastFrame;
    uint32_t buttons = 0;
    void OnText(const char16_t* text, int x, int y) override { texts.push_back({text, x, y}); }
    void OnLine(int x0, int y0, int x1, int y1) override { lines.push_back({x0, y0, x1, y1}); }
    void OnSend(const uint8_t* pixels, bool) override {
        ++sends;
        lastFrame.assign(pixels, pixels + RedLogitechLCD::kWidth * RedLogitechLCD::kHeight);
    }
    uint32_t SoftButtons() override { return buttons; }
    // Forgets the calls but keeps lastFrame and buttons: a button that is down stays down across a
    // reset.
    void Reset() {
        texts.clear();
        lines.clear();
        sends = 0;
    }
    // Rows follow one another, so (3, 2) is read at 2 * kWidth + 3. There is no bounds check: call
    // it after a send and with coordinates inside the display.
    bool Lit(int x, int y) const { return lastFrame[static_cast<size_t>(y) * RedLogitechLCD::kWidth + x] > 128; }
};

class KeyboardLcd : public InputFixture {
protected:
    // The recorder goes in before the input manager starts, so that start-up drawing lands in it
    // too. The reset then drops those calls, and a test counts from its own first frame.
    void SetUp() override {
        RedLogitechLCD::SetRecorder(&calls_);
        InputFixture::SetUp();
        calls_.Reset();
    }
    // The input side shuts down while the recorder is still set, and calls_ dies with the fixture,
    // so the pointer is cleared afterwards. Status, objective lists and locale are global and
    // would reach the next test.
    void TearDown() override {
        InputFixture::TearDown();
        RedLogitechLCD::SetRecorder(nullptr);
        SetLocalPlayerStatus(nullptr);
        ClearObjectiveLists();
        ClearLocale();
    }
    LcdCalls calls_;
};

TEST_F(KeyboardLcd, WithoutAPlayerTheTitleIsShownEveryFrame) {
    EXPECT_TRUE(OvInputManager::IsKeyboardLcdPresent());
    Frame();
    ASSERT_EQ(calls_.texts.size(), 2u);
    EXPECT_EQ(calls_.texts[0].text, u"Halvorix");
    EXPECT_EQ(calls_.texts[0].x, 55);
    EXPECT_EQ(calls_.texts[0].y, 4);
    EXPECT_EQ(calls_.texts[1].text, u"Skirmora II");
    EXPECT_EQ(calls_.texts[1].x, 50);
    EXPECT_EQ(calls_.texts[1].y, 20);
    // The frame is sent on the next poll.
    Frame();
    EXPECT_GE(calls_.sends, 1);
}

TEST_F(KeyboardLcd, PlayerPageShowsAmmoLinesAndBars) {
    LocalPlayerStatus s;
    s.controlled = true;
    s.isGameObject = true;
    // The text holds rounds * fill and rounds * (fill + spare): 50 * 0.5 = 25 and 50 * 2.5 = 125.
    s.weapons[0] = {true, u"rifle", 50.0, 1.0f, 0.5f, 2.0f};
    // A spare of FLT_MAX stands for an endless supply and is written as a star.
    s.weapons[1] = {true, u"grenade", 4.0, 1.0f, 1.0f, FLT_MAX};
    s.shield = 50.0f;
    s.maxShield = 100.0f;
    s.health = 100.0f;
    s.maxHealth = 100.0f;
    s.maxEnergy = 0.0f;
    SetLocalPlayerStatus(&s);
    Frame();
    ASSERT_EQ(calls_.texts.size(), 2u);
    EXPECT_EQ(calls_.texts[0].text, u"25 / 125 : rifle");
    EXPECT_EQ(calls_.texts[0].y, 2);
    EXPECT_EQ(calls_.texts[1].text, u"4 / * : grenade");
    EXPECT_EQ(calls_.texts[1].y, 16);
    // A full bar runs from 0 to 159. The shield at 50 of 100 ends at 79 (159 / 2, cut) on one row,
    // the full health fills three rows.
    const std::vector<std::vector<int>> bars = {
        {0, 32, 79, 32}, {0, 35, 159, 35}, {0, 36, 159, 36}, {0, 37, 159, 37}};
    EXPECT_EQ(calls_.lines, bars) << "no energy bar without a maximum";
}

TEST_F(KeyboardLcd, ObjectivePageFollowsSoftButtonTwo) {
    LocalPlayerStatus s;
    s.team = 1;
    s.controlled = true;
    SetLocalPlayerStatus(&s);
    // The first local player's objective list, fed as the mission script feeds it.
    LoadLocaleTexts({{HashName("tst.obj.bunker"), u"Hold the bunker"},
                     {HashName("tst.obj.other"), u"Other team"},
                     {HashName("tst.obj.added"), u"Not a kind-2 objective"}});
    new HUD::ObjectiveList("player1objectives", nullptr, nullptr);   // the registry's
    // Of the three objectives one has both the player's team, 1, and state 2. The second fails on
    // the team, the third is never put in state 2, so a single text is expected.
    AddObjectiveToDisplays(HashName("tst.obj.bunker"), 0, 1);
    AddObjectiveToDisplays(HashName("tst.obj.other"), 0, 2);
    AddObjectiveToDisplays(HashName("tst.obj.added"), 0, 1);
    SetObjectiveStateOnDisplays(HashName("tst.obj.bunker"), 2);
    SetObjectiveStateOnDisplays(HashName("tst.obj.other"), 2);
    calls_.buttons = 2;
    Frame();
    ASSERT_EQ(calls_.texts.size(), 1u);
    EXPECT_EQ(calls_.texts[0].text, u"Hold the bunker");
    // A frame with the button up makes the next one a new press; the reset drops whatever that
    // frame drew.
    calls_.buttons = 0;
    Frame();
    calls_.Reset();
    calls_.buttons = 2;   // next page: there is none, the page closes
    Frame();
    EXPECT_TRUE(calls_.texts.empty());
}

// Soft button 1 is the HUD-hide switch the HUD's feeders read: each press
// flips it while the player controls an object, holding it does not.
TEST_F(KeyboardLcd, SoftButtonOneFlipsTheHudHideSwitchOncePerPress) {
    LocalPlayerStatus s;
    s.controlled = true;
    SetLocalPlayerStatus(&s);
    const uint8_t start = OvInputManager::GetLcdViewFlag();
    // Press, hold, release, press, release: the flag flips at the first and fourth entry, so the
    // XOR pattern is 1, 1, 1, 0, 0 whatever value it started from.
    const uint32_t buttons[] = {1, 1, 0, 1, 0};
    const uint8_t flipped[] = {1, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i) {
        calls_.buttons = buttons[i];
        Frame();
        EXPECT_EQ(OvInputManager::GetLcdViewFlag(), start ^ flipped[i]) << i;
    }
}

// A running message reaches a player who controls nothing; without a valid
// player the LCD keeps to its title.
TEST_F(KeyboardLcd, AMessageShowsForAWaitingPlayerButNeverWithoutOne) {
    // Posted once, before there is a player. The frame without one must not use the message up,
    // because the second frame still expects it, in place of the title.
    OvInputManager::PostLcdMessage(u"tst_trooper was shot");
    Frame();
    ASSERT_EQ(calls_.texts.size(), 2u);
    EXPECT_EQ(calls_.texts[0].text, u"Halvorix");
    LocalPlayerStatus waiting;   // a character, no controlled object
    SetLocalPlayerStatus(&waiting);
    calls_.Reset();
    Frame();
    ASSERT_EQ(calls_.texts.size(), 1u);
    EXPECT_EQ(calls_.texts[0].text, u"tst_trooper was shot");
}

// The number before the slash is left out when fill is negative: 1 * (5 - 1) gives "4 : ". Totals
// too large for an int stop at 2147483647, while a zero second value or 4294967296 rounds give a
// bare star.
TEST(LcdAmmoText, Forms) {
    struct Case {
        double rounds;
        float second, fill, spare;
        const char* text;
    } cases[] = {
        {30.0, 1.0f, 1.0f, 3.0f, "30 / 120 : "},
        {30.0, 1.0f, 0.5f, FLT_MAX, "15 / * : "},
        {30.0, 0.0f, 1.0f, 3.0f, "* : "},
        {4294967296.0, 1.0f, 1.0f, 1.0f, "* : "},
        {1.0, 1.0f, -1.0f, FLT_MAX, "* : "},
        {1.0, 1.0f, -1.0f, 5.0f, "4 : "},
        {1e9, 1.0f, 1e6f, 1e6f, "2147483647 / 2147483647 : "},
    };
    for (const Case& c : cases) {
        char out[64];
        FormatLcdAmmoText(c.rounds, c.second, c.fill, c.spare, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(KeyboardLcdDrawing, LinesLeaveOutTheirEndAndEmptyFramesSendNothing) {
    LcdCalls calls;
    RedLogitechLCD::SetRecorder(&calls);
    {
        // The inner scope ends the LCD's life while the recorder is still set.
        RedLogitechLCD lcd;
        lcd.Init(0);
        lcd.Open();
        ASSERT_TRUE(lcd.IsOpened());
        lcd.Update(0.1f);
        EXPECT_EQ(calls.sends, 0);
        // The end point is left out: this lights x 2 to 5, and the diagonal lights (0, 10), (1,
        // 11) and (2, 12).
        lcd.DrawLine(2, 1, 6, 1);
        lcd.DrawLine(0, 10, 3, 13);
        lcd.Update(0.1f);
        ASSERT_EQ(calls.sends, 1);
        for (int x = 0; x < 10; ++x) EXPECT_EQ(calls.Lit(x, 1), x >= 2 && x < 6) << x;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(calls.Lit(i, 10 + i)) << i;
        EXPECT_FALSE(calls.Lit(3, 13));
        lcd.Update(0.1f);
        EXPECT_EQ(calls.sends, 1) << "a frame without drawing sends nothing";
        lcd.DrawText("Halvorix", 55, 4);
        lcd.Update(0.1f);
        ASSERT_EQ(calls.sends, 2);
        int lit = 0;
        // Counts lit pixels instead of comparing a picture, since the glyph shapes depend on the
        // installed font.
        for (int y = 0; y < RedLogitechLCD::kHeight; ++y)
            for (int x = 0; x < RedLogitechLCD::kWidth; ++x) lit += calls.Lit(x, y) ? 1 : 0;
        EXPECT_GT(lit, 20) << "text is drawn in the fontconfig face for Arial";
    }
    RedLogitechLCD::SetRecorder(nullptr);
}

TEST(KeyboardLcdMessage, KeepsFiveHundredElevenCharacters) {
    // 600 characters go in and 511 stay, which with the closing zero makes 512.
    std::u16string text(600, u'x');
    OvInputManager::PostLcdMessage(text.c_str());
    EXPECT_EQ(std::u16string(OvInputManager::GetLcdMessage()).size(), 511u);
}

TEST(NamedGlyphMap, DoublesBeforeHalfFullAndFindsEveryEntry) {
    TextGlyphMap map;
    for (uint32_t i = 1; i <= 200; ++i) {
        // The product wraps at 32 bits, but the multiplier is odd, so 200 different values of i
        // give 200 different keys, spread widely.
        map.Set(i * 2654435761u, static_cast<uint16_t>(i));
        // Checked after each insert, so growth cannot lag: 200 entries need a capacity of at least
        // 400.
        EXPECT_LE(map.Count() * 2, map.Capacity()) << i;
    }
    // The key of i = 1 again: its value is replaced and the count stays at 200.
    map.Set(2654435761u, 7);
    EXPECT_EQ(map.Count(), 200u);
    for (uint32_t i = 1; i <= 200; ++i) {
        uint16_t code = 0;
        ASSERT_TRUE(map.Find(i * 2654435761u, &code)) << i;
        EXPECT_EQ(code, i == 1 ? 7 : i);
    }
    EXPECT_FALSE(map.Find(12345u, nullptr));
}

}  // namespace
