// Mounted turrets on an armed owner, run by the frame's schedule: weapons,
// aimers and channels from the class, the bone and the AI registry entry
// the turret keeps in its owner's tables, turning within limits at
// accelerated rates (rear ranges clamp, full ranges wrap, zoom slows), the
// bone hidden from a rider who looks through it, who casts an aim ray, the
// rider's requests, views and seat matrix, and the turret's sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/UnitController.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/PlayerView.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/ai/AICombatWorld.h"
#include "support/NetSmoothingRoles.h"

namespace {

using namespace ai_combat;
using C = MountedTurretClass;
// Degrees to radians, for comparing the turret's angles with limits written in degrees.
constexpr float kDeg = 3.14159265f / 180.0f;
// The step of one frame: 30 frames make a second, so the loops of 120 and 150 frames below run 4
// and 5 seconds.
constexpr float kDt = 1.0f / 30.0f;

// One armed owner of team 1 stands at the origin, and each test puts one or more turrets on it.
// Turrets read their settings from cls, enter their matrix in bones, and move only when the
// scheduler runs. Nothing seats them: a test that needs the owner's seat list links the turret
// there and unlinks it again.
class MountedTurretTest : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        // Room for eight turrets is made before the first one is constructed; TearDown releases
        // the pool once they are deleted.
        MountedTurret::GetPool().SetCapacity(8);
        C::SetCurrentSlot(0);
        cls = std::make_unique<C>(HashName("tst_gun_tower"));
        cls->weaponClasses[0] = rifle.get();
        cls->weaponCount = 1;
        // The bone table has no such bone yet; the turret makes the entry when it is constructed.
        cls->bone = HashNameCrc("tst_turret_yaw");
        owner = Object("EntityBuildingArmed", Vector3(0, 0, 0), 1);
    }
    void TearDown() override {
        // Turrets go first: each was built on cls and the owner, which are dropped further down,
        // and its threads are stopped before the delete so that the scheduler does not run a
        // deleted turret.
        for (MountedTurret*& t : turrets) {
            t->StopThreads();
            delete t;
        }
        turrets.clear();
        ClearAllThreadSchedules();
        // Some tests leave player 0 in first person with a turret as view target. Both are undone
        // so that the next test starts without them.
        if (GetPlayerView(0) != nullptr) {
            GetPlayerView(0)->SetFirstPerson(0, false);
            SetPlayerViewTarget(nullptr, 0);
        }
        cls.reset();
        C::SetCurrentSlot(0);
        AICombatWorld::TearDown();
        MountedTurret::GetPool().Release();
    }
    // The turret is listed before its threads start, so TearDown finds it even when the test ends
    // early on a failed assertion. It gets the table's address, not a copy: the test and the
    // turret see the same entries.
    MountedTurret* Make() {
        MountedTurret* t = new (std::nothrow) MountedTurret(owner, cls.get(), &bones);
        if (t != nullptr) {
            turrets.push_back(t);
            t->StartThreads();
        }
        return t;
    }
    // Turrets advance by whole frames only: an input set between two calls takes effect in the
    // next frame run here.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, kDt);
    }

    std::unique_ptr<C> cls;
    GameObject* owner = nullptr;
    BoneMatrixTable bones;
    // These raw pointers are owned. A test that deletes a turret itself must also clear the list,
    // or TearDown would delete it a second time.
    std::vector<MountedTurret*> turrets;
};

TEST_F(MountedTurretTest, SlotsGetWeaponsAimersChannelsAndSharedAmmunitionAndTheOwnerJoinsItsTables) {
    cls->weaponClasses[1] = launcher.get();
    cls->weaponClasses[2] = rifle.get();
    cls->weaponCount = 3;
    cls->fireChannels[1] = 0;   // a second slot on channel 0: the first one found is channel 0's
    cls->fireChannels[2] = 1;
    C::SetCurrentSlot(1);
    // Per-slot keys go to the current slot, so it is moved to 1 for this line and to 2 for the
    // next share, which names slot "1", the first one.
    ASSERT_TRUE(cls->SetProperty(C::kPropShareAmmo, "2", nullptr));   // itself: unlimited
    C::SetCurrentSlot(2);
    ASSERT_TRUE(cls->SetProperty(C::kPropShareAmmo, "1", nullptr));
    MountedTurret* t = Make();
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(t->GetWeapon(i), nullptr) << i;
        EXPECT_NE(t->GetAimer(i), nullptr) << i;
    }
    EXPECT_EQ(t->GetWeapon(3), nullptr);
    EXPECT_EQ(t->GetWeapon(-1), nullptr);
    // A channel is asked for and a slot is answered: channel 0 finds slot 0 before slot 1, and
    // channel 1 finds slot 2.
    EXPECT_EQ(t->GetWeaponIndex(0), 0);
    EXPECT_EQ(t->GetWeaponIndex(1), 2);
    EXPECT_TRUE(t->GetWeapon(1)->GetAmmoCounter()->IsUnlimited());
    // Sharing means the very same counter object, so rounds fired from slot 2 are missing from
    // slot 0 as well.
    EXPECT_EQ(t->GetWeapon(2)->GetAmmoCounter(), t->GetWeapon(0)->GetAmmoCounter());
    // The table holds the address of the turret's own matrix, which is why the entry must change
    // when the turret goes.
    EXPECT_EQ(bones.Find(cls->bone), &t->GetBoneMatrix());
    EXPECT_TRUE(AIVehicleRegistry::Contains(owner));
    EXPECT_EQ(t->AsGameObject(), owner);
    EXPECT_TRUE(t->IsKindOf(HashName("MountedTurret")));
    // Gone: no table keeps it.
    const Matrix4* own = &t->GetBoneMatrix();
    t->StopThreads();
    delete t;
    turrets.clear();
    EXPECT_FALSE(AIVehicleRegistry::Contains(owner));
    EXPECT_NE(bones.Find(cls->bone), nullptr);
    // The name still resolves after the delete, but no longer to the turret's matrix. The old
    // address is only compared here, not read, since its memory is gone.
    EXPECT_NE(bones.Find(cls->bone), own);
}

// A negative input raises the yaw and a positive one lowers it, so -1 ends at the upper limit and
// 1 at the lower. For "150 210" the stop must be 210 or 150 degrees, without the angle being
// folded to -150 on the way.
TEST_F(MountedTurretTest, YawLimitsClampARearRangeAndWrapAFullCircle) {
    struct Case {
        const char* limits;
        float yawInput;   // held for 4 s
        float expected;   // degrees
    } cases[] = {
        {"150 210", -1.0f, 210.0f}, {"150 210", 1.0f, 150.0f}, {"-30 30", -1.0f, 30.0f}, {"-30 30", 1.0f, -30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limits << " input " << c.yawInput);
        ASSERT_TRUE(cls->SetProperty(C::kPropYawLimits, c.limits, nullptr));
        MountedTurret* t = Make();
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < 120; ++i) {
            // The input is given anew for each frame, as a held stick would. The limits are
            // checked in each frame too, so an overshoot that is corrected later still fails.
            t->SetLookInput(c.yawInput, 0.0f);
            Frames(1);
            EXPECT_GE(t->GetYaw(), cls->yawMin - 1e-5f);
            EXPECT_LE(t->GetYaw(), cls->yawMax + 1e-5f);
        }
        EXPECT_NEAR(t->GetYaw(), c.expected * kDeg, 1e-4f);
        // Each case starts with a new turret at its starting yaw, built after the limits were set;
        // the old one is removed first so that a single turret claims the bone.
        t->StopThreads();
        delete t;
        turrets.clear();
    }
    // -180 and 180 are not strictly inside pi: the yaw wraps.
    ASSERT_TRUE(cls->SetProperty(C::kPropYawLimits, "-180 180", nullptr));
    MountedTurret* t = Make();
    bool wrapped = false;
    float last = t->GetYaw();
    for (int i = 0; i < 150; ++i) {
        t->SetLookInput(-1.0f, 0.0f);
        Frames(1);
        // The input raises the yaw throughout, so a fall of more than 3 radians between two frames
        // can only be the jump from near pi to near -pi, about 6.28.
        wrapped = wrapped || t->GetYaw() < last - 3.0f;
        last = t->GetYaw();
        EXPECT_LE(std::fabs(t->GetYaw()), 3.14159265f + 1e-4f);
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(MountedTurretTest, HeldInputReachesTheSpeedAfterSpeedOverAccelerationAndZoomQuartersIt) {
    cls->pitchSpeed = 0.5f;
    cls->pitchAcceleration = 1.0f;   // 0.5 s to full speed
    // An acceleration of 100 gives 3.33 in one frame, more than the speed of 2, so the yaw is at
    // full rate at once and only the pitch shows a ramp.
    cls->yawSpeed = 2.0f;
    cls->yawAcceleration = 100.0f;
    MountedTurret* t = Make();
    // Half a second at 30 frames a second is 15 frames, each adding about 0.033 to the rate.
    const int framesToSpeed = static_cast<int>(std::ceil(0.5f / kDt));
    for (int i = 0; i < framesToSpeed; ++i) {
        t->SetLookInput(0.0f, -1.0f);
        Frames(1);
        // Frames 1 to 13 must still be below the speed; frame 14 is left open for rounding, and
        // the check after the loop wants the full 0.5 at frame 15.
        if (i + 1 < framesToSpeed - 1) EXPECT_LT(t->GetPitchRate(), 0.5f - 1e-4f) << i;
    }
    EXPECT_NEAR(t->GetPitchRate(), 0.5f, 1e-4f);
    // Input beyond full never drives a rate past the speed; a non-finite input changes nothing.
    for (int i = 0; i < 10; ++i) {
        // Without a clamp on the input, -50 would ask for fifty times the speed.
        t->SetLookInput(-50.0f, -50.0f);
        Frames(1);
        EXPECT_LE(t->GetPitchRate(), 0.5f + 1e-5f);
        EXPECT_LE(t->GetYawRate(), 2.0f + 1e-5f);
    }
    const float pitch = t->GetPitch(), yaw = t->GetYaw();
    // The pitch half of this input is a valid 1.0. With a NaN beside it neither angle may move, so
    // the pair is taken or dropped as a whole.
    t->SetLookInput(std::nanf(""), 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t->GetPitch(), pitch);
    EXPECT_FLOAT_EQ(t->GetYaw(), yaw);

    // Zoom 4 on channel 0: a quarter of the speeds.
    WeaponCannonClass* scope = rifle.get();
    // Equal bounds fix the zoom at 4, so the yaw speed of 2 comes down to the 0.5 expected after
    // two seconds.
    scope->zoomMin = scope->zoomMax = 4.0f;
    MountedTurret* z = Make();
    z->SetZoomed(true);
    for (int i = 0; i < 60; ++i) {
        z->SetLookInput(-1.0f, 0.0f);
        Frames(1);
    }
    EXPECT_NEAR(z->GetYawRate(), 0.5f, 1e-4f);
    scope->zoomMin = scope->zoomMax = 1.0f;
}

TEST_F(MountedTurretTest, ALocalRiderLookingThroughTheTurretSeesItsBoneHiddenWhileTheOwnerGetsTheRealMatrix) {
    MountedTurret* t = Make();
    Frames(2);
    Matrix4 out;
    // The turret writes two results: the table entry the model is drawn with, and the matrix
    // returned to the owner. With nobody looking through it, both are the same place.
    t->UpdateOwnerBones(kDt, &bones, &out);
    ASSERT_NE(bones.Find(cls->bone), nullptr);
    EXPECT_FLOAT_EQ(bones.Find(cls->bone)->Row(3).z, out.Row(3).z);
    EXPECT_GT(bones.Find(cls->bone)->Row(3).z, -1.0f);

    // Three things together hide the bone: the rider is local player 0, that player's view targets
    // the turret, and the view is in first person.
    Character* rider = Character::Get(0);
    rider->playerIndex = 0;
    t->SetCharacter(rider);
    SetPlayerViewTarget(t, 0);
    Frames(1);
    GetPlayerView(0)->SetFirstPerson(0, true);
    ASSERT_FALSE(t->IsVisibleTo(0));
    t->UpdateOwnerBones(kDt, &bones, &out);
    const Matrix4* entry = bones.Find(cls->bone);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->Row(3).x, 0.0f);
    EXPECT_FLOAT_EQ(entry->Row(3).y, 0.0f);
    // The bone is hidden by moving its entry to z -1000, not by removing it, so lookups by name
    // still succeed.
    EXPECT_FLOAT_EQ(entry->Row(3).z, -1000.0f);
    EXPECT_GT(out.Row(3).z, -1.0f);   // the real bone for the owner
    // Character records outlive the test. The rider is taken off and its player index set back to
    // -1, so that a later test does not find record 0 still belonging to player 0.
    t->SetCharacter(nullptr);
    rider->playerIndex = -1;
}

TEST_F(MountedTurretTest, AnAIRegisteredTurretCastsNoAimRayUntilAPlayerRidesIt) {
    MountedTurret* t = Make();
    Frames(5);
    EXPECT_EQ(t->GetAimRayCount(), 0u);
    const Vector3 aim = t->GetAimPoint() - t->GetAimOrigin();
    // With no ray cast, the aim point lies at the fixed reach straight ahead of the aim origin.
    EXPECT_NEAR(D3DXVec3Length(&aim), MountedTurret::kAimReach, 1e-2f);

    Character* rider = Character::Get(0);
    rider->playerIndex = 0;
    t->SetCharacter(rider);
    Frames(2);
    EXPECT_EQ(t->GetAimRayCount(), 0u) << "a player without a controller aims as a bot";
    t->CreateController();
    ASSERT_NE(t->GetController(), nullptr);
    Frames(5);
    // The count adds up over the turret's life: it was still 0 after the frames without a
    // controller, so 5 means one ray for each of these frames.
    EXPECT_EQ(t->GetAimRayCount(), 5u);
    // The controller is removed while the turret still has its rider, then the rider.
    t->ClearController();
    t->SetCharacter(nullptr);
    rider->playerIndex = -1;

    // Not AI-registered: a bot's aim casts over its weapon's target range; a weapon without one aims 512
    // units ahead uncast.
    cls->aiRegistered = false;
    MountedTurret* u = Make();
    Frames(3);
    EXPECT_EQ(u->GetAimRayCount(), 0u);
    // Changed on the weapon class with the turret already running: the next frame uses it. Three
    // frames give three rays, and the aim point may lie no farther than 40 away.
    rifle->lockRange = 40.0f;
    Frames(3);
    EXPECT_EQ(u->GetAimRayCount(), 3u);
    const Vector3 reach = u->GetAimPoint() - u->GetAimOrigin();
    EXPECT_LE(D3DXVec3Length(&reach), 40.0f + 1e-3f);
    rifle->lockRange = 0.0f;
}

TEST_F(MountedTurretTest, ARemotePlayersSeatOnTheHostTakesItsLockModeFromItsChannelWeapon) {
    const uint32_t saved = rifle->trackKindMask;
    rifle->trackKindMask = 0x6u;
    MountedTurret* t = Make();
    Frames(1);
    EXPECT_EQ(t->GetLockMode(), 0u) << "no rider";
    Character* rider = Character::Get(0);
    rider->playerIndex = 5;
    // The test means something only while player 5 has no local view; a local player would take
    // another path to the lock mode.
    ASSERT_LT(GetLocalPlayerIndex(5), 0);
    t->SetCharacter(rider);
    Frames(1);
    EXPECT_EQ(t->GetLockMode(), 0x6u);
    // The weapon's mask changes while the same rider sits there, which shows the mode is not fixed
    // when the rider boards.
    rifle->trackKindMask = 0x2u;
    Frames(1);
    EXPECT_EQ(t->GetLockMode(), 0x2u) << "copied every frame";
    t->SetCharacter(nullptr);
    rider->playerIndex = -1;
    // The mask found at the start goes back, as it was changed on the weapon class and not on the
    // turret.
    rifle->trackKindMask = saved;
}

TEST_F(MountedTurretTest, ABotRiderGetsAStationaryControllerThatTurnsTheTurretToItsAim) {
    ASSERT_TRUE(cls->SetProperty(C::kPropYawLimits, "-60 60", nullptr));
    MountedTurret* t = Make();
    Character* bot = Character::TakeFreeRecord();
    ASSERT_NE(bot, nullptr);
    bot->Setup(1, u"gunner", -1);
    t->SetCharacter(bot);
    t->CreateController();
    UnitController* ai = UnitController::Cast(t->GetController());
    ASSERT_NE(ai, nullptr);
    // From the owner at the origin, 20 to the side and 20 ahead is 45 degrees. That lies inside
    // the 60 degree limit, so the turret has to stop by its aim and not by the clamp.
    ai->GetControl().LookAtPoint(Vector3(20, 0, 20));   // 45 degrees to the right
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        // The other tests get by with Frames, which passes false here; with a bot in control, each
        // frame also runs the pass with the first flag set.
        RunThreadSchedules(true, false, kDt);
    }
    // Five seconds are given for the turn, and 5 degrees either way are allowed, since the
    // controller steers towards the point instead of setting the angle.
    EXPECT_NEAR(t->GetYaw(), 45.0f * kDeg, 5.0f * kDeg);
    t->ClearController();
    t->SetCharacter(nullptr);
}

}  // namespace

namespace {

// A rider that records what the turret asks of it.
class Rider : public Controllable {
public:
    // It stands in for a soldier by lending the body's matrix and entity; the body is not owned.
    // Riders live on the test's stack, so each one must be unseated with OnSeatChange(nullptr)
    // before its scope ends, or the turret would keep a pointer to it.
    explicit Rider(GameObject* body) : Controllable(nullptr, -1), body_(body) {}
    const Matrix4& GetMatrix() const override { return body_->GetMatrix(); }
    GameObject* GetEntity() override { return body_; }
    const GameObject* GetEntity() const override { return body_; }
    void UpdateAI(float) override {}
    // The request is counted and granted but nobody is unseated, so the test decides when the seat
    // empties.
    bool LeaveVehicle(bool, bool) override {
        ++leaves;
        return true;
    }
    bool ChangeSeat(bool forward) override {
        // Forward counts up and back counts down, so -1 tells the direction as well as the number
        // of requests.
        changes += forward ? 1 : -1;
        return true;
    }
    int leaves = 0, changes = 0;

private:
    GameObject* body_;
};

// Marks the button as down and newly changed, which is one fresh press. The word is written
// directly, so a second press needs another call; an input without a word is skipped.
void Press(Controllable* c, int32_t input) {
    if (uint32_t* w = c->GetInputWord(input)) *w = Controllable::kButtonDown | Controllable::kButtonChanged;
}

void PressCycle(Controllable* c, float value) {
    // The press comes first because the value is taken only for a held input.
    Press(c, Controllable::kInputWeaponCycle0);
    c->SetInputValueIfHeld(0, value);
}

TEST_F(MountedTurretTest, TheRiderLeavesOnTheExitButtonAHaywireOwnerOrALostTeamAndSwitchesOnlyWithASecondSeat) {
    // Each case has one cause for leaving, applied to a turret that has run quietly for two frames
    // with its rider, so the single request can come only from that cause.
    struct Case {
        const char* name;
        void (*act)(MountedTurret*, GameObject* owner, GameObject* body);
    } cases[] = {
        {"exit button", [](MountedTurret* t, GameObject*, GameObject*) { Press(t, Controllable::kInputUse); }},
        {"haywire", [](MountedTurret*, GameObject* owner, GameObject*) { owner->SetEffectTimer(1.0f); }},
        {"team lost", [](MountedTurret*, GameObject* owner, GameObject*) { owner->SetTeam(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MountedTurret* t = Make();
        // The number of seats linked to the owner decides what the cycle input means: with this
        // one alone it steps weapons, with two it asks the rider to change seat.
        owner->GetSeatList().InsertHead(&t->GetSeatLink(), static_cast<Controllable*>(t));
        GameObject* body = Object("EntitySoldier", Vector3(2, 0, 0), 1);
        Rider rider(body);
        t->OnSeatChange(&rider);
        EXPECT_EQ(owner->GetTeam(), 1);   // the rider's team
        Frames(2);
        EXPECT_EQ(rider.leaves, 0);
        c.act(t, owner, body);
        Frames(1);
        // One frame after the cause, exactly one request: neither late nor repeated within the
        // frame.
        EXPECT_EQ(rider.leaves, 1);
        // One seat: the cycle input steps weapons, never seats.
        owner->SetEffectTimer(0.0f);
        // The owner serves all three cases, so the haywire timer and the team are put back;
        // otherwise the next turret would start with a reason to throw its rider out.
        owner->SetTeam(1);
        PressCycle(t, 1.0f);
        Frames(1);
        EXPECT_EQ(rider.changes, 0);
        // The rider is unseated and the seat link removed before the delete, since the owner's
        // list would otherwise point into a deleted turret.
        t->OnSeatChange(nullptr);
        owner->GetSeatList().Remove(&t->GetSeatLink());
        t->StopThreads();
        delete t;
        turrets.clear();
    }
    MountedTurret* a = Make();
    MountedTurret* b = Make();
    // The second seat is empty, yet its being linked is enough for the cycle input to become a
    // seat change. A value of -1 asks for the previous seat.
    owner->GetSeatList().InsertHead(&a->GetSeatLink(), static_cast<Controllable*>(a));
    owner->GetSeatList().InsertHead(&b->GetSeatLink(), static_cast<Controllable*>(b));
    Rider rider(Object("EntitySoldier", Vector3(2, 0, 0), 1));
    a->OnSeatChange(&rider);
    PressCycle(a, -1.0f);
    Frames(1);
    EXPECT_EQ(rider.changes, -1);
    a->OnSeatChange(nullptr);
    owner->GetSeatList().Remove(&a->GetSeatLink());
    owner->GetSeatList().Remove(&b->GetSeatLink());
}

TEST_F(MountedTurretTest, TheCycleInputStepsTheChannelsWeaponsAndDropsTheZoom) {
    cls->weaponClasses[1] = launcher.get();
    cls->weaponClasses[2] = rifle.get();
    cls->weaponCount = 3;
    // Channel 0 therefore owns slots 0 and 2. The first step goes from 0 to 2, the second runs
    // past the end and back to 0, and channel 1 stays on slot 1 throughout.
    cls->fireChannels[1] = 1;   // slot 1 on the other channel is skipped
    cls->fireChannels[2] = 0;
    MountedTurret* t = Make();
    owner->GetSeatList().InsertHead(&t->GetSeatLink(), static_cast<Controllable*>(t));
    ASSERT_EQ(t->GetWeaponIndex(0), 0);
    // Zoomed before the step, because the zoom of the weapon put away must not carry over to the
    // next one.
    t->SetZoomed(true);
    PressCycle(t, 1.0f);
    Frames(1);
    EXPECT_EQ(t->GetWeaponIndex(0), 2);
    EXPECT_FALSE(t->IsZoomed());
    EXPECT_TRUE(t->GetWeapon(2)->IsSelected());
    PressCycle(t, 1.0f);
    Frames(1);
    EXPECT_EQ(t->GetWeaponIndex(0), 0);   // wrapped past slot 1
    EXPECT_EQ(t->GetWeaponIndex(1), 1);
    owner->GetSeatList().Remove(&t->GetSeatLink());
}

TEST_F(MountedTurretTest, APlayerLookingThroughTheTurretSeesFromItsEyeAndItsZoom) {
    ASSERT_TRUE(cls->SetProperty(CameraSettings::kPropEyeOffset, "0 1 0", nullptr));
    MountedTurret* t = Make();
    Character* rider = Character::Get(0);
    rider->playerIndex = 0;
    t->SetCharacter(rider);
    SetPlayerViewTarget(t, 0);
    Frames(2);
    GetPlayerView(0)->SetFirstPerson(0, true);
    Matrix4 view;
    t->ComputeCameraMatrix(&view, 0, kDt);
    EXPECT_NEAR(view.Row(3).y, t->GetAimOrigin().y, 1e-5f);
    // The camera matrix has its third row pointing backwards, so looking along the aim shows as
    // the negated aim direction.
    EXPECT_NEAR(view.Row(2).z, -t->GetAimDirection().z, 1e-5f);
    float zoom = 0.0f;
    t->GetZoom(&zoom);
    EXPECT_FLOAT_EQ(zoom, 1.0f);
    // The zoom button of a player whose channel-0 weapon zooms steps it: the scope, the zoom, off.
    rifle->zoomMax = 4.0f;
    // Three presses make a full round: zoomed at 1, zoomed at 4, then not zoomed. IsZoomed has to
    // be checked as well, since the first step's factor of 1 equals that of no zoom.
    for (float expected : {1.0f, 4.0f}) {
        Press(t, Controllable::kInputSlot5);
        Frames(1);
        EXPECT_TRUE(t->IsZoomed());
        t->GetZoom(&zoom);
        EXPECT_FLOAT_EQ(zoom, expected);
    }
    Press(t, Controllable::kInputSlot5);
    Frames(1);
    EXPECT_FALSE(t->IsZoomed());
    rifle->zoomMax = 1.0f;
    t->SetCharacter(nullptr);
    rider->playerIndex = -1;
    // Without a player looking through it: the chase camera hangs behind, not at the eye.
    ASSERT_TRUE(cls->SetProperty(CameraSettings::kPropTrackOffset, "0 1 6", nullptr));
    // The view is still in first person on this turret; only the rider is gone, and that alone
    // switches to the chase camera. It gets 60 steps to settle towards its offset of 6, of which
    // more than 3 must be reached.
    for (int i = 0; i < 60; ++i) t->ComputeCameraMatrix(&view, 0, kDt);
    const Vector3 back = view.Row(3) - t->GetAimOrigin();
    EXPECT_GT(D3DXVec3Length(&back), 3.0f);
}

}  // namespace

namespace {

TEST_F(MountedTurretTest, TheSeatMatrixIsTheOwnersWithoutASeatBoneElseTheBoneWithItsOffsetOnTheOwner) {
    Matrix4 ownerMatrix = Matrix4::Identity();
    ownerMatrix.Row(3) = Vector3(10, 0, 0);
    Matrix4 seatBone = Matrix4::Identity();
    seatBone.Row(3) = Vector3(0, 2, 0);
    // The seat bone sits 2 up in the owner's space and the owner stands at x 10, so a seat on the
    // bone must come out at (10, 2) with z decided by the offset.
    bones.AddBone(HashNameCrc("tst_seat"), seatBone);
    MountedTurret* t = Make();
    Matrix4 out;
    // The class names no seat bone yet, so the owner's matrix comes back unchanged even though the
    // table has one.
    t->ComputeSeatMatrix(ownerMatrix, &out);
    EXPECT_FLOAT_EQ(out.Row(3).x, 10.0f);
    EXPECT_FLOAT_EQ(out.Row(3).y, 0.0f);

    struct Case {
        bool byName;
        float expectedZ;
    } cases[] = {{false, 1.0f}, {true, 0.0f}};   // the offset unless the bone is named directly
    for (const Case& c : cases) {
        // Written to the class after the turret was made: the seat is worked out from the class at
        // each call.
        cls->firePointBone = HashNameCrc("tst_seat");
        cls->firePointMatrix = Matrix4::Identity();
        cls->firePointMatrix.Row(3) = Vector3(0, 0, 1);
        cls->byName = c.byName;
        t->ComputeSeatMatrix(ownerMatrix, &out);
        EXPECT_FLOAT_EQ(out.Row(3).x, 10.0f) << c.byName;
        EXPECT_FLOAT_EQ(out.Row(3).y, 2.0f) << c.byName;
        EXPECT_FLOAT_EQ(out.Row(3).z, c.expectedZ) << c.byName;
    }
}

TEST_F(MountedTurretTest, AFlyingOwnerKeepsItsRiderUntilItHasLanded) {
    // A local flyer replaces the fixture's owner, so Make cannot be used. It dies when the test
    // returns, before TearDown, so the turret must be deleted here and the list cleared.
    EntityFlyer flyer(nullptr, EntityDesc{});
    flyer.SetTeam(1);
    flyer.SetFlightState(EntityFlyer::kFlightFlying);
    MountedTurret* t = new (std::nothrow) MountedTurret(&flyer, cls.get(), &bones);
    ASSERT_NE(t, nullptr);
    turrets.push_back(t);
    t->StartThreads();
    Rider rider(Object("EntitySoldier", Vector3(2, 0, 0), 1));
    t->OnSeatChange(&rider);
    Press(t, Controllable::kInputUse);
    Frames(1);
    EXPECT_EQ(rider.leaves, 0);
    flyer.SetFlightState(EntityFlyer::kFlightLanded);
    // The press made in flight is not remembered: after landing the rider has to press again, and
    // that press gives the one request.
    Press(t, Controllable::kInputUse);
    Frames(1);
    EXPECT_EQ(rider.leaves, 1);
    t->OnSeatChange(nullptr);
    t->StopThreads();
    delete t;
    turrets.clear();
}

TEST_F(MountedTurretTest, ALocalRiderZoomedThroughAFirstPersonSightDoesNotSeeTheTurretAndViewsThroughIt) {
    ASSERT_TRUE(cls->SetProperty(CameraSettings::kPropEyeOffset, "0 1 0", nullptr));
    ASSERT_TRUE(cls->SetProperty(CameraSettings::kPropTrackOffset, "0 1 6", nullptr));
    MountedTurret* t = Make();
    Character* rider = Character::Get(0);
    rider->playerIndex = 0;
    t->SetCharacter(rider);
    Frames(2);
    Matrix4 view;
    // No view target is set in this test: the view matrix follows the rider and the zoom alone,
    // behind the turret at first and through it once zoomed.
    t->ComputeViewMatrix(&view);
    const Vector3 behind = view.Row(3) - t->GetAimOrigin();
    EXPECT_GT(D3DXVec3Length(&behind), 3.0f) << "the aim settings' eye on the chase side";
    EXPECT_TRUE(t->IsVisibleTo(0));
    t->SetZoomed(true);
    rifle->zoomMax = 4.0f;
    // Whether the sight is a first-person one is asked of the weapon, so the test states the link
    // between the two and not a fixed answer. Only the rider's own view loses the turret.
    const bool firstPersonSight = t->GetWeapon(0)->ZoomsInFirstPerson();
    EXPECT_EQ(t->IsVisibleTo(0), !firstPersonSight);
    EXPECT_TRUE(t->IsVisibleTo(1)) << "another view sees it";
    t->ComputeViewMatrix(&view);
    EXPECT_NEAR(view.Row(3).y, t->GetAimOrigin().y, 1e-5f) << "zoomed: through the turret";
    EXPECT_NEAR(view.Row(2).z, -t->GetAimDirection().z, 1e-5f);
    rifle->zoomMax = 1.0f;
    t->SetZoomed(false);
    t->SetCharacter(nullptr);
    rider->playerIndex = -1;
}

// The sound scope is a member, so it exists before SetUp and lasts until after TearDown has
// deleted the turrets and their voices.
class MountedTurretSoundTest : public MountedTurretTest {
protected:
    GameSoundScope sound;
};

TEST_F(MountedTurretSoundTest, TheTurningLoopPlaysWhileTheYawMovesAndFadesOutAndTheRiderIsHeardComingAndGoing) {
    sound.Define({{"tst_whirr", true}, {"tst_hatch"}, {"tst_hatch_shut"}, {"tst_gunner_hum", true}});
    cls->yawSound.SetFromName("tst_whirr");
    cls->enterSound.SetFromName("tst_hatch");
    cls->leaveSound.SetFromName("tst_hatch_shut");
    cls->mannedSound.SetFromName("tst_gunner_hum");
    // A high acceleration lets the rate follow the input closely, so the two gains compared below
    // belong to half and full input and not to a ramp.
    cls->yawAcceleration = 100.0f;
    MountedTurret* t = Make();
    Frames(2);
    EXPECT_FALSE(t->GetYawVoice().voice.IsActive()) << "still: silent";
    float half = 0.0f;
    for (int i = 0; i < 10; ++i) {
        // Five frames at half input, then five at full. The gain is noted in the last of the half
        // frames and compared with the one after the loop.
        t->SetLookInput(i < 5 ? -0.5f : -1.0f, 0.0f);
        Frames(1);
        ASSERT_TRUE(t->GetYawVoice().voice.IsActive()) << i;
        if (i == 4) half = t->GetYawVoice().voice.GetGain();
    }
    EXPECT_GT(t->GetYawVoice().voice.GetGain(), half) << "louder at the full rate";
    // The loop may take up to 40 frames to fade, about 1.3 seconds; it ends as soon as the voice
    // stops.
    for (int i = 0; i < 40 && t->GetYawVoice().voice.IsActive(); ++i) {
        t->SetLookInput(0.0f, 0.0f);
        Frames(1);
    }
    EXPECT_FALSE(t->GetYawVoice().voice.IsActive()) << "faded out once the yaw stopped";

    Character* bot = Character::TakeFreeRecord();
    ASSERT_NE(bot, nullptr);
    bot->Setup(1, u"gunner", -1);
    // Setting the character makes no sound by itself. The turret notices the change in its next
    // frame, plays the enter sound once and starts the manned loop; clearing it works the same way
    // with the leave sound.
    t->SetCharacter(bot);
    Frames(1);
    EXPECT_EQ(GameSoundScope::Playing("tst_hatch"), 1);
    EXPECT_TRUE(t->GetMannedVoice().IsActive());
    t->SetCharacter(nullptr);
    Frames(1);
    EXPECT_EQ(GameSoundScope::Playing("tst_hatch_shut"), 1);
    EXPECT_FALSE(t->GetMannedVoice().IsActive());
    EXPECT_EQ(GameSoundScope::Playing("tst_hatch"), 1) << "entered once";
}

}  // namespace

namespace {

// Sends one turret's state through a bit stream into another, by the update or by the history
// form. Writer and reader must agree bit for bit, so both are chosen by the same flag. Returns the
// turret's share in bits, counted before the marker is added.
int WrittenAndReadBack(BitStream& s, MountedTurret* from, MountedTurret* to, bool history) {
    s.BeginWrite();
    if (history) from->WriteNetTransform(s);
    else from->WriteNetUpdate(s);
    const int bits = s.GetWrittenBits();
    // A 6-bit marker behind the data: a reader that takes one bit too few or too many finds
    // something else than 0x2B in its place.
    s.WriteBits(0x2B, 6);
    s.EndWrite();
    s.BeginRead();
    if (history) to->ReadNetTransform(s);
    else to->ReadNetUpdate(s);
    EXPECT_EQ(s.ReadBits(6), 0x2Bu) << "the reader took exactly what was written";
    s.FreePackets();
    return bits;
}

}  // namespace

// A turret without a player rider sends its axes, aim direction and both angles with their rates (97 bits at
// level 0); the mirror aims along the direction received. The tick history's form, exact, adds the speed input,
// zoom and look values.
TEST_F(MountedTurretTest, ATurretsAimAnglesAndLookValuesReachItsMirror) {
    NetResetTransport(false);
    MountedTurret* host = Make();
    MountedTurret* mirror = Make();
    for (int i = 0; i < 20; ++i) {
        // Only the host turret is turned, for 20 frames, so its angles and rates differ from those
        // the mirror starts with and a field that is not sent would show.
        host->SetLookInput(0.7f, -0.4f);
        Frames(1);
    }
    ResetNetPrecision();
    SetNetDestinationPlayer(-1);
    BitStream s;
    // The sum is 97, listed field by field in the order written, so a changed width can be traced
    // to its field.
    EXPECT_EQ(WrittenAndReadBack(s, host, mirror, false), 7 + 7 + 33 + 9 + 16 + 9 + 16);
    // The angles arrive rounded, hence the tolerance. The exact form further down must bring the
    // yaw over without any loss.
    EXPECT_NEAR(mirror->GetYaw(), host->GetYaw(), 0.007f);
    EXPECT_NEAR(mirror->GetPitch(), host->GetPitch(), 0.007f);
    EXPECT_NEAR(mirror->GetYawRate(), host->GetYawRate(), 1e-3f);
    EXPECT_NEAR(mirror->GetPitchRate(), host->GetPitchRate(), 1e-3f);
    const Vector3 aim = host->GetMatrix().Row(2);
    const Vector3 got = mirror->GetMatrix().Row(2);
    EXPECT_NEAR(Dot(aim, got), 1.0f, 1e-4f);
    EXPECT_EQ(mirror->GetAimDirection(), got);

    host->SetSpeedInput(0.3f);
    host->SetLookOverride(0.5f, 2.0f);
    host->SetAimValue(0, -0.25f);
    host->SetZoomed(true);
    // The precision is a global setting: it has to be exact for both the writing and the reading,
    // and is reset right after so that later streams use the default.
    SetNetPrecision(kNetPrecisionExact);
    WrittenAndReadBack(s, host, mirror, true);
    ResetNetPrecision();
    EXPECT_EQ(mirror->GetYaw(), host->GetYaw());
    EXPECT_EQ(mirror->GetSpeedInput(), 0.3f);
    EXPECT_TRUE(mirror->IsZoomed());
    EXPECT_NEAR(mirror->GetOverrideYaw(), 0.5f, 1e-4f);
    EXPECT_NEAR(mirror->GetOverridePitch(), 2.0f, 1e-4f);
    EXPECT_NEAR(mirror->GetAimValue(0), -0.25f, 1e-4f);
}

namespace client_ticks {
// Scales to length 1. A zero vector would divide by zero, so it is given directions only.
Vector3 Unit(const Vector3& v) { return v * (1.0f / std::sqrt(Dot(v, v))); }
}  // namespace client_ticks

// The pose a ridden turret takes through the ticks of a network game. On a client whose view slot holds the
// soldier riding it, the turret's drawn bone (and the seat matrix shots start from) aims between its last two
// new ticks by the tick fraction; a host, and a client with the frame lock (smoothing off), draw the turret's
// own bone. A new rider starts afresh: the old rider's samples are not blended in.
TEST_F(MountedTurretTest, OnAClientARiddenTurretAimsBetweenItsLastTwoTicksAndAHostsTurretAsItIs) {
    using client_ticks::Unit;
    // The seat is put on the turret's own bone, by name and so without an offset. With an identity
    // owner the seat matrix is then the aimed bone itself and can be compared with the drawn one.
    cls->firePointBone = cls->bone;
    cls->byName = true;
    for (const NetSmoothingRole& k : kNetSmoothingRoles) {
        SCOPED_TRACE(k.role);
        EnterNetSmoothingRole(k);
        uint32_t local = 100;
        auto tick = [&] { RunNetSmoothingTick(k, &local); };
        MountedTurret* t = Make();
        owner->GetSeatList().InsertHead(&t->GetSeatLink(), static_cast<Controllable*>(t));
        GameObject* body = Object("EntitySoldier", Vector3(2, 0, 0), 1);
        body->SetInterpolationSlot(5);
        // Only a client knows the rider by a view slot. On a host the slot stays unbound, and the
        // turret has to be drawn as it is.
        if (!k.host) BindViewSlotObject(5, body);
        Rider rider(body);
        t->OnSeatChange(&rider);
        // The drawn bone and the bone the turret holds (the table keeps the turret's own).
        Matrix4 drawn;
        auto draw = [&](float fraction) {
            SetNetTickFraction(fraction);
            t->UpdateOwnerBones(1.0f / 30.0f, &bones, &drawn);
            return *bones.Find(cls->bone);
        };
        // The samples are taken after the collision pass, before the turret's own step turns it: a tick's
        // sample is the bone the step before left.
        const Vector3 before = draw(0.0f).Row(2);
        t->SetLookInput(1.0f, 0.0f);
        tick();
        const Vector3 first = draw(0.0f).Row(2);
        // The first tick sampled the bone as it was before turning, this one samples what the
        // first left. The turret's own bone has meanwhile turned once more, so a smoothed turret
        // is drawn behind the one it holds.
        tick();
        const Matrix4 held = draw(0.25f);
        ASSERT_LT(Dot(before, first), 0.9999f) << "the turret turned";
        const float f = k.frameLock ? 0.0f : 0.25f;
        // At fraction 0.25 the aim lies a quarter of the way from the older sample to the newer.
        // Blending two unit vectors gives a shorter one, so the result is scaled back to length 1
        // before the dot products.
        const Vector3 expected = k.smoothed ? Unit(before + (first - before) * f) : Vector3(held.Row(2));
        EXPECT_GT(Dot(Unit(drawn.Row(2)), expected), 0.99999f);
        Matrix4 seat;
        t->ComputeSeatMatrix(Matrix4::Identity(), &seat);
        EXPECT_GT(Dot(Unit(seat.Row(2)), expected), 0.99999f) << "shots start from the drawn aim";
        // Only the direction is blended: the seat's place must match the held bone to about
        // 0.00001.
        const Vector3 offset = seat.Row(3) - held.Row(3);
        EXPECT_LT(Dot(offset, offset), 1e-10f);
        if (k.smoothed) {
            // Another soldier takes the seat: its one sample shows unblended, nothing of the first rider's.
            Rider next(Object("EntitySoldier", Vector3(3, 0, 0), 1));
            next.GetEntity()->SetInterpolationSlot(6);
            BindViewSlotObject(6, next.GetEntity());
            t->OnSeatChange(&next);
            tick();
            draw(0.25f);
            // The one tick since the change sampled the bone as the second tick left it, which is
            // the held matrix. A blend with the first rider's samples would point elsewhere.
            EXPECT_GT(Dot(Unit(drawn.Row(2)), Vector3(held.Row(2))), 0.99999f);
            // The new rider ends with this block, so the seat is emptied here.
            t->OnSeatChange(nullptr);
        }
        t->OnSeatChange(nullptr);
        owner->GetSeatList().Remove(&t->GetSeatLink());
        ClearViewSlotObjects();
        t->StopThreads();
        delete t;
        turrets.clear();
    }
    // The roles set network state that is global. It is returned to no game, no host and no
    // fraction, since the fixture's TearDown does not touch it and a later test would run as a
    // client or host.
    SetNetClientSimulation(nullptr);
    SetNetTickFraction(0.0f);
    SetNetFrameLock(false);
    NetSetAmHost(false);
    NetResetTickClocks();
    SetNetGamePending(false);
    SetNetGameActive(false);
}
