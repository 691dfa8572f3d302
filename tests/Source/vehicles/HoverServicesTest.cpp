// What the hover does for its riders and around it: the seat list with a
// turret between the driver and the passengers, the music and engine calls,
// the pose blend of its animation, the wake and thrust effects, the local
// driver's damage indicator, tool tips, zoom, target tracker and motion
// blur, the end of a network game, and the AI driver's look-ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "HoverWorld.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/control/Controller.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPoseHistory.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/DamageDesc.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/weapons/ExplosionClass.h"
#include "support/AnimationBankFixture.h"
#include "support/BoxBody.h"
#include "tests/Source/world/TerrainFixture.h"

namespace {

using namespace hover_test;

// Each test sets up the hover class, makes a hover, puts a rider in it where one is needed, and
// checks what the hover's frames cause in other systems: the HUD record, effects, target tracker,
// motion blur, pose history and controller. Much of that state is global and outlives a hover, so
// the fixture resets it around each test. Tests that change more than the fixture restores put it
// back themselves, and riders leave the vehicle before the test ends.
class HoverServices : public HoverWorld {
protected:
    // The HUD record is cleared here because a test expects exactly one damage flash and reads
    // single tip bits; leftovers from an earlier test would change both.
    void SetUp() override {
        HoverWorld::SetUp();
        SetNetGameActive(false);
        ResetPlayerHudServices();
    }
    void TearDown() override {
        ClearGameEnd();
        SetNetGameActive(false);
        SetAmHost(false);
        HoverWorld::TearDown();
        // Effects, animations and water go after the world, since the hovers in it may still refer
        // to them.
        OvEffectObject::DestroyAll();
        ClearAnimationTable();
        ResetWater();
    }
};

TEST_F(HoverServices, ATurretSeatSitsBetweenTheDriverAndThePassengersAndDiesWithTheHover) {
    // The order of these lines matters: the turret's yaw speed is set while the Turret1 slot is
    // the current one. The second slot line adds no turret, as the count of 1 below shows.
    hoverClass->SetProperty(EntityHoverClass::kPropTurretSlot, "Turret1");
    hoverClass->SetProperty(MountedTurretClass::kPropYawSpeed, "3");
    hoverClass->SetProperty(EntityHoverClass::kPropTurretSlot, "x");
    hoverClass->SetProperty(EntityHoverClass::kPropPassengers, "1");
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    ASSERT_EQ(h->GetTurretCount(), 1);
    ASSERT_EQ(h->GetSeatList().Count(), 3u);
    KtlList<Controllable>::Iterator it(h->GetSeatList());
    EXPECT_EQ(it.Get(), static_cast<Controllable*>(h));
    it.Next();
    EXPECT_EQ(it.Get(), static_cast<Controllable*>(h->GetTurret(0)));
    it.Next();
    EXPECT_TRUE(it.Get() != nullptr && it.Get()->IsPassengerSlot());
    EXPECT_EQ(h->GetLevel(0), 3) << "the seat count";
    // The handle can still be asked after the hover is gone, when the plain pointer h must no
    // longer be used. For the same reason the frames after Kill are run with nullptr.
    KtlHandleRef<GameObject> ref(h);
    for (int i = 0; i < 5; ++i) HoverFrame(h);
    h->Kill(nullptr, false);
    for (int i = 0; i < 5; ++i) HoverFrame(nullptr);
    EXPECT_FALSE(Exists(ref));
    EXPECT_EQ(MountedTurret::GetPool().GetInUse(), 0u) << "the turret went back to its pool";
}

TEST_F(HoverServices, TheMusicClockRunsOnlyForASoleLocalPilot) {
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    for (int i = 0; i < 5; ++i) HoverFrame(h);
    EXPECT_EQ(h->GetMusicClock(), 0.0f) << "no pilot";
    Character::Get(4)->team = 2;
    EntitySoldier* s = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(s->BoardVehicle(h));
    // The bot drives at full throttle for a second, so a clock still at zero comes from who the
    // pilot is and not from a hover standing still.
    for (int i = 0; i < 30; ++i) HoverFrame(h, 1.0f);
    EXPECT_EQ(h->GetMusicClock(), 0.0f) << "a bot pilots it";
    s->LeaveVehicle(false, false);
}

TEST_F(HoverServices, ThePoseBlendsTheIdleFrameTowardTheDriveFrameByTheThrottle) {
    using J = AnimationChunkWriter::Joint;
    const uint32_t root = HashNameCrc("tst_root"), hub = HashNameCrc("tst_hub");
    ASSERT_TRUE(LoadTestSkeletonBank("tst_hover_pose", {J{root, 0, {}, {}}, J{hub, root, {}, {0, 1, 0}}}));
    // Nine poses: frame f turns the hub by f / 10 about x.
    AnimationChunkWriter::Animation a = StillAnimation("drive", 9, {root});
    AnimationChunkWriter::Channel c;
    c.joint = hub;
    c.position = Vector3(0, 1, 0);
    // A quaternion holds half the angle, so f * 0.05 here turns the hub by f / 10: frame 4 by 0.4
    // rad and frame 7 by 0.7.
    for (int f = 0; f < 9; ++f) c.rotations.push_back(Quaternion(std::sin(f * 0.05f), 0, 0, std::cos(f * 0.05f)));
    a.channels.push_back(c);
    ASSERT_TRUE(LoadTestAnimationBank("tst_hover_pose", {a}));
    RedAnimation* bank = FindRedAnimation(HashName("tst_hover_pose"));
    ASSERT_NE(bank, nullptr);
    hoverClass->HoverClassValues::animationBank = bank;
    hoverClass->animation = RedAnimation::FindAnimation(bank, "drive");
    ASSERT_NE(hoverClass->animation, nullptr);
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    ASSERT_NE(h->GetBones().Find(hub), nullptr) << "the animated joints are in the hull's bone table";
    // Turning by an angle a about x leaves the up row with y = cos a and z = sin a up to its sign,
    // so atan2 gives the angle back. The absolute value is harmless because no frame turns the hub
    // backward.
    auto angle = [&] {
        const Vector3 up = h->GetBones().Find(hub)->Row(1);
        return std::atan2(std::fabs(up.z), up.y);
    };
    EXPECT_NEAR(angle(), 0.4f, 0.01f) << "set up at the idle frame";
    HoverFrame(h, 1.0f);
    EXPECT_EQ(h->GetPoseBlend(), -1.0f) << "no controller: no pose blend";
    h->SetController(new Controller(h), false);
    struct Case {
        float throttle;
        float frameB;
        // Frame A stays at the idle frame 4 while the sign of the throttle picks frame B, 1 for
        // forward and 7 for reverse. The cases depend on their order: at zero throttle frame B
        // keeps the 7 of the case before, but a blend of 0 shows the idle angle of 0.4.
        float angle;
    } cases[] = {{1.0f, 1.0f, 0.1f}, {-1.0f, 7.0f, 0.7f}, {0.0f, 7.0f, 0.4f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.throttle);
        for (int i = 0; i < 90; ++i) HoverFrame(h, k.throttle);
        EXPECT_NEAR(h->GetPoseFrameA(), 4.0f, 0.01f);
        EXPECT_NEAR(h->GetPoseFrameB(), k.frameB, 0.01f);
        EXPECT_NEAR(h->GetPoseBlend(), std::fabs(k.throttle), 0.01f);
        EXPECT_NEAR(angle(), k.angle, 0.02f);
    }
}

TEST_F(HoverServices, WaterBelowMakesTheWakeAndThrottleTheThrustEffects) {
    ASSERT_TRUE(LoadWaterOnly(2.0f));
    OvEffectClass wake(HashName("tst_wake")), thrust(HashName("tst_thrust"));
    GiveHull();
    hoverClass->wakeEffect = HashName("tst_wake");
    hoverClass->thrustEffect = HashName("tst_thrust");
    hoverClass->thrustBodies[0] = 0;
    hoverClass->thrustBodyCount = 1;
    // The hover starts 1 m above the water level of 2, near enough for the wake to appear in the
    // first frame.
    EntityHover* h = MakeHover(Vector3(0, 3, 0));
    HoverFrame(h);
    ASSERT_NE(h->GetWakeEffect(), nullptr);
    EXPECT_EQ(h->GetWakeEffect()->GetEffectClass(), &wake);
    EXPECT_NEAR(h->GetWakePoint().y, 2.02f, 0.07f) << "on the surface (with its bob)";
    EXPECT_EQ(h->GetThrustEffect(0), nullptr) << "no thrust at rest";
    HoverFrame(h, 1.0f);
    OvEffectObject* e = h->GetThrustEffect(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetEffectClass(), &thrust);
    HoverFrame(h, 1.0f);
    // Comparing with the pointer from the frame before shows that a held throttle keeps its effect
    // and does not make a new one each frame.
    EXPECT_EQ(h->GetThrustEffect(0), e) << "made once";
    HoverFrame(h, 0.0f);
    EXPECT_EQ(h->GetThrustEffect(0), nullptr) << "removed when the throttle is off";
    EXPECT_EQ(h->GetThrustEffect(1), nullptr) << "one thrust body";
}

TEST_F(HoverServices, ALocalDriverGetsTheDamageIndicatorTipsZoomTrackerAndMotionBlur) {
    trooper->SetProperty(ControllableClass::kPropAnimationBankD, "tst_bank");   // CanUseVehicles
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    EntitySoldier* player = Rider(Vector3(3, 0, 0), true, 0);
    ASSERT_TRUE(player->BoardVehicle(h));
    ASSERT_EQ(h->GetPlayerIndex(), 0);
    ASSERT_GE(h->GetLocalViewSlot(), 0) << "player 0 is shown here";
    HoverFrame(h);
    EXPECT_NE(GetPlayerHudRecord().tipsRequested & (1u << 6), 0u) << "the driving tip";
    EXPECT_EQ(GetPlayerHudRecord().tipsRequested & (1u << 13), 0u) << "one seat: no seat tip";
    EXPECT_GT(h->GetMusicClock(), 0.0f) << "the sole local player pilots it: the music's clock runs";
    // A hit from the hover's right flashes toward +x in its frame.
    DamageDesc hit(DamageOwner(nullptr, nullptr, 2, nullptr, nullptr), 5.0f);
    // The hover has not turned, so world +x is also its own side axis and the flash direction can
    // be compared with 1 directly.
    const Vector3 from(1, 0, 0), at = h->GetPosition();
    h->TakeDamage(&hit, &from, &at, 0, 0);
    EXPECT_EQ(GetPlayerHudRecord().damageFlashes, 1);
    EXPECT_NEAR(GetPlayerHudRecord().lastDamageFlashDirection.x, 1.0f, 1e-4f);
    float zoom = 0.0f;
    h->GetZoom(&zoom);
    EXPECT_EQ(zoom, 1.0f) << "not zoomed";
    // The tracker takes the vehicle's lock-on settings (no weapon: 2000 and 2500 m); the lock button asks a lock.
    SetTargetTrackerPresent(0, true);
    // The lock button is held for a single frame, enough for the hover to pass the request to the
    // tracker.
    HoldHover(Controllable::kInputSlot12);
    HoverFrame(h);
    HoldHover(Controllable::kInputSlot12, false);
    const TargetTracker* tracker = GetTargetTracker(0);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetSettings().searchRange, 2000.0f);
    EXPECT_EQ(tracker->GetSettings().lockKeepRangeSq, 2500.0f * 2500.0f);
    EXPECT_EQ(tracker->GetSettings().lockKeepCone, -1.0f);
    EXPECT_EQ(tracker->GetRequestCountdown(), 5) << "a lock asked";
    SetTargetTrackerPresent(0, false);
    // Above the class's speed fraction of its top speed the chase view asks for the class's motion blur.
    hoverClass->motionBlur = 0.4f;
    hoverClass->motionBlurSpeedFraction = 0.5f;
    Matrix4 camera;
    // A request left from before would make the check at rest fail, so it is cancelled first. It
    // is cancelled again at the end because it belongs to the view and not to this hover.
    MotionBlurEffect::Cancel(0);
    h->ComputeCameraMatrix(&camera, 0, kDt);
    EXPECT_FALSE(MotionBlurEffect::IsRequested(0)) << "at rest";
    for (int i = 0; i < 90; ++i) HoverFrame(h, 1.0f);
    h->ComputeCameraMatrix(&camera, 0, kDt);
    EXPECT_TRUE(MotionBlurEffect::IsRequested(0));
    EXPECT_EQ(MotionBlurEffect::GetAmount(0), 0.4f);
    MotionBlurEffect::Cancel(0);
    player->LeaveVehicle(false, false);
}

TEST_F(HoverServices, TheEndOfANetworkGameEndsTheHoverOnTheHostWithoutItsExplosion) {
    // The blast and the bystander 4 m away give the health check its meaning: without an explosion
    // to suppress, unchanged health would prove nothing.
    GiveDeathBlast();
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    KtlHandleRef<GameObject> ref(h);
    EntitySoldier* bystander = Spawn(Vector3(0, 0, 4));
    const float health = bystander->GetHealth();
    HoverFrame(h);
    SetAmHost(true);
    SetNetGameActive(true);
    MarkGameEnd();
    ASSERT_TRUE(IsGameEnding());
    for (int i = 0; i < 3; ++i) HoverFrame(nullptr);
    EXPECT_FALSE(Exists(ref)) << "the host ended it";
    EXPECT_EQ(bystander->GetHealth(), health) << "no blast";
}

// On a client the hover's frame hands its pose to its net slot's history and
// the hover is shown at that history's pose; offline at its own matrix.
TEST_F(HoverServices, OnAClientTheFrameFeedsThePoseHistoryTheHoverIsShownAt) {
    EntityHover* h = MakeHover(Vector3(0, 4, 0));
    const GameObject& object = *h;
    HoverFrame(h);
    // Addresses are compared, not values, to show which matrix is handed out; two equal matrices
    // would not tell them apart.
    EXPECT_EQ(&object.GetDisplayMatrix(), &h->GetMatrix()) << "offline";

    NetResetTickClocks();   // outside the re-stepping: a new, last tick
    SetNetGamePending(true);
    SetNetGameActive(true);
    SetAmHost(false);
    SetHostEndpointIndex(-1);
    h->SetInterpolationSlot(21);
    NetPoseHistory* record = GetNetPoseHistory(21);
    ASSERT_NE(record, nullptr);
    Matrix4 away = Matrix4::Identity();
    // The history starts about 500 m from the hover. A pose eased toward the target would still
    // lie somewhere between the two, so the equality below can only hold if the shown pose jumps.
    away.Row(3) = Vector3(0, 4, 500);
    record->Init(away, -1, h->GetObjectKind(), GetNetClientSteps().sampleTime);
    HoverFrame(h);
    EXPECT_EQ(record->GetTarget().Row(3), h->GetMatrix().Row(3)) << "the frame's pose recorded";
    EXPECT_EQ(&object.GetDisplayMatrix(), &record->GetShownAt());
    EXPECT_EQ(object.GetDisplayMatrix().Row(3), h->GetMatrix().Row(3)) << "beyond the far distance: shown at once";
    // The slot and the pending flag are put back here because the fixture's own TearDown lines
    // reset only the active and host flags.
    h->SetInterpolationSlot(-1);
    SetNetGamePending(false);
    NetCloseShell(1);
}

TEST_F(HoverServices, AnAIDriverSlowsAndSteersAsideWhenSomethingBlocksItsWayAhead) {
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    EntitySoldier* s = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(s->BoardVehicle(h));
    UnitController* unit = UnitController::Cast(h->GetController());
    ASSERT_NE(unit, nullptr);
    // Goal, velocity and axes are set again before each UpdateAI and the hover is never stepped,
    // so both calls start from the same state and the wall alone explains a different answer.
    auto steer = [&] {
        unit->GetControl().SetSteeringTarget(Vector3(0, 0, 40));
        h->SetVelocity(Vector3(0, 0, 8));   // 12 m of look-ahead
        h->SetMoveAxes(0.0f, 0.0f);
        h->UpdateAI(kDt);
        return std::make_pair(h->GetForwardAxis(), h->GetYawInput());
    };
    const auto [freeThrottle, freeTurn] = steer();
    EXPECT_GT(freeThrottle, 0.5f) << "full speed toward a free goal";
    // The wall stands 9 m ahead, inside the 12 m of look-ahead and well before the goal at 40 m.
    BoxBody wall(hoverClass.get(), COLLISION_CLASS_STATIC, Vector3(0, 1, 9), Vector3(3, 2, 0.3f));
    const auto [blockedThrottle, blockedTurn] = steer();
    // The limit of 0.6 leaves some room above the expected half.
    EXPECT_LT(blockedThrottle, 0.6f * freeThrottle) << "half speed while the way ahead is blocked";
    EXPECT_NE(blockedTurn, freeTurn) << "the move point moved aside";
    s->LeaveVehicle(false, false);
}

}  // namespace
