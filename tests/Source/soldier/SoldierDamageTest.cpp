// Soldier damage and death: hit quadrants, death states, burns, drops and the
// power-up pool, seated riders hit out of their seat, invisibility alerts,
// blast pushes, and one "ObjectDamage" per hit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SoldierFrameWorld.h"
#include "Source/ai/UnitController.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "base/ThreadScheduler.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/objects/Character.h"
#include "Source/posts/PowerupItem.h"
#include "Source/soldier/SoldierAnimator.h"
#include "base/MemoryPool.h"

namespace {

using namespace soldier_frame;
using soldier_test::Length;

// Fed to the burn, drop, cloak and blast calls below. NaN compares false with every number, so a
// plain range check can let it through, and each of those calls has to settle it in its own way.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A seat of a vehicle that either keeps its rider on its feet or throws it clear.
class FakeSeat : public GameObject, public Controllable {
public:
    // The seat is a GameObject and a Controllable in one. Its answer to KeepsRider is fixed here
    // and decides whether a rider hit out of it stands or is thrown.
    FakeSeat(GameObjectClass* cls, bool keeps)
        : GameObject(cls, EntityDesc(), 0, nullptr), Controllable(nullptr, -1), keeps_(keeps) {
        // Links the GameObject half to the Controllable half, which are the same object seen
        // through two bases.
        SetControllable(this);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    const Matrix4& GetMatrix() const override { return EntityGeometry::GetMatrix(); }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    bool KeepsRider() const override { return keeps_; }

private:
    bool keeps_;
};

// An AI unit controller that records the message kinds it is handed.
class ListeningUnit : public UnitController {
public:
    using UnitController::UnitController;
    using UnitController::HandleMessage;
    // Notes the kind and returns 0 without calling the base, so a message has no further effect on
    // the unit. The using declaration above keeps base overloads of this name from being hidden by
    // the override.
    int HandleMessage(UnitMessage& message) override {
        kinds.push_back(message.kind);
        return 0;
    }
    // Kinds in order of arrival, so a test can check both how many messages came and which.
    std::vector<int32_t> kinds;
};

class SoldierDamage : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        // The blocks are reset when none is in use; a reset under a live item would pull its
        // memory away.
        if (MemoryPool* pool = MemoryPool::Find("PowerupItem"); pool != nullptr && pool->GetInUse() == 0) pool->ResetBlocks();
    }
    // The order matters: leftover items are deleted first so that their blocks return to the pool,
    // then the world goes, and the pool gives up its memory last and only if nothing in it is
    // still in use.
    void TearDown() override {
        for (Entity* item : items) delete item;
        items.clear();
        SoldierFrameWorld::TearDown();
        if (MemoryPool* pool = MemoryPool::Find("PowerupItem"); pool != nullptr && pool->GetInUse() == 0) pool->Release();
    }
    DamageDesc Hit(float amount, int32_t attacker = -1) {
        return DamageDesc(DamageOwner(attacker >= 0 ? Character::Get(attacker) : nullptr, nullptr, 0, nullptr, nullptr),
                          amount);
    }
    // Hits the soldier at its bound centre, so calls differ by amount and direction. The result is
    // that of TakeDamage: true while the soldier survives, false for the killing hit and for hits
    // on the dead.
    bool Strike(EntitySoldier* s, float amount, const Vector3& direction, int32_t part = 0) {
        DamageDesc d = Hit(amount);
        const Vector3 at = s->GetBoundCenter();
        return s->TakeDamage(&d, &direction, &at, part, Damageable::kDamageAll);
    }
    // Entities a test has taken over and TearDown must delete; a test that deletes them itself has
    // to clear the list as well.
    std::vector<Entity*> items;
};

// The soldier faces +z, and the quadrants are 0 for a hit travelling along +z, 1 for +x, 2 for -z
// and 3 for -x. A side wins whenever x is at least as large as z in size, and 1 needs a positive
// x, so straight up, with both at zero, ends as 3.
TEST_F(SoldierDamage, TheHitQuadrantFollowsTheDirectionAndADiagonalCountsAsASide) {
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    SoldierAnimator animator;
    animator.SetOwner(s);
    s->SetAnimator(&animator);
    struct Case {
        Vector3 direction;
        int32_t quadrant;
    } cases[] = {
        {{0, 0, 1}, 0}, {{1, 0, 0.5f}, 1}, {{0.2f, 0, -1}, 2}, {{-1, 0, 0}, 3},
        {{1, 0, 1}, 1}, {{-1, 0, -1}, 3}, {{1, 0, -1}, 1}, {{0, 1, 0}, 3},   // diagonals and straight up: sides
    };
    for (const Case& c : cases) {
        // Eight hits of 1 are far from the 300 health, so the same soldier lasts through the
        // table.
        EXPECT_TRUE(Strike(s, 1.0f, c.direction));
        EXPECT_EQ(s->GetLastHitQuadrant(), c.quadrant) << c.direction.x << " " << c.direction.z;
        EXPECT_EQ(animator.GetHitDirection(), c.quadrant);
    }
    // The animator is a local, so both ends of the link are cut before it goes.
    s->SetAnimator(nullptr);
    animator.SetOwner(nullptr);
}

TEST_F(SoldierDamage, ALocalPlayerSeesTheHitInItsOwnFrame) {
    Matrix4 turned = Matrix4::Identity();   // facing +x: right is -z
    // Row 0 is the right axis and row 2 the forward one; the up row stays as in the identity.
    turned.m[0][0] = 0, turned.m[0][2] = -1, turned.m[2][0] = 1, turned.m[2][2] = 0;
    EntitySoldier* s = Spawn(Vector3(0, 0, 0), 0);
    s->SetMatrix(turned);
    EXPECT_TRUE(Strike(s, 1.0f, Vector3(1, 0, 0)));
    const PlayerHudRecord& hud = GetPlayerHudRecord();
    EXPECT_EQ(hud.damageFlashes, 1);
    EXPECT_EQ(hud.lastDamageFlashLocal, 0);
    // The world direction (1, 0, 0) is measured against the soldier's axes: 0 along its right (0,
    // 0, -1) and 1 along its forward (1, 0, 0), which gives (0, 0, 1).
    EXPECT_NEAR(Length(hud.lastDamageFlashDirection - Vector3(0, 0, 1)), 0.0f, 1e-5f);   // straight ahead
}

TEST_F(SoldierDamage, EachHitRaisesObjectDamageOnceAndTheKillingHitPushesTheBody) {
    // The script counts its own calls, so a hit that raised the event twice would show in the
    // number, which Global returns as text.
    ASSERT_EQ(Run("hits = 0 OnObjectDamage(function() hits = hits + 1 end)"), "");
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    // Takes 100 of the 300 health, so the 500 that follows is sure to kill.
    EXPECT_TRUE(Strike(s, 100.0f, Vector3(0, 0, 1)));
    EXPECT_EQ(Global("hits"), "1");
    EXPECT_EQ(s->GetVelocity(), Vector3(0, 0, 0));   // a hit it lives through does not push
    EXPECT_FALSE(Strike(s, 500.0f, Vector3(1, 0, 0)));
    EXPECT_EQ(Global("hits"), "2");
    EXPECT_FALSE(s->IsAlive());
    EXPECT_EQ(s->GetState(), SoldierState::Dead);
    // The push follows the killing hit's direction, along x here, at a speed of 5.
    EXPECT_NEAR(s->GetVelocity().x, 5.0f, 1e-5f);
    EXPECT_FALSE(Strike(s, 10.0f, Vector3(1, 0, 0)));   // the dead take nothing
    EXPECT_EQ(Global("hits"), "2");
}

// A plain class ends in Dead, even from JetHover. A hero or a class with the alternative death
// ends in DeadHero from the ground and in Thrown from the air. A soldier already thrown keeps that
// state in death.
TEST_F(SoldierDamage, DeathStatesByClassAndState) {
    struct Case {
        bool hero, altDeath;
        SoldierState before, after;
    } cases[] = {
        {false, false, SoldierState::Stand, SoldierState::Dead},
        {false, false, SoldierState::JetHover, SoldierState::Dead},
        {true, false, SoldierState::Stand, SoldierState::DeadHero},
        {true, false, SoldierState::Fall, SoldierState::Thrown},
        {false, true, SoldierState::JetHover, SoldierState::Thrown},
        {false, true, SoldierState::Stand, SoldierState::DeadHero},
        {false, true, SoldierState::Crouch, SoldierState::DeadHero},
        {false, false, SoldierState::Thrown, SoldierState::Thrown},   // a thrown soldier stays thrown
    };
    for (const Case& c : cases) {
        // Each row sets or clears its bits outright, because all rows share one class and would
        // otherwise inherit the flags of the row before.
        trooper->classFlags = static_cast<uint8_t>(c.hero ? trooper->classFlags | GameObjectClass::kClassFlagHero
                                                          : trooper->classFlags & ~GameObjectClass::kClassFlagHero);
        trooper->SoldierFlags = c.altDeath ? trooper->SoldierFlags | EntitySoldierClass::kFlagAltDeath
                                           : trooper->SoldierFlags & ~EntitySoldierClass::kFlagAltDeath;
        EntitySoldier* s = Spawn(Vector3(0, 10, 0));
        s->SetState(c.before);
        s->Kill(nullptr, false);
        EXPECT_FALSE(s->IsAlive());
        EXPECT_EQ(s->GetState(), c.after) << static_cast<int>(c.before) << " hero " << c.hero << " alt " << c.altDeath;
    }
    trooper->classFlags &= static_cast<uint8_t>(~GameObjectClass::kClassFlagHero);
}

TEST_F(SoldierDamage, BurnsKeepTheLongerTimeWithTheLastRateAndOwner) {
    // The effect class has to exist before the soldier is given its name, since a name without a
    // class attaches nothing.
    OvEffectClass flame(HashName("tst_flame"));
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    s->SetBurnEffect(0, 7u, HashName("tst_flame"));
    s->SetBurnEffect(2, 9u, HashName("tst_unknown_effect"));   // no such class: nothing attached
    s->SetBurnEffect(5, 1u, HashName("tst_flame"));            // past the five slots: ignored
    const DamageOwner first(Character::Get(1), nullptr, 1, nullptr, nullptr);
    const DamageOwner second(Character::Get(2), nullptr, 2, nullptr, nullptr);
    s->SetDamageOverTime(false, first, 5.0f, 4.0f);
    // Three seconds is shorter than the five already running, so the time stays at 5, while the
    // rate, owner and flag are taken from this call.
    s->SetDamageOverTime(true, second, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(s->GetBurnTime(), 5.0f);
    EXPECT_EQ(s->GetBurnRate(), 0.0f);
    EXPECT_EQ(s->GetBurnOwner().character, Character::Get(2));
    EXPECT_TRUE(s->GetBurnFlag());
    // Hostile values change nothing: NaN and negative times are ignored, a NaN rate is 0.
    s->SetDamageOverTime(false, first, kNaN, 4.0f);
    s->SetDamageOverTime(false, first, -1.0f, 4.0f);
    EXPECT_FLOAT_EQ(s->GetBurnTime(), 5.0f);
    EXPECT_EQ(s->GetBurnOwner().character, Character::Get(2));
    // One second is a valid time, so this call does set the rate, and the NaN becomes 0; the
    // longer time already running stays.
    s->SetDamageOverTime(true, second, 1.0f, kNaN);
    EXPECT_EQ(s->GetBurnRate(), 0.0f);

    // Rate 0: the flames show, no damage.
    const int live = OvEffectObject::GetLiveCount();
    s->UpdateDamageOverTime(1.0f);
    EXPECT_FLOAT_EQ(s->GetHealth(), 300.0f);
    // Exactly one more, because slot 0 is the one slot with a known effect class.
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live + 1);
    ASSERT_NE(s->BurnEffect(0).Get(), nullptr);
    // The cast brings both sides to the same base pointer, the type the effect holds.
    EXPECT_EQ(s->BurnEffect(0).Get()->GetAttachedObject(), static_cast<Entity*>(s));
    s->UpdateDamageOverTime(1.0f);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live + 1);   // kept, not made again

    // A burning rate deals rate x dt to the owner's credit; the end of the burn removes the flames.
    s->SetDamageOverTime(false, first, 2.0f, 10.0f);
    RunThreadSchedules(true, false, 0.0f);   // removed instances go at the next pass
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live);   // a new burn starts its effects over
    // Half a second at a rate of 10 is 5 damage, from 300 to 295.
    s->UpdateDamageOverTime(0.5f);
    EXPECT_FLOAT_EQ(s->GetHealth(), 295.0f);
    EXPECT_EQ(s->GetLastDamage().character, Character::Get(1));
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live + 1);
    // More time than the burn can have left; the remainder ends at exactly 0 and not below.
    s->UpdateDamageOverTime(5.0f);
    EXPECT_EQ(s->GetBurnTime(), 0.0f);
    RunThreadSchedules(true, false, 0.0f);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live);
}

// Each chance is subtracted from the draw in turn, and the first to take it below zero wins. With
// 0.3 and 0.3, a draw of 0.5 goes to 0.2 and then -0.1, so entry 1; a draw of 0.7 ends at 0.1, so
// none, -1. Reaching exactly zero is not enough, which is why a chance of 0 loses even to a draw
// of 0.
TEST_F(SoldierDamage, TheDropEntryIsTheOneWhoseChanceTakesTheDrawBelowZero) {
    struct Case {
        std::vector<float> chances;
        float r;
        int32_t entry;
    } cases[] = {
        {{0.3f, 0.3f}, 0.5f, 1},
        {{0.3f, 0.3f}, 0.7f, -1},
        {{0.3f, 0.3f}, 0.0f, 0},
        {{0.0f, 1.0f}, 0.0f, 1},
        {{-2.0f, 0.5f}, 0.2f, 1},   // negative: 0 (it would otherwise pull the draw up)
        {{kNaN, 0.5f}, 0.2f, 1},
        {{std::numeric_limits<float>::infinity(), 0.5f}, 0.2f, 1},   // not finite: 0 as well
        {{}, 0.0f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntitySoldier::PickDropEntry(c.chances.data(), static_cast<int32_t>(c.chances.size()), c.r), c.entry)
            << c.r;
}

TEST_F(SoldierDamage, ADeadSoldierDropsItsClassItemUntilThePoolIsFull) {
    MemoryPool* pool = MemoryPool::Find("PowerupItem");
    ASSERT_NE(pool, nullptr);
    ASSERT_FALSE(pool->HoldsMemory());
    // Room for two items, so the third death finds the pool full. The capacity is set while the
    // pool holds no memory, as checked just above.
    pool->SetCapacity(2);
    PowerupItemClass root(HashName("powerupitem"));
    // Declared after its root, so it is destroyed before it.
    std::unique_ptr<EntityClass> medkit(root.CreateDerivedClass(HashName("tst_medkit")));
    medkit->SetNameText("tst_medkit");
    trooper->DropCount = 2;
    trooper->DropClasses[0] = nullptr;   // no such class: an entry that makes nothing
    trooper->DropChances[0] = 0.0f;
    trooper->DropClasses[1] = medkit.get();
    // The first entry's chance of 0 cannot take a draw below zero and this one takes any draw
    // under 1, so the outcome does not hang on the random number.
    trooper->DropChances[1] = 1.0f;
    // The velocity has to be in place before the kill, because the dropped item takes its own from
    // it.
    auto killAt = [&](const Vector3& at, const Vector3& velocity) {
        EntitySoldier* s = Spawn(at);
        s->SetVelocity(velocity);
        s->Kill(nullptr, false);
        EXPECT_EQ(s->GetState(), SoldierState::Dead);
        return s;
    };
    // Still: thrown sideways at 3 m/s from the bound centre.
    EntitySoldier* still = killAt(Vector3(1, 0, 2), Vector3(0, 0, 0));
    // Fatal on failure, since the checks further down follow the pointers of these drops.
    ASSERT_EQ(still->GetLastDropClass(), medkit.get());
    ASSERT_EQ(PowerupItem::GetPoolInUse(), 1u);
    // Moving faster than 3 m/s: the item keeps the soldier's velocity.
    EntitySoldier* running = killAt(Vector3(5, 0, 2), Vector3(0, 0, 6));
    ASSERT_EQ(running->GetLastDropClass(), medkit.get());
    ASSERT_EQ(PowerupItem::GetPoolInUse(), 2u);
    // The pool is full: nothing more.
    EntitySoldier* late = killAt(Vector3(9, 0, 2), Vector3(0, 0, 0));
    EXPECT_EQ(late->GetLastDropClass(), nullptr);
    EXPECT_EQ(PowerupItem::GetPoolInUse(), 2u);

    GameObject* first = still->GetLastDrop();
    GameObject* second = running->GetLastDrop();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Handed to the fixture, so that TearDown would delete them if this test did not get to it.
    items = {first, second};
    EXPECT_EQ(static_cast<EntityClass*>(first->GetObjectClass()), medkit.get());
    EXPECT_NEAR(Length(first->GetPosition() - still->GetBoundCenter()), 0.0f, 1e-4f);
    // Sideways is the soldier's right, +x for one that faces +z.
    EXPECT_NEAR(Length(first->GetVelocity() - Vector3(3, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(Length(second->GetVelocity() - Vector3(0, 0, 6)), 0.0f, 1e-5f);
    for (Entity* e : items) delete e;   // before their class goes
    items.clear();
    EXPECT_EQ(PowerupItem::GetPoolInUse(), 0u);
    // The medkit class dies with this test while trooper still points to it; with no entries
    // counted, a later death does not reach for it.
    trooper->DropCount = 0;
}

// A hit always breaks the link between rider and seat. What follows depends on the seat: one that
// keeps its rider leaves it standing still, the other throws it along the hit.
TEST_F(SoldierDamage, ASeatedRiderIsHitOutOfItsSeatAndThrownUnlessTheSeatKeepsIt) {
    GameObjectClass vehicleClass(HashName("tst_vehicle"));
    for (const bool keeps : {false, true}) {
        FakeSeat seat(&vehicleClass, keeps);
        EntitySoldier* s = Spawn(Vector3(0, 0, 0));
        Character* rider = Character::Get(keeps ? 2 : 1);
        // The character comes first, since entering the seat records the vehicle in it.
        s->SetCharacter(rider);
        s->EnterSeat(&seat);
        ASSERT_EQ(rider->GetVehicle(), &seat);
        ASSERT_TRUE(s->SetState(SoldierState::Seated));
        // Called directly, without damage, so the result comes from the push alone and the rider
        // stays alive.
        s->ApplyHitPush(Vector3(1, 0, 0));
        EXPECT_EQ(rider->GetVehicle(), nullptr);
        EXPECT_EQ(seat.GetOccupant(), nullptr);
        if (keeps) {
            EXPECT_EQ(s->GetState(), SoldierState::Stand);
            EXPECT_EQ(s->GetVelocity(), Vector3(0, 0, 0));
        } else {
            EXPECT_EQ(s->GetState(), SoldierState::Thrown);
            EXPECT_FLOAT_EQ(s->GetVelocity().x, 9.0f);
            // The upward part varies: at least 0.4 and less than 0.7 of the 9, so from 3.6 up to
            // 6.3.
            EXPECT_GE(s->GetVelocity().y, 9.0f * 0.4f);
            EXPECT_LT(s->GetVelocity().y, 9.0f * 0.7f);
        }
        // Takes the character back, so the soldier left over from this pass no longer holds it.
        s->SetCharacter(nullptr);
    }
}

TEST_F(SoldierDamage, ARiderKilledInItsSeatLeavesIt) {
    GameObjectClass vehicleClass(HashName("tst_vehicle"));
    FakeSeat seat(&vehicleClass, false);
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    s->SetCharacter(Character::Get(1));
    s->EnterSeat(&seat);
    s->Controllable::Stop();   // a rider's own task does not run
    ASSERT_TRUE(s->SetState(SoldierState::Seated));
    // This seat would throw a rider that is merely hit, but a killed one gets the death state of
    // its class, Dead, once both sides of the seat link are cleared.
    s->Kill(nullptr, false);
    EXPECT_EQ(Character::Get(1)->GetVehicle(), nullptr);
    EXPECT_EQ(seat.GetOccupant(), nullptr);
    EXPECT_EQ(s->GetState(), SoldierState::Dead);
}

// The alert goes out when the cloak byte drops past a limit between 250 and 244, not on every
// change below it. The enemy 8 away hears it; the one 30 away does not.
TEST_F(SoldierDamage, LosingInvisibilityAlertsNearbyEnemiesOnce) {
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    s->SetTeam(1);
    EntitySoldier* enemy = Spawn(Vector3(8, 0, 0));
    enemy->SetTeam(2);
    auto* unit = new ListeningUnit(enemy);
    enemy->SetController(unit, true);
    EntitySoldier* far = Spawn(Vector3(30, 0, 0));
    far->SetTeam(2);
    auto* farUnit = new ListeningUnit(far);
    far->SetController(farUnit, true);

    s->SetInvisibility(250.0f / 255.0f);
    EXPECT_EQ(s->GetCloakByte(), 250);
    // The byte is cut down and not rounded, so 244.5 becomes 244. The half keeps a small float
    // error from tipping it to the next whole number.
    s->SetInvisibility(244.5f / 255.0f);
    EXPECT_EQ(s->GetCloakByte(), 244);
    EXPECT_EQ(unit->kinds, std::vector<int32_t>{22});
    s->SetInvisibility(200.5f / 255.0f);
    EXPECT_EQ(unit->kinds.size(), 1u);   // already below: no second alert
    EXPECT_TRUE(farUnit->kinds.empty());
    // Clamped to 0..1; NaN is 0.
    s->SetInvisibility(7.0f);
    EXPECT_EQ(s->GetCloakByte(), 255);
    s->SetInvisibility(kNaN);
    EXPECT_EQ(s->GetCloakByte(), 0);
    // The drop from 255 to 0 crossed the limit a second time, so NaN alerts like any other low
    // value.
    EXPECT_EQ(unit->kinds.size(), 2u);
    s->SetInvisibility(-3.0f);
    EXPECT_EQ(s->GetCloakByte(), 0);
}

// The blast lies 2 away on the -x side, so it pushes along +x. That direction is lifted by 0.6 and
// multiplied by 4 without being brought back to length 1: (4, 2.4, 0).
TEST_F(SoldierDamage, ABlastPushesAlongTheLiftedDirectionByTheFactorAndStrength) {
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    s->ApplyBlastPush(s->GetBoundCenter() - Vector3(2, 0, 0), 5.0f, 10.0f, 4.0f, true);
    EXPECT_NEAR(Length(s->GetVelocity() - Vector3(4.0f, 2.4f, 0)), 0.0f, 1e-4f);
    // Out of reach, at the centre itself, or not finite: nothing.
    s->SetVelocity(Vector3(0, 0, 0));
    s->ApplyBlastPush(s->GetBoundCenter() - Vector3(50, 0, 0), 5.0f, 10.0f, 4.0f, true);
    s->ApplyBlastPush(s->GetBoundCenter(), 5.0f, 10.0f, 4.0f, true);
    s->ApplyBlastPush(Vector3(kNaN, 0, 0), 5.0f, 10.0f, 4.0f, true);
    s->ApplyBlastPush(s->GetBoundCenter() - Vector3(2, 0, 0), 5.0f, 10.0f, kNaN, true);
    // A single check covers the four calls above, because a push from any of them would still be
    // in the velocity.
    EXPECT_EQ(s->GetVelocity(), Vector3(0, 0, 0));
    // Thrown or seated soldiers are not pushed.
    for (SoldierState state : {SoldierState::Thrown, SoldierState::Seated}) {
        ASSERT_TRUE(s->SetState(state));
        s->ApplyBlastPush(s->GetBoundCenter() - Vector3(2, 0, 0), 5.0f, 10.0f, 4.0f, true);
        EXPECT_EQ(s->GetVelocity(), Vector3(0, 0, 0));
    }
}

TEST_F(SoldierDamage, HealingStartsClassEffectZeroAndSpawnProtectionFadesEffectSeven) {
    // Made under the names the class already lists for slots 0 and 7, so that these effects can
    // start at all.
    OvEffectClass heal(trooper->AttachedEffectNames[0]);
    OvEffectClass shield(trooper->AttachedEffectNames[7]);
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    EXPECT_TRUE(Strike(s, 50.0f, Vector3(0, 0, 1)));
    EXPECT_EQ(s->ClassEffect(0).Get(), nullptr);   // damage starts nothing
    // The hit left 250, so this is a rise, and a rise is what starts effect 0.
    s->SetHealth(280.0f, true);
    ASSERT_NE(s->ClassEffect(0).Get(), nullptr);
    EXPECT_TRUE(s->ClassEffect(0).Get()->IsActive());
    s->Recharge(2).time = 5.0f;   // while the healing channel runs, a rise shows nothing more
    // The slot is emptied first, so a new effect from the next rise could not be mistaken for the
    // old one.
    s->ClassEffect(0).Get()->Remove();
    RunThreadSchedules(true, false, 0.0f);
    s->SetHealth(290.0f, true);
    EXPECT_EQ(s->ClassEffect(0).Get(), nullptr);

    s->PlayClassEffect(7);
    OvEffectObject* first = s->ClassEffect(7).Get();
    ASSERT_NE(first, nullptr);
    s->StopClassEffect7();
    EXPECT_FALSE(first->IsActive());   // fading, still held
    // Asked for again while the old one is still fading: the slot must end up with an active
    // effect, not with the fading one.
    s->PlayClassEffect(7);
    ASSERT_NE(s->ClassEffect(7).Get(), nullptr);
    EXPECT_TRUE(s->ClassEffect(7).Get()->IsActive());
    RunThreadSchedules(true, false, 0.0f);   // the faded one given way goes
    const int live = OvEffectObject::GetLiveCount();
    s->StopAllEffects();
    RunThreadSchedules(true, false, 0.0f);
    // Slot 0 was emptied earlier, so the one effect left to stop is that of slot 7.
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live - 1);
}

}  // namespace
