// The message displays: kill lines from a real kill (the soldier's Kill, the
// game message it sends), their keys, colours and checked formats, the pause
// menu's switch, the displays' lifetime; the chat line's prompt and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/interface/RedInterface.h"
#include "Source/hud/ChatMessageDisplay.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "base/ChunkWriter.h"
#include "support/LocaleTexts.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// The fixture tests drive real kills, hand-built network events or chat keys through the game code
// and read what reaches the screen side, while the plain tests check the display lookup and the
// text formatter without a mission. Kill lines are observed by two probes, one for the text and
// one for the colour. Their call counts matter as much as their contents: a line posted twice, or
// one that should have been dropped, shows as a wrong count. Displays, locale texts and network
// flags are process-wide, so the fixtures take down their displays and texts, and tests that turn
// a network game on turn it off again.
constexpr uint32_t kTeamSayKey = ChatMessageDisplay::kTeamPromptKey;
constexpr uint32_t kSayKey = ChatMessageDisplay::kAllPromptKey;


// Adds the HUD events, the message displays and the kill formats to a running mission, with both
// probes attached before a test body starts.
class KillLines : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        CreateHudGameEvents();
        CreateMessageDisplays();
        SetLocalPlayerCount(1);
        // Each format has its own verb, so the posted text alone shows which of the three keys was
        // chosen.
        LoadLocaleTexts({{MessageDisplay::kKillKey, u"%s killed %s"},
                   {MessageDisplay::kTeamKillKey, u"%s killed teammate %s"},
                   {MessageDisplay::kHeroKillKey, u"%s defeated %s"}});
        // Asserted, because an unattached probe would stay at 0 calls and the checks that expect
        // no line would pass for nothing.
        ASSERT_TRUE(message.Attach("player1.message"));
        ASSERT_TRUE(colour.Attach("player1.message.color"));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, with the mission taken down last.
        ClearLocale();
        DestroyMessageDisplays();
        DeleteHudGameEvents();
        MissionRulesTest::TearDown();
    }
    // Character i dies by killer k as a player would (kill lines are sent for players' deaths).
    void PlayerKilled(int i, int k) {
        Frames(6.0f);
        Character* victim = GetCharacter(i);
        // The victim counts as player 0 only while it dies. Putting -1 back makes it a bot again,
        // so the next kill does not find two characters with index 0.
        victim->playerIndex = 0;
        KillUnitOf(i, GetCharacter(k));
        victim->playerIndex = -1;
    }
    HudProbe message, colour;
};

// Characters 1 and 2 stand on one team and 3 on the other, so 3 killing 1 takes the plain format
// and 1 killing 2 takes the teammate format.
TEST_F(KillLines, AKillPostsItsLineWithTheKeyOfTheTeamsAndTheVictimsTeamColour) {
    BeginMission(2, 1);
    Frames(1.5f);
    ASSERT_EQ(AliveOf(1), 2);
    ASSERT_EQ(AliveOf(2), 1);
    struct Case {
        int victim, killer;
        const char16_t* format;
    } cases[] = {{1, 3, u"%s killed %s"}, {2, 1, u"%s killed teammate %s"}};
    // Colours are relative to the team that looks: the expected one is how the team of character 0
    // sees the victim's team, not a fixed colour of that team.
    const Team* own = Team::GetByIndex(GetCharacter(0)->team);
    ASSERT_NE(own, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victim);
        const int before = message.calls;
        PlayerKilled(c.victim, c.killer);
        ASSERT_EQ(message.calls, before + 1);
        const std::u16string killer = GetCharacter(c.killer)->GetName();
        const std::u16string victim = GetCharacter(c.victim)->GetName();
        ASSERT_FALSE(killer.empty());
        std::u16string expected = c.format;
        // The first replacement uses up the first "%s", so the second search finds the victim's
        // place: "%s killed %s" becomes "A killed %s", then "A killed B". This holds as long as
        // the killer's name contains no "%s" itself.
        expected.replace(expected.find(u"%s"), 2, killer);
        expected.replace(expected.find(u"%s"), 2, victim);
        EXPECT_EQ(message.text, expected);
        EXPECT_EQ(colour.colour, own->GetTeamColor(GetCharacter(c.victim)->team));
    }
}

// A hero's death names the class of the hero of its team.
TEST_F(KillLines, KillingAHeroNamesTheHeroClassOfItsTeam) {
    BeginMission(2, 1);
    Frames(1.5f);
    // The victim needs a live unit here, since the hero marking below changes its class and not
    // the character.
    ASSERT_NE(GetCharacter(3)->GetUnit(), nullptr);
    troopers[2]->classFlags |= GameObjectClass::kClassFlagHero;   // team 2's hero class
    troopers[2]->displayName = u"Ulmar Champion";
    // The index has to match the playerIndex that PlayerKilled gives the victim, which is 0.
    SetActiveHeroPlayer(2, 0);   // the victim plays the hero as player 0
    PlayerKilled(3, 1);
    // The class and the hero slot are put back before the first ASSERT, which would leave the
    // function on failure and keep the class marked. The name was a literal, so clearing the
    // pointer frees nothing.
    SetActiveHeroPlayer(2, -1);
    troopers[2]->classFlags &= ~GameObjectClass::kClassFlagHero;
    troopers[2]->displayName = nullptr;
    ASSERT_EQ(message.calls, 1);
    EXPECT_EQ(message.text, std::u16string(GetCharacter(1)->GetName()) + u" defeated Ulmar Champion");
}

TEST_F(KillLines, ThePauseMenuDropsKillLinesAndADeathWithoutKillerHasNone) {
    BeginMission(2, 1);
    Frames(1.5f);
    MessageDisplay::SetEnabledForPlayer(0, false);   // the pause menu opened
    PlayerKilled(1, 3);
    EXPECT_EQ(message.calls, 0);
    MessageDisplay::SetEnabledForPlayer(0, true);
    EXPECT_EQ(message.calls, 0) << "dropped, not queued";
    Frames(6.0f);
    // Done by hand, as PlayerKilled takes the index of a killer and this death must have none.
    GetCharacter(3)->playerIndex = 0;
    KillUnitOf(3, nullptr);
    GetCharacter(3)->playerIndex = -1;
    ASSERT_EQ(message.calls, 1) << "a death without killer posts its death text, no kill line";
    EXPECT_EQ(message.text, u"[NULL]") << "the death text's key is not loaded here";
    // An ordinary kill after the switch is back on raises the count from 1 to 2, so kill lines
    // work again and not only death texts.
    PlayerKilled(2, 3);
    EXPECT_EQ(message.calls, 2);
}

// A game message as the client applies it from the host's event: each kind's
// text from its key, the names put in only through "%s", and a client logs
// the host's deaths with the host's numbers.
TEST_F(KillLines, AGameMessageEventPostsItsKindsTextAndAClientLogsTheDeath) {
    BeginMission(2, 1);
    Frames(1.5f);
    // The texts that message kinds 3, 0 and 8 use in the cases below, in that order.
    LoadLocaleTexts({{0x0a9f4178u, u"%s fell"},
                     {0x616333eau, u"%s gave up"},
                     {0xdd433dcfu, u"%s joined"}});
    // The join line takes its name from the network player table, so entry 1 gets a name that can
    // be told from character 1's own.
    SetNetPlayerName(1, "tst_trooper");
    const std::u16string a = GetCharacter(1)->GetName(), b = GetCharacter(2)->GetName();
    struct Case {
        const char* name;
        int32_t kind, characterA, characterB;
        std::u16string text;
    } const cases[] = {
        {"a death without killer", 3, 1, -1, a + u" fell"},
        {"a suicide names the killer", 0, 1, 2, b + u" gave up"},
        {"a join names the player", 8, 1, -1, u"tst_trooper joined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetEvent e;
        e.kind = kNetEventGameMessage;
        e.message = c.kind;
        e.characterA = c.characterA;
        e.characterB = c.characterB;
        const int before = message.calls;
        ApplyGameMessageEvent(e);
        ASSERT_EQ(message.calls, before + 1);
        EXPECT_EQ(message.text, c.text);
    }
    // A level's text with other conversions is shown as it stands.
    LoadLocaleTexts({{0x0a9f4178u, u"%s fell %d%n"}});
    NetEvent fell;
    fell.message = 3;
    fell.characterA = 1;
    ApplyGameMessageEvent(fell);
    EXPECT_EQ(message.text, u"%s fell %d%n");
    // A client logs a kill with the host's victim, killer and weapon.
    static std::vector<std::string> s_lines;
    s_lines.clear();
    LogSetCallback([](const char* line) { s_lines.emplace_back(line); });
    LogSetLevels(1u << 3, 0);
    SetNetGamePending(true);
    SetNetGameActive(true);
    ASSERT_TRUE(IsMultiplayerClient());
    NetEvent kill;
    kill.message = 2;
    kill.characterA = 1;
    kill.characterB = 2;
    ApplyGameMessageEvent(kill);
    // The flags and the callback are reset before the result is checked, so a failed check leaves
    // no network game or callback behind.
    SetNetGameActive(false);
    SetNetGamePending(false);
    LogSetCallback(nullptr);
    int logged = 0;
    // Each match adds 1, so a missing line and a doubled line both fail. The weapon reads "none"
    // because the event sets no weapon.
    for (const std::string& l : s_lines) logged += l.find("character 1 died: killer 2, weapon none") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

// A bot's death in a network game has no kill line; the host sends it all the same,
// and a client logs it with the host's numbers and shows nothing.
TEST_F(KillLines, ABotsDeathInANetworkGameReachesTheClientsLogAndNoDisplay) {
    BeginMission(2, 1);
    Frames(6.0f);
    // Emptied before the head is read, so the record at that index is the one the kill below
    // queues.
    ResetNetEvents();
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    ASSERT_FALSE(IsMultiplayerClient());
    const uint32_t head = GetNetEventRingHead();
    const int before = message.calls;
    KillUnitOf(3, GetCharacter(1));
    ASSERT_NE(GetNetEventRingHead(), head) << "queued for the clients";
    // Copied by value, so the event no longer depends on the ring when it is applied later.
    const NetEvent sent = *GetNetEventRecord(head);
    EXPECT_EQ(sent.kind, kNetEventGameMessage);
    EXPECT_EQ(sent.characterA, 3);
    EXPECT_EQ(sent.characterB, 1);
    EXPECT_EQ(message.calls, before) << "no kill line for a bot";

    static std::vector<std::string> s_lines;
    s_lines.clear();
    LogSetCallback([](const char* line) { s_lines.emplace_back(line); });
    LogSetLevels(1u << 3, 0);
    // The same process now plays the client: the game stays active and only the host flag drops,
    // which is enough for IsMultiplayerClient to turn true.
    NetSetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    ApplyGameMessageEvent(sent);
    LogSetCallback(nullptr);
    SetNetGameActive(false);
    SetNetGamePending(false);
    ResetNetEvents();
    // Still the count from before the kill, so neither the host's pass nor the client's posted a
    // line.
    EXPECT_EQ(message.calls, before);
    int logged = 0;
    for (const std::string& l : s_lines) logged += l.find("character 3 died: killer 1, weapon none") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

TEST(MessageDisplays, OnlyLocalPlayerZeroHasTwoAndOnlyWhileAMissionRuns) {
    CreateMessageDisplays();
    EXPECT_NE(MessageDisplay::GetInstance(0, 0), nullptr);
    EXPECT_NE(MessageDisplay::GetInstance(0, 1), nullptr);
    EXPECT_NE(MessageDisplay::GetInstance(0, 0), MessageDisplay::GetInstance(0, 1));
    EXPECT_EQ(MessageDisplay::GetInstance(0, 2), nullptr);
    EXPECT_EQ(MessageDisplay::GetInstance(1, 0), nullptr);
    EXPECT_EQ(MessageDisplay::GetInstance(-1, 0), nullptr);
    MessageDisplay* d = MessageDisplay::GetInstance(0, 1);
    d->PostKillMessage(nullptr, nullptr, nullptr);   // no killer: nothing
    EXPECT_EQ(d->GetPostCount(), 0u);
    DestroyMessageDisplays();
    EXPECT_EQ(MessageDisplay::GetInstance(0, 0), nullptr);
    PostToMessageDisplay(0, u"lost", 0xFFFFFFFFu);   // no display: nothing, no crash
}

// A localized format is used only with "%s" conversions, no more than the names given.
TEST(MessageDisplays, FormatsOfLocalizedTextsAreCheckedAndBounded) {
    // Each name is cut to 63 characters before it goes in, so 100 letters and "!" give 63 letters
    // and "!", far below the line's own limit.
    const std::u16string longName(100, u'n');
    struct Case {
        const char16_t* format;
        const char16_t* a;
        const char16_t* b;
        std::u16string expected;
    } cases[] = {
        {u"%s killed %s", u"Ann", u"Bo", u"Ann killed Bo"},
        {u"%s got %s %s", u"Ann", u"Bo", u"%s got %s %s"},   // three for two: unformatted
        {u"%s %n", u"Ann", u"Bo", u"%s %n"},
        {u"%d kills", u"Ann", u"Bo", u"%d kills"},
        {u"%-20s", u"Ann", u"Bo", u"%-20s"},
        {u"100%% %s", u"Ann", u"Bo", u"100% Ann"},
        {u"%s by %s", nullptr, nullptr, u" by "},
        {u"trail %", u"Ann", u"Bo", u"trail %"},
        {u"%s!", longName.c_str(), u"Bo", std::u16string(63, u'n') + u"!"},
    };
    // The cases also show that "%%" uses up no name, that a null name counts as empty, and that a
    // lone "%" at the end makes the whole format unusable.
    for (const Case& c : cases) {
        // The trace needs a narrow string. Copying unit by unit is enough because the formats are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format)));
        char16_t out[256];
        const char16_t* names[2] = {c.a, c.b};
        FormatNamedText(out, 256, c.format, names, 2);
        EXPECT_EQ(std::u16string(out), c.expected);
    }
    // The line is bounded to 255 characters.
    const std::u16string longFormat = std::u16string(300, u'x') + u"%s";
    char16_t out[256];
    const char16_t* names[1] = {u"Ann"};
    // The result is the length kept, 255, and not the 303 the whole line would need (300 letters
    // and "Ann"). The last of the 256 places holds the terminator.
    EXPECT_EQ(FormatNamedText(out, 256, longFormat.c_str(), names, 1), 255);
    EXPECT_EQ(std::u16string(out), std::u16string(255, u'x'));
}

// Loads both prompts before the chat line is created and initialised, each with its own wording so
// that the modes can be told apart.
class ChatLine : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        LoadLocaleTexts({{kSayKey, u"say:"}, {kTeamSayKey, u"say to team:"}});
        CreateChatMessageDisplay();
        ChatMessageDisplay::Init();
    }
    void TearDown() override {
        DestroyChatMessageDisplay();
        ClearLocale();
        HudFixture::TearDown();
    }
};

TEST_F(ChatLine, OpensInTheModesColourRightOfItsPromptAndClosingEmptiesIt) {
    ChatMessageDisplay* d = ChatMessageDisplay::GetInstance();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->Prompt().IsVisible()) << "hidden until opened";
    EXPECT_EQ(d->Background().GetColor(), ChatMessageDisplay::kBarColour);
    EXPECT_FALSE(d->Background().IsVisible()) << "the bar shows with the line";
    // Key 2 opens the line for the team and key 1, further down, for everyone. Prompt text and
    // both colours follow the mode.
    ChatMessageDisplay::HandleKey(2);
    EXPECT_TRUE(d->Prompt().IsVisible());
    EXPECT_TRUE(d->Background().IsVisible());
    EXPECT_EQ(std::u16string(d->Prompt().GetText()), u"say to team:");
    EXPECT_EQ(d->Prompt().GetColor(), ChatMessageDisplay::kTeamColour);
    EXPECT_EQ(d->Input().GetColor(), ChatMessageDisplay::kTeamColour);
    // Row 3 of a matrix is its position, so this compares the x of the two texts and asks for a
    // gap of at least 4.
    EXPECT_GE(d->Input().GetMatrix().m[3][0], d->Prompt().GetMatrix().m[3][0] + 4.0f) << "right of the prompt";
    ChatMessageDisplay::SetInputText(u"hello", ChatMessageDisplay::kTeamColour);
    EXPECT_EQ(std::u16string(ChatMessageDisplay::InputText()), u"hello");
    ChatMessageDisplay::SetVisible(false);
    EXPECT_EQ(std::u16string(ChatMessageDisplay::InputText()), u"");
    EXPECT_FALSE(d->Prompt().IsVisible());
    EXPECT_FALSE(d->Background().IsVisible());
    ChatMessageDisplay::HandleKey(1);
    EXPECT_EQ(std::u16string(d->Prompt().GetText()), u"say:");
    EXPECT_EQ(d->Prompt().GetColor(), ChatMessageDisplay::kAllColour);
    EXPECT_EQ(d->Input().GetColor(), ChatMessageDisplay::kAllColour);
    // Reopening in the other mode must not bring back "hello" from the team line.
    EXPECT_EQ(std::u16string(ChatMessageDisplay::InputText()), u"");
    // A frame's update must not hide a line that was just opened.
    d->Run(0.016f);
    EXPECT_TRUE(d->Group().IsVisible());
    EXPECT_TRUE(d->Prompt().IsVisible());
}

TEST(ChatLineLifetime, WithoutTheInstanceEveryCallDoesNothing) {
    // Destroyed first, so the test does not depend on what ran before it. The text getter must
    // still return an empty string and not null, as the check builds a string from it.
    DestroyChatMessageDisplay();
    ChatMessageDisplay::Init();
    ChatMessageDisplay::HandleKey(2);
    ChatMessageDisplay::SetInputText(u"x", 0u);
    ChatMessageDisplay::SetVisible(true);
    EXPECT_EQ(ChatMessageDisplay::InputMode(), 0);
    EXPECT_EQ(std::u16string(ChatMessageDisplay::InputText()), u"");
}

}  // namespace
