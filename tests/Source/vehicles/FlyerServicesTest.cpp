// A flyer's ground and sky: landing on water is refused (it takes off
// again), a surface that refuses landing sends it up and a crushable one
// under it is crushed, its gun shoots a soldier dead credited to the pilot,
// an AI pilot spins away from a target dead ahead (the view toggle blocked
// meanwhile) and fires bursts in a squadron class, and a landed flyer shot
// dead throws its pilot out; the fins clip's frames follow the yaw and the
// speed.
#include <gtest/gtest.h>

#include <memory>

#include "FlyerWorld.h"
#include "VehicleTestGun.h"
#include "Graphics/scene/WaterData.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionContact.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/objects/Character.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/world/TerrainHeightField.h"
#include "base/TerrainChunkWriter.h"
#include "base/VectorMath.h"
#include "tests/Source/world/TerrainFixture.h"

namespace {

using namespace flyer_test;

class FlyerServices : public FlyerWorld {
protected:
    void TearDown() override {
        DeleteAllOrdnance();
        FlyerWorld::TearDown();
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        gun.reset();
    }
    // Runs frames until the flyer is landed (true) or `frames` have gone.
    bool LandsWithin(EntityFlyer* f, int frames, bool* tookOffAgain) {
        for (int i = 0; i < frames; ++i) {
            const int32_t before = f->GetFlightState();
            FlyerFrame(f);
            if (before == EntityFlyer::kFlightLanding && f->GetFlightState() == EntityFlyer::kFlightTakingOff)
                *tookOffAgain = true;
            if (f->GetFlightState() == EntityFlyer::kFlightLanded) return true;
        }
        return false;
    }
    // A flyer flying 100 m up with a bot of team 1 as its pilot (its controller a UnitFlyController).
    EntityFlyer* AIFlyer() {
        EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
        EntitySoldier* bot = Rider(Vector3(3, 0, 0), false, 1);
        if (!bot->BoardVehicle(f)) return nullptr;
        Matrix4 m = f->GetMatrix();
        m.Row(3) = Vector3(0, 100, 0);
        f->SetMatrix(m);
        f->InitAsFlying();
        return f;
    }
    std::unique_ptr<VehicleTestGun> gun;
};

TEST_F(FlyerServices, LandingOnWaterIsRefusedAndTheFlyerTakesOffAgain) {
    struct Case {
        bool water;
        bool lands;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.water);
        TerrainChunkWriter::Water water;
        water.cells = 8;
        water.cellSize = 32.0f;
        water.xOffset = -128.0f;
        water.zOffset = -128.0f;
        water.level = 2.0f;   // above the landed origin (1 over the ground)
        water.wetMap.assign(water.cells * water.cells / water.divisor, 0x11);
        ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [](float, float) { return 0.0f; }, {}, c.water ? &water : nullptr));
        EntityFlyer* f = MakeFlying(Vector3(0, 6, 0));
        f->SetVelocity(Vector3(0, 0, 0));
        f->Land();
        bool tookOff = false;
        EXPECT_EQ(LandsWithin(f, 300, &tookOff), c.lands);
        EXPECT_EQ(tookOff, c.water);
        delete f;
        flyers.clear();
        UnloadTerrainData();
    }
    ResetWater();
    FlatGround();
}

TEST_F(FlyerServices, ASurfaceRefusingLandingSendsItUpAndACrushableOneUnderItIsCrushed) {
    EntityFlyer* f = MakeFlying(Vector3(0, 3, 0));
    EntityFlyer* other = MakeFlyer(Vector3(10, 0, 0));
    KtlHandleRef<GameObject> crushed(other);
    CollisionContact contact;
    contact.normal = Vector3(0, 1, 0);
    contact.depth = 0.01f;
    // Refusing: back to taking off.
    f->Land();
    CollisionObject* surface = other;
    surface->SetFlags(surface->GetFlags() | CollisionObject::kFlagNoLanding);
    f->OnCollision(contact, other, nullptr);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightTakingOff);
    EXPECT_TRUE(other->IsAlive());
    // Crushable, touched from above: killed; touched from the side: spared.
    surface->SetFlags(static_cast<uint8_t>((surface->GetFlags() & ~CollisionObject::kFlagNoLanding) | CollisionObject::kFlagCrushable));
    f->Land();
    contact.normal = Vector3(1, 0, 0);
    f->OnCollision(contact, other, nullptr);
    EXPECT_TRUE(other->IsAlive());
    contact.normal = Vector3(0, 1, 0);
    f->Land();
    f->OnCollision(contact, other, nullptr);
    EXPECT_FALSE(other->IsAlive());
}

TEST_F(FlyerServices, ItsGunShootsASoldierDeadCreditedToThePilot) {
    gun = std::make_unique<VehicleTestGun>();
    flyerClass->weaponClasses[0] = gun->cannon.get();
    flyerClass->weaponCount = 1;
    // Slow, so that it stays short of the soldier while it shoots.
    flyerClass->minSpeed = flyerClass->cruiseSpeed = 1.0f;
    flyerClass->maxSpeed = 2.0f;
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    EntitySoldier* pilot = Rider(Vector3(3, 0, 0), true, 0);
    ASSERT_TRUE(pilot->BoardVehicle(f));
    f->InitAsFlying();
    EntitySoldier* bot = Rider(Vector3(0, 0, 15), false, 1);
    // The nose on the soldier's chest.
    const Vector3 at = f->GetPosition();
    const Vector3 forward = Normalized(Vector3(0, 1.2f, 15) - at);
    const Vector3 right = Normalized(Cross(Vector3(0, 1, 0), forward));
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = right;
    m.Row(1) = Cross(forward, right);
    m.Row(2) = forward;
    m.Row(3) = at;
    f->SetMatrix(m);
    f->SetVelocity(forward);
    bot->SetTeam(2);
    KtlHandleRef<GameObject> target(bot);
    Weapon* w = f->GetWeapon(0);
    ASSERT_NE(w, nullptr);
    Frames(f, 10);
    ASSERT_TRUE(w->IsSelected());
    Hold(Controllable::kInputFire0);
    for (int i = 0; i < 150 && Exists(target) && bot->IsAlive(); ++i) FlyerFrame(f, -1.0f);
    Hold(Controllable::kInputFire0, false);
    ASSERT_TRUE(Exists(target));
    EXPECT_FALSE(bot->IsAlive());
    EXPECT_EQ(bot->GetLastDamage().character, Character::Get(0)) << "the pilot is the killer";
    EXPECT_EQ(bot->GetLastDamage().weapon, w);
    pilot->LeaveVehicle(false, false);
    flyerClass->weaponClasses[0] = nullptr;
    flyerClass->weaponCount = 0;
}

TEST_F(FlyerServices, AnAIPilotSpinsAwayFromATargetDeadAheadAndNoViewToggleDuringIt) {
    flyerClass->SetProperty(0x4CD7E18Fu, "15");   // spin cost
    flyerClass->SetProperty(0x89C72EE4u, "50");   // loop cost
    EntityFlyer* f = AIFlyer();
    ASSERT_NE(f, nullptr);
    UnitController* unit = UnitController::Cast(f->GetController());
    ASSERT_NE(unit, nullptr);
    struct Case {
        Vector3 at;
        bool spins;
    } cases[] = {{Vector3(0, 100, 300), false}, {Vector3(60, 100, 100), false}, {Vector3(10, 100, 150), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.z);
        EntityFlyer* target = MakeFlying(c.at);
        unit->GetControl().SetTarget(target);
        EXPECT_TRUE(f->CanToggleFirstPerson());
        FlyerFrame(f);
        EXPECT_EQ(f->GetManoeuvre() == 6 && f->IsManoeuvring(), c.spins);
        EXPECT_EQ(f->IsViewToggleBlocked(), c.spins);
        EXPECT_EQ(f->CanToggleFirstPerson(), !c.spins);
        unit->GetControl().SetTarget(nullptr);
    }
    f->GetPilot()->LeaveVehicle(false, false);
}

TEST_F(FlyerServices, AnAIPilotOfASquadronClassFiresABurstEverySixSeconds) {
    for (const bool squadron : {false, true}) {
        SCOPED_TRACE(squadron);
        if (squadron) flyerClass->SetProperty(EntitySquadronClass::kPropFormation, "tst_vee");
        ASSERT_EQ(flyerClass->pathFollowerClass.IsSquadronClass(), squadron);
        EntityFlyer* f = AIFlyer();
        ASSERT_NE(f, nullptr);
        int firstDown = -1;
        for (int i = 0; i < 200 && firstDown < 0; ++i) {
            FlyerFrame(f);
            if ((*f->GetInputWord(Controllable::kInputFire0) & Controllable::kButtonDown) != 0) firstDown = i;
        }
        if (squadron) {
            EXPECT_GT(firstDown, static_cast<int>(5.3f / kDt));
            EXPECT_LT(firstDown, static_cast<int>(5.6f / kDt));
        } else {
            EXPECT_EQ(firstDown, -1);
        }
        // The pilot rides up with the flyer: let out 100 m up, it is put back on the ground (the next bot shares
        // its character).
        ASSERT_NE(f->GetPilot(), nullptr);
        GameObject* pilot = f->GetPilot()->GetEntity();
        f->GetPilot()->LeaveVehicle(false, false);
        pilot->SetPosition(Vector3(3, 0, 0));
        delete f;
        flyers.clear();
    }
}

TEST_F(FlyerServices, ALandedFlyerShotDeadThrowsItsPilotOutFirst) {
    for (const bool shot : {true, false}) {
        SCOPED_TRACE(shot);
        EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
        KtlHandleRef<GameObject> flyer(f);
        EntitySoldier* bot = Rider(Vector3(3, 0, 0), false, 1);
        ASSERT_TRUE(bot->BoardVehicle(f));
        KtlHandleRef<GameObject> rider(bot);
        if (shot) {
            DamageDesc desc(DamageOwner(Character::Get(0), nullptr, 2, nullptr, nullptr), 5000.0f);
            f->ApplyDamage(&desc, Damageable::kDamageShieldAndHealth);
        } else {
            f->SetHealth(0.0f, true);
        }
        ASSERT_FALSE(f->IsAlive());
        FlyerFrame(f);
        EXPECT_FALSE(Exists(flyer));
        const bool alive = Exists(rider) && static_cast<EntitySoldier*>(rider.Get())->IsAlive();
        EXPECT_EQ(alive, shot) << "thrown out before the wreck goes, or dying in it";
        flyers.clear();
    }
}

// Frame y + 4 of the fins clip (y the yaw input), blended toward y + 1 above cruise speed and y + 7 below it.
TEST_F(FlyerServices, TheFinsFollowTheYawInputAndTheSpeedAgainstCruise) {
    struct Case {
        float throttle, yaw;
        float frame, blendFrame, weight;
    } cases[] = {{0.0f, 0.0f, 4.0f, 7.0f, 0.0f}, {1.0f, 0.5f, 4.5f, 1.5f, 1.0f}, {-1.0f, -1.0f, 3.0f, 6.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throttle);
        EntityFlyer* f = MakeFlying(Vector3(0, 200, 0));
        Stick s;
        s.throttle = c.throttle;
        for (int i = 0; i < 600; ++i) FlyerFrame(f, s);   // the speed settles
        s.yaw = c.yaw;
        FlyerFrame(f, s);
        float frame = 0.0f, blendFrame = 0.0f, weight = -1.0f;
        f->FinsFrames(&frame, &blendFrame, &weight);
        EXPECT_NEAR(frame, c.frame, 1e-4f);
        EXPECT_NEAR(blendFrame, c.blendFrame, 1e-4f);
        EXPECT_NEAR(weight, c.weight, 1e-3f);
        delete f;
        flyers.clear();
    }
}

// Engine effects emit from intensityLow at their start speed to intensityHigh at the top speed; without a boost
// speed the boost effects rise from their low intensity at 0.9 x maxSpeed and show at top speed.
TEST_F(FlyerServices, EngineAndBoostEffectsEmitByTheForwardSpeed) {
    auto* jet = new ParticleEmitterClass();
    ASSERT_TRUE(OvEffectClass::Enter(jet, HashName("tst_jet")));
    flyerClass->SetProperty(EntityFlyerClass::kPropMinSpeed, "15");
    flyerClass->SetProperty(EntityFlyerClass::kPropCruiseSpeed, "30");
    flyerClass->SetProperty(EntityFlyerClass::kPropMaxSpeed, "50");
    FlyerEngineEffect& engine = flyerClass->engineEffects[0];
    engine.effect = HashName("tst_jet");
    engine.intensityLow = 0.2f;
    engine.intensityHigh = 1.0f;
    FlyerBoostEffect& boost = flyerClass->boostEffects[0];
    boost.effect = HashName("tst_jet");
    boost.intensityLow = 0.0f;
    boost.intensityHigh = 1.0f;
    const uint32_t inUse = ParticleEmitterObject::Pool().GetInUse();
    EntityFlyer* f = MakeFlying(Vector3(0, 200, 0));
    auto emission = [](OvEffectObject* fx) {
        ParticleEmitterObject* p = ParticleEmitterObject::FromEffect(fx);
        return p != nullptr ? p->GetEmission() : -1.0f;
    };
    FlyerFrame(f);
    ASSERT_NEAR(f->GetForwardSpeed(), 30.0f, 0.5f);
    EXPECT_NEAR(emission(f->GetEngineEffect(0)), 0.2f + 0.8f * (f->GetForwardSpeed() - 15.0f) / 35.0f, 1e-3f);
    EXPECT_FLOAT_EQ(emission(f->GetBoostEffect(0)), 0.0f) << "below 0.9 x maxSpeed: at its low intensity";
    Frames(f, 600, Stick{1.0f});
    ASSERT_NEAR(f->GetForwardSpeed(), 50.0f, 0.5f);
    EXPECT_NEAR(emission(f->GetEngineEffect(0)), 1.0f, 1e-2f);
    const float level = (f->GetForwardSpeed() - 45.0f) / 22.5f;
    EXPECT_NEAR(f->GetBoostLevel(), level, 1e-3f);
    EXPECT_NEAR(emission(f->GetBoostEffect(0)), level, 1e-3f);
    ParticleEmitterObject* boosted = ParticleEmitterObject::FromEffect(f->GetBoostEffect(0));
    ParticleEmitterObject* engined = ParticleEmitterObject::FromEffect(f->GetEngineEffect(0));
    f->RemoveEngineEffects();
    EXPECT_EQ(f->GetEngineEffect(0), nullptr);
    delete f;   // its boost effects go with it
    flyers.clear();
    // Removed, they drain on the effects' pass, which this world does not run: ended here.
    for (ParticleEmitterObject* p : {boosted, engined}) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsStopping());
        delete p;
    }
    EXPECT_EQ(ParticleEmitterObject::Pool().GetInUse(), inUse);
    OvEffectClass::Unregister(HashName("tst_jet"));
    delete jet;
}

}  // namespace
