// A flyer's end and view: a kill leaves a wreck that goes next frame, the
// answers of its shared operations (active, category, manoeuvre window, slow
// turn rate), its soldier pilot placed in the seat (seen only when the class
// shows its rider), its guns aiming at a locked part without a player's view
// (ahead of a flying target by a share of its size), the water surface's
// foley group, the camera of an ended remote drone backing away, and the
// chase camera looking ahead along the flight path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FlyerWorld.h"
#include "VehicleTestGun.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/WaterData.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameModel.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "base/TerrainChunkWriter.h"
#include "base/VectorMath.h"
#include "support/TestRedModels.h"
#include "tests/Source/world/TerrainFixture.h"

namespace {

using namespace flyer_test;

class FlyerView : public FlyerWorld {
protected:
    void SetUp() override {
        FlyerWorld::SetUp();
        trooper->SetProperty(ControllableClass::kPropAnimationBankD, "tst_bank");   // CanUseVehicles
    }
    void TearDown() override {
        DeleteAllOrdnance();
        FlyerWorld::TearDown();
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        gun.reset();
    }
    // A flyer flying `height` up with the bot `*pilot` (character 1) in its pilot seat; null when it would not board.
    EntityFlyer* PilotedFlyer(float height, EntitySoldier** pilot) {
        EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
        *pilot = Rider(Vector3(3, 0, 0), false, 1);
        if (!(*pilot)->BoardVehicle(f)) return nullptr;
        Matrix4 m = f->GetMatrix();
        m.Row(3) = Vector3(0, height, 0);
        f->SetMatrix(m);
        f->InitAsFlying();
        return f;
    }
    std::unique_ptr<VehicleTestGun> gun;
};

TEST_F(FlyerView, AKillLeavesAWreckThatGoesAndTheSharedOperationsAnswerForTheFlyer) {
    KtlHandleRef<GameObject> ref(MakeFlying(Vector3(0, 40, 0)));
    auto* f = static_cast<EntityFlyer*>(ref.Get());
    EXPECT_TRUE(f->IsActive());
    EXPECT_EQ(f->GetCategoryMask(), 40u);
    EXPECT_EQ(f->GetStateNumber(), f->GetManoeuvreWindow());
    flyerClass->pitchTurnFactor = 0.7f;
    EXPECT_FLOAT_EQ(static_cast<Controllable*>(f)->GetSlowTurnRate(), 0.7f);
    f->SetStateFlags(f->GetStateFlags() | EntityFlyer::kFlagLooping);
    EXPECT_FALSE(f->IsActive()) << "not while a loop runs";
    f->SetStateFlags(f->GetStateFlags() & ~EntityFlyer::kFlagLooping);
    DamageOwner owner;
    f->Kill(&owner, true);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightWrecked);
    EXPECT_FALSE(f->IsActive());
    FlyerFrame(f);
    EXPECT_FALSE(Exists(ref)) << "the wreck is removed";
    // A remote drone out of energy is not active.
    flyerClass->SetProperty(EntityFlyerClass::kPropRemoteDrone, "1");
    EntityFlyer* drone = MakeFlyer(Vector3(0, 20, 0));
    EXPECT_TRUE(drone->IsActive());
    drone->GetEnergyBar()->SetValue(0.0f);
    EXPECT_FALSE(drone->IsActive());
}

TEST_F(FlyerView, ASoldierPilotSitsAtTheSeatPointAndIsSeenOnlyWhenTheClassShowsItsRider) {
    flyerClass->firePointMatrix = At(Vector3(0, 0.5f, 1.0f));
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        flyerClass->RiderVisible = visible;
        EntitySoldier* bot = nullptr;
        EntityFlyer* f = PilotedFlyer(30.0f, &bot);
        ASSERT_NE(f, nullptr);
        Frames(f, 3);
        const Vector3 seat = f->SeatMatrix().Row(3);
        Vector3 expected;
        TransformPoint(&expected, f->GetMatrix(), Vector3(0, 0.5f, 1.0f));
        const Vector3 off = seat - expected;
        EXPECT_LT(std::sqrt(Dot(off, off)), 1e-3f) << "the class's fire point through the world matrix";
        EXPECT_EQ(bot->IsInScene(), visible);
        if (visible) {
            const Vector3 gap = bot->GetPosition() - seat;
            EXPECT_LT(std::sqrt(Dot(gap, gap)), 1e-3f) << "drawn at the seat point";
        }
        bot->LeaveVehicle(false, false);
        delete f;
        flyers.clear();
    }
    flyerClass->RiderVisible = false;
}

TEST_F(FlyerView, WithoutAPlayersViewTheGunsAimAtTheLockedPartAheadOfAFlyingTarget) {
    gun = std::make_unique<VehicleTestGun>();
    flyerClass->weaponClasses[0] = gun->cannon.get();
    flyerClass->weaponCount = 1;
    EntitySoldier* bot = nullptr;
    EntityFlyer* f = PilotedFlyer(40.0f, &bot);
    ASSERT_NE(f, nullptr);
    Weapon* w = f->GetWeapon(0);
    ASSERT_NE(w, nullptr);
    // Nothing locked: straight ahead along the flight path.
    ASSERT_TRUE(f->GetPostCollision().Run(kDt));
    EXPECT_GT(f->GetAimPoint().z - f->GetPosition().z, 1000.0f);
    // A flying target 6 x 2 x 8 (half its diagonal: the aim size), crossing along +x.
    RedModel* box = LoadTestRedModel("tst_target_box", Vector3(-3, -1, -4), Vector3(3, 1, 4));
    ASSERT_NE(box, nullptr);
    GameModel geometry;
    geometry.firstModel = box;
    EntityFlyer* target = MakeFlying(Vector3(0, 40, 80));
    target->SetGeometry(&geometry);
    target->SetVelocity(Vector3(25, 0, 0));
    w->SetLockedTarget(target, -1);
    ASSERT_TRUE(f->GetPostCollision().Run(kDt));
    Vector3 part = target->GetBoundCenter();
    target->GetPartPoint(part, f->GetAimOrigin(), target->GetBoundCenter(), -1);
    const float size = 0.5f * std::sqrt(6.0f * 6.0f + 2.0f * 2.0f + 8.0f * 8.0f);
    EXPECT_NEAR(f->GetAimPoint().x - part.x, 0.6f * size, 1e-3f) << "led along its flight";
    EXPECT_NEAR(f->GetAimPoint().z, part.z, 1e-3f);
    // A target that does not fly is aimed at where it is.
    target->SetVelocity(Vector3(0, 0, 0));
    ASSERT_TRUE(f->GetPostCollision().Run(kDt));
    EXPECT_NEAR(f->GetAimPoint().x, part.x, 1e-3f);
    w->SetLockedTarget(nullptr, -1);
    target->SetGeometry(nullptr);
    ClearModelTable();
    bot->LeaveVehicle(false, false);
    flyerClass->weaponClasses[0] = nullptr;
    flyerClass->weaponCount = 0;
}

TEST_F(FlyerView, TouchingTheWaterSelectsTheWaterFoleyGroup) {
    TerrainChunkWriter::Water water;
    water.cells = 8;
    water.cellSize = 32.0f;
    water.xOffset = -128.0f;
    water.zOffset = -128.0f;
    water.level = 2.0f;
    water.wetMap.assign(water.cells * water.cells / water.divisor, 0x11);
    ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [](float, float) { return 0.0f; }, {}, &water));
    EntityFlyer* f = MakeFlying(Vector3(0, 1.8f, 0));
    Matrix4 m = f->GetMatrix();
    m.Row(3) = Vector3(0, 1.8f, 0);   // just under the surface
    f->SetMatrix(m);
    f->SetVelocity(Vector3(0, -6, 10));
    ASSERT_TRUE(f->GetPostCollision().Run(kDt));
    EXPECT_EQ(f->GetLastContactClass(), 256u);
    EXPECT_GT(f->GetVelocity().y, 0.0f) << "it bounces off the surface";
    EXPECT_GE(f->GetPosition().y, 2.0f - 1e-3f) << "lifted to the surface";
    delete f;
    flyers.clear();
    UnloadTerrainData();
    ResetWater();
    FlatGround();
}

TEST_F(FlyerView, AnEndedRemoteDronesCameraStaysAndBacksAwayWhileTooCloseInFront) {
    flyerClass->SetProperty(EntityFlyerClass::kPropRemoteDrone, "1");
    flyerClass->remoteCameraDistance = 20.0f;
    flyerClass->remoteCameraSpeed = 10.0f;
    EntityFlyer* drone = MakeFlyer(Vector3(0, 30, 0));
    ASSERT_EQ(drone->GetPilot(), nullptr) << "no driver: ended";
    struct Case {
        float ahead, moved;
    } cases[] = {{5.0f, 1.0f}, {19.0f, 1.0f}, {25.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        Matrix4 camera(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);   // looking along +z at the drone
        camera.Row(3) = drone->GetPosition() - Vector3(0, 0, c.ahead);
        const Vector3 before = camera.Row(3);
        drone->ComputeCameraMatrix(&camera, 0, 0.1f);
        EXPECT_NEAR(before.z - camera.Row(3).z, c.moved, 1e-4f);
        EXPECT_NEAR(camera.Row(3).x, before.x, 1e-5f);
        EXPECT_EQ(camera.Row(2).z, -1.0f) << "it keeps looking where it looked";
    }
}

TEST_F(FlyerView, TheChaseCameraLooksAheadAlongTheFlightPath) {
    EntityFlyer* f = MakeFlying(Vector3(0, 60, 0));
    Frames(f, 2);
    auto cameraForward = [&](const Vector3& velocity) {
        f->SetVelocity(velocity);
        Matrix4 camera = Matrix4::Identity();
        camera.Row(3) = Vector3(5000, 5000, 5000);   // far away: the chase camera snaps to its place
        f->ComputeCameraMatrix(&camera, 0, kDt);
        return -camera.Row(2);   // a camera looks along its negated z row
    };
    const Vector3 straight = cameraForward(f->GetMatrix().Row(2) * 20.0f);
    EXPECT_NEAR(straight.x, 0.0f, 1e-3f);
    EXPECT_GT(straight.z, 0.9f);
    const Vector3 drifting = cameraForward(Vector3(10, 0, 17.3f));
    EXPECT_GT(drifting.x, 0.2f) << "toward where it goes, not where its nose points";
    EXPECT_EQ(EntityFlyer::LookAhead(0.0f), 50.0f);
    EXPECT_EQ(EntityFlyer::LookAhead(0.48f), 20.0f);
}

}  // namespace
