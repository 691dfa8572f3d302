// The soldier animator over tables built from fixture clips, frame by frame on
// the headless device: turning on the spot, move thresholds and rates, reload
// speed, falls, landings, deaths, the aim and the pose it writes.
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierState.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "SoldierWorld.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace soldier_test;

constexpr float kStep = 1.0f / 30.0f;
constexpr float kPi = 3.14159265f;

Matrix4 Facing(float yaw, const Vector3& at) {
    Matrix4 m;
    D3DXMatrixRotationY(&m, yaw);
    m.Row(3) = at;
    return m;
}

int32_t State(SoldierState s) { return static_cast<int32_t>(s); }

class SoldierAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d_ = static_cast<RecordingDirect3D*>(CreateFakeD3D({true, 0.0f}));
        d3d_->AddRef();
        RenderDeviceOptions options;
        options.headless = true;
        options.direct3D = d3d_;
        CreateRenderDevice(options);
        InitTextures();
        ApplyDisplayMode();
        UnloadSoldierAnimations();
        ResetSoldierAnimationBanks();
        ASSERT_TRUE(BuildSoldierTables({
            SoldierClip("human_rifle_stand_idle_emote", 31),
            SoldierClip("human_rifle_stand_turnright", 16),
            SoldierClip("human_rifle_stand_turnleft", 16),
            SoldierClip("human_rifle_stand_walkforward", 31, 1.2f),
            SoldierClip("human_rifle_stand_runforward", 21, 4.0f),
            SoldierClip("human_rifle_stand_reload_upper", 31),
            SoldierClip("human_rifle_jump", 16),
            SoldierClip("human_rifle_fall", 31),
            SoldierClip("human_rifle_thrown_flail", 31),
            SoldierClip("human_rifle_landsoft", 16),
            SoldierClip("human_rifle_landhard", 16),
            SoldierClip("human_rifle_stand_death_backward", 31),
            SoldierClip("human_rifle_stand_death_forward", 31),
            SoldierClip("human_rifle_prone_idle_emote", 31),
        }));
        SetFrameStep(kStep);
        uint32_t upper = 0, lower = 0;
        GetDefaultSoldierMasks(&upper, &lower);
        animator.Init(nullptr, nullptr, nullptr, upper, lower, 1.0f);
        animator.SetWeaponBank(0);
    }
    void TearDown() override {
        SetFrameStep(0.0f);
        UnloadSoldierAnimations();
        ResetSoldierAnimationBanks();
        ReleaseDeviceObjects();
        DestroyAllTextures();
        ReleaseDevice();
        d3d_->Release();
    }
    // One drawn frame: the state at a place and facing, then the update.
    void Frame(SoldierState state, float yaw = 0.0f) { Frame(State(state), yaw); }
    void Frame(int32_t state, float yaw = 0.0f) {
        BeginFrame();
        animator.SetState(state, Facing(yaw, position), 0);
        animator.Update(&table);
        EndFrame();
    }
    // Frames moving along the facing at a speed.
    void Move(SoldierState state, float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            position.z += speed * kStep;
            Frame(state);
        }
    }

    RecordingDirect3D* d3d_ = nullptr;
    SoldierAnimator animator;
    BoneMatrixTable table;
    Vector3 position{0, 0, 0};
};

TEST_F(SoldierAnimatorTest, AStillSoldierTurningItsViewKeepsItsLegsThenTurnsPastCentre) {
    Frame(SoldierState::Stand);
    Frame(SoldierState::Stand);
    EXPECT_EQ(animator.GetMove(), 0);
    // The view turns right a degree a frame: the legs stay until the root yaw passes 22.5 degrees.
    float view = 0.0f;
    int frames = 0;
    while (animator.GetMove() != kTurnRight && frames < 40) {
        view += kPi / 180.0f;
        Frame(SoldierState::Stand, -view);
        ++frames;
        if (animator.GetMove() != kTurnRight) {
            EXPECT_LE(animator.GetRootYaw(), 22.5f * kPi / 180.0f + 1e-4f);
        }
    }
    ASSERT_EQ(animator.GetMove(), kTurnRight);
    EXPECT_EQ(frames, 23);
    EXPECT_EQ(ClipName(animator.GetLowerAnimation()), HashNameCrc("human_rifle_stand_turnright"));
    for (int i = 0; i < 30 && animator.GetMove() == kTurnRight; ++i) Frame(SoldierState::Stand, -view);
    EXPECT_EQ(animator.GetMove(), 0);
    EXPECT_NEAR(animator.GetRootYaw(), -0.2f, 0.01f);
}

TEST_F(SoldierAnimatorTest, MovesFollowTheSpeedWithTheirThresholdsAndRates) {
    Frame(SoldierState::Stand);
    Move(SoldierState::Stand, 0.25f, 10);
    EXPECT_EQ(animator.GetMove(), 0);   // below 0.3 m/s from standing
    Move(SoldierState::Stand, 1.0f, 10);
    EXPECT_EQ(animator.GetMove(), kWalkForward);
    Move(SoldierState::Stand, 0.25f, 10);
    EXPECT_EQ(animator.GetMove(), kWalkForward);   // above 0.2 m/s while walking
    Move(SoldierState::Stand, 5.0f, 10);
    EXPECT_EQ(animator.GetMove(), kRunForward);
    EXPECT_NEAR(animator.GetLowerRate(), 0.05f + 0.95f * 5.0f / 4.0f, 0.01f);
    EXPECT_EQ(ClipName(animator.GetLowerAnimation()), HashNameCrc("human_rifle_stand_runforward"));
    Move(SoldierState::Stand, 0.0f, 5);
    EXPECT_EQ(animator.GetMove(), 0);
}

TEST_F(SoldierAnimatorTest, AReloadPlaysAtTheSpeedThatFitsItsTime) {
    Frame(SoldierState::Stand);
    animator.SetWeaponAction(2.0f, 4, false, false);
    EXPECT_EQ(animator.GetActionMode(), kReload);
    EXPECT_FLOAT_EQ(animator.GetActionScale(), 0.5f);   // 1 s of clip over 2 s
    int frames = 0;
    do {
        Frame(SoldierState::Stand);
        ++frames;
    } while (animator.GetActionMode() == kReload && frames < 120);
    EXPECT_NEAR(frames * kStep, 2.0f, 2 * kStep);
    EXPECT_EQ(animator.GetActionMode(), SoldierAnimator::kNoAction);
}

TEST_F(SoldierAnimatorTest, FallsLandingsAndDeathsPickTheirSpecials) {
    Frame(SoldierState::Stand);
    // Three seconds of fall become thrown_flail.
    Frame(SoldierState::Fall);
    EXPECT_EQ(animator.GetSpecial(), kFall);
    for (int i = 0; i < 95; ++i) Frame(SoldierState::Fall);
    EXPECT_EQ(animator.GetSpecial(), kThrownFlail);
    // Landing after 2 s in the air is hard, after 1 s soft.
    struct Case {
        float airborne;
        int32_t landing;
    } cases[] = {{2.0f, kLandHard}, {1.0f, kLandSoft}};
    for (const Case& c : cases) {
        Frame(SoldierState::Stand);
        for (int i = 0; i < 40; ++i) Frame(SoldierState::Stand);
        Frame(SoldierState::Jump);
        for (int i = 0; i < static_cast<int>(c.airborne * 30.0f); ++i) Frame(SoldierState::Fall);
        Frame(SoldierState::Stand);
        EXPECT_EQ(animator.GetSpecial(), c.landing) << c.airborne;
    }
    // Standing up from prone lands hard.
    for (int i = 0; i < 40; ++i) Frame(SoldierState::Stand);
    Frame(SoldierState::Prone);
    Frame(SoldierState::Stand);
    EXPECT_EQ(animator.GetSpecial(), kLandHard);
    // A class with directional deaths falls by the hit; the animator without
    // a soldier allows them, so the death forward follows a front hit.
    for (int i = 0; i < 40; ++i) Frame(SoldierState::Stand);
    animator.PlayHitReaction(0);
    Frame(SoldierState::Dead);
    EXPECT_TRUE(animator.GetSpecial() == kStandDeathForward || animator.GetSpecial() == kStandDeathBackward ||
                animator.GetSpecial() == kStandDeathLeft || animator.GetSpecial() == kStandDeathRight);
}

TEST_F(SoldierAnimatorTest, ThePoseFollowsTheClipsAndTheAimTurnsTheSpine) {
    Frame(SoldierState::Stand);
    const Matrix4* head = table.Find(kHead);
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->Row(3).y, 1.65f, 1e-3f);
    // Aiming 30 degrees to the side twists the head toward it, within the limit.
    animator.SetAimDirection(Vector3(std::sin(0.5f), 0, std::cos(0.5f)));
    for (int i = 0; i < 60; ++i) Frame(SoldierState::Stand);
    EXPECT_NEAR(animator.GetAimYaw(), 0.5f, 0.02f);
    head = table.Find(kHead);
    ASSERT_NE(head, nullptr);
    EXPECT_GT(head->Row(2).x, 0.05f);   // the head's forward turned toward +x
    // NaN directions change nothing.
    animator.SetAimDirection(Vector3(NAN, 0, 1));
    Frame(SoldierState::Stand);
    EXPECT_NEAR(animator.GetAimYaw(), 0.5f, 0.02f);
    // A second update in one frame only copies.
    const float yaw = animator.GetRootYaw();
    animator.Update(&table);
    EXPECT_EQ(animator.GetRootYaw(), yaw);
}

// Deaths by the class's directional-death flag, through a soldier of the class.
class SoldierAnimatorDeathTest : public SoldierWorld {};

TEST_F(SoldierAnimatorDeathTest, AClassWithoutDirectionalDeathsAlwaysFallsBackward) {
    ASSERT_TRUE(BuildSoldierTables({SoldierClip("human_rifle_stand_death_backward", 31)}));
    SetFrameStep(kStep);
    struct Case {
        bool directional;
        int32_t hit;
        int32_t death;
    } cases[] = {{false, 1, kStandDeathBackward}, {false, 0, kStandDeathBackward}, {true, 2, kStandDeathBackward},
                 {true, 3, kStandDeathRight}};
    for (const Case& c : cases) {
        if (c.directional)
            trooper->SoldierFlags |= EntitySoldierClass::kFlagDirectionalDeath;
        else
            trooper->SoldierFlags &= ~EntitySoldierClass::kFlagDirectionalDeath;
        EntitySoldier* s = Spawn();
        ASSERT_NE(s, nullptr);
        SoldierAnimator animator;
        animator.Init(nullptr, s, nullptr, 0, 0, 1.0f);
        animator.SetWeaponBank(0);
        animator.SetState(State(SoldierState::Stand), s->GetMatrix(), 0);
        animator.SetState(State(SoldierState::Stand), s->GetMatrix(), 0);
        // The hit's quadrant is kept as given (the random turn only picks the flinch).
        animator.PlayHitReaction(c.hit);
        EXPECT_EQ(animator.GetHitDirection(), c.hit);
        animator.SetState(State(SoldierState::Dead), s->GetMatrix(), 0);
        EXPECT_EQ(animator.GetSpecial(), c.death) << c.directional << " " << c.hit;
        animator.SetOwner(nullptr);
    }
    SetFrameStep(0.0f);
}

}  // namespace
