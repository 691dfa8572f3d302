// The AI's weapon choice and fire checks on real soldiers and weapons: a bot
// rates its rifle and launcher against an enemy, takes the rifle, and its
// unit control's alternate fire shoots only while the aim holds the target,
// each shot warning the target's AI; missile travel times, cannon rates,
// the grenade rule, weak weapons against walkers, the aim cone, the lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AICombatWorld.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIWeaponChecks.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/weapons/ExplosionClass.h"

namespace {

using namespace ai_combat;

constexpr float kDeg = 3.14159265f / 180.0f;

class AIWeaponChoice : public AICombatWorld {};

TEST_F(AIWeaponChoice, ABotTakesItsRifleAndShootsOnlyWhileItsAimHoldsTheTarget) {
    Carry({launcher.get(), rifle.get()});
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 20), 2, 2);
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 5; ++i) Frame();
    // The launcher (800 a second against the rifle's 225) is not preferred with 2 rounds a clip.
    EXPECT_GT(GetWeaponDamageRate(bot, launcher.get(), enemy), GetWeaponDamageRate(bot, rifle.get(), enemy));
    int32_t kind = -1;
    bool inBand = false, ideal = false;
    ASSERT_TRUE(ChooseWeapon(bot, enemy, true, &kind, &inBand, &ideal, false));
    EXPECT_EQ(kind, 3) << "no animation bank";
    EXPECT_TRUE(inBand);
    EXPECT_TRUE(ideal) << "20 m lies between 15 and 45";
    EXPECT_EQ(AI(bot)->GetControl().GetPendingWeapon(), 1);
    Frame();   // the unit control switches to the rifle
    Weapon* gun = bot->GetWeapon(1);
    ASSERT_EQ(bot->GetActiveWeapon(), gun);
    // Alternate fire: the buttons go down only while CanHitTarget holds.
    AIUnitControl& control = AI(bot)->GetControl();
    control.SetTarget(enemy);
    control.SetFireRequest(false, true);
    ResetIncomingFireRecord();
    for (int i = 0; i < 30; ++i) {
        control.SetTarget(enemy);
        control.SetFireRequest(false, true);
        Frame();
    }
    const uint32_t shots = gun->GetShotsMarked();
    EXPECT_GT(shots, 0u);
    EXPECT_GT(GetIncomingFireRecord().warned, 0u) << "the enemy bot's controller was told";
    EXPECT_EQ(AI(enemy)->GetLastMessage().kind, 3);
    EXPECT_EQ(AI(enemy)->GetLastMessage().character, Character::Get(1));
    // Far off to the side the aim no longer holds it: no more shots.
    Matrix4 m = enemy->GetMatrix();
    m.Row(3) = Vector3(30, 0, 5);
    enemy->SetMatrix(m);
    EXPECT_FALSE(CanHitTarget(AI(bot), enemy));
    const uint32_t before = gun->GetShotsMarked();
    for (int i = 0; i < 30; ++i) {
        control.SetFireRequest(false, true);
        Frame();
    }
    EXPECT_EQ(gun->GetShotsMarked(), before);
}

TEST_F(AIWeaponChoice, ThePreferredRifleGivesWayOnlyToABetterWeaponWhenItIsNotPreferredItself) {
    struct Case {
        const char* rifleClip;
        const char* missileDamage;
        int32_t chosen;   // slot
    };
    // Slot 0 the launcher, slot 1 the rifle (225 a second at 20 m).
    const Case cases[] = {{"30", "2000", 1}, {"30", "10", 1}, {"2", "2000", 0}, {"2", "10", 1}};
    for (const Case& c : cases) {
        rifle->SetProperty(HashName("RoundsPerClip"), c.rifleClip);
        missile->SetProperty(HashName("damage"), c.missileDamage);
        Carry({launcher.get(), rifle.get()});
        EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
        EntitySoldier* enemy = Bot(Vector3(0, 0, 20), 2, 2);
        ASSERT_NE(enemy, nullptr);
        Frame();
        int32_t kind = -1;
        bool inBand = false, ideal = false;
        ASSERT_TRUE(ChooseWeapon(bot, enemy, true, &kind, &inBand, &ideal, false)) << c.rifleClip << " " << c.missileDamage;
        EXPECT_EQ(AI(bot)->GetControl().GetPendingWeapon() < 0 ? 0 : AI(bot)->GetControl().GetPendingWeapon(), c.chosen)
            << c.rifleClip << " " << c.missileDamage;
        ClaimRegistry::RemoveOnTarget(enemy, ClaimRegistry::kBlast);
        delete bot;
        delete enemy;
        running.clear();
    }
}

// Under a rating scope a class's rate is kept by the target's damage category, and a class whose shots explode
// is rated anew for each target (the blast reaches it by its size): the rates, choices and draws are those of
// lone calls, in any order.
TEST_F(AIWeaponChoice, ARatingScopeRatesAndChoosesAsLoneCallsDo) {
    ExplosionClass blast(HashName("tst_scope_blast"));
    blast.damage.amount = 100.0f;
    blast.damageInnerRadius = 0.5f;
    blast.damageRadius = 4.0f;
    grenadeShell->impactExplosion = &blast;
    bullet->damage.categoryMultipliers[3] = 0.25f;
    Carry({launcher.get(), rifle.get(), grenade.get()});
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 20), 2, 2);
    EntitySoldier* armoured = Bot(Vector3(4, 0, 22), 2, 3);
    ASSERT_NE(armoured, nullptr);
    KindObject* box = Object("EntityHover", Vector3(-4, 0, 22), 2);
    Frame();
    armoured->SetDamageCategory(3);
    box->SetDamageCategory(enemy->GetDamageCategory());   // as the enemy, but smaller for the blast
    const std::vector<GameObject*> targets = {enemy, armoured, box, enemy, armoured};
    const std::vector<WeaponClass*> classes = {launcher.get(), rifle.get(), grenade.get()};
    struct Result {
        std::vector<float> rates;
        std::vector<int32_t> choices;   // kind code, bands and found in one word
        uint32_t random = 0;
        bool operator==(const Result&) const = default;
    };
    const uint32_t start = GetAIRandomGenerator().GetState();
    auto rate = [&](Result& r) {
        for (GameObject* t : targets) {
            for (WeaponClass* c : classes) r.rates.push_back(GetWeaponDamageRate(bot, c, t));
            int32_t kind = -1;
            bool inBand = false, ideal = false;
            const bool found = ChooseWeapon(bot, t, false, &kind, &inBand, &ideal, false);
            r.choices.push_back(kind * 8 + (inBand ? 4 : 0) + (ideal ? 2 : 0) + (found ? 1 : 0));
        }
        r.random = GetAIRandomGenerator().GetState();
    };
    Result lone, scoped;
    rate(lone);
    GetAIRandomGenerator().SetState(start);
    {
        const WeaponRatingScope scope(bot);
        rate(scoped);
    }
    EXPECT_EQ(scoped, lone);
    // The test's teeth: the category and the blast's reach change the rates.
    EXPECT_NE(lone.rates[1], lone.rates[4]) << "rifle against category 3";
    EXPECT_NE(lone.rates[2], lone.rates[8]) << "grenade against a smaller object";
    grenadeShell->impactExplosion = nullptr;
    delete bot;
    delete enemy;
    delete armoured;
    running.clear();
}

TEST_F(AIWeaponChoice, MissilesTakeTheirTravelTimeAndCannonRatesNeverDivideByZero) {
    struct Case {
        float acceleration, launch, speed, distance, seconds;
    };
    const Case cases[] = {
        {9000.0f, 0.1f, 100.0f, 50.0f, 0.5f},   // unlimited acceleration: at full speed
        {10.0f, 0.0f, 100.0f, 45.0f, 3.0f},     // never reaches full speed
        {10.0f, 0.0f, 20.0f, 45.0f, 3.25f},     // 2 s to full speed, then 25 m at 20
        {0.0f, 20.0f, 100.0f, 50.0f, 2.5f},     // no acceleration: the launch speed
        {0.0f, 0.0f, 100.0f, 50.0f, 0.5f},      // ... or the top speed
        {0.0f, 0.0f, 0.0f, 50.0f, FLT_MAX},     // never arrives
    };
    for (const Case& c : cases) {
        missile->acceleration = c.acceleration;
        missile->launchSpeed = c.launch;
        missile->speed = c.speed;
        EXPECT_NEAR(GetMissileTravelTime(missile.get(), c.distance), c.seconds, 1e-4f) << c.acceleration << " " << c.speed;
    }
    Carry({rifle.get()});
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 20), 2, 2);
    ASSERT_NE(enemy, nullptr);
    // 30 rounds of 60 in 30 x 0.2 s plus the reload: 1800 / 6.6 (reload 0.6 s).
    EXPECT_NEAR(GetWeaponDamageRate(bot, rifle.get(), enemy), 1800.0f / 6.6f, 0.5f);
    // A shot interval of 0 counts as 1/30 s, no rounds per shot as 1.
    rifle->shotIntervalMin = rifle->shotIntervalMax = 0.0f;
    rifle->shotsPerStep = 0;
    EXPECT_NEAR(GetWeaponDamageRate(bot, rifle.get(), enemy), 1800.0f / (1.0f + 0.6f), 0.5f);
}

TEST_F(AIWeaponChoice, AGrenadeIsNeverThrownAtARunningSoldierAndAtAStillOneMoreOftenWithDifficulty) {
    Carry({grenade.get()});
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 20), 2, 2);
    ASSERT_NE(enemy, nullptr);
    grenade->aiMinRange = 5.0f;
    auto count = [&](bool running) {
        int n = 0;
        for (int i = 0; i < 100; ++i) {
            SetMissionTimeForTests(100.0f + 0.1f * static_cast<float>(i) + 0.01f);
            enemy->SetVelocity(running ? Vector3(0, 0, 6) : Vector3(0, 0, 0));
            bool inBand = false, ideal = false;
            int32_t kind = 0;
            if (ChooseWeapon(bot, enemy, false, &kind, &inBand, &ideal, false) && inBand) ++n;
        }
        return n;
    };
    AIDifficulty::SetIndex(1);
    EXPECT_EQ(count(true), 0);
    const int easy = count(false);
    AIDifficulty::SetIndex(3);
    EXPECT_EQ(count(true), 0);
    const int hard = count(false);
    const int expected = std::min(100, static_cast<int>(100.0f * AIDifficulty::GetFactor(AI(bot), true)) + 1);
    EXPECT_EQ(hard, expected) << "one tenth of a second in each";
    EXPECT_GT(hard, easy);
    AIDifficulty::SetIndex(2);
}

TEST_F(AIWeaponChoice, AWeakWeaponCannotHurtAWalkerFromASoldierButCanFromAHover) {
    GameObject* walker = Object("EntityWalker", Vector3(0, 0, 30), 2, 20000.0f);
    struct Case {
        const char* shooter;
        OrdnanceClass* ordnance;
        bool hurts;
    };
    const Case cases[] = {
        {"EntitySoldier", bullet.get(), false},   // 2727 in 10 s, below half of 20000: a bullet is not enough
        {"EntityHover", bullet.get(), true},      // any rate above 0 from a vehicle
        {"EntitySoldier", missile.get(), true},   // missiles hurt what is slow or solid
    };
    for (const Case& c : cases) {
        rifle->ordnanceClass = c.ordnance;
        ArmedUnit* u = Unit(Object(c.shooter, Vector3(0, 0, 0), 1), nullptr);
        float rate = -1.0f;
        EXPECT_EQ(CanWeaponHurtTarget(u, nullptr, rifle.get(), walker, &rate), c.hurts) << c.shooter;
        EXPECT_EQ(rate > 0.0f, c.hurts);
    }
    rifle->ordnanceClass = bullet.get();
    // An invulnerable walker is out of the hover's reach too.
    walker->SetMaxHealth(1e17f);
    walker->SetHealth(1e17f, false);
    ArmedUnit* hover = Unit(Object("EntityHover", Vector3(0, 0, 0), 1), nullptr);
    EXPECT_FALSE(CanWeaponHurtTarget(hover, nullptr, rifle.get(), walker, nullptr));
}

TEST_F(AIWeaponChoice, TheAimConeTheLineOfAimAndMeleeDecideIsAimedAt) {
    struct Case {
        const char* kind;
        bool melee;
        Vector3 point;
        float fireYawDegrees;   // the weapon's fire direction off the view
        bool aimed;
    };
    const float s40 = 10.0f * std::sin(40.0f * kDeg), c40 = 10.0f * std::cos(40.0f * kDeg);
    const Case cases[] = {
        {"EntitySoldier", false, Vector3(15, 0, 40), 0.0f, true},    // inside 50 m: the cone alone
        {"EntitySoldier", false, Vector3(30, 0, 100), 0.0f, false},  // 30 m off the line beyond 50 m
        {"EntityHover", false, Vector3(30, 0, 100), 0.0f, true},
        {"EntityFlyer", false, Vector3(30, 0, 100), 0.0f, true},
        {"EntitySoldier", false, Vector3(15, 0, 100), 0.0f, true},
        {"EntitySoldier", true, Vector3(s40, 0, c40), 0.0f, true},   // melee: 45 degrees
        {"EntitySoldier", false, Vector3(s40, 0, c40), 0.0f, false},
        {"EntitySoldier", false, Vector3(0, 0, -10), 0.0f, false},   // behind
        {"EntitySoldier", false, Vector3(0, 0, 10), 30.0f, false},   // the weapon points elsewhere
        {"EntityRollgard", false, Vector3(0, 0, 10), 30.0f, true},
        {"EntitySoldier", false, Vector3(NAN, 0, 10), 0.0f, false},
    };
    for (const Case& c : cases) {
        LeadWeapon w;
        w.melee = c.melee;
        ArmedUnit* u = Unit(Object(c.kind, Vector3(0, 0, 0), 1), &w);
        u->SetAim(Vector3(0, 0, 0), Vector3(0, 0, 1));
        const float yaw = c.fireYawDegrees * kDeg;
        u->aimer.SetAimPoints(Vector3(0, 0, 0), Vector3(std::sin(yaw), 0, std::cos(yaw)));
        EXPECT_EQ(IsAimedAt(u, c.point), c.aimed) << c.kind << " (" << c.point.x << ", " << c.point.z << ")";
        u->weapon = nullptr;
        EXPECT_FALSE(IsAimedAt(u, c.point)) << "no weapon";
    }
}

TEST_F(AIWeaponChoice, TheLeadMeetsAStraightShotAndRaisesABallisticOne) {
    LeadWeapon w;
    TestAimer aimer;
    aimer.AttachWeapon(&w);
    aimer.SetAimPoints(Vector3(0, 0, 0), Vector3(0, 0, 1));
    const Vector3 target(0, 0, 100), velocity(10, 0, 0);
    Vector3 p;
    // No ordnance speed: the target point.
    EXPECT_TRUE(aimer.ComputeLead(target, velocity, &p));
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    // Straight: the shot at 100 m/s meets the target where it will be.
    w.speed = 100.0f;
    EXPECT_TRUE(aimer.ComputeLead(target, velocity, &p));
    const float t = p.x / 10.0f;
    EXPECT_GT(t, 1.0f);
    EXPECT_NEAR(D3DXVec3Length(&p), 100.0f * t, 1e-2f);
    // A target faster than the shot and moving away has no meeting: the point stays.
    EXPECT_TRUE(aimer.ComputeLead(target, Vector3(0, 0, 200), &p));
    EXPECT_FLOAT_EQ(p.z, 100.0f);
    // Ballistic: raised by the drop of the flight; out of reach is false.
    w.gravity = -9.8f;
    EXPECT_TRUE(aimer.ComputeLead(target, Vector3(0, 0, 0), &p));
    EXPECT_GT(p.y, 4.0f);
    w.speed = 20.0f;
    EXPECT_FALSE(aimer.ComputeLead(target, Vector3(0, 0, 0), &p));
    // Non-finite inputs: no lead.
    w.speed = 100.0f;
    EXPECT_TRUE(aimer.ComputeLead(target, Vector3(NAN, 0, 0), &p));
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
}

TEST_F(AIWeaponChoice, FireAtANeutralWarnsNobodyAndAtAnEnemyVehicleEachAIPassengerOnceAShot) {
    Carry({rifle.get()});
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    ASSERT_NE(bot, nullptr);
    struct Case {
        int32_t team;
        int perAIPassenger;
    };
    for (const Case& c : {Case{2, 1}, Case{0, 0}, Case{1, 0}}) {
        GameObject* vehicle = Object("EntityHover", Vector3(0, 0, 20), c.team);
        std::vector<std::unique_ptr<TestControllable>> seats;
        std::vector<RecordingUnit*> ai;
        for (int i = 0; i < 3; ++i) {
            seats.push_back(std::make_unique<TestControllable>(nullptr, i == 2 ? 0 : -1));
            TestControllable* seat = seats.back().get();
            seat->entity = vehicle;
            vehicle->GetSeatList().InsertTail(&seat->GetSeatLink(), static_cast<Controllable*>(seat));
            if (i < 2) {
                ai.push_back(new RecordingUnit(seat));
                seat->SetController(ai.back(), true);
            }
        }
        for (int shot = 0; shot < 3; ++shot) WarnTargetOfIncomingFire(vehicle, bot, 0);
        for (RecordingUnit* u : ai) {
            EXPECT_EQ(static_cast<int>(u->kinds.size()), 3 * c.perAIPassenger) << "team " << c.team;
            for (size_t k = 0; k < u->kinds.size(); ++k) {
                EXPECT_EQ(u->kinds[k], 3);
                EXPECT_EQ(u->characters[k], Character::Get(1));
            }
        }
        for (auto& s : seats) {
            s->ClearController();
            vehicle->GetSeatList().Remove(&s->GetSeatLink());
        }
    }
}

// A turret arc in a building turned a quarter to the right: yaw and pitch are
// the building's; the building check goes through a remote terminal to what
// it controls and asks only armed buildings (whose slots hold no turret yet).
TEST_F(AIWeaponChoice, ATurretArcIsTheBuildingsAndOnlyArmedBuildingsAnswer) {
    Matrix4 building;
    D3DXMatrixRotationY(&building, 90 * kDeg);   // its +z along world +x
    building.Row(3) = Vector3(10, 0, 0);
    const Vector3 turret(10, 2, 0);
    struct Case {
        Vector3 point;
        bool within;
    };
    for (const Case c : {Case{Vector3(30, 2, 0), true}, Case{Vector3(30, 2, 5), true}, Case{Vector3(10, 2, 20), false},
                         Case{Vector3(-10, 2, 0), false}, Case{Vector3(12, 30, 0), false}, Case{turret, false}}) {
        EXPECT_EQ(IsWithinTurretArc(turret, -45 * kDeg, 45 * kDeg, -10 * kDeg, 30 * kDeg, building, c.point), c.within)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    KindObject* armed = Object("EntityBuildingArmed", Vector3(10, 0, 0), 2);
    EXPECT_FALSE(CanBuildingAimAt(armed, Vector3(30, 2, 0))) << "no turret in its slots";
    EXPECT_FALSE(CanBuildingAimAt(Object("EntityBuilding", Vector3(0, 0, 0), 2), Vector3(30, 2, 0)));
    EXPECT_FALSE(CanBuildingAimAt(nullptr, Vector3(30, 2, 0)));
}

}  // namespace
