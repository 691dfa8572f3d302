// Soldier body points: the posture shapes, legs and gait from the last step,
// the head and torso at the bank's reference points by state, the lean with
// the aim, and indices from data that fall outside the tables.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierWorld.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace soldier_test;

class BodyTest : public SoldierWorld {
protected:
    // Reference points that tell their array and index apart.
    void LoadPoints(int32_t bank) {
        Vector3 heads[kReferenceBodyPoints], torsos[kReferenceBodyPoints], pivots[kReferencePivotPoints];
        for (int i = 0; i < kReferenceBodyPoints; ++i) {
            heads[i] = Vector3(0.0f, 1.5f, 0.01f * i);
            torsos[i] = Vector3(0.0f, 1.0f, -0.01f * i);
        }
        for (int i = 0; i < kReferencePivotPoints; ++i) pivots[i] = Vector3(0.0f, 1.0f, 0.0f);
        pivots[16] = Vector3(0.0f, 0.3f, 0.0f);
        ASSERT_TRUE(SetSoldierReferencePoints(bank, heads, torsos, pivots));
    }
    // A soldier whose fake weapon poses it with bank `bank`, whose points are loaded.
    void SpawnArmed(int32_t bank, EntitySoldier** soldier, FakeWeapon** weapon) {
        ArmWithFakeWeapon();
        LoadPoints(bank);
        *soldier = Spawn();
        *weapon = FakeWeaponOf(*soldier);
        ASSERT_NE(*weapon, nullptr);
        (*weapon)->bank = bank;
    }
    static Vector3 Head(EntitySoldier* s) { return s->GetHeadPrimitive().GetStoredLocalMatrix().Row(3); }
    static Vector3 Torso(EntitySoldier* s) { return s->GetTorsoPrimitive().GetStoredLocalMatrix().Row(3); }
    // Moves the soldier by d (from where the legs last were) and runs the body step.
    static void Step(EntitySoldier* s, const Vector3& d) {
        s->SetPosition(s->GetPosition() + d);
        s->UpdateBodyPoints(kDt);
    }
};

TEST_F(BodyTest, PostureShapesPlaceTheHeadAndTorsoAndTakeThePostureBodies) {
    trooper->Scale = 1.2f;
    EntitySoldier* s = Spawn();
    struct Case {
        int32_t posture;
        Vector3 head;
        Vector3 torso;
    };
    const Case cases[] = {
        {1, {0, 1.44f, 0.25f}, {0, 0.84f, 0}},
        {2, {0, 0.336f, 0.9f}, {0, 0, 0}},
        {0, {0, 1.98f, 0.04f}, {0, 1.38f, 0}},
    };
    for (const Case& c : cases) {
        s->SetPostureCollision(c.posture);
        EXPECT_NEAR(Length(Head(s) - c.head), 0.0f, 1e-5f) << c.posture;
        EXPECT_NEAR(Length(Torso(s) - c.torso), 0.0f, 1e-5f) << c.posture;
        const CollisionModel& own = s->GetOwnCollisionModel();
        for (int i = 2; i < own.GetBodyCount(); ++i)
            EXPECT_EQ(own.GetBody(i), trooper->PostureCollision[c.posture].GetBody(i)) << c.posture << " " << i;
        EXPECT_EQ(own.GetBody(0), &s->GetHeadPrimitive());
        EXPECT_EQ(s->GetModel(), &own);
    }
}

TEST_F(BodyTest, ACreatureKeepsItsOwnShape) {
    trooper->SoldierFlags |= EntitySoldierClass::kFlagCreature;
    EntitySoldier* s = Spawn();
    const Vector3 head = Head(s);
    CollisionModel* model = s->GetModel();
    s->SetPostureCollision(2);
    EXPECT_EQ(Head(s), head);
    EXPECT_EQ(s->GetModel(), model);
}

TEST_F(BodyTest, LegsFaceTheStepWithinTheirSectors) {
    EntitySoldier* s = Spawn();
    s->UpdateBodyPoints(kDt);
    // 0.05 m in a frame moves the legs (0.0025 > 0.01^2); 0.005 m does not.
    Step(s, Vector3(0, 0, 0.05f));
    EXPECT_EQ((s->GetHitFlags() >> 4) & 3, 1);   // walking
    EXPECT_EQ(s->GetLowerBodyAngle(), 0.0f);
    Step(s, Vector3(0, 0, 0.005f));
    EXPECT_EQ((s->GetHitFlags() >> 4) & 3, 0);
    EXPECT_NE(s->GetHitFlags() & 0x08, 0);

    struct Case {
        bool startForward;
        bool raised;
        float angle;          // of the step, from the forward row toward the right
        bool endForward;
        float lowerBodyAngle;
    };
    const Case cases[] = {
        {true, false, 1.5708f, true, 1.2566f},     // strafing right with the legs forward: they stay
        {false, false, 1.5708f, false, -1.2566f},  // from backward legs the same step keeps them backward
        {false, false, 1.2f, true, 1.2f},          // flipped forward below 1.2566
        {true, false, 2.5f, false, -0.6416f},      // behind the sector: backward, angle + pi wrapped
        {true, true, 1.0f, true, 0.5498f},         // weapon raised: at most 0.5498 one way
        {true, true, -1.5f, true, -0.7854f},       // and 0.7854 the other
        {true, true, 1.3f, false, -0.7854f},       // outside the raised sector: backward, then clamped
    };
    for (const Case& c : cases) {
        // Set the legs' starting direction with a step straight ahead or behind.
        s->SetAnimationHold(0.0f);
        Step(s, Vector3(0, 0, 0.0f));
        Step(s, Vector3(0, 0, c.startForward ? 0.05f : -0.05f));
        if (!c.startForward) Step(s, Vector3(0, 0, -0.05f));
        ASSERT_EQ((s->GetHitFlags() & 0x08) != 0, c.startForward) << c.angle;
        s->SetAnimationHold(c.raised ? 2.0f : 0.0f);
        Step(s, Vector3(std::sin(c.angle), 0, std::cos(c.angle)) * 0.05f);
        EXPECT_EQ((s->GetHitFlags() & 0x08) != 0, c.endForward) << c.angle;
        EXPECT_NEAR(s->GetLowerBodyAngle(), c.lowerBodyAngle, 1e-3f) << c.angle;
    }
}

TEST_F(BodyTest, TheGaitRunsAbove078MaxSpeedAndKeepsRunningDownTo071) {
    EntitySoldier* s = Spawn();
    s->UpdateBodyPoints(kDt);
    const float maxStep = 9.0f * kDt;
    struct Case {
        float fraction;
        int32_t gait;
    };
    for (const Case& c : {Case{0.75f, 1}, Case{0.8f, 2}, Case{0.75f, 2}, Case{0.72f, 2}, Case{0.7f, 1}, Case{0.75f, 1}}) {
        Step(s, Vector3(0, 0, maxStep * c.fraction));
        EXPECT_EQ((s->GetHitFlags() >> 4) & 3, c.gait) << c.fraction;
    }
    // Sprinting and the later states keep the legs forward and the gait off.
    ASSERT_TRUE(s->SetState(SoldierState::Sprint));
    Step(s, Vector3(0.3f, 0, 0));
    EXPECT_EQ((s->GetHitFlags() >> 4) & 3, 0);
    EXPECT_EQ(s->GetLowerBodyAngle(), 0.0f);
}

TEST_F(BodyTest, HeadAndTorsoTakeTheReferencePointsOfTheState) {
    LoadPoints(0);
    EntitySoldier* s = Spawn();
    s->UpdateBodyPoints(kDt);
    auto headIndex = [&]() { return static_cast<int>(std::lround(Head(s).z / 0.01f)); };
    auto torsoIndex = [&]() { return static_cast<int>(std::lround(-Torso(s).z / 0.01f)); };
    // Standing still: entry 0; walking: 1; crouched: + 8; running forward: 3.
    EXPECT_EQ(headIndex(), 0);
    Step(s, Vector3(0, 0, 0.1f));
    EXPECT_EQ(headIndex(), 1);
    EXPECT_EQ(torsoIndex(), 1);
    Step(s, Vector3(0, 0, 0.3f));
    EXPECT_EQ(headIndex(), 3);
    ASSERT_TRUE(s->SetState(SoldierState::Crouch));
    Step(s, Vector3(0, 0, 0));
    EXPECT_EQ(headIndex(), 8);

    struct Case {
        SoldierState state;
        int torso;
        bool headAtTorso;   // the fixed points serve both
    };
    const Case cases[] = {
        {SoldierState::Jump, 16, false},
        {SoldierState::Roll, 17, true},
        {SoldierState::Thrown, 18, true},
    };
    for (const Case& c : cases) {
        s->SetState(c.state);
        Step(s, Vector3(0, 0, 0));
        EXPECT_EQ(torsoIndex(), c.torso) << static_cast<int>(c.state);
        if (c.headAtTorso)
            EXPECT_EQ(Head(s), Torso(s)) << static_cast<int>(c.state);
        else
            EXPECT_EQ(headIndex(), c.torso) << static_cast<int>(c.state);
    }
    // In the jump the collision centre follows the root displacement.
    s->SetState(SoldierState::Jump);
    Step(s, Vector3(0, 0, 0));
    EXPECT_NEAR(Length(s->GetBoundCenter() - (s->GetPosition() + Vector3(0, 0.3f, 0))), 0.0f, 1e-5f);

    // Combo: extra animation 19 + comboIndex; an index outside the table leaves the primitives.
    s->SetState(SoldierState::Stand);
    s->SetState(SoldierState::Combo);
    s->SetComboIndex(2);
    Step(s, Vector3(0, 0, 0));
    EXPECT_EQ(headIndex(), 21);
    for (int32_t bad : {10, 200, -5}) {
        s->SetComboIndex(bad);
        Step(s, Vector3(0, 0, 0));
        EXPECT_EQ(headIndex(), 21) << bad;
    }
    s->SetComboIndex(-1);
    Step(s, Vector3(0, 0, 0));
    EXPECT_EQ(headIndex(), 21);
    // Lying and dead bodies keep theirs.
    s->SetState(SoldierState::Prone);
    Step(s, Vector3(0, 0, 0));
    EXPECT_EQ(headIndex(), 21);
}

TEST_F(BodyTest, AWeaponBankOutsideTheTablesLeavesThePrimitives) {
    EntitySoldier* s = nullptr;
    FakeWeapon* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(SpawnArmed(3, &s, &w));
    Step(s, Vector3(0, 0, 0.1f));
    EXPECT_EQ(s->GetAnimationBank(), 3);
    const Vector3 head = Head(s);
    EXPECT_NEAR(head.z, 0.01f, 1e-6f);
    for (int32_t bank : {30, 1000, -7}) {
        w->bank = bank;
        Step(s, Vector3(0, 0, 0));
        EXPECT_EQ(s->GetAnimationBank(), bank) << bank;
        EXPECT_EQ(Head(s), head) << bank;
    }
}

TEST_F(BodyTest, ARaisedWeaponLeansTheBodyWithTheAimAboutThePivot) {
    EntitySoldier* s = nullptr;
    FakeWeapon* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(SpawnArmed(AddSoldierAnimationBank(trooper->SkeletonBank, 0), &s, &w));   // rifle
    w->state = 1;   // firing: the pose is held 2.5 s
    const float pitch = 0.4f;
    s->SetAim(s->GetAimOrigin(), Vector3(0, std::sin(pitch), std::cos(pitch)));
    s->UpdateBodyPoints(kDt);
    EXPECT_NEAR(s->GetAnimationHold(), 2.5f - kDt, 1e-5f);
    // Alert entry 4 (standing still), turned about the pivot (0, 1, 0): aiming up leans back.
    const Vector3 a(0.0f, 1.5f, 0.04f), q(0.0f, 1.0f, 0.0f);
    const Vector3 r = a - q;
    const Vector3 expected = q + Vector3(0, r.y * std::cos(pitch) + r.z * std::sin(pitch),
                                         -r.y * std::sin(pitch) + r.z * std::cos(pitch));
    EXPECT_NEAR(Length(Head(s) - expected), 0.0f, 2e-3f);
    EXPECT_LT(Head(s).z, 0.0f);
    EXPECT_NEAR(Length(Head(s) - q), Length(r), 1e-3f);   // a rotation about the pivot
    // Firing stopped: the hold runs down; without alert postures it ends at once.
    w->state = 0;
    s->UpdateBodyPoints(1.0f);
    EXPECT_NEAR(s->GetAnimationHold(), 1.5f - kDt, 1e-4f);
    w->bank = AddSoldierAnimationBank(trooper->SkeletonBank, 2);   // the tool bank has no raised postures
    s->UpdateBodyPoints(kDt);
    EXPECT_EQ(s->GetAnimationHold(), 0.0f);
}

TEST_F(BodyTest, ALocalPlayerInFirstPersonLowersTheWeapon02sAfterFiring) {
    ArmWithFakeWeapon();
    const int32_t rifle = AddSoldierAnimationBank(trooper->SkeletonBank, 0);
    ASSERT_GE(rifle, 0);
    LoadPoints(rifle);
    struct Case {
        int32_t player;       // slot 0 is this machine's player, slot 5 a remote one
        bool firstPerson;
        float hold;           // one frame after firing stopped
    };
    const Case cases[] = {
        {0, true, 0.2f - kDt},
        {0, false, 2.5f - 2 * kDt},
        {5, true, 2.5f - 2 * kDt},
        {-1, false, 2.5f - 2 * kDt},
    };
    for (const Case& c : cases) {
        EntitySoldier* s = Spawn(Vector3(0, 0, 0), c.player);
        FakeWeapon* w = FakeWeaponOf(s);
        ASSERT_NE(w, nullptr);
        w->bank = rifle;
        if (PlayerView* view = GetPlayerView(c.player)) view->SetFirstPerson(c.player, c.firstPerson);
        w->state = 1;
        s->UpdateBodyPoints(kDt);
        w->state = 0;
        s->UpdateBodyPoints(kDt);
        EXPECT_NEAR(s->GetAnimationHold(), c.hold, 1e-5f) << c.player << " " << c.firstPerson;
        if (PlayerView* view = GetPlayerView(c.player)) view->SetFirstPerson(c.player, false);
        soldiers.clear();
    }
}

TEST_F(BodyTest, TheWeaponBankAndTheComboSlotsAimModeDecideTheHold) {
    EntitySoldier* s = nullptr;
    FakeWeapon* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(SpawnArmed(0, &s, &w));
    // A melee bank with a combo set of one combo, whose clip the tables resolve.
    const int32_t blade = RegisterComboWeaponBank("human_tstblade", "melee", "tst_blade_combo");
    ASSERT_GE(blade, 0);
    const int32_t comboName = AddComboAnimationName(GetWeaponBank(blade)->comboSet, "tst_slash");
    ASSERT_GE(comboName, 0);
    const int32_t combo = ComboSlot(comboName);
    struct Case {
        int32_t weaponBank;   // base weapon bank of the pose bank
        bool melee;
        int32_t aimMode;      // of the combo slot's animation; -1 none resolved
        float hold;           // after one frame of firing
    };
    const Case cases[] = {
        {0, false, -1, 2.5f - kDt},   // rifle: raised while firing
        {3, false, -1, 2.5f - kDt},   // pistol
        {2, false, -1, 0.0f},         // tool: no raised postures
        {blade, true, 2, 2.5f - kDt},   // melee combo that aims
        {blade, true, 1, 0.0f},
        {blade, true, -1, 0.0f},
    };
    for (const Case& c : cases) {
        const int32_t bank = AddSoldierAnimationBank(trooper->SkeletonBank, c.weaponBank);
        ASSERT_GE(bank, 0);
        UnloadSoldierAnimations();
        ASSERT_TRUE(LoadSoldierSkeleton("human"));
        if (c.aimMode >= 0) {
            ASSERT_TRUE(LoadSoldierClips("human_tstblade", {SoldierClip("human_tstblade_tst_slash", 10)}));
        }
        ASSERT_TRUE(BuildSoldierTables({}));
        if (c.aimMode >= 0) {
            ASSERT_NE(GetSlotAnimation(bank, combo), nullptr);
            GetSoldierAnimationParams(combo * 2)->aimMode = static_cast<uint8_t>(c.aimMode);
        } else {
            ASSERT_EQ(GetSlotAnimation(bank, combo), nullptr);
        }
        w->bank = bank;
        w->melee = c.melee;
        w->comboSlot = c.melee ? combo : -1;
        w->state = c.melee ? 0 : 1;
        s->SetAnimationHold(0.0f);
        s->UpdateBodyPoints(kDt);
        EXPECT_NEAR(s->GetAnimationHold(), c.hold, 1e-5f) << c.weaponBank << " " << c.aimMode;
    }
    // A combo slot outside the tables resolves nothing.
    w->comboSlot = 400;
    s->UpdateBodyPoints(kDt);
    EXPECT_EQ(s->GetAnimationHold(), 0.0f);
    UnloadSoldierAnimations();
}

}  // namespace
