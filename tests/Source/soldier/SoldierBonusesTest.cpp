// Soldier timed channels and small queries: offers that replace only a longer
// time, heroes and creatures that keep nothing, endless channels, awards, the
// healing and damaging channels, and the stance, noise, level, activity, part
// point, event sound and network placement answers.
#include <gtest/gtest.h>

#include <limits>

#include "SoldierFrameWorld.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/WeaponClass.h"

namespace {

using namespace soldier_frame;

// NaN compares false with every number, so a NaN time can never count as longer than the one a
// channel holds.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The tests set flags on trooper and masks on characters, both reached by pointer and shared
// beyond a single soldier, so TearDown puts them back whatever the test did.
class SoldierBonuses : public SoldierFrameWorld {
protected:
    void TearDown() override {
        // The complement is computed as an int, and the cast brings it back to the width of
        // classFlags before the assignment.
        trooper->classFlags &= static_cast<uint8_t>(~GameObjectClass::kClassFlagHero);
        trooper->SoldierFlags &= ~EntitySoldierClass::kFlagCreature;
        // Either the character or its awards may be null, and both are checked before the mask is
        // cleared.
        for (int i = 0; i < 4; ++i)
            if (CharacterAwards* a = Character::Get(i) != nullptr ? Character::Get(i)->GetAwards() : nullptr)
                a->SetActiveMask(0);
        SoldierFrameWorld::TearDown();
    }
    // Only the character is filled in, so the tests compare owners by that field alone. It is
    // static so that the captureless lambdas below can call it.
    static DamageOwner OwnerOf(int32_t character) {
        return DamageOwner(Character::Get(character), nullptr, 0, nullptr, nullptr);
    }
};

// The same sequence runs on the four channels. The accepted times climb 8, 9, 20, 21, because an
// offer has to beat the present time before its rate is looked at.
TEST_F(SoldierBonuses, AnOfferReplacesAChannelOnlyWithALongerTime) {
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    using Offer = void (*)(EntitySoldier*, float, float);
    // The position in this table is the channel index: A is 0, B is 1, C is 2 and the channel with
    // an owner is 3. Lambdas without captures convert to one plain function pointer type.
    const Offer offers[] = {
        [](EntitySoldier* e, float t, float r) { e->OfferRechargeA(t, r); },
        [](EntitySoldier* e, float t, float r) { e->OfferRechargeB(t, r); },
        [](EntitySoldier* e, float t, float r) { e->OfferRechargeC(t, r); },
        [](EntitySoldier* e, float t, float r) { e->OfferRechargeWithOwner(t, r, OwnerOf(2)); },
    };
    for (int ch = 0; ch < 4; ++ch) {
        offers[ch](s, 8.0f, 2.0f);
        offers[ch](s, 5.0f, 10.0f);   // shorter: ignored whatever its rate
        EXPECT_FLOAT_EQ(s->Recharge(ch).time, 8.0f) << ch;
        EXPECT_FLOAT_EQ(s->Recharge(ch).rate, 2.0f) << ch;
        // A longer time wins even with a worse rate: 9 s at 1 replaces 8 s at 2, and both values
        // change together.
        offers[ch](s, 9.0f, 1.0f);
        EXPECT_FLOAT_EQ(s->Recharge(ch).time, 9.0f) << ch;
        EXPECT_FLOAT_EQ(s->Recharge(ch).rate, 1.0f) << ch;
        // Hostile offers: NaN and negative times are ignored, a rate that is not finite is 0.
        offers[ch](s, kNaN, 0.5f);
        offers[ch](s, -40.0f, 0.5f);
        EXPECT_FLOAT_EQ(s->Recharge(ch).time, 9.0f) << ch;
        // 20 s beats 9 s, so the offer is taken. Only its rate is replaced by 0; the time stands.
        offers[ch](s, 20.0f, kNaN);
        EXPECT_FLOAT_EQ(s->Recharge(ch).time, 20.0f) << ch;
        EXPECT_EQ(s->Recharge(ch).rate, 0.0f) << ch;
        offers[ch](s, 21.0f, -kInf);
        EXPECT_EQ(s->Recharge(ch).rate, 0.0f) << ch;
    }
    // Channel 3 now holds 21 s from character 2, so the 1 s offer from character 3 below is too
    // short to take it or to change the owner.
    EXPECT_EQ(s->GetRechargeOwner().character, Character::Get(2));
    // D's owner comes only with an offer that takes the channel.
    s->OfferRechargeWithOwner(1.0f, 5.0f, OwnerOf(3));
    EXPECT_EQ(s->GetRechargeOwner().character, Character::Get(2));
}

// A hero is marked in classFlags and a creature in SoldierFlags, so the loop takes the two marks
// one at a time.
TEST_F(SoldierBonuses, HeroesAndCreaturesKeepNoChannel) {
    for (bool hero : {true, false}) {
        if (hero) trooper->classFlags |= GameObjectClass::kClassFlagHero;
        else trooper->SoldierFlags |= EntitySoldierClass::kFlagCreature;
        EntitySoldier* s = Spawn(Vector3(hero ? 0.0f : 5.0f, 0, 0));
        // The channel is written directly, since an offer to such a soldier would leave nothing in
        // it to clear.
        s->Recharge(2) = {4.0f, 1.0f};
        s->OfferRechargeC(10.0f, 5.0f);   // the offer clears the channel
        EXPECT_EQ(s->Recharge(2).time, 0.0f) << hero;
        s->Recharge(0) = {4.0f, 1.0f};
        s->UpdateRecharge(kDt);           // so does the frame step
        EXPECT_EQ(s->Recharge(0).time, 0.0f) << hero;
        EXPECT_FLOAT_EQ(s->GetBonusScale(), 1.0f) << hero;
        // Both marks go at the end of the round; otherwise the creature round would also run as a
        // hero and prove nothing about creatures.
        trooper->classFlags &= static_cast<uint8_t>(~GameObjectClass::kClassFlagHero);
        trooper->SoldierFlags &= ~EntitySoldierClass::kFlagCreature;
    }
}

// The limit is exclusive: 301 s is held, while exactly 300 s runs down like a shorter time.
TEST_F(SoldierBonuses, AChannelOverThreeHundredSecondsNeverRunsDownInTheFrame) {
    FlatGround();
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    s->OfferRechargeA(301.0f, 1.2f);
    s->OfferRechargeB(300.0f, 1.0f);
    // Thirty frames make one second, so channel 1 falls from 300 to 299. Thirty small subtractions
    // gather rounding error, hence the tolerance in its check.
    for (int i = 0; i < 30; ++i) Frame(s);
    EXPECT_FLOAT_EQ(s->Recharge(0).time, 301.0f);
    EXPECT_NEAR(s->Recharge(1).time, 299.0f, 1e-3f);
    // The bonus scale is the rate of channel 0 for as long as that channel has time left.
    EXPECT_FLOAT_EQ(s->GetBonusScale(), 1.2f);
    // Channel A ended: the factor is 1 again.
    s->Recharge(0) = {0.5f, 1.2f};
    // Half a second is 15 frames; the sixteenth uses up whatever rounding leaves over.
    for (int i = 0; i < 16; ++i) Frame(s);
    EXPECT_EQ(s->Recharge(0).time, 0.0f);
    EXPECT_FLOAT_EQ(s->GetBonusScale(), 1.0f);
}

// Calling UpdateRecharge directly, with steps far longer than a frame, makes the health after a
// step simple to work out: rate times step.
TEST_F(SoldierBonuses, HealingRisesToTheMaximumAndTheDamagingChannelCreditsItsOwner) {
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    s->SetHealth(100.0f, false);
    s->OfferRechargeC(2.0f, 60.0f);
    // 60 per second for one second lifts 100 to 160 and leaves one second on the channel.
    s->UpdateRecharge(1.0f);
    EXPECT_FLOAT_EQ(s->GetHealth(), 160.0f);
    // The step of 5 s is longer than the second left. The channel ends without paying out that
    // last second, so health is 160 and not 220.
    s->UpdateRecharge(5.0f);   // runs out in this step: no more
    EXPECT_FLOAT_EQ(s->GetHealth(), 160.0f);
    s->OfferRechargeC(10.0f, 1000.0f);
    s->UpdateRecharge(1.0f);
    EXPECT_FLOAT_EQ(s->GetHealth(), 300.0f);   // the class maximum
    // Channel C still has 9 s at 1000 per second and would heal away the damage measured next, so
    // it is emptied first.
    s->Recharge(2) = {};
    s->OfferRechargeWithOwner(3.0f, 20.0f, OwnerOf(3));
    // 20 per second for half a second takes 10 from 300.
    s->UpdateRecharge(0.5f);
    EXPECT_FLOAT_EQ(s->GetHealth(), 290.0f);
    EXPECT_EQ(s->GetLastDamage().character, Character::Get(3));
    // A rate of 0 deals nothing; hostile steps count as none.
    s->Recharge(3).rate = 0.0f;
    s->UpdateRecharge(0.5f);
    s->Recharge(3).rate = 20.0f;
    s->UpdateRecharge(kNaN);
    s->UpdateRecharge(-kInf);
    EXPECT_FLOAT_EQ(s->GetHealth(), 290.0f);
    // The channel kills: the death credits its owner and every channel ends.
    s->Recharge(3) = {10.0f, 1000.0f};
    s->UpdateRecharge(1.0f);
    EXPECT_FALSE(s->IsAlive());
    EXPECT_EQ(s->GetLastDamage().character, Character::Get(3));
    // Time written into a channel after death does not last: the next step clears it again, along
    // with the other three.
    s->Recharge(0) = {5.0f, 2.0f};
    s->UpdateRecharge(kDt);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->Recharge(i).time, 0.0f) << i;
}

// Award seven fills channel 1 and award eight fills channel 0. Both get 340 s, which is above the
// 300 s limit and so does not run down while the award lasts.
TEST_F(SoldierBonuses, AwardSevenHalvesHitsUntilDeathAndAwardEightSetsTheBonusScale) {
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    Character* c = Character::Get(1);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->GetAwards(), nullptr);
    // Awards are reached through the soldier's character, so one has to be attached before the
    // step that reads the mask.
    s->SetCharacter(c);
    c->GetAwards()->SetActiveMask(1u << 7 | 1u << 8);
    s->UpdateRecharge(kDt);
    EXPECT_FLOAT_EQ(s->Recharge(1).time, 340.0f);
    EXPECT_FLOAT_EQ(s->Recharge(0).time, 340.0f);
    EXPECT_FLOAT_EQ(s->GetBonusScale(), 1.5f);
    for (int i = 0; i < 30; ++i) s->UpdateRecharge(1.0f);
    EXPECT_FLOAT_EQ(s->Recharge(1).time, 340.0f);   // above 300: held
    // The award lapses: the channel stays until the soldier dies.
    c->GetAwards()->SetActiveMask(0);
    // The step runs with an empty mask, which shows that losing the award does not take the
    // channel away.
    s->UpdateRecharge(1.0f);
    EXPECT_FLOAT_EQ(s->GetDamageMultiplier(-1), 0.5f);
    const Vector3 direction(0, 0, 1);
    const Vector3 at = s->GetBoundCenter();
    DamageDesc d(OwnerOf(2), 40.0f);
    EXPECT_TRUE(s->TakeDamage(&d, &direction, &at, -1, Damageable::kDamageAll));   // a body hit
    // The hit of 40 is halved to 20, and 300 becomes 280.
    EXPECT_FLOAT_EQ(s->GetHealth(), 280.0f);
    s->SetCharacter(nullptr);
}

// Movement counts five times the speed, capped at 50, and the weapon counts half its noise. At
// speed 3 with noise 40 that is 15 against 20, so the answer is 20.
TEST_F(SoldierBonuses, NoiseRadiusIsTheLargerOfWeaponAndMovement) {
    Arm({0});
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    // The cases write the noise of the weapon in slot 0, so that slot has to be the current one.
    ASSERT_EQ(s->GetCurrentWeaponSlot(), 0);
    struct Case {
        float speed, weaponNoise, expected;
    } cases[] = {
        {12.0f, 0.0f, 50.0f},     // 60 clamped
        {12.0f, 300.0f, 150.0f},  // half the weapon's distance wins
        {3.0f, 0.0f, 15.0f},
        {3.0f, 40.0f, 20.0f},
        {0.0f, kNaN, 0.0f},
        {kInf, 0.0f, 0.0f},       // a speed that is not finite makes no noise
    };
    for (const Case& c : cases) {
        WeaponOf(s, 0)->noise = c.weaponNoise;
        s->SetVelocity(Vector3(0, 0, c.speed));
        EXPECT_FLOAT_EQ(s->GetNoiseRadius(), c.expected) << c.speed << " " << c.weaponNoise;
    }
}

TEST_F(SoldierBonuses, StanceLevelSpeedsAndActivity) {
    Arm({0});
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    struct Case {
        SoldierState state;
        float stance;
    } cases[] = {
        {SoldierState::Stand, 0.0f}, {SoldierState::Sprint, 0.0f}, {SoldierState::Crouch, 0.25f},
        {SoldierState::Prone, 0.5f}, {SoldierState::Fall, 0.25f},
    };
    for (const Case& c : cases) {
        s->SetState(c.state);
        // A refused state change would make the stance check below meaningless, so the state is
        // confirmed first.
        ASSERT_EQ(s->GetState(), c.state);
        EXPECT_FLOAT_EQ(s->GetStanceFactor(), c.stance) << static_cast<int>(c.state);
    }
    EXPECT_FLOAT_EQ(s->GetMaxSpeed(), trooper->MaxSpeed);
    EXPECT_FLOAT_EQ(s->GetMaxStrafeSpeed(), trooper->MaxStrafeSpeed);
    // The segment passes through the soldier's own position at height 1, and the answer is still
    // -1.
    EXPECT_EQ(s->IntersectSegment(Vector3(-5, 1, 0), Vector3(5, 1, 0)), -1);
    EXPECT_EQ(s->GetLevel(1), 1);
    EXPECT_EQ(s->GetLevel(3), 4);   // no character: no awards
    s->SetCharacter(Character::Get(1));
    EXPECT_EQ(s->GetLevel(3), 1);   // career rank 0 + 1
    s->SetCharacter(nullptr);

    // Active: alive with a primary-capable weapon that needs no zoom, or zoomed in with one that does.
    EXPECT_TRUE(s->IsActive());
    // primary belongs to this one weapon, while the zoom flag below sits on the weapon class. Both
    // are put back before the next condition is tried.
    WeaponOf(s, 0)->primary = false;
    EXPECT_FALSE(s->IsActive());
    WeaponOf(s, 0)->primary = true;
    frameWeapons->classFlags |= WeaponClassData::kZoomFirstPerson;
    EXPECT_FALSE(s->IsActive());
    // Step 1 counts as zoomed in for this weapon and step 2 does not.
    s->SetZoomStep(1);
    EXPECT_TRUE(s->IsActive());
    s->SetZoomStep(2);
    EXPECT_FALSE(s->IsActive());
    // With the flag gone the weapon asks for no zoom, so the last check is about death alone.
    frameWeapons->classFlags &= ~WeaponClassData::kZoomFirstPerson;
    s->Kill(nullptr, false);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(SoldierBonuses, PartPointEventSoundsAndNetworkPlacement) {
    GameSoundScope sound;
    // The name is defined before the class's sound refers to it.
    sound.Define({{"tst_trooper_hook4"}});
    trooper->Sounds[4].SetFromName("tst_trooper_hook4");
    EntitySoldier* s = Spawn(Vector3(3, 0, -2));
    Vector3 p;
    // Part -1 gives the soldier's position raised by the first posture centre, here (3, centre
    // height, -2).
    s->GetPartPoint(p, Vector3(), Vector3(), -1);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, trooper->PostureCentre[0].y);
    EXPECT_FLOAT_EQ(p.z, -2.0f);

    // The play count runs on across tests, so only its growth is compared.
    const uint32_t plays = SoundRef::GetPlayCount();
    s->SoldierHook(4);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_trooper_hook4"));
    s->SoldierHook(7);    // no such hook
    s->SoldierHook(-1);
    s->SoldierHook(0);    // an empty sound plays nothing
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    // TearDown still uses trooper after the sound scope has ended with this body, so the reference
    // is dropped here.
    trooper->Sounds[4] = SoundRef();

    // The soldier enters the scene first, because the placement has to move it without taking it
    // out.
    s->AddToScene();
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(10, 2, 7);
    s->NetSetPlacement(m, Vector3(1, 0, 0));
    EXPECT_TRUE(s->IsInScene());
    EXPECT_FLOAT_EQ(s->GetMatrix().Row(3).x, 10.0f);
    EXPECT_FLOAT_EQ(s->GetVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(s->GetBoundCenter().x, 10.0f);
    s->RemoveFromScene();
}

}  // namespace
