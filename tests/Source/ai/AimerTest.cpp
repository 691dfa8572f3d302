// Aimers as classes describe them and as the frame runs them: a soldier
// class's aimer lines build the desc chain (limits, wrap, barrels, root bone,
// refused values), a started chain turns within its rates and limits, the
// barrels recoil and come back in the bone table, and an AI gunner's aim
// jumps to within 30 degrees and closes under its difficulty's acceleration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AICombatWorld.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/AimerDesc.h"
#include "Source/net/NetFireServices.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/WeaponCannon.h"
#include "Source/weapons/WeaponDesc.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "support/TestRedModels.h"

namespace {

using namespace ai_combat;

constexpr float kDeg = 3.14159265f / 180.0f;
constexpr float kDt = 1.0f / 30.0f;

// Aimer property hashes.
constexpr uint32_t kBarrelBone = 0x1E534B12u, kFirePoint = 0x2E5375DAu, kBarrelLength = 0xEF095EA9u,
                   kNextBarrel = 0xE98F377Cu, kPitchLimits = 0x2D6487BDu, kYawLimits = 0xA9C3675Cu,
                   kYawRate = 0x486A6946u, kPitchRate = 0x4106141Fu, kRootBone = 0xC182ABC2u,
                   kSkipInCycle = 0x407E801Eu, kFireRegardless = 0x444F8958u, kNextAimer = 0x665D96EAu;

float AngleBetween(const Vector3& a, const Vector3& b) {
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&a, &b) / (D3DXVec3Length(&a) * D3DXVec3Length(&b)))));
}

class AimerTest : public AICombatWorld {
protected:
    void TearDown() override {
        ClearAllThreadSchedules();
        AICombatWorld::TearDown();
    }
    // A turret owner: a unit on an object at the origin facing +z, aiming at `aimPoint`.
    ArmedUnit* Turret(const Vector3& aimPoint, int32_t player = -1) {
        GameObject* o = Object("EntityBuildingArmed", Vector3(0, 0, 0), 1);
        ArmedUnit* u = Unit(o, nullptr);
        if (player >= 0) u->Seat(Character::Get(player), player);
        u->SetAimPoint(aimPoint);
        return u;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, kDt);
    }
};

TEST_F(AimerTest, ASoldierClassReadsItsAimerLinesIntoTheDescChain) {
    EntitySoldierClass root(HashName("soldier"));
    std::unique_ptr<EntitySoldierClass> parent(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("p"))));
    EXPECT_TRUE(parent->SetProperty(kYawLimits, "90 270"));
    EXPECT_TRUE(parent->SetProperty(kPitchLimits, "-10 10"));
    const AimerDesc* p = parent->GetAimerDesc();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->yawWraps, 1) << "minimum in (0, 180], maximum in [180, 360)";
    EXPECT_NEAR(p->yawMin, 90 * kDeg, 1e-5f);
    EXPECT_NEAR(p->pitchMax, 10 * kDeg, 1e-5f);
    // Values that are not finite, and short texts, leave the limits.
    for (const char* text : {"nan 20", "-inf 5", "15", ""}) {
        EXPECT_TRUE(parent->SetProperty(kPitchLimits, text)) << text;
        EXPECT_NEAR(p->pitchMin, -10 * kDeg, 1e-5f) << text;
    }
    // The barrel counter stays at the fourth barrel.
    for (int i = 0; i < 6; ++i) parent->SetProperty(kNextBarrel, "");
    parent->SetProperty(kBarrelLength, "2");
    EXPECT_EQ(p->barrelCount, 4);
    EXPECT_FLOAT_EQ(p->barrels[3].firePointOffset.z, 2.0f);
    EXPECT_FLOAT_EQ(p->barrels[3].recoilDistance, 0.5f);
    // Eight descs at most; the next lines go to the last.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(parent->SetProperty(kNextAimer, ""));
    EXPECT_FALSE(parent->SetProperty(kNextAimer, "")) << "a ninth desc";
    EXPECT_EQ(p->CountChain(), 8);
    EXPECT_TRUE(parent->SetProperty(kYawRate, "5"));
    EXPECT_FLOAT_EQ(p->yawRate, 2.0f);
    const AimerDesc* last = p;
    while (last->GetNext() != nullptr) last = last->GetNext();
    EXPECT_FLOAT_EQ(last->yawRate, 5.0f);
    EXPECT_FALSE(parent->SetProperty(HashName("NotAnAimerLine"), "1"));
    // A child shares the parent's chain until its first aimer line, then has a copy of all of it.
    std::unique_ptr<EntitySoldierClass> child(
        static_cast<EntitySoldierClass*>(parent->CreateDerivedClass(HashName("c"))));
    EXPECT_EQ(child->GetAimerDesc(), p);
    EXPECT_TRUE(child->SetProperty(kFireRegardless, "1"));
    ASSERT_NE(child->GetAimerDesc(), p);
    EXPECT_EQ(child->GetAimerDesc()->CountChain(), 8);
    EXPECT_EQ(child->GetAimerDesc()->yawWraps, 1);
    EXPECT_EQ(p->CountChain(), 8);
    const AimerDesc* childLast = child->GetAimerDesc();
    while (childLast->GetNext() != nullptr) childLast = childLast->GetNext();
    EXPECT_EQ(childLast->fireRegardless, 1);
    EXPECT_EQ(last->fireRegardless, 0);
}

TEST_F(AimerTest, ARootBoneAndBarrelsTakeTheirPlacesFromTheModel) {
    RedModel* model = LoadTestRedModel("tst_turret", Vector3(-1, 0, -1), Vector3(1, 2, 1),
                                       {{"base", "", At(Vector3(0, 0, 0))},
                                        {"turret", "base", At(Vector3(0, 1, 0))},
                                        {"barrel", "turret", At(Vector3(0, 0, 1))},
                                        {"muzzle", "barrel", At(Vector3(0, 0, 2))}});
    ASSERT_NE(model, nullptr);
    AimerDesc d;
    EXPECT_TRUE(d.SetProperty(kRootBone, "turret", model));
    EXPECT_TRUE(d.SetProperty(kBarrelBone, "barrel", model));
    EXPECT_TRUE(d.SetProperty(kFirePoint, "muzzle", model));
    EXPECT_TRUE(d.SetProperty(kBarrelLength, "0.5", model));
    EXPECT_EQ(d.rootBone, HashNameCrc("turret"));
    EXPECT_EQ(d.rootParentBone, HashNameCrc("base"));
    EXPECT_EQ(d.boneDepth, 1);
    EXPECT_NEAR(d.pivotPosition.y, 1.0f, 1e-5f);
    EXPECT_EQ(d.barrels[0].parentBone, HashNameCrc("turret"));
    EXPECT_NEAR(d.barrels[0].position.z, 1.0f, 1e-5f);
    EXPECT_EQ(d.barrels[0].firePointBone, HashNameCrc("muzzle"));
    EXPECT_NEAR(d.barrels[0].firePointOffset.z, 2.5f, 1e-5f);
    EXPECT_NEAR(d.barrels[0].recoilDistance, 0.125f, 1e-6f);
    ClearModelTable();
}

TEST_F(AimerTest, AWrappingYawRangeStartsInItsMiddleAndALimitHoldsTheAimOffTarget) {
    AimerDesc d;
    d.SetProperty(kYawLimits, "90 270", nullptr);
    ArmedUnit* u = Turret(Vector3(0, 0, -10));
    Aimer wraps(&d, u, &u->entity->GetMatrix(), nullptr, nullptr);
    EXPECT_NEAR(wraps.GetYaw(), 180 * kDeg, 1e-5f);

    // Pitch limits of 10 degrees and a target 30 degrees up.
    AimerDesc p;
    p.SetProperty(kPitchLimits, "-10 10", nullptr);
    p.SetProperty(kPitchRate, "100", nullptr);
    u->SetAimPoint(Vector3(0, 10 * std::tan(30 * kDeg), 10));
    for (const bool regardless : {false, true}) {
        p.SetProperty(kFireRegardless, regardless ? "1" : "0", nullptr);
        Aimer a(&p, u, &u->entity->GetMatrix(), nullptr, nullptr);
        EXPECT_TRUE(a.CanFire()) << "on target when made";
        a.StartChain();
        Frames(3);
        EXPECT_NEAR(a.GetPitch(), 10 * kDeg, 1e-5f);
        EXPECT_FALSE(a.IsOnTarget());
        EXPECT_EQ(a.CanFire(), regardless);
        EXPECT_NEAR(std::asin(a.GetAimDirection().y), 10 * kDeg, 2e-3f);
        // Held at the limit while the aim stays beyond, also while it turns the other way meanwhile;
        // aimed back inside it turns off the limit.
        Frames(3);
        EXPECT_NEAR(a.GetPitch(), 10 * kDeg, 1e-5f);
        EXPECT_FALSE(a.IsOnTarget());
        u->SetAimPoint(Vector3(5, 10 * std::tan(30 * kDeg), 10));
        Frames(1);
        EXPECT_NE(a.GetYaw(), 0.0f);
        EXPECT_NEAR(a.GetPitch(), 10 * kDeg, 1e-5f);
        EXPECT_FALSE(a.IsOnTarget());
        u->SetAimPoint(Vector3(0, 10 * std::tan(30 * kDeg), 10));
        Frames(3);
        u->SetAimPoint(Vector3(0, 10 * std::tan(5 * kDeg), 10));
        Frames(3);
        EXPECT_NEAR(a.GetPitch(), 5 * kDeg, 1e-3f);
        EXPECT_TRUE(a.IsOnTarget());
        u->SetAimPoint(Vector3(0, 10 * std::tan(30 * kDeg), 10));
        a.StopChain();
    }
}

TEST_F(AimerTest, AYawRateOfTwoTurnsOneRadianInHalfASecondAndTheNetworkPauseHoldsIt) {
    AimerDesc d;
    d.SetProperty(kYawLimits, "-180 180", nullptr);
    ArmedUnit* u = Turret(Vector3(100 * std::sin(1.0f), 0, 100 * std::cos(1.0f)), 0);   // a player's: no smoothing
    Aimer a(&d, u, &u->entity->GetMatrix(), nullptr, nullptr);
    a.StartChain();
    // The network pause holds it still.
    SetNetPaused(true);
    Frames(3);
    SetNetPaused(false);
    EXPECT_FLOAT_EQ(a.GetYaw(), 0.0f);
    Frames(14);
    EXPECT_NEAR(a.GetYaw(), 14 * 2.0f * kDt, 1e-4f);
    EXPECT_FALSE(std::fabs(a.GetYaw() - 1.0f) < 1e-3f);
    Frames(1);
    EXPECT_NEAR(a.GetYaw(), 1.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(a.GetAimDirection(), u->GetAimPoint()), 0.0f, 3e-3f);
    // Still and on target: nothing moves.
    const Vector3 before = a.GetAimDirection();
    Frames(2);
    EXPECT_EQ(a.GetAimDirection(), before);
    EXPECT_TRUE(a.IsOnTarget());
}

TEST_F(AimerTest, APausedAIAimerKeepsTheFrameItSkippedForTheNextOne) {
    AimerDesc d;
    d.SetProperty(kYawLimits, "-180 180", nullptr);
    ArmedUnit* u = Turret(Vector3(100, 0, 0));   // AI-held, AI level 0: no smoothing
    Aimer a(&d, u, &u->entity->GetMatrix(), nullptr, nullptr);
    a.SetPaused(true);
    EXPECT_TRUE(a.Run(0.1f));
    EXPECT_FLOAT_EQ(a.GetYaw(), 0.0f);
    EXPECT_FLOAT_EQ(a.GetPausedDt(), 0.1f);
    a.SetPaused(false);
    a.Run(0.1f);
    EXPECT_NEAR(a.GetYaw(), 0.4f, 1e-5f) << "both frames' turn";
    a.SetPaused(true);
    a.Run(0.1f);
    a.ClearPaused();
    a.Run(0.1f);
    EXPECT_NEAR(a.GetYaw(), 0.6f, 1e-5f) << "ClearPaused drops the kept frame";
    // Aimed by its owner (a soldier's own, a replicated one): it never turns itself.
    a.SetAimPoints(Vector3(1, 2, 3), Vector3(0, 0, 1));
    a.Run(0.1f);
    EXPECT_EQ(a.GetAimDirection(), Vector3(0, 0, 1));
    EXPECT_EQ(a.GetFirePoint(), Vector3(1, 2, 3));
}

TEST_F(AimerTest, ABarrelRecoilsItsFullDistanceInTheBoneTableAndIsBackInAQuarterSecond) {
    AimerDesc d;
    d.SetProperty(kBarrelBone, "barrel", nullptr);
    d.barrels[0].parentBone = HashNameCrc("turret");
    d.barrels[0].position = Vector3(0, 0, 1);
    d.SetProperty(kBarrelLength, "2", nullptr);   // recoil 0.5
    ArmedUnit* u = Turret(Vector3(0, 0, 50), 0);
    const Matrix4 turret = At(Vector3(0, 1, 0));
    BoneMatrixTable bones;
    bones.SetBone(HashNameCrc("turret"), turret);
    Aimer a(&d, u, &u->entity->GetMatrix(), &bones, nullptr);
    Aimer* next = nullptr;
    EXPECT_TRUE(a.AdvanceBarrel(true, &next)) << "one barrel: every shot wraps";
    EXPECT_EQ(next, &a);
    EXPECT_FLOAT_EQ(a.GetRecoil(0), 1.0f);
    EXPECT_EQ(a.GetFirePointChange(), Vector3(0, 0, 0));
    a.UpdateNodeMatrices(Matrix4::Identity(), &bones, false);
    const Matrix4* barrel = bones.Find(HashNameCrc("barrel"));
    ASSERT_NE(barrel, nullptr);
    EXPECT_NEAR(barrel->Row(3).z, 0.5f, 1e-5f) << "1 m out, 0.5 m back";
    EXPECT_NEAR(barrel->Row(3).y, 1.0f, 1e-5f);
    a.StartChain();
    Frames(4);
    EXPECT_GT(a.GetRecoil(0), 0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(a.GetRecoil(0), 0.0f);
    EXPECT_NEAR(bones.Find(HashNameCrc("barrel"))->Row(3).z, 1.0f, 1e-5f);
}

// An AI gunner of AI level 4 at the lowest difficulty: a target 90 degrees
// off is first 30 degrees off, then the aim closes with at most 0.8 rad/s^2
// on a cannon (0.4 on another weapon).
TEST_F(AimerTest, AnAIGunnersAimJumpsToThirtyDegreesThenClosesUnderItsAcceleration) {
    AIDifficulty::SetIndex(1);
    AIDifficulty::SetOverride(0, 1 - AIDifficulty::kEnemyBase[1], 1);   // level 1: t = 0
    AimerDesc d;
    d.SetProperty(kYawLimits, "-180 180", nullptr);
    d.SetProperty(kYawRate, "100", nullptr);
    d.SetProperty(kPitchRate, "100", nullptr);
    struct Case {
        bool cannon;
        float acceleration;
    };
    for (const Case c : {Case{true, 0.8f}, Case{false, 0.4f}}) {
        ArmedUnit* u = Turret(Vector3(100, 0, 0));
        auto* ai = new RecordingUnit(u);
        u->SetController(ai, true);
        ai->SetAILevel(4);
        ASSERT_FLOAT_EQ(AIDifficulty::GetFactor(ai, false), 0.0f);
        Aimer a(&d, u, &u->entity->GetMatrix(), nullptr, nullptr);
        std::unique_ptr<Weapon> cannon;
        LeadWeapon other;
        if (c.cannon) {
            WeaponDesc wd;
            wd.owner = u;
            wd.aimer = &a;
            wd.clipCount = 4;
            cannon.reset(rifle->CreateWeapon(wd));
            ASSERT_NE(cannon, nullptr);
        } else {
            a.AttachWeapon(&other);
        }
        const Vector3 target(1, 0, 0);
        ASSERT_NEAR(AngleBetween(a.GetAimDirection(), target), 90 * kDeg, 1e-4f);
        a.Run(kDt);
        EXPECT_NEAR(AngleBetween(a.GetAimDirection(), target), 30 * kDeg, 0.5f * kDeg) << "the jump";
        EXPECT_NEAR(a.GetYaw(), 60 * kDeg, 0.5f * kDeg);
        // Closing on the target (before it brakes): the yaw's acceleration stays within the bound.
        float yaw = a.GetYaw(), speed = 0.0f, fastest = 0.0f;
        for (int i = 0; i < 20; ++i) {
            a.Run(kDt);
            const float now = a.GetYaw();
            const float turn = (now - yaw) / kDt;
            if (i > 0) {
                EXPECT_LE((turn - speed) / kDt, c.acceleration * 1.02f) << "frame " << i;
                fastest = std::fmax(fastest, (turn - speed) / kDt);
            }
            speed = turn;
            yaw = now;
        }
        EXPECT_GT(fastest, c.acceleration * 0.6f) << "it closes";
        EXPECT_GT(yaw, 60 * kDeg);
        if (cannon != nullptr) {
            EXPECT_FLOAT_EQ(static_cast<WeaponCannon*>(cannon.get())->GetSpreadGainScale(), 3.0f);
            EXPECT_FLOAT_EQ(static_cast<WeaponCannon*>(cannon.get())->GetAIAimErrorScale(), 2.0f);
        }
        cannon.reset();
        u->ClearController();
    }
}

}  // namespace
