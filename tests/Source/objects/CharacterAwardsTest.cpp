// Character awards and medals: progress by each award's requirements, medals
// at the threshold and the bonus the next frame, three-quarter thresholds from
// medal level 2, the 30-second rule at death, network games, the profile's
// medal counts and the replicated active bits.
#include <gtest/gtest.h>

#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/MissionRules.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// The order matters: these are the indices passed to CharacterAwards, and they also give the bit
// positions in the masks below.
enum Award { kGunslinger, kFrenzy, kDemolition, kTechnician, kMarksman, kRegulator, kEndurance, kGuardian, kWarhero };

class Awards : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        MessageDisplay::ResetAll();
        // Pins the mission clock, so activation times and the 30-second rule do not depend on how
        // long a test runs.
        SetMissionTimeForTests(100.0f);
    }
    void TearDown() override {
        // Done here and not only in the tests, since a failed ASSERT leaves a test body early and
        // these settings are global.
        SetNetGameActive(false);
        SetMissionTimeForTests(-1.0f);
        MissionRulesTest::TearDown();
    }
    // Kills the unit of character `victim` through TakeDamage with a weapon of the award category.
    void KillWith(int victim, Character* killer, int32_t award) {
        WeaponCannonClass cls(HashName("tst_award_rifle"));
        // The award category travels with the weapon class, and the kill is counted for the award
        // that this value names.
        cls.aiCondition[0] = static_cast<int16_t>(award);
        Weapon weapon;
        weapon.SetClass(&cls);
        GameObject* target = GetCharacter(victim)->GetUnit()->GetEntity();
        // The owner carries the killer's character, entity, team and weapon, so that the kill can
        // be credited. The weapon and its class live on this stack, so the damage must be dealt
        // before the function returns.
        DamageDesc lethal(DamageOwner(killer, killer->GetUnit()->GetEntity(), killer->GetTeamIndex(), nullptr, &weapon),
                          10000);
        const Vector3 dir(0, 0, 1), at = target->GetPosition();
        target->TakeDamage(&lethal, &dir, &at, -1, Damageable::kDamageAll);
        dead.push_back(static_cast<EntitySoldier*>(target));
    }
};

TEST_F(Awards, SixKillsOfTheCategoryEarnAMedalAndItsBonusTheNextFrame) {
    BeginMission(1, 6);
    // Gives team 2 up to 200 frames of 0.05 s, that is 10 s, to spawn all six units; KillWith
    // needs a living unit.
    for (int i = 0; i < 200 && AliveOf(2) < 6; ++i) Frame(0.05f);
    ASSERT_EQ(AliveOf(2), 6);
    Character* killer = GetCharacter(1);
    CharacterAwards* a = killer->GetAwards();
    a->SetMedals(kGunslinger, 4);   // medal level 1: a bonus once the threshold is reached
    // Character 1 is the killer and characters 2 to 7 are the victims. Five kills leave the
    // progress at 5; the sixth reaches the threshold and turns four medals into five.
    for (int victim = 2; victim <= 6; ++victim) KillWith(victim, killer, kGunslinger);
    EXPECT_EQ(a->GetProgress(kGunslinger), 5);
    EXPECT_EQ(a->GetProgress(kFrenzy), 0) << "only the weapon's own category";
    KillWith(7, killer, kGunslinger);
    EXPECT_EQ(a->GetMedals(kGunslinger), 5);
    // The medal is given within the kill, but the bonus is switched on only by the frame's update,
    // which also stamps the activation time.
    EXPECT_FALSE(a->IsAwardActive(kGunslinger));
    Frame(0.05f);
    EXPECT_TRUE(a->IsAwardActive(kGunslinger)) << "the next frame";
    EXPECT_FLOAT_EQ(a->GetActivationTime(kGunslinger), GetMissionTime());
}

// One deed of each kind against a table of the nine awards' requirements.
TEST_F(Awards, EachAwardCountsOnlyTheDeedsItAsksFor) {
    struct Deed {
        const char* what;
        bool killed, critical;
        int32_t category;
        bool repair, points;
        uint32_t feeds;   // bit a: award a moves
    } const deeds[] = {
        {"a kill of a category-0 target", true, false, 0, false, false, 1u << kGunslinger | 1u << kFrenzy | 1u << kRegulator},
        {"a critical hit on category 1", false, true, 1, false, false, 1u << kMarksman},
        {"a critical hit on a vehicle (3)", false, true, 3, false, false, 1u << kDemolition},
        {"a repair of category 3", false, false, 3, true, false, 1u << kTechnician},
        {"a repair of category 0", false, false, 0, true, false, 0},
        {"points", false, false, 8, false, true, 1u << kEndurance | 1u << kGuardian | 1u << kWarhero},
    };
    for (const Deed& d : deeds) {
        SCOPED_TRACE(d.what);
        CharacterAwards a;
        // Every award is offered the same deed and decides for itself whether it counts. For the
        // first row bits 0, 1 and 5 are set, so exactly those three must read 1 and the other six
        // 0.
        for (int i = 0; i < CharacterAwards::kAwards; ++i) a.AddProgress(i, d.killed, d.critical, d.category, d.repair, d.points, 1);
        for (int i = 0; i < CharacterAwards::kAwards; ++i) EXPECT_EQ(a.GetProgress(i), (d.feeds >> i & 1u) != 0 ? 1 : 0) << i;
    }
    CharacterAwards a;
    // An amount of zero or less is ignored, and so are the indices 9 and -1, just outside the nine
    // awards.
    a.AddProgress(kEndurance, false, false, 8, false, true, 0);
    a.AddProgress(kEndurance, false, false, 8, false, true, -5);
    a.AddProgress(9, true, true, 0, true, true, 1);
    a.AddProgress(-1, true, true, 0, true, true, 1);
    EXPECT_EQ(a.GetProgress(kEndurance), 0);
    a.AddProgress(kWarhero, false, false, 8, false, true, 1000);
    EXPECT_EQ(a.GetProgress(kWarhero), 36) << "held at the threshold";
    EXPECT_EQ(a.GetMedals(kWarhero), 1) << "one medal for one gain";
}

TEST_F(Awards, FromMedalLevelTwoAThresholdIsThreeQuarters) {
    CharacterAwards a;
    // 40 medals are level 2 and 64 are level 3. The level changes how the bonus is earned: a lower
    // threshold first, then none to reach at all.
    a.SetMedals(kMarksman, 40);
    EXPECT_EQ(a.GetMedalLevel(kMarksman), 2);
    EXPECT_EQ(a.GetCurrentThreshold(kMarksman), 4);
    for (int i = 0; i < 4; ++i) a.AddProgress(kMarksman, false, true, 0, false, false, 1);
    EXPECT_EQ(a.GetMedals(kMarksman), 41);
    EXPECT_TRUE(a.IsAwardEarned(kMarksman));
    a.SetMedals(kTechnician, 64);
    EXPECT_EQ(a.GetCurrentThreshold(kTechnician), 1) << "at least 1";
    EXPECT_TRUE(a.IsAwardEarned(kTechnician)) << "level 3 is earned without progress";
    struct Rank {
        int32_t medals, rank;
    } const ranks[] = {{0, 0}, {19, 0}, {20, 1}, {100, 2}, {300, 3}};
    // Each limit is inclusive: 19 medals still give rank 0, and 20 give rank 1.
    for (const Rank& r : ranks) {
        CharacterAwards b;
        b.SetMedals(0, r.medals);
        EXPECT_EQ(b.GetCareerRank(), r.rank) << r.medals;
    }
    a.SetMedals(0, 99999);
    // The count is held at the largest signed 16-bit value.
    EXPECT_EQ(a.GetMedals(0), 32767);
}

TEST_F(Awards, ABonusOutlivesADeathWithinThirtySecondsOfItsStart) {
    BeginMission(1, 0);
    Frames(3.0f);
    // Each pass starts its bonus afresh and then moves the clock on from there, so 29 and 31 are
    // ages of the bonus, not mission times.
    for (float after : {29.0f, 31.0f}) {
        SCOPED_TRACE(after);
        CharacterAwards* a = GetCharacter(1)->GetAwards();
        a->Clear();
        a->SetMedals(kFrenzy, 4);
        // Twelve kills are this award's threshold, and with four medals reaching it makes the
        // bonus active at the next UpdateActive.
        for (int i = 0; i < 12; ++i) a->AddProgress(kFrenzy, true, false, 0, false, false, 1);
        a->UpdateActive();
        ASSERT_TRUE(a->IsAwardActive(kFrenzy));
        SetMissionTimeForTests(GetMissionTime() + after);
        a->OnDeath();
        // OnDeath decides whether the progress is kept, and the active state is settled by this
        // update. At 29 s both survive; at 31 s the progress is back to 0 and the bonus is off.
        a->UpdateActive();
        EXPECT_EQ(a->IsAwardActive(kFrenzy), after < 30.0f);
        EXPECT_EQ(a->GetProgress(kFrenzy), after < 30.0f ? 12 : 0);
    }
}

TEST_F(Awards, InANetworkGameLevelsAndRankReadOneAndAMedalSetsTheCount) {
    SetNetGameActive(true);
    SetAmHost(true);
    ASSERT_TRUE(IsNetworkGame());
    CharacterAwards a;
    a.SetMedals(kGunslinger, 70);
    // Outside a network game 64 medals were already level 3; here 70 still read as level 1.
    EXPECT_EQ(a.GetMedalLevel(kGunslinger), 1);
    EXPECT_EQ(a.GetCareerRank(), 1);
    const bool enabled = ArePlayerAwardsEnabled();
    SetPlayerAwardsEnabled(true);
    for (int i = 0; i < 6; ++i) a.AddProgress(kGunslinger, true, false, 0, false, false, 1);
    // The medal replaces the count instead of adding to it: 70 becomes 1, not 71.
    EXPECT_EQ(a.GetMedals(kGunslinger), 1);
    SetPlayerAwardsEnabled(false);
    a.AddProgress(kEndurance, false, false, 8, false, true, 5);
    EXPECT_EQ(a.GetProgress(kEndurance), 0) << "the host records none without player awards";
    // Puts back the value saved above, as the switch is shared with other tests.
    SetPlayerAwardsEnabled(enabled);
    SetAmHost(false);
}

TEST_F(Awards, TheProfileKeepsTheMedalCountsAndTheActiveBitsAnnounceOnce) {
    BeginMission(0, 0);
    Character* local = GetCharacter(0);
    PlayerProfile* profile = local->GetProfile();
    ASSERT_NE(profile, nullptr);
    for (uint16_t& m : profile->medals) m = 2;
    profile->medals[kGuardian] = 50000;   // beyond a count: held
    // The fields were written directly, so the stored checksum has to be brought in line with them
    // before the profile is loaded.
    profile->UpdateChecksum();
    CharacterAwards* a = local->GetAwards();
    a->Clear();
    a->LoadFromProfile();
    EXPECT_EQ(a->GetMedals(kFrenzy), 2);
    EXPECT_EQ(a->GetMedals(kGuardian), 32767);
    // Medals of this mission are the current count minus the profile's. As the profile says 50000
    // and the count is held at 32767, the difference is negative here.
    EXPECT_EQ(a->GetMedalsThisMission(kGuardian), 32767 - 50000);
    a->SetMedals(kFrenzy, 3);
    EXPECT_EQ(a->GetMedalsThisMission(kFrenzy), 1);
    const uint32_t checksum = profile->ComputeChecksum();
    a->SaveToProfile();
    EXPECT_EQ(profile->medals[kFrenzy], 3);
    EXPECT_EQ(profile->medals[kGuardian], 32767);
    // The medals changed, so the computed checksum differs, and saving must also have stored the
    // new one for the profile to count as intact.
    EXPECT_NE(profile->ComputeChecksum(), checksum);
    EXPECT_TRUE(profile->IsChecksumIntact());

    MessageDisplay* display = MessageDisplay::GetInstance(0, 0);
    const uint32_t posts = display->GetPostCount();
    a->ReadActive(0xFFFF);
    // Sixteen bits come in but only nine awards exist, so the mask keeps 0x1FF.
    EXPECT_EQ(a->GetActiveMask(), 0x1FFu);
    EXPECT_EQ(display->GetPostCount(), posts + 9) << "each award announced once";
    EXPECT_EQ(display->GetLastColour(), CharacterAwards::kBonusColour);
    // The bits are taken in index order, so the last post belongs to the last award.
    EXPECT_EQ(display->GetLastText(), u"game.awards.bonus.warhero") << "no localized text: the key";
    // Only a bit that was not set before is announced; the same mask again adds no posts.
    a->ReadActive(0xFFFF);
    EXPECT_EQ(display->GetPostCount(), posts + 9);
}

}  // namespace
