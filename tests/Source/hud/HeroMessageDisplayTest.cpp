// The hero message display on the rules' teams and characters: the offer's
// timer, fraction and text while the local player is the candidate, the
// every-frame disable before them, the pause menu's switch, the class sounds
// loaded by the first run and played by the announcements, and the
// hero-spawned line the rules' spawn of a hero posts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/net/HeroOffer.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTickLoop.h"
#include "base/ChunkWriter.h"
#include "support/LocaleTexts.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "tests/Source/gamesound/GameSoundTestSupport.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {


// The order in which the probed events fired.
std::vector<std::string> s_order;

// A probe that also logs its event's name in s_order each time it fires, so a test can check the
// order between several events and not only how often each one came.
struct OrderedProbe : HudProbe {
    std::string name;
    bool Attach(const char* event) {
        name = event;
        // The callback gets the probe itself as its context pointer, so a probe has to stay at its
        // address for as long as its listener is attached.
        listener.Init(
            [](const HUD::EventData& d, void* c) {
                auto* p = static_cast<OrderedProbe*>(c);
                ++p->calls;
                p->last = d;
                // Only a text event with a non-null pointer replaces text; after any other event
                // the string from the last one is still there.
                if (d.GetEvent()->GetType() == HUD::kEventText && d.GetPointer() != nullptr)
                    p->text = static_cast<const char16_t*>(d.GetPointer());
                s_order.push_back(p->name);
            },
            this);
        // The name and callback are in place before the base attaches, because a firing from then
        // on pushes that name.
        return HudProbe::Attach(event);
    }
};

class HeroMessages : public MissionRulesTest {
public:   // the case table's lambdas arrange through the helpers
    // Builds from the bottom up: the rules, the events, the message displays, the texts, then the
    // hero display. The probes attach by event name, so they come after the events have been
    // created.
    void SetUp() override {
        MissionRulesTest::SetUp();
        CreateHudGameEvents();
        CreateMessageDisplays();
        SetLocalPlayerCount(1);
        // The offer text takes the hero's display name, which gives "Play Tarn Vosk?"; the spawned
        // text takes the player's name first and the hero's second.
        LoadLocaleTexts({{HeroMessageDisplay::kOfferKey, u"Play %s?"}, {HeroMessageDisplay::kSpawnedKey, u"%s is %s"}});
        hero = new EntitySoldierClass(soldierRoot.get(), HashName("rules_hero"));
        hero->displayName = u"Tarn Vosk";
        // ownedClasses keeps the class; the hero member is a plain pointer that nothing in this
        // fixture deletes.
        ownedClasses.emplace_back(hero);
        // Only team 1 is given a hero class here; the sound test relies on team 2 going without
        // one.
        Team::GetByIndex(1)->AddHeroClass(hero);
        HeroMessageDisplay::ResetRecord();
        HeroMessageDisplay::Init();
        HeroMessageDisplay::RefreshSounds();
        HeroMessageDisplay::InitView(0);
        display = HeroMessageDisplay::Get();
        ASSERT_NE(display, nullptr);
        for (auto* p : {&timer, &fraction, &message, &disable}) p->calls = 0;
        ASSERT_TRUE(timer.Attach("player1.heroSelect.timer"));
        ASSERT_TRUE(fraction.Attach("player1.heroSelect.timerFraction"));
        ASSERT_TRUE(message.Attach("player1.heroSelect.message"));
        ASSERT_TRUE(disable.Attach("player1.heroSelect.disable"));
        ASSERT_TRUE(line.Attach("player1.message"));
        // Drops whatever the probes logged while they were being attached, so a test starts with
        // an empty order.
        s_order.clear();
    }
    // Undoes SetUp in reverse: the hero display goes first, while the message displays and events
    // it works with still exist, and the rules fixture goes last.
    void TearDown() override {
        HeroMessageDisplay::Shutdown();
        ResetHeroState();
        SetHeroesEnabled(false);
        ClearLocale();
        DestroyMessageDisplays();
        DeleteHudGameEvents();
        MissionRulesTest::TearDown();
    }
    // The local player (character 0, team 1) in play: spawned as a bot would be, then the player's again.
    void LocalPlayerInPlay() {
        BeginMission(1, 1);
        // With no player index the character counts as a bot, so the rules spawn it without any
        // player input.
        GetCharacter(0)->playerIndex = -1;
        Frames(1.5f);
        GetCharacter(0)->playerIndex = 0;
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE(GetCharacter(0)->GetUnit(), nullptr);
    }
    // The team's offer to `slot`, made `ago` seconds before now.
    void Offer(int team, int slot, float ago) {
        SetHeroesEnabled(true);
        SetHeroCandidate(team, slot);
        // The start is set back in time instead of moving the clock on: an offer made 12 s ago has
        // 18 s of its 30 left. The middle argument 1 marks a start as set; the "no offer start"
        // case passes 0.
        SetHeroOfferStart(team, 1, GetSessionClock() - ago);
    }
    // Runs one 0.05 s frame with the order and the four counts cleared first, so the expectations
    // after it speak of that frame alone. The last values and texts of the probes are not cleared.
    void Run() {
        s_order.clear();
        for (auto* p : {&timer, &fraction, &message, &disable}) p->calls = 0;
        display->Run(0.05f);
    }

    EntitySoldierClass* hero = nullptr;
    HeroMessageDisplay* display = nullptr;
    OrderedProbe timer, fraction, message, disable;
    HudProbe line;
};

// 12 s into the offer leaves 30 - 12 = 18 s, and 18 / 30 = 0.6 is the fraction. The cases after it
// then take away one condition at a time.
TEST_F(HeroMessages, TheOfferCountsDownFromThirtySecondsAfterTheEveryFrameDisable) {
    LocalPlayerInPlay();
    Offer(1, 0, 12.0f);
    Run();
    EXPECT_TRUE(display->IsActive());
    EXPECT_TRUE(HeroMessageDisplay::IsOfferShown());
    // An ASSERT, because the last value read below means nothing unless the event fired.
    ASSERT_EQ(timer.calls, 1);
    EXPECT_NEAR(timer.last.AsFloat(), 18.0f, 1e-3f);
    EXPECT_NEAR(fraction.last.AsFloat(), 0.6f, 1e-4f);
    EXPECT_EQ(message.text, u"Play Tarn Vosk?");
    ASSERT_FALSE(s_order.empty());
    EXPECT_EQ(s_order.front(), "player1.heroSelect.disable") << "the disable comes first";
    // Four entries are the disable, the timer, the fraction and the text, once each.
    EXPECT_EQ(s_order.size(), 4u);

    // At 30 s only the disable fires (the offer still counts as shown to the kick vote); so it does for an
    // offer to another slot, a team with a hero, heroes off, a paused view and a still frame.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and are handed the fixture
        // instead.
        void (*arrange)(HeroMessages*);
        float dt;
        // What IsOfferShown returns after the frame. It is a separate matter from the events,
        // since the thirty-second case sends no countdown and still expects true.
        bool shown = false;
    };
    // From the third case on, each one makes the same 12 s offer that was shown above and spoils a
    // single condition, so a failure points at that condition.
    const Case cases[] = {
        {"thirty seconds on", [](HeroMessages* f) { f->Offer(1, 0, 30.0f); }, 0.05f, true},
        {"another player's offer", [](HeroMessages* f) { f->Offer(1, 5, 12.0f); }, 0.05f},
        {"a team with a hero",
         [](HeroMessages* f) {
             f->Offer(1, 0, 12.0f);
             SetActiveHeroPlayer(1, 3);
         },
         0.05f},
        {"heroes off",
         [](HeroMessages* f) {
             f->Offer(1, 0, 12.0f);
             SetHeroesEnabled(false);
         },
         0.05f},
        {"no offer start",
         [](HeroMessages* f) {
             f->Offer(1, 0, 12.0f);
             SetHeroOfferStart(1, 0, 0.0f);
         },
         0.05f},
        {"the pause menu open",
         [](HeroMessages* f) {
             f->Offer(1, 0, 12.0f);
             // False is the value that stops the offer; the loop passes true to let view 0 show it
             // again before the next case.
             HeroMessageDisplay::SetPaused(0, false);
         },
         0.05f},
        {"a still frame", [](HeroMessages* f) { f->Offer(1, 0, 12.0f); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind, such as the active hero on team 1. Heroes
        // switched off need no undoing here, since the next Offer switches them on.
        ResetHeroState();
        HeroMessageDisplay::SetPaused(0, true);
        c.arrange(this);
        s_order.clear();
        for (auto* p : {&timer, &fraction, &message, &disable}) p->calls = 0;
        // Calls the display directly because the step length belongs to the case, so the clearing
        // that Run does is repeated above.
        display->Run(c.dt);
        EXPECT_EQ(timer.calls + fraction.calls + message.calls, 0);
        EXPECT_GE(disable.calls, 1);
        EXPECT_EQ(HeroMessageDisplay::IsOfferShown(), c.shown);
    }
    SetActiveHeroPlayer(1, -1);
}

// The session clock and tick of a local game, moved on by `seconds` as its frames do.
void PassSessionTime(float seconds) {
    NetSetFrameTime(0.5f);
    // Time passes in half-second steps, so 12 s takes 24 of them and 18.5 s takes 37. The small
    // margin keeps a rounding error in seconds from adding one step more; a length between two
    // steps is rounded up.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.5f) {
        NetClientStepTicks(1);
        NetBeginHostTick();
    }
    NetSetFrameTime(0.0f);
}

// Here the rules themselves make and withdraw the offer, where the test before sets the offer
// state by hand.
TEST_F(HeroMessages, TheRulesOfferToTheLocalPlayerShowsItsCountdownUntilItLapses) {
    LocalPlayerInPlay();
    const NetSettings saved = GetNetSettings();
    // A reference to the live settings, so the lines below change what the rules read; the copy
    // taken above is what puts them back at the end.
    NetSettings& rules = GetNetSettings();
    rules.heroUnlock = 1;   // unlocked from the start
    rules.heroPlayer = 1;
    rules.heroRespawn = 0;
    rules.heroTeam = 1;
    SetHeroesEnabled(true);
    ResetHeroOfferState();
    PassSessionTime(5.0f);
    UpdateHeroOffers(1);   // unlocks
    UpdateHeroOffers(1);   // offers to the team's only player
    ASSERT_EQ(GetHeroOfferCharacter(1), 0);
    PassSessionTime(12.0f);
    UpdateHeroOffers(1);
    Run();
    EXPECT_TRUE(HeroMessageDisplay::IsOfferShown());
    // 12 s have passed since the second update made the offer, so the numbers are the same as for
    // the offer set by hand: 18 s and 0.6.
    ASSERT_EQ(timer.calls, 1);
    EXPECT_NEAR(timer.last.AsFloat(), 18.0f, 1e-3f);
    EXPECT_NEAR(fraction.last.AsFloat(), 0.6f, 1e-4f);
    EXPECT_EQ(message.text, u"Play Tarn Vosk?");

    // Past 30 s the rules take the offer back: the next frame only hides it.
    PassSessionTime(18.5f);
    // 12 + 18.5 = 30.5 s have now passed since the offer, just over its 30 s.
    UpdateHeroOffers(1);
    // Asks only that the offer has left the local player, not who holds it next.
    EXPECT_NE(GetHeroOfferCharacter(1), 0);
    Run();
    EXPECT_FALSE(HeroMessageDisplay::IsOfferShown());
    EXPECT_EQ(timer.calls + fraction.calls + message.calls, 0);
    EXPECT_EQ(disable.calls, 1);

    // This fixture's TearDown does not restore the offer state, the settings or the tick clocks,
    // so the test does it for the ones that follow.
    ResetHeroOfferState();
    GetNetSettings() = saved;
    NetResetTickClocks();
}

TEST_F(HeroMessages, TheDisplayFollowsTheLocalCharacterOnlyWhileItHasAUnit) {
    // No frames run after the mission begins, so character 0 has no unit yet although the offer to
    // it is a valid one.
    BeginMission(0, 0);
    Offer(1, 0, 5.0f);
    Run();
    EXPECT_FALSE(display->IsActive()) << "no unit yet";
    EXPECT_EQ(timer.calls, 0);
    SetLocalPlayerCount(0);
    Run();
    EXPECT_FALSE(display->IsActive()) << "no local character";
    EXPECT_EQ(disable.calls, 1) << "one disable a frame, the hiding included";
}

TEST_F(HeroMessages, TheFirstRunLoadsTheHeroClassSoundsAndTheAnnouncementsPlayThem) {
    GameSoundScope sound;
    sound.Define({{"tst_hero_ready"}, {"tst_hero_arrives"}, {"tst_hero_falls"}, {"tst_hero_slain"}, {"tst_all_heroes"}});
    // Slots 0, 1 and 2 come back below as team 1's selectable, spawned and defeated sounds.
    hero->HeroSounds[0] = HashName("tst_hero_ready");
    hero->HeroSounds[1] = HashName("tst_hero_arrives");
    hero->HeroSounds[2] = HashName("tst_hero_falls");
    hero->HeroSounds[3] = HashName("tst_hero_slain");
    HeroMessageDisplay::SetUnlockedSound("tst_all_heroes");
    HeroMessageDisplay::SetDefeatedSound(2, "tst_hero_slain");
    // Still unset before the run, which shows that the sounds read afterwards were loaded by it.
    EXPECT_FALSE(HeroMessageDisplay::GetSelectableSound(1).IsSet());
    display->Run(0.05f);
    EXPECT_EQ(HeroMessageDisplay::GetSelectableSound(1).GetNameHash(), HashName("tst_hero_ready"));
    EXPECT_EQ(HeroMessageDisplay::GetSpawnedSound(1).GetNameHash(), HashName("tst_hero_arrives"));
    EXPECT_EQ(HeroMessageDisplay::GetDefeatedSound(1).GetNameHash(), HashName("tst_hero_falls"));
    EXPECT_EQ(HeroMessageDisplay::GetDefeatedSound(2).GetNameHash(), HashName("tst_hero_slain"))
        << "a team without a hero class keeps the script's sound";

    HeroMessageDisplay::AnnounceHeroUnlocked(3);
    EXPECT_EQ(HeroMessageDisplay::GetRecord().unlocked, 0u) << "team 3 has no hero announcement";
    // -1 names no single team and plays the sound given to SetUnlockedSound, where team 3 was
    // turned away without being counted.
    HeroMessageDisplay::AnnounceHeroUnlocked(-1);
    EXPECT_EQ(GameSoundScope::Playing("tst_all_heroes"), 1);
    HeroMessageDisplay::AnnounceHeroSelectable(1);
    EXPECT_EQ(GameSoundScope::Playing("tst_hero_ready"), 1);
    HeroMessageDisplay::AnnounceHeroSelectable(4);
    // Still 1 from team 1's call: team 4 added nothing.
    EXPECT_EQ(HeroMessageDisplay::GetRecord().selectable, 1u);
}

TEST_F(HeroMessages, AHeroSpawnedThroughTheRulesPostsItsLineAndPlaysAtItsUnit) {
    GameSoundScope sound;
    sound.Define({{"tst_hero_arrives", false, true}, {"tst_hero_falls", false, true}});
    // This test puts no sounds in the hero class, so they are given through the setters.
    HeroMessageDisplay::SetSpawnedSound(1, "tst_hero_arrives");
    HeroMessageDisplay::SetDefeatedSound(1, "tst_hero_falls");
    LocalPlayerInPlay();
    SetHeroesEnabled(true);
    // Set before the spawn is reported, because the call below passes only the team and the
    // character has to be found from it.
    SetActiveHeroPlayer(1, 0);
    NetOnHeroSpawned(1);
    EXPECT_EQ(GameSoundScope::Playing("tst_hero_arrives"), 1);
    const std::u16string expected = std::u16string(GetCharacter(0)->GetName()) + u" is Tarn Vosk";
    EXPECT_EQ(line.text, expected);
    const MessageDisplay* shown = MessageDisplay::GetInstance(0, 0);
    EXPECT_EQ(shown->GetLastColour(), Team::GetByIndex(1)->GetTeamColor(1));

    NetOnHeroKilled(1);
    EXPECT_EQ(GameSoundScope::Playing("tst_hero_falls"), 1) << "played at the last hero's unit";
    EXPECT_EQ(HeroMessageDisplay::GetRecord().defeated, 1u);

    // A team that never had a hero posts nothing.
    const uint32_t posts = shown->GetPostCount();
    HeroMessageDisplay::AnnounceHeroSpawned(2);
    EXPECT_EQ(shown->GetPostCount(), posts);
}

}  // namespace
