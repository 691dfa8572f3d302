// The soldier's whole frame through the scheduler: falls and landings, the
// out-of-world and death removals, player input to commands (sprint, roll,
// jet), rifle fire against a sprint, weapon channels and cycling, zoom,
// aim rays, the player controller's record steering the soldier, bone-chain
// time, the sound loops, sound-region checks and squad orders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/objects/TestControllable.h"
#include "SoldierFrameWorld.h"
#include "Source/ai/AimSolution.h"
#include "Source/ai/SquadFollowers.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/StartupOptions.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetPoseHistory.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimator.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/soldier/TentacleSimulator.h"
#include "base/Localize.h"

namespace {

using namespace soldier_frame;
using C = Controllable;
using soldier_test::Length;

class SoldierFrame : public SoldierFrameWorld {};

float Forward(EntitySoldier* s) {
    const Vector3 f = s->GetMatrix().Row(2);
    return D3DXVec3Dot(&s->GetVelocity(), &f);
}

TEST_F(SoldierFrame, DropsFromSeveralHeights) {
    FlatGround();
    struct {
        float height;
        bool survives;
        bool throughFall;
        bool lock;
    } cases[] = {{4.0f, true, false, false}, {20.0f, true, true, true}, {45.0f, false, true, false}};
    for (const auto& c : cases) {
        EntitySoldier* s = Spawn(Vector3(2, c.height, 2));
        KtlHandleRef<GameObject> ref(s);
        bool sawFall = false, landed = false;
        float lockAtLanding = 0.0f;
        for (int i = 0; i < 150 && Exists(ref); ++i) {
            const SoldierState before = s->GetState();
            Frame();
            if (!Exists(ref)) break;
            sawFall = sawFall || s->GetState() == SoldierState::Fall;
            if (!landed && before != SoldierState::Stand && s->GetState() == SoldierState::Stand) {
                landed = true;
                lockAtLanding = s->GetStaggerTime();
            }
        }
        ASSERT_TRUE(Exists(ref)) << c.height;   // a dead body stays 4 s
        EXPECT_EQ(s->IsAlive(), c.survives) << c.height;
        EXPECT_EQ(sawFall, c.throughFall) << c.height;
        if (c.survives) {
            EXPECT_EQ(s->GetState(), SoldierState::Stand) << c.height;
            EXPECT_NEAR(s->GetPosition().y, 0.0f, 0.05f) << c.height;
            if (c.height < 5.0f) EXPECT_FLOAT_EQ(s->GetHealth(), 300.0f) << c.height;
            else EXPECT_LT(s->GetHealth(), 300.0f) << c.height;
            EXPECT_EQ(lockAtLanding > 0.0f, c.lock) << c.height;
        } else {
            EXPECT_EQ(s->GetState(), SoldierState::Dead) << c.height;
        }
    }
}

TEST_F(SoldierFrame, OutOfTheWorldAndDeadBodiesAreDeleted) {
    FlatGround();
    const uint32_t before = EntitySoldier::GetPoolInUse();
    EntitySoldier* fast = Spawn(Vector3(2, 300, 2));
    fast->SetVelocity(Vector3(0, -61, 0));
    EntitySoldier* deep = Spawn(Vector3(4, -1001, 4));
    EntitySoldier* dead = Spawn(Vector3(6, 0, 6));
    KtlHandleRef<GameObject> fastRef(fast), deepRef(deep), deadRef(dead);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(Exists(fastRef));   // deleted in its frame, far inside the world
    EXPECT_FALSE(Exists(deepRef));
    ASSERT_TRUE(Exists(deadRef));
    EXPECT_EQ(EntitySoldier::GetPoolInUse(), before + 1);
    dead->Kill(nullptr, false);
    EXPECT_EQ(dead->GetState(), SoldierState::Dead);
    int frames = 0;
    while (Exists(deadRef) && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(Exists(deadRef));
    EXPECT_NEAR(frames * kDt, 4.0f, 2 * kDt);
    EXPECT_EQ(EntitySoldier::GetPoolInUse(), before);   // the pool element came back
}

TEST_F(SoldierFrame, SprintRampsAndEndsWithTheStamina) {
    FlatGround();
    EntitySoldier* s = Spawn(Vector3(2, 0, -40), 0);
    for (int i = 0; i < 10; ++i) Frame(s, 1.0f);   // running at 9 m/s
    ASSERT_NEAR(Forward(s), 9.0f, 1e-3f);
    Hold(C::kInputSprint);
    int sprintFrames = 0;
    float speedAtHalfSecond = 0.0f;
    for (int i = 0; i < 240; ++i) {
        Frame(s, 1.0f);
        if (s->GetState() == SoldierState::Sprint) {
            ++sprintFrames;
            if (sprintFrames == 16) speedAtHalfSecond = Forward(s);
        } else if (sprintFrames > 0) {
            break;
        }
    }
    EXPECT_NEAR(speedAtHalfSecond, 13.5f, 1e-2f);
    EXPECT_NEAR(sprintFrames * kDt, 5.0f, 0.2f);   // 100 stamina at 20 a second
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    EXPECT_TRUE(s->GetEnergyBar()->IsDepleted());
}

TEST_F(SoldierFrame, RifleFireStopsASprintAMeleeWeaponDoesNot) {
    FlatGround();
    Arm({0});
    for (bool melee : {false, true}) {
        EntitySoldier* s = Spawn(Vector3(melee ? 10.0f : 2.0f, 0, -40), 0);
        WeaponOf(s, 0)->melee = melee;
        for (int i = 0; i < 10; ++i) Frame(s, 1.0f);
        Hold(C::kInputSprint);   // held: a sprint
        for (int i = 0; i < 15 && s->GetState() != SoldierState::Sprint; ++i) Frame(s, 1.0f);
        ASSERT_EQ(s->GetState(), SoldierState::Sprint) << melee;
        // With the fire button down a rifle stops the sprint every frame before it moves: no ramp.
        Hold(C::kInputFire0);
        float fastest = 0.0f;
        for (int i = 0; i < 20; ++i) {
            Frame(s, 1.0f);
            fastest = std::fmax(fastest, Forward(s));
        }
        if (melee) EXPECT_NEAR(fastest, 13.5f, 1e-2f);
        else EXPECT_NEAR(fastest, 9.0f, 1e-2f);
        Release(C::kInputFire0);
        Release(C::kInputSprint);
        Frame(s, 1.0f);
    }
}

TEST_F(SoldierFrame, RollEndsWithItsAnimationAndLocksActions) {
    FlatGround();
    ASSERT_TRUE(soldier_test::BuildSoldierTables({soldier_test::SoldierClip("human_rifle_diveforward", 31)}));
    EntitySoldier* s = Spawn(Vector3(2, 0, -40), 0);
    for (int i = 0; i < 10; ++i) Frame(s, 1.0f);
    Hold(C::kInputRoll);
    Frame(s, 1.0f);
    Release(C::kInputRoll);
    ASSERT_EQ(s->GetState(), SoldierState::Roll);
    EXPECT_NEAR(Forward(s), 15.3f, 0.2f);
    int frames = 1;
    while (s->GetState() == SoldierState::Roll && frames < 60) {
        Frame(s, 1.0f);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 0.75f, 2 * kDt);   // 0.75 x 30 frames / 30
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    EXPECT_EQ(s->GetControlFlags() & 0x3C, 0x08);   // action buttons locked
    EXPECT_NEAR(s->GetStaggerTime(), 0.3f, 1e-4f);
    soldier_test::UnloadSoldierAnimations();
}

TEST_F(SoldierFrame, JumpThenJetAndHoverWithFuel) {
    FlatGround();
    trooper->JetFuelRecharge = 0.1f;
    trooper->JetJumpFuelCost = 0.1f;
    EntitySoldier* s = Spawn(Vector3(2, 0, 2), 0);
    for (int i = 0; i < 5; ++i) Frame(s);
    s->SetJetFuel(1.0f);
    Hold(C::kInputJump);
    Frame(s);
    EXPECT_EQ(s->GetState(), SoldierState::Jump);
    EXPECT_FLOAT_EQ(s->GetEnergy(), 100.0f - 10.0f);
    Release(C::kInputJump);
    Frame(s);
    Hold(C::kInputJump);   // in the air: the jet
    Frame(s);
    EXPECT_EQ(s->GetState(), SoldierState::JetJump);
    EXPECT_EQ(GetPlayerHudRecord().tipsDone[1], 1u);
    const float fuel = s->GetJetFuel();
    EXPECT_LT(fuel, 0.91f);
    const float y = s->GetPosition().y;
    Release(C::kInputJump);
    // The jet-pack sound follows the speed, its change and the health.
    s->SetHealth(0.5f * s->GetMaxHealth(), false);
    float heard = s->GetLastInputs().speed;
    for (int i = 0; i < 10; ++i) {
        const float speed = Length(s->GetVelocity());
        Frame(s);
        const EngineSoundInputs& f = s->GetLastInputs();
        EXPECT_NEAR(f.speed, speed, 1e-4f);
        if (i > 0) {
            EXPECT_NEAR(f.acceleration, (f.speed - heard) / kDt, 1e-2f);
        }
        EXPECT_FLOAT_EQ(f.third, 0.5f) << "the health ratio";
        EXPECT_FALSE(f.triggerChoice) << "no class is heard as piloted";
        heard = f.speed;
    }
    EXPECT_GT(s->GetPosition().y, y);                              // thrust lifts it
    EXPECT_NEAR(s->GetJetFuel(), fuel - 10 * kDt * trooper->JetFuelDrain, 1e-3f);
    Hold(C::kInputJump);   // pressed again: the jet stops
    Frame(s);
    EXPECT_EQ(s->GetState(), SoldierState::Fall);
    Release(C::kInputJump);
    for (int i = 0; i < 90 && s->GetState() != SoldierState::Stand; ++i) Frame(s);
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    // The jet-pack sound is stopping, and off once the class's stop delay has passed.
    EXPECT_TRUE(s->IsStopping());
    for (int i = 0; i < 120 && s->IsOn(); ++i) Frame(s);
    EXPECT_FALSE(s->IsOn());
    EXPECT_GE(s->GetPhaseTime(), trooper->stopDelay);
}

TEST_F(SoldierFrame, WeaponChannelArbitration) {
    Arm({0, 1});
    struct {
        const char* what;
        bool midSalvo[2], ready[2];
        int32_t state[2];
        int32_t channel;
        bool fire0Consumed, fire1Consumed;
    } cases[] = {
        {"nothing: channel 0", {false, false}, {false, false}, {0, 0}, 0, false, false},
        {"secondary ready", {false, false}, {false, true}, {0, 0}, 1, true, false},
        {"both ready: the higher", {false, false}, {true, true}, {0, 0}, 1, true, false},
        {"mid salvo wins over ready", {true, false}, {false, true}, {0, 0}, 0, false, true},
        {"a busy weapon keeps its channel", {false, false}, {false, false}, {0, 4}, 1, false, false},
    };
    for (const auto& c : cases) {
        EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
        for (int ch = 0; ch < 2; ++ch) {
            FrameFakeWeapon* w = WeaponOf(s, ch);
            w->midSalvo = c.midSalvo[ch];
            w->readyOrFiring = c.ready[ch];
            w->state = c.state[ch];
        }
        Hold(C::kInputFire0);
        Hold(C::kInputFire1);
        Frame(s);
        Release(C::kInputFire0);
        Release(C::kInputFire1);
        EXPECT_EQ(s->GetActiveChannel(), c.channel) << c.what;
        EXPECT_EQ(s->GetCurrentWeaponSlot(), c.channel) << c.what;
        EXPECT_EQ(s->GetWeaponChannel(), c.channel) << c.what;
        EXPECT_EQ((s->GetInput(C::kInputFire0) & C::kButtonDown) == 0, c.fire0Consumed) << c.what;
        EXPECT_EQ((s->GetInput(C::kInputFire1) & C::kButtonDown) == 0, c.fire1Consumed) << c.what;
        if (c.channel == 1) {
            EXPECT_TRUE(WeaponOf(s, 1)->IsSelected()) << c.what;
            EXPECT_EQ(WeaponOf(s, 0)->deselects, 1) << c.what;
        }
        Frame(s);
    }
}

TEST_F(SoldierFrame, WeaponCyclingSkipsOtherChannelsAndWeaponsWithoutTheirAward) {
    Arm({0, 1, 0, 0});
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    WeaponOf(s, 2)->award = 3;   // needs an award the soldier has not
    Frame(s);                    // the words leave their consumed state
    ASSERT_EQ(s->GetChannelWeapon(0), 0);
    s->SetZoomStep(1);
    const int32_t expected[] = {3, 0, 3};
    for (int32_t slot : expected) {
        HoldCycle(0, 1.0f);
        Frame(s);
        Release(C::kInputWeaponCycle0);
        Frame(s);
        EXPECT_EQ(s->GetChannelWeapon(0), slot);
        EXPECT_EQ(s->GetCurrentWeaponSlot(), slot);
        EXPECT_FALSE(s->IsZoomed());
    }
    EXPECT_EQ(s->GetChannelWeapon(1), 1);
    EXPECT_TRUE(WeaponOf(s, 3)->IsSelected());
    // Backwards from slot 3: slot 2 is not allowed, slot 0 is.
    HoldCycle(0, -1.0f);
    Frame(s);
    EXPECT_EQ(s->GetChannelWeapon(0), 0);
}

TEST_F(SoldierFrame, ZoomTogglesOnlyForZoomingWeapons) {
    Arm({0});
    for (float factor : {1.0f, 2.0f}) {
        for (bool melee : {false, true}) {
            EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
            WeaponOf(s, 0)->zoomFactor = factor;
            WeaponOf(s, 0)->melee = melee;
            Frame(s);
            Hold(C::kInputSlot5);
            Frame(s);
            Release(C::kInputSlot5);
            const bool zooms = factor > 1.0f && !melee;
            EXPECT_EQ(s->IsZoomed(), zooms) << factor << melee;
            Frame(s);
            Hold(C::kInputSlot5);
            Frame(s);
            Release(C::kInputSlot5);
            EXPECT_FALSE(s->IsZoomed()) << factor << melee;   // pressed again: back out
            Frame(s);
        }
    }
    // Sprinting clears the zoom.
    EntitySoldier* s = Spawn(Vector3(5, 50, 0), 0);
    s->SetZoomStep(1);
    ASSERT_TRUE(s->TrySprint());
    Frame(s);
    EXPECT_FALSE(s->IsZoomed());
}

TEST_F(SoldierFrame, AimRaysFromTheEyeAndMuzzle) {
    // A bot: the ray runs 200 from the muzzle along the aim, eye at 1.7 (stand).
    EntitySoldier* bot = Spawn(Vector3(3, 50, 4));
    bot->SetAimPitch(0.0f);
    bot->UpdateAimRay(kDt);
    const EntitySoldier::AimRecord& r = bot->GetAimRecord();
    EXPECT_NEAR(r.start.x, 3.0f + 0.06f - 0.12f, 1e-4f);             // eye right, then a x right
    EXPECT_NEAR(r.start.y, 50.0f + 1.7f + 0.1f, 1e-4f);              // b x (right x aim), b = -0.1
    EXPECT_NEAR(r.start.z, 4.0f + 0.25f, 1e-4f);
    EXPECT_NEAR(r.end.z - r.start.z, 200.0f, 1e-3f);
    EXPECT_NEAR(bot->GetEyePoint().y, 51.7f, 1e-4f);
    EXPECT_NEAR(bot->GetEyePoint().x, 3.06f, 1e-4f);
    EXPECT_NEAR(bot->GetAimer(0)->GetFirePoint().y, r.start.y, 1e-5f);

    // Prone, no pitch, no kick: the aim is the forward row, the eye 0.6 up and 0.4 ahead.
    EntitySoldier* prone = Spawn(Vector3(0, 50, 0));
    ASSERT_TRUE(prone->SetState(SoldierState::Prone));
    prone->SetAimPitch(0.0f);
    prone->UpdateAimRay(kDt);
    EXPECT_NEAR(prone->GetAimDirection().z, 1.0f, 1e-4f);
    EXPECT_NEAR(prone->GetAimDirection().y, 0.0f, 1e-4f);
    EXPECT_NEAR(prone->GetEyePoint().y, 50.6f, 1e-4f);
    EXPECT_NEAR(prone->GetEyePoint().z, 0.4f, 1e-4f);

    // Looking up 0.3 rad turns the aim about the right row.
    bot->SetAimPitch(0.3f);
    bot->UpdateAimRay(kDt);
    EXPECT_NEAR(bot->GetAimDirection().y, std::sin(0.3f), 2e-3f);
    EXPECT_NEAR(bot->GetAimDirection().z, std::cos(0.3f), 2e-3f);
}

// The subject kind a soldier gives the chatter context: 5 while it aims through its zoom (in any
// posture), else 6 while prone.
TEST_F(SoldierFrame, ItsZoomAndProneStateGiveTheChatterSubjectKind) {
    SetupAI();
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    EntitySoldier* target = Spawn(Vector3(6, 50, 0));
    auto kind = [&] { return (ChatterContext(s, target) >> Chatter::kSubjectKindShift) & 7u; };
    EXPECT_EQ(kind(), 0u);
    ASSERT_TRUE(s->SetState(SoldierState::Prone));
    EXPECT_EQ(kind(), 6u);
    s->SetZoomStep(1);
    EXPECT_EQ(kind(), 5u);
    ASSERT_TRUE(s->SetState(SoldierState::Stand));
    EXPECT_EQ(kind(), 5u);
    s->SetZoomStep(0);
    EXPECT_EQ(kind(), 0u);
}

TEST_F(SoldierFrame, ASeatWithTheSeatAimMarkAimsForItsRider) {
    EntitySoldier* s = Spawn(Vector3(3, 50, 4));
    Character* ch = Character::TakeFreeRecord();
    ASSERT_NE(ch, nullptr);
    ch->SetUnit(s);
    s->SetCharacter(ch);
    ControllableClass marked, plain;
    ASSERT_TRUE(marked.SetProperty(ControllableClass::kPropFlagE, "1"));
    TestControllable seat(&marked), turret(&marked), bench(&plain);
    const Vector3 seatAim = Normalized(Vector3(1, 0.2f, 0));
    const Vector3 turretAim = Normalized(Vector3(-1, 0, 1));
    seat.SetAim(Vector3(0, 0, 0), seatAim);
    turret.SetAim(Vector3(0, 0, 0), turretAim);
    bench.SetAim(Vector3(0, 0, 0), seatAim);
    struct Case {
        const char* name;
        Controllable* vehicle;
        Controllable* remote;
        Vector3 aim;
    };
    const Case cases[] = {
        {"marked seat", &seat, nullptr, seatAim},
        {"unmarked seat", &bench, nullptr, Vector3(0, 0, 1)},
        {"on foot", nullptr, nullptr, Vector3(0, 0, 1)},
        {"remote control first", &bench, &turret, turretAim},
    };
    s->SetAimPitch(0.0f);
    for (const Case& c : cases) {
        ch->SetVehicle(c.vehicle);
        ch->SetRemoteControlled(c.remote);
        s->UpdateAimRay(kDt);
        const EntitySoldier::AimRecord& r = s->GetAimRecord();
        EXPECT_NEAR(Length(s->GetAimDirection() - c.aim), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(Length(r.end - r.start - c.aim * 200.0f), 0.0f, 1e-2f) << c.name;
        EXPECT_NEAR(Length(s->GetAimer(0)->GetAimDirection() - c.aim), 0.0f, 1e-4f) << c.name;
    }
    // The soldier's own class with the mark would hand back last frame's aim: it aims itself.
    trooper->flagE = true;
    ch->SetVehicle(nullptr);
    ch->SetRemoteControlled(nullptr);
    s->UpdateAimRay(kDt);
    EXPECT_NEAR(Length(s->GetAimDirection() - Vector3(0, 0, 1)), 0.0f, 1e-4f);
    trooper->flagE = false;
    s->SetCharacter(nullptr);
    ch->SetUnit(nullptr);
}

TEST_F(SoldierFrame, BotsAimByTheAISolutionUnlessHeroesOrPlayers) {
    ResetAimSolution();
    SetAimSolution([](GameObject*, float, Aimer*, const Vector3&) { return Vector3(0, 0, -1); });
    EntitySoldier* bot = Spawn(Vector3(3, 50, 4));
    EntitySoldier* player = Spawn(Vector3(-3, 50, 4), 0);
    bot->SetAimPitch(0.0f);
    player->SetAimPitch(0.0f);
    bot->UpdateAimRay(kDt);
    const AimSolutionRecord& asked = GetAimSolutionRecord();
    EXPECT_EQ(asked.calls, 1u);
    EXPECT_EQ(asked.lastObject, static_cast<GameObject*>(bot));
    EXPECT_FLOAT_EQ(asked.lastTimeStep, kDt);
    EXPECT_EQ(asked.lastAimer, bot->GetAimer(0));
    EXPECT_NEAR(Length(asked.lastDirection - Vector3(0, 0, 1)), 0.0f, 1e-4f);
    const EntitySoldier::AimRecord& r = bot->GetAimRecord();
    EXPECT_NEAR(Length(r.end - r.start - Vector3(0, 0, -200)), 0.0f, 1e-2f);
    EXPECT_EQ(bot->GetAimDirection(), Vector3(0, 0, -1));
    EXPECT_EQ(bot->GetAimer(0)->GetAimDirection(), Vector3(0, 0, -1));
    EXPECT_NEAR(bot->GetAimer(0)->GetFirePoint().z, 4.25f, 1e-4f);   // still from the muzzle
    // A player's soldier and a hero bot aim by their own pitch.
    player->UpdateAimRay(kDt);
    trooper->classFlags |= GameObjectClass::kClassFlagHero;
    bot->UpdateAimRay(kDt);
    trooper->classFlags &= static_cast<uint8_t>(~GameObjectClass::kClassFlagHero);
    EXPECT_EQ(asked.calls, 1u);
    EXPECT_NEAR(Length(player->GetAimDirection() - Vector3(0, 0, 1)), 0.0f, 1e-4f);
    EXPECT_NEAR(Length(bot->GetAimDirection() - Vector3(0, 0, 1)), 0.0f, 1e-4f);
    ResetAimSolution();
}

TEST_F(SoldierFrame, APlayersThirdPersonAimRayStopsAtWhatItHits) {
    FlatGround();
    EntitySoldier* s = Spawn(Vector3(2, 0, 2), 0);
    GetPlayerView(0)->SetTarget(s);
    for (int i = 0; i < 3; ++i) Frame(s);
    // Looking down at the ground: the ray ends on the terrain.
    s->SetAimPitch(-0.5f);
    s->UpdateAimRay(kDt);
    const EntitySoldier::AimRecord& r = s->GetAimRecord();
    EXPECT_NEAR(r.end.y, 0.0f, 0.05f);
    EXPECT_LT(r.traceDistance, 60.0f);
    // Looking level: nothing within 60 units after the reach.
    s->SetAimPitch(0.0f);
    s->UpdateAimRay(kDt);
    EXPECT_FLOAT_EQ(r.traceDistance, 60.0f);
    GetPlayerView(0)->SetTarget(nullptr);
}

TEST_F(SoldierFrame, AControlRecordHoldingWMovesTheSoldierAndADoubleTapSprints) {
    FlatGround();
    EntitySoldier* s = Spawn(Vector3(2, 0, -40), 0);
    s->CreateController();
    ASSERT_NE(s->GetController(), nullptr);
    ControlRecord& in = *GetPlayerInput(0);
    in = ControlRecord{};
    auto step = [&] {
        UpdateControllers(kDt);
        RunThreadSchedules(false, false, kDt);
    };
    for (int i = 0; i < 5; ++i) step();
    const float z = s->GetPosition().z;
    in.axes[1] = 1.0f;   // W held
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(s->GetPosition().z - z, 8.567f, 0.05f);
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    // Release, then W tapped twice quickly: the forward stick word double-taps.
    for (float v : {0.0f, 1.0f, 0.0f, 1.0f}) {
        in.axes[1] = v;
        step();
    }
    EXPECT_EQ(s->GetState(), SoldierState::Sprint);
    EXPECT_EQ(GetPlayerHudRecord().tipsDone[2], 1u);
    in = ControlRecord{};
    s->ClearController();
}

TEST_F(SoldierFrame, StaggerLocksInputAndASkippedAIFrameRunsLater) {
    FlatGround();
    // Staggered (movement and action bits) for 0.5 s: the stick does not move it, the jump is consumed.
    EntitySoldier* s = Spawn(Vector3(2, 0, -40), 0);
    for (int i = 0; i < 5; ++i) Frame(s);
    s->SetStagger(0.5f, 0x0C);
    Hold(C::kInputJump);
    int still = 0;
    for (int i = 0; i < 20; ++i) {
        Frame(s, 1.0f);
        if (std::fabs(Forward(s)) < 1e-4f) ++still;
    }
    Release(C::kInputJump);
    EXPECT_NEAR(still, 15, 1);   // 0.5 s, then it runs
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    EXPECT_FLOAT_EQ(s->GetStaggerTime(), 0.0f);
    EXPECT_EQ(s->GetControlFlags() & 0x3C, 0);

    // The movement lock holds the turn and look axes too.
    s->SetAimPitch(0.0f);
    s->SetStagger(0.3f, 0x04);
    const Vector3 facing = s->GetMatrix().Row(2);
    auto turned = [&] {
        const Vector3 now = s->GetMatrix().Row(2);
        return D3DXVec3Dot(&now, &facing);
    };
    for (int i = 0; i < 8; ++i) {
        s->SetLookInput(1.0f, 1.0f);
        Frame(s);
    }
    EXPECT_NEAR(turned(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s->GetAimPitch(), 0.0f);
    for (int i = 0; i < 8; ++i) {
        s->SetLookInput(1.0f, 1.0f);
        Frame(s);
    }
    EXPECT_LT(turned(), 0.99f);
    EXPECT_GT(s->GetAimPitch(), 0.0f);

    // A bot whose frame the AI skipped keeps the time and runs it with the next frame.
    EntitySoldier* bot = Spawn(Vector3(10, 0, -40));
    for (int i = 0; i < 5; ++i) Frame();
    const float t = bot->GetStateTime();
    bot->SetSkipFrame(true);
    Frame();
    EXPECT_FLOAT_EQ(bot->GetStateTime(), t);
    EXPECT_FLOAT_EQ(bot->GetSpareTime(), kDt);
    bot->SetSkipFrame(false);
    Frame();
    EXPECT_NEAR(bot->GetStateTime(), t + 2 * kDt, 1e-5f);
    EXPECT_FLOAT_EQ(bot->GetSpareTime(), 0.0f);
}

TEST_F(SoldierFrame, ViewKickLiftsTheAimAndSpringsBack) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    s->SetAimPitch(0.0f);
    s->AddViewKick(0.1f, 0.5f);   // kick speed 1 rad/s, half of it kept
    Frame(s);
    EXPECT_FLOAT_EQ(s->GetAimPitch(), 0.0f);   // the weight comes with the frame's end
    Frame(s);
    const float kicked = s->GetAimPitch();
    EXPECT_GT(kicked, 0.0f);
    for (int i = 0; i < 60; ++i) Frame(s);
    EXPECT_GT(s->GetAimPitch(), 0.0f);          // the weighted part stays
    EXPECT_LE(s->GetAimPitch(), trooper->PitchMax);
    s->SetAimPitch(5.0f);
    Frame(s);
    EXPECT_FLOAT_EQ(s->GetAimPitch(), trooper->PitchMax);   // clamped

    // The pitch input turns a player at the turn rate and a bot at four times the full rate.
    EntitySoldier* bot = Spawn(Vector3(4, 50, 0));
    for (EntitySoldier* who : {s, bot}) {
        who->SetAimPitch(0.0f);
        who->SetLookInput(0.0f, 0.1f);
    }
    *GetPlayerInput(0) = ControlRecord{};
    GetPlayerInput(0)->bits &= ~kControlSourceMask;   // on a joystick: no input mode
    Frame();
    *GetPlayerInput(0) = ControlRecord{};
    EXPECT_NEAR(s->GetAimPitch(), 0.1f * trooper->TurnRate * kDt, 1e-5f);
    EXPECT_NEAR(bot->GetAimPitch(), std::fmin(0.4f * trooper->MaxTurnRate * kDt, trooper->PitchMax), 1e-5f);
}

TEST_F(SoldierFrame, TheAmbientLoopAlwaysPlaysAndTheLowHealthAndComboLoopsWhileTheyApplyAllFollowingTheSoldier) {
    FlatGround();
    GameSoundScope sound;
    sound.Define({{"trooper_breath", true}, {"trooper_low_health", true}, {"trooper_combo", true}});
    trooper->BreathSound.SetFromName("trooper_breath");
    trooper->LowHealthSound.SetFromName("trooper_low_health");
    trooper->ComboSound.SetFromName("trooper_combo");
    EntitySoldier* s = Spawn(Vector3(0, 0, -40), 0);
    auto follows = [&](const SoundInstance& loop, const SoundRef& ref) {
        // The voice plays the class's sound where the soldier is.
        const Snd::Voice* v = loop.GetVoice();
        return v != nullptr && v->GetDefinition()->nameHash == ref.GetNameHash() &&
               Length(*v->source_position_ - s->GetMatrix().Row(3)) < 0.5f;
    };
    Frame(s, 1.0f);
    const SoundInstance& breath = s->GetBreathLoop();
    const SoundInstance& low = s->GetLowHealthLoop();
    const uint16_t breathVoice = breath.GetHandle();
    for (int i = 0; i < 29; ++i) Frame(s, 1.0f);
    EXPECT_TRUE(breath.IsActive());
    EXPECT_EQ(breath.GetHandle(), breathVoice);   // started once and kept running
    EXPECT_GT(Length(s->GetMatrix().Row(3) - Vector3(0, 0, -40)), 5.0f);
    EXPECT_TRUE(follows(breath, trooper->BreathSound));
    EXPECT_FALSE(low.IsActive());

    s->SetHealth(trooper->LowHealthRatio * s->GetMaxHealth(), false);
    for (int i = 0; i < 10; ++i) Frame(s, 1.0f);
    EXPECT_TRUE(low.IsActive());
    EXPECT_TRUE(follows(low, trooper->LowHealthSound));
    s->SetHealth(s->GetMaxHealth(), false);
    Frame(s, 1.0f);
    EXPECT_FALSE(low.IsActive());

    for (int i = 0; i < 10; ++i) Frame(s);
    s->StartMeleeCombo(Vector3(0, 0, 1), -1);
    Frame(s);
    ASSERT_EQ(s->GetState(), SoldierState::Combo);
    EXPECT_TRUE(s->GetComboLoop().IsActive());
    EXPECT_TRUE(follows(s->GetComboLoop(), trooper->ComboSound));
    EXPECT_EQ(breath.GetHandle(), breathVoice);
}

TEST_F(SoldierFrame, TheFirstPersonToggleNeedsTheOptionTheRoleAndAClassThatLeavesTheChoice) {
    GetProfile(0)->Reset(u"tst_trooper");
    struct Case {
        bool enabled, dedicated;
        int32_t mode;
        bool toggles;
    } cases[] = {
        {true, false, 0, true}, {false, false, 0, false}, {true, true, 0, false},
        {true, false, 1, false}, {true, false, 2, false},
    };
    EntitySoldier* s = Spawn(Vector3(0, 0, 0), 0);
    for (int i = 0; i < 3; ++i) Frame(s);
    for (const Case& c : cases) {
        g_startupOptions.firstPersonEnabled = c.enabled;
        SetDedicated(c.dedicated);
        trooper->firstPersonMode = c.mode;
        const bool before = GetProfile(0)->GetFirstPerson();
        Hold(C::kInputSlot6);
        Frame(s);
        Release(C::kInputSlot6);
        Frame(s);
        EXPECT_EQ(GetProfile(0)->GetFirstPerson() != before, c.toggles)
            << c.enabled << c.dedicated << c.mode;
    }
    g_startupOptions.firstPersonEnabled = true;
    SetDedicated(false);
    trooper->firstPersonMode = 0;
}

TEST_F(SoldierFrame, APlayerOnTheMouseTurnsAtTheFullRateOnAJoystickByTheBlend) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    ControlRecord& in = *GetPlayerInput(0);
    in = ControlRecord{};   // last moved by the mouse
    Frame(s);
    EXPECT_TRUE(s->IsPlayerInputMode());
    EXPECT_FLOAT_EQ(s->GetTurnSpeed(1.0f), -trooper->MaxTurnRate);
    in.bits &= ~kControlSourceMask;   // by a joystick
    Frame(s);
    EXPECT_FALSE(s->IsPlayerInputMode());
    const float blended = trooper->TurnRate + (trooper->MaxTurnRate - trooper->TurnRate) * s->GetTurnBlend();
    EXPECT_FLOAT_EQ(s->GetTurnSpeed(1.0f), -blended);
    EXPECT_LT(blended, trooper->MaxTurnRate);
    in = ControlRecord{};
    // Only players' slots count.
    EXPECT_FALSE(IsPlayerInputModeSet(-1));
    EXPECT_FALSE(IsPlayerInputModeSet(kPlayerInputSlots));
    GetPlayerInput(1)->bits = 0x40000000u;
    EXPECT_TRUE(IsPlayerInputModeSet(1));
    *GetPlayerInput(1) = ControlRecord{};
}

TEST_F(SoldierFrame, BoneChainTimeGrowsWithEveryFrameAndAServerKeepsNone) {
    TentacleSimulator::ResetPool();
    trooper->SetProperty(0xe0359276u, "2");   // chains
    trooper->SetProperty(0x087a4dc9u, "3");   // bones per chain
    EntitySoldier* bot = Spawn(Vector3(0, 0, 0));
    ASSERT_NE(bot->GetTentacles(), nullptr);
    TentacleSimulator* chains = bot->GetTentacles();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_NEAR(chains->GetAccumulatedTime(), 3 * kDt, 1e-6f);   // nothing consumes it yet
    bot->SetSkipFrame(true);                                      // a skipped AI frame still counts
    Frame();
    EXPECT_NEAR(chains->GetAccumulatedTime(), 4 * kDt, 1e-6f);

    // By network role: a client adds, a host adds while no tick was drawn, a dedicated server keeps none.
    struct Role {
        bool host, dedicated;
        float expected;
    };
    for (const Role& r : {Role{false, false, 0.3f}, Role{true, false, 0.3f}, Role{true, true, 0.0f}}) {
        TentacleSimulator t(1, 2, 0);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(r.host);
        SetHostEndpointIndex(-1);
        SetDedicated(r.dedicated);
        ASSERT_EQ(IsMultiplayerClient(), !r.host);
        t.AccumulateTime(0.1f);
        t.AccumulateTime(0.2f);
        EXPECT_NEAR(t.GetAccumulatedTime(), r.expected, 1e-6f) << r.host << r.dedicated;
        EXPECT_FLOAT_EQ(t.GetNetCarry(), 0.0f);
    }
    SetDedicated(false);
    NetSetAmHost(true);
    SetNetGamePending(false);
    SetNetGameActive(false);
}

TEST_F(SoldierFrame, ADrawnSoldierChecksItsSoundRegionEveryFifthOfASecond) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    ResetSoundRegionChecks();
    for (int i = 0; i < 30; ++i) Frame(s);
    EXPECT_EQ(GetSoundRegionCheckCount(), 0u);   // not drawn: no animator
    SoldierAnimator animator;
    animator.SetOwner(s);
    s->SetAnimator(&animator);
    int firstFrame = -1;
    for (int i = 0; i < 30; ++i) {
        Frame(s);
        if (firstFrame < 0 && GetSoundRegionCheckCount() == 1) firstFrame = i;
    }
    EXPECT_EQ(firstFrame, 6);                      // the timer passes 0.2 s in the 7th frame
    EXPECT_EQ(GetSoundRegionCheckCount(), 4u);     // then every 7 frames: 7, 14, 21, 28
    EXPECT_EQ(GetLastSoundRegionCheck(), s);
    animator.SetOwner(nullptr);                    // lent to another soldier: dropped, no more checks
    for (int i = 0; i < 30; ++i) Frame(s);
    EXPECT_EQ(GetSoundRegionCheckCount(), 4u);
    EXPECT_EQ(s->GetAnimator(), nullptr);
}

// An AI unit controller that records the message kinds it is handed; its agents are the real ones.
class RecordingUnit : public UnitMobileController {
public:
    using UnitMobileController::UnitMobileController;
    using UnitController::HandleMessage;
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }
    // A command for the unit, its agent made at once.
    void Order(int32_t kind, GameObject* target, int32_t parameter) {
        UnitCommand c;
        UnitCommand::Init(c, kind, Vector3(0, 0, 0), target, nullptr);
        c.parameter = parameter;
        SetCommand(c);
        Step(0.1f, false);
    }
    int HandleMessage(UnitMessage& message) override {
        if (message.kind == 9) return UnitController::HandleMessage(message);   // the planner's path
        kinds.push_back(message.kind);
        last = message;
        if (message.kind == 15) message.SetAnswer(followers);
        return takes15 && message.kind == 15 ? 1 : 0;
    }
    UnitMessage last;
    std::vector<int32_t> kinds;
    bool takes15 = false;
    int32_t followers = 0;
};

// The subject state of the chatter context: the alert level band of the subject's character while an AI
// unit steers it (1 below 0.4, 2 below 0.8, else 3); none without the AI unit or the character.
TEST_F(SoldierFrame, ItsCharactersAlertLevelUnderAnAIUnitGivesTheChatterSubjectState) {
    SetupAI();
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    EntitySoldier* target = Spawn(Vector3(6, 50, 0));
    auto state = [&] { return (ChatterContext(s, target) >> Chatter::kSubjectStateShift) & 3u; };
    Character* ch = Character::TakeFreeRecord();
    ASSERT_NE(ch, nullptr);
    ch->SetUnit(s);
    s->SetCharacter(ch);
    EXPECT_EQ(state(), 0u) << "no controller";
    auto* unit = new RecordingUnit(s);
    s->SetController(unit, true);
    const struct {
        float alert;
        uint32_t state;
    } cases[] = {{0.0f, 1u}, {0.39f, 1u}, {0.4f, 2u}, {0.79f, 2u}, {0.8f, 3u}, {1.0f, 3u}};
    for (const auto& c : cases) {
        ch->SetAlertLevel(c.alert);
        EXPECT_EQ(state(), c.state) << c.alert;
    }
    s->SetCharacter(nullptr);
    EXPECT_EQ(state(), 0u) << "no character";
    ch->SetUnit(nullptr);
}

TEST_F(SoldierFrame, ASquadCommandOrdersAFollowerToFollowAndTheOthersToJoin) {
    ASSERT_EQ(Run("orders = '' OnCharacterIssueAICommand(function(c, k) orders = orders .. c .. ':' .. k .. ';' end)"), "");
    NetSetLocalSlot(0, 0);   // player 0 plays on this machine
    Character::Get(0)->playerIndex = 0;
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    s->SetCharacter(Character::Get(0));
    ASSERT_EQ(s->GetPlayerIndex(), 0);
    EntitySoldier* follower = Spawn(Vector3(3, 50, 0));
    auto* unit = new RecordingUnit(follower);
    follower->SetController(unit, true);
    Frame(s);
    auto press = [&] {
        ResetUnitChatter();
        MessageDisplay::ResetAll();
        s->SetAutoAim(s->GetActiveChannel(), follower, nullptr, s->GetTeamRelation(follower));
        Hold(C::kInputSlot9);
        Frame(s);
        Release(C::kInputSlot9);
        Frame(s);
    };
    MessageDisplay::ResetAll();   // the mission's displays
    const MessageDisplay* display = MessageDisplay::GetInstance(0, 0);

    // A follower (its agent follows a leader, loosely): the follow order (kind 4, 8 m, word 1), the two
    // lines, the event and the text.
    SetupAI();
    EntitySoldier* leader = Spawn(Vector3(-3, 50, 0));
    unit->Order(UnitCommand::kFollow, leader, 0);
    ASSERT_EQ(GetSquadFollowerKind(follower), kLooseSquadFollower);
    const float now = GetMissionTime();
    press();
    ASSERT_EQ(unit->kinds, std::vector<int32_t>{4});
    UnitMessage m = unit->last;
    EXPECT_FLOAT_EQ(m.value, 8.0f);
    EXPECT_EQ(m.answer, 1);
    EXPECT_EQ(m.GetObject(), nullptr);
    const UnitChatterRecord& chatter = GetUnitChatterRecord();
    ASSERT_EQ(chatter.count, 2u);
    EXPECT_EQ(chatter.lines[0].type, 26);
    EXPECT_EQ(chatter.lines[0].speaker, s);
    EXPECT_FLOAT_EQ(chatter.lines[0].startTime, 0.0f);   // now
    EXPECT_EQ(chatter.lines[1].type, 27);
    EXPECT_EQ(chatter.lines[1].speaker, follower);
    EXPECT_EQ(chatter.lines[1].about, s);
    EXPECT_GE(chatter.lines[1].startTime, now + 0.5f);
    EXPECT_LT(chatter.lines[1].startTime, now + 1.2f);
    EXPECT_EQ(Global("orders"), "0:4;");
    EXPECT_EQ(display->GetPostCount(), 1u);
    EXPECT_EQ(display->GetLastText(), std::u16string(Localize(0xa0590ed7u)));

    // The object it touched last is not the one it looks at.
    unit->kinds.clear();
    s->SetLastContact(follower);
    s->SetAutoAim(s->GetActiveChannel(), nullptr, nullptr, 0);
    ResetUnitChatter();
    Hold(C::kInputSlot9);
    Frame(s);
    Release(C::kInputSlot9);
    Frame(s);
    EXPECT_TRUE(unit->kinds.empty());
    EXPECT_EQ(GetUnitChatterRecord().count, 0u);

    // A class without the order byte gives a follower no order at all.
    trooper->ControllableClass::flagA = false;
    unit->kinds.clear();
    press();
    EXPECT_TRUE(unit->kinds.empty());
    EXPECT_EQ(GetUnitChatterRecord().count, 0u);
    EXPECT_EQ(display->GetPostCount(), 0u);
    trooper->ControllableClass::flagA = true;

    // Not a follower: asked to join (15, then 18 when taken: chatter 24, event 18).
    unit->Order(UnitCommand::kWait, nullptr, 0);
    ASSERT_EQ(GetSquadFollowerKind(follower), kNoSquadFollower);
    unit->takes15 = true;
    unit->kinds.clear();
    ASSERT_EQ(Run("orders = ''"), "");
    press();
    EXPECT_EQ(unit->kinds, (std::vector<int32_t>{15, 18}));
    EXPECT_EQ(GetUnitChatterRecord().lastType, 24);
    EXPECT_EQ(Global("orders"), "0:18;");
    EXPECT_EQ(display->GetPostCount(), 1u);

    // Refusing to join: told to follow (16, chatter 22, event 16); one AI unit is asked
    // to join first only while the answered follower count is below 1.
    unit->takes15 = false;
    for (const int32_t followers : {0, 1}) {
        unit->followers = followers;
        unit->kinds.clear();
        ASSERT_EQ(Run("orders = ''"), "");
        press();
        const std::vector<int32_t> expected =
            followers < 1 ? std::vector<int32_t>{15, 18, 16} : std::vector<int32_t>{15, 16};
        EXPECT_EQ(unit->kinds, expected) << followers;
        EXPECT_EQ(GetUnitChatterRecord().lastType, 22);
        EXPECT_EQ(Global("orders"), "0:16;");
        EXPECT_EQ(display->GetLastText(), std::u16string(Localize(0x731fd493u)));
    }

    // An enemy is given nothing.
    s->SetTeam(1);
    follower->SetTeam(2);
    follower->SetDisguiseTeam(2);
    unit->kinds.clear();
    press();
    EXPECT_TRUE(unit->kinds.empty());
    follower->ClearController();
    CleanupAI();
}

// Team and disguise team (relations read the disguise team).
void SetSide(GameObject* o, int32_t team) {
    o->SetTeam(team);
    o->SetDisguiseTeam(team);
}

TEST_F(SoldierFrame, ThePlayersTrackerFollowsTheFirstChannelsWeaponClass) {
    SetTargetTrackerPresent(0, true);
    TargetTracker* tracker = GetTargetTracker(0);
    frameWeapons->trackKindMask = 0x5;
    frameWeapons->trackRange = 40.0f;
    frameWeapons->trackRangeMax = 60.0f;
    Arm({1});   // the first channel with a weapon is channel 1
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    Frame(s);
    struct Case {
        const char* what;
        bool tracking;
        uint32_t mask;
        float search, keep;
        int32_t slots;
    };
    for (const Case& c : {Case{"tracking off", false, 0x5, 40.0f, 60.0f, 2}, Case{"tracking on", true, 0x5, 40.0f, 60.0f, 64}}) {
        tracker->SetFlags(TargetTracker::kFlagScreenRecords | TargetTracker::kFlagLockAtOnce);
        tracker->SetTrackingEnabled(c.tracking);
        tracker->SetWantedConfigurationKey(7);
        Frame(s);
        const TargetTrackerSettings& t = tracker->GetSettings();
        EXPECT_EQ(t.categoryMask, c.mask) << c.what;
        EXPECT_FLOAT_EQ(t.searchRange, c.search) << c.what;
        EXPECT_FLOAT_EQ(t.maxRangeSq, c.search * c.search) << c.what;
        EXPECT_FLOAT_EQ(t.keepRangeSq, c.keep * c.keep) << c.what;
        EXPECT_FLOAT_EQ(t.lockKeepRangeSq, c.keep * c.keep) << c.what;
        EXPECT_FLOAT_EQ(t.keepTime, 2.0f);
        EXPECT_FLOAT_EQ(t.lockKeepTime, 2.0f);
        EXPECT_FLOAT_EQ(t.keepCone, 0.4f);
        EXPECT_FLOAT_EQ(t.lockKeepCone, 0.1f);
        EXPECT_FLOAT_EQ(t.acquireCone, 0.5f);
        EXPECT_FLOAT_EQ(t.lockAcquireCone, 0.8f);
        EXPECT_EQ(tracker->GetFlags(), TargetTracker::kFlagScreenRecords | 0x0F | (c.tracking ? 0x40 : 0)) << c.what;
        EXPECT_EQ(tracker->GetWantedConfigurationKey(), 0u);
        EXPECT_EQ(tracker->GetWantedSlotCount(), c.slots) << c.what;
    }
    // The host of a network game has no tracking of its own: two slots.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    ASSERT_FALSE(IsMultiplayerClient());
    Frame(s);
    EXPECT_EQ(tracker->GetWantedSlotCount(), 2);
    SetNetGamePending(false);
    SetNetGameActive(false);
    SetTargetTrackerPresent(0, false);
}

TEST_F(SoldierFrame, WithoutWeaponsTheTrackerUsesItsDefaultRangesAndTheTargetIsDropped) {
    SetTargetTrackerPresent(0, true);
    TargetTracker* tracker = GetTargetTracker(0);
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    auto enemy = Make(2);
    tracker->SetLockTarget(enemy.get());
    Frame(s);
    const TargetTrackerSettings& t = tracker->GetSettings();
    EXPECT_EQ(t.categoryMask, 0u);
    EXPECT_FLOAT_EQ(t.searchRange, 2000.0f);
    EXPECT_FLOAT_EQ(t.maxRangeSq, 2000.0f * 2000.0f);
    EXPECT_FLOAT_EQ(t.keepRangeSq, 2500.0f * 2500.0f);
    EXPECT_EQ(tracker->GetLockTarget(), nullptr);
    EXPECT_EQ(s->GetTarget(), nullptr);
    EXPECT_GE(tracker->GetPruneCount(), 1u);
    SetTargetTrackerPresent(0, false);
}

TEST_F(SoldierFrame, TheLockButtonAsksForALockAndHoldingItReleasesTheLock) {
    SetTargetTrackerPresent(0, true);
    TargetTracker* tracker = GetTargetTracker(0);
    Arm({0});
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    SetSide(s, 1);
    Frame(s);
    auto enemy = Make(2);
    SetSide(enemy.get(), 2);
    tracker->RequestLockTarget(enemy.get());
    Hold(C::kInputSlot12);
    Frame(s);
    // The press: a new request for the target nearest the crosshair.
    EXPECT_EQ(tracker->GetRequestCountdown(), 5);
    EXPECT_EQ(tracker->GetPendingTarget(), nullptr);
    tracker->SetLockTarget(enemy.get());
    const uint32_t prunes = tracker->GetPruneCount();
    int released = -1;
    for (int i = 1; i < 15 && released < 0; ++i) {
        Frame(s);
        if (tracker->GetLockTarget() == nullptr) released = i;
    }
    Release(C::kInputSlot12);
    EXPECT_GT(tracker->GetPruneCount(), prunes);
    EXPECT_GE(released, 8);    // not before 0.3 s of holding
    EXPECT_LE(released, 10);
    EXPECT_EQ(tracker->GetRequestCountdown(), 0);
    SetTargetTrackerPresent(0, false);
}

TEST_F(SoldierFrame, AnInvalidTargetGivesWayToItsVehicleOrIsDropped) {
    SetTargetTrackerPresent(0, true);
    TargetTracker* tracker = GetTargetTracker(0);
    frameWeapons->trackKindMask = 0x1;   // category 0 only
    Arm({0});
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    SetSide(s, 1);
    EntitySoldier* rider = Spawn(Vector3(4, 50, 0));
    EntitySoldier* vehicle = Spawn(Vector3(8, 50, 0));
    SetSide(rider, 2);
    SetSide(vehicle, 2);
    rider->SetLockOnCategory(3);    // not tracked by this weapon
    vehicle->SetLockOnCategory(0);
    rider->SetCharacter(Character::Get(5));
    Character::Get(5)->SetVehicle(vehicle);
    Frame(s);

    // Valid: kept.
    tracker->SetLockTarget(vehicle);
    Frame(s);
    EXPECT_EQ(s->GetTarget(), vehicle);
    EXPECT_EQ(tracker->GetPendingTarget(), nullptr);
    // The rider is not valid, the vehicle it sits in is: the lock is asked for the vehicle.
    tracker->SetLockTarget(rider);
    Frame(s);
    EXPECT_EQ(tracker->GetPendingTarget(), vehicle);
    // Neither is valid: dropped.
    vehicle->SetLockOnCategory(2);
    tracker->SetLockTarget(rider);
    const uint32_t prunes = tracker->GetPruneCount();
    Frame(s);
    EXPECT_EQ(tracker->GetLockTarget(), nullptr);
    EXPECT_EQ(s->GetTarget(), nullptr);
    EXPECT_GT(tracker->GetPruneCount(), prunes);
    Character::Get(5)->SetVehicle(nullptr);
    SetTargetTrackerPresent(0, false);
}

TEST_F(SoldierFrame, TargetValidityByHealthViewerConcealmentCategoryAndRelation) {
    Arm({0});   // a soldier counts as active with a weapon in hand
    EntitySoldier* viewer = Spawn(Vector3(0, 50, 0), 0);
    SetSide(viewer, 1);
    EntitySoldier* enemySoldier = Spawn(Vector3(5, 50, 0));
    SetSide(enemySoldier, 2);
    enemySoldier->SetLockOnCategory(1);
    auto enemy = Make(2), friendly = Make(1), neutral = Make(0), dead = Make(2);
    SetSide(enemy.get(), 2);
    SetSide(friendly.get(), 1);
    SetSide(dead.get(), 2);
    dead->SetHealth(0.0f, false);
    for (GameObject* o : {static_cast<GameObject*>(enemy.get()), static_cast<GameObject*>(friendly.get()),
                          static_cast<GameObject*>(neutral.get()), static_cast<GameObject*>(dead.get())})
        o->SetLockOnCategory(0);
    struct Case {
        const char* what;
        GameObject* object;
        bool forTracking;
        uint32_t mask;
        int32_t slots;
        bool tracking;
        bool valid;
    };
    const Case cases[] = {
        {"nothing", nullptr, false, 0xFF, 64, false, false},
        {"enemy in the mask", enemy.get(), false, 0x1, 2, false, true},
        {"enemy outside the mask", enemy.get(), false, 0x2, 2, false, false},
        {"friend", friendly.get(), false, 0x1, 2, false, false},
        {"friend, tracked", friendly.get(), true, 0x1, 64, false, false},
        {"neutral", neutral.get(), false, 0x1, 2, false, false},
        {"dead enemy", dead.get(), false, 0x1, 2, false, false},
        {"the viewer", viewer, false, 0xFF, 2, false, false},
        {"tracked with two slots", enemy.get(), true, 0x1, 2, false, false},
        {"tracked with 64 slots", enemy.get(), true, 0x1, 64, false, true},
        {"enemy soldier outside the mask, tracking on", enemySoldier, true, 0x1, 64, true, true},
        {"enemy soldier outside the mask, tracking off", enemySoldier, true, 0x1, 64, false, false},
        {"enemy object outside the mask, tracking on", enemy.get(), true, 0x2, 64, true, false},
        {"enemy soldier in the mask, as a lock", enemySoldier, false, 0x2, 2, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetTracker::IsValidTarget(c.object, viewer, c.forTracking, c.mask, c.slots, c.tracking), c.valid)
            << c.what;
    // A concealed enemy soldier is never taken.
    enemySoldier->SetInvisibility(0.5f);
    EXPECT_FALSE(TargetTracker::IsValidTarget(enemySoldier, viewer, false, 0x2, 2, false));
    EXPECT_FALSE(TargetTracker::IsValidTarget(enemySoldier, viewer, true, 0x2, 64, true));
}

}  // namespace

namespace tick_path {

struct Sample {
    EntitySoldier* soldier;
    NetPoseHistory* record;
    std::vector<bool> recorded;   // per tick: the history's target is the pose the tick left
};
std::vector<Sample> s_samples;

void SimulateTick(float seconds, bool) {
    RunThreadSchedules(false, false, seconds);
    for (Sample& s : s_samples) s.recorded.push_back(s.record->GetTarget().Row(3) == s.soldier->GetPosition());
}

}  // namespace tick_path

// A client re-stepping three new ticks: its own player's soldier records its pose in every tick and goes on to
// the display side (smoothing, render samples) only in the frame's newest one; a host bot's mirror steps and
// records in that tick only.
TEST_F(SoldierFrame, OnAClientTheTicksRecordTheSoldiersPoseHistory) {
    using tick_path::s_samples;
    FlatGround();
    EntitySoldier* own = Spawn(Vector3(2, 20, 2), 0);
    EntitySoldier* bot = Spawn(Vector3(6, 20, 2));
    ASSERT_TRUE(own != nullptr && bot != nullptr);
    NetCloseShell(1);
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, 0);
    NetSetTickRate(20, 1);
    NetResetTickClocks();
    Matrix4 away = Matrix4::Identity();
    away.Row(3) = Vector3(0, 0, 900);
    int slot = 21;
    for (EntitySoldier* s : {own, bot}) {
        s->SetInterpolationSlot(slot);
        NetPoseHistory* record = GetNetPoseHistory(slot++);
        ASSERT_NE(record, nullptr);
        record->Init(away, s->GetPlayerIndex(), s->GetObjectKind());
        s_samples.push_back({s, record, {}});
    }
    SetNetClientSimulation(&tick_path::SimulateTick);
    NetSetClientStateTick(100);
    SetLocalNetTick(103);
    const int smoothed = GetNetSmoothCallCount();
    const float y = own->GetPosition().y;
    NetClientPredict();

    EXPECT_LT(own->GetPosition().y, y) << "the soldier fell through the ticks";
    EXPECT_EQ(s_samples[0].recorded, (std::vector<bool>{true, true, true})) << "own soldier";
    EXPECT_EQ(s_samples[1].recorded, (std::vector<bool>{false, false, true})) << "bot";
    EXPECT_EQ(GetNetSmoothCallCount() - smoothed, 2) << "one display step per soldier, in the newest tick";

    SetNetClientSimulation(nullptr);
    s_samples.clear();
    for (EntitySoldier* s : {own, bot}) s->SetInterpolationSlot(-1);
    NetSetLocalSlot(0, -1);
    NetResetTickClocks();
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetCloseShell(1);
}

namespace smoothing_path {
void SimulateTick(float seconds, bool) { RunThreadSchedules(false, false, seconds); }
float Flat(const Vector3& v) { return std::hypot(v.x, v.z); }   // the sphere stands above the collision centre
}  // namespace smoothing_path

// A replica's drawn pose and scene sphere after the ticks of a frame. On a client a host bot's mirror last shown
// 3 units away converges toward where the tick put it, and its scene sphere goes with the pose drawn; the
// client's own soldier is shown where it is. A host draws its own soldiers where they are, whatever their records.
// Between its updates a client's replica of a bot keeps to the ground its host's posture stands it on, also
// where the client's collision pass holds nothing up (here: no ground at all, as beyond the pass's range); a
// replica in the air falls, and so does a bot over nothing on its host.
TEST_F(SoldierFrame, AClientsBotReplicaStandingKeepsItsHeightBetweenUpdates) {
    struct Case {
        const char* name;
        bool host;
        SoldierState posture;
        bool keepsHeight;
    } const cases[] = {
        {"client, standing", false, SoldierState::Stand, true},
        {"client, crouching", false, SoldierState::Crouch, true},
        {"client, falling", false, SoldierState::Fall, false},
        {"host, standing", true, SoldierState::Stand, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetCloseShell(1);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(c.host);
        SetHostEndpointIndex(c.host ? 0 : -1);
        EntitySoldier* bot = Spawn(Vector3(2, 5, 2));
        ASSERT_NE(bot, nullptr);
        bot->SetState(c.posture);
        ASSERT_EQ(bot->GetState(), c.posture);
        for (int i = 0; i < 30; ++i) Frame();
        if (c.keepsHeight)
            EXPECT_NEAR(bot->GetPosition().y, 5.0f, 0.05f);
        else
            EXPECT_LT(bot->GetPosition().y, 3.0f);
        bot->SetInterpolationSlot(-1);
    }
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetCloseShell(1);
}

TEST_F(SoldierFrame, OnAClientAReplicasSceneSphereFollowsItsSmoothedPoseAndAHostsOwnStayPut) {
    using smoothing_path::Flat;
    FlatGround();
    EntitySoldier* own = Spawn(Vector3(2, 20, 2), 0);
    EntitySoldier* bot = Spawn(Vector3(6, 20, 2));
    ASSERT_TRUE(own != nullptr && bot != nullptr);
    struct Case {
        const char* role;
        bool host;
        bool botSmoothed;
    };
    const Case cases[] = {{"client", false, true}, {"host", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        NetCloseShell(1);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(c.host);
        SetHostEndpointIndex(c.host ? 0 : -1);
        NetSetLocalSlot(0, 0);
        NetSetTickRate(20, 1);
        NetResetTickClocks();
        int slot = 31;
        for (EntitySoldier* s : {own, bot}) {
            s->SetInterpolationSlot(slot);
            Matrix4 last = s->GetMatrix();
            if (s == bot) last.Row(3) += Vector3(3, 0, 0);
            // Last shown in the tick before the one stepped (tick 100, sampled at 101 ticks).
            GetNetPoseHistory(slot++)->Init(last, s->GetPlayerIndex(), s->GetObjectKind(), 100 * 0.05f);
        }
        if (c.host) {
            RunThreadSchedules(false, false, 0.05f);
        } else {
            SetNetClientSimulation(&smoothing_path::SimulateTick);
            NetSetClientStateTick(100);
            SetLocalNetTick(101);
            NetClientPredict();
            SetNetClientSimulation(nullptr);
        }
        const Vector3 drawn = bot->GetDisplayMatrix().Row(3);
        const Vector3 offset = bot->GetBoundCenter() - bot->GetPosition();
        if (c.botSmoothed) {
            const Vector3 shown = GetNetPoseHistory(32)->GetShown(0).Row(3);
            EXPECT_GT(Length(shown - bot->GetPosition()), 0.1f) << "converging, not yet there";
            EXPECT_LT(Length(shown - bot->GetPosition()), 3.0f) << "moved toward the tick's pose";
            EXPECT_NEAR(Length(drawn - shown), 0.0f, 1e-5f);
            EXPECT_NEAR(Length(bot->GetBoundingSphere().center - (shown + offset)), 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(&bot->GetDisplayMatrix(), &bot->GetMatrix());
            EXPECT_LT(Flat(bot->GetBoundingSphere().center - bot->GetBoundCenter()), 1e-4f);
        }
        EXPECT_NEAR(Length(own->GetDisplayMatrix().Row(3) - own->GetPosition()), 0.0f, 1e-5f);
        EXPECT_LT(Flat(own->GetBoundingSphere().center - own->GetBoundCenter()), 1e-4f);
    }
    for (EntitySoldier* s : {own, bot}) s->SetInterpolationSlot(-1);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, -1);
    NetResetTickClocks();
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetCloseShell(1);
}
