// The hero rules on a network host: the reinforcement unlock, the offer to
// the best-ranked member in a unit, the 30 s lapse that skips the player
// until everybody had a turn, the accepted slot as the designated hero, and
// the respawn delay after the hero's death.
#include <gtest/gtest.h>

#include <memory>

#include "Source/net/HeroOffer.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Team.h"
#include "Source/soldier/SoldierClasses.h"
#include "base/NameHash.h"
#include "tests/Source/objects/TestControllable.h"

namespace {

constexpr int kTeam = 1;

class HeroOffersTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTeams();
        hero_ = std::make_unique<EntitySoldierClass>(HashName("tst_hero"));
        hero_->displayName = u"tst_hero";
        ASSERT_TRUE(Team::GetByIndex(kTeam)->AddHeroClass(hero_.get()));
        CreateCharacters(64);
        for (int i = 0; i < 3; ++i) {
            Character* c = Character::TakeFreeRecord();
            c->playerIndex = i;
            c->team = kTeam;
        }
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(true);
        SetDedicated(true);
        NetSetTickRate(20, 1);
        NetSetSlotCount(3);
        for (int slot = 0; slot < 3; ++slot) SetPlayerSlotInUse(slot, true);
        SetHeroesEnabled(true);
        ResetHeroOfferState();
        saved_ = GetNetSettings();
        NetSettings& s = GetNetSettings();
        s.heroUnlock = 1;
        s.heroPlayer = 1;
        s.heroRespawn = 0;
        s.heroRespawnValue = 60;
        s.heroTeam = 1;
        SetNetHostTick(1000);
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) Character::Get(i)->SetUnit(nullptr);
        GetNetSettings() = saved_;
        ResetHeroOfferState();
        SetHeroesEnabled(false);
        for (int slot = 0; slot < 3; ++slot) SetPlayerSlotInUse(slot, false);
        SetDedicated(false);
        NetSetAmHost(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        CreateCharacters(64);
        DestroyTeams();
    }
    const HeroTeamState& State() const { return *GetHeroTeamState(kTeam); }
    void Step(uint32_t tick) {
        SetNetHostTick(tick);
        UpdateHeroOffers(kTeam);
    }
    void GiveUnits() {
        for (int i = 0; i < 3; ++i) Character::Get(i)->SetUnit(&units_[i]);
    }

    std::unique_ptr<EntitySoldierClass> hero_;
    TestControllable units_[3];
    NetSettings saved_;
};

TEST_F(HeroOffersTest, UnlockRuleTwoWithFiftyUnlocksAtHalfTheStartingReinforcements) {
    NetSettings& s = GetNetSettings();
    s.heroUnlock = 2;
    s.heroUnlockValue = 50;
    Team* team = Team::GetByIndex(kTeam);
    team->SetStartingReinforcements(200);
    for (int left : {200, 150, 101}) {
        team->SetReinforcementCount(left);
        Step(1000);
        EXPECT_FALSE(State().unlocked) << left;
    }
    team->SetReinforcementCount(100);
    Step(1001);
    EXPECT_TRUE(State().unlocked);
    EXPECT_TRUE(State().available);
    EXPECT_TRUE(State().unlockAnnounce) << "a network host leaves the announcement to its state sections";
}

// The best-ranked member in a unit is offered the hero; an offer not taken
// within 30 s lapses, and that player is skipped until everybody had a turn.
TEST_F(HeroOffersTest, AnOfferLapsesAfterThirtySecondsAndTheNextMemberIsOffered) {
    GiveUnits();
    Character::Get(1)->GetStats()->SetCurrentPoints(0);
    Character::Get(2)->GetStats()->AddPoints(1, nullptr);
    Step(1000);   // unlocks
    ASSERT_TRUE(State().unlocked);
    Step(1001);
    const int first = State().candidate;
    ASSERT_GE(first, 0);
    EXPECT_EQ(State().offerTick, 1001u);
    EXPECT_TRUE(State().selectAnnounce);
    Step(1001 + 600);   // exactly 30 s: it stands
    EXPECT_EQ(State().candidate, first);
    Step(1001 + 601);   // past 30 s: it lapses, the next best is offered at once
    EXPECT_TRUE(HadHeroTurn(first));
    const int second = State().candidate;
    EXPECT_GE(second, 0);
    EXPECT_NE(second, first);
}

// A candidate who has no unit takes the hero with his next spawn; the
// accepted slot becomes the designated hero and every turn flag of the team is cleared.
TEST_F(HeroOffersTest, TheAcceptedSlotIsTheDesignatedHero) {
    GiveUnits();
    Step(1000);
    Step(1001);
    const int candidate = State().candidate;
    ASSERT_GE(candidate, 0);
    SetHadHeroTurn((candidate + 1) % 3, true);
    Character::Get(candidate)->SetUnit(nullptr);   // accepted: the unit is released
    Step(1002);
    EXPECT_EQ(State().heroSlot, candidate);
    EXPECT_EQ(State().designatedHero, candidate);
    EXPECT_FALSE(State().available);
    EXPECT_EQ(State().offerTick, 0u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(HadHeroTurn(i)) << i;
    EXPECT_EQ(GetHeroOfferCharacter(kTeam), -1) << "no open offer once the hero is chosen";
}

// With the respawn rule 0 and a delay of 60 s the next offer waits 60 s after the hero died.
TEST_F(HeroOffersTest, AfterTheHerosDeathTheNextOfferWaitsForTheRespawnDelay) {
    GiveUnits();
    Step(1000);
    Step(1001);
    const int candidate = State().candidate;
    ASSERT_GE(candidate, 0);
    Character::Get(candidate)->SetUnit(nullptr);
    Step(1002);
    ASSERT_EQ(State().heroSlot, candidate);
    NetOnHeroKilled(kTeam);
    EXPECT_EQ(State().freedTick, 1002u);
    EXPECT_TRUE(State().killAnnounce);
    Character::Get(candidate)->SetUnit(&units_[candidate]);
    Step(1002 + 1200);   // exactly 60 s
    EXPECT_EQ(State().candidate, -1);
    Step(1002 + 1201);
    EXPECT_GE(State().candidate, 0);
}

TEST_F(HeroOffersTest, NothingRunsOnAClientOrForAnotherTeamOrWithoutHeroes) {
    NetSetAmHost(false);
    SetDedicated(false);
    Step(1000);
    EXPECT_FALSE(State().unlocked) << "a client runs no hero rules";
    NetSetAmHost(true);
    SetHeroesEnabled(false);
    Step(1000);
    EXPECT_FALSE(State().unlocked);
    SetHeroesEnabled(true);
    UpdateHeroOffers(3);
    UpdateHeroOffers(-1);
    EXPECT_FALSE(CanTeamHaveHero(2)) << "team 2 has no hero class";
    Step(1000);
    EXPECT_TRUE(State().unlocked);
}

}  // namespace
