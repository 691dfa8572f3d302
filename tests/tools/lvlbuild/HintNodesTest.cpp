// AI hint nodes written by the level builder's "hint" lines and read through
// the level loader: kinds, options and properties, the grid queries, claims
// and their times, the pool's bound, the snipe-hint claim, and the
// navigators' pause at a hint beside a soldier's way.
#include "Source/ai/AIObjectWorldTest.h"
#include "support/ObjectWorldTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitController.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

using Unit = RecordingUnit<0>;

class Hints : public AIObjectWorldTest {
protected:
    // The world list (after its name line) built and read through the level loader; false when it does not build.
    bool Load(const std::string& lines) {
        dir.Write("w.wld", "name w\n" + lines);
        LevelBuilder b(dir.Path());
        if (!b.BuildText("world \"w.wld\"\n", "t.lvl.txt")) {
            ADD_FAILURE() << b.Log().Text();
            return false;
        }
        bytes_ = b.Output().Bytes();
        FileStream s;
        s.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        return ReadLevelStream(s);
    }
    std::vector<BaseHint*> All(uint32_t mask = 0xFF, GameObject* unit = nullptr) {
        BaseHint* out[400];
        const int32_t n = FindHints(mask, unit, Vector3(0, 0, 0), 1000.0f, 400, out);
        return std::vector<BaseHint*>(out, out + n);
    }
    Unit* AddUnit(const Vector3& at, int32_t level) {
        GameObject* o = AddKindObject("EntitySoldier", at);
        units_.push_back(std::make_unique<TestControllable>());
        units_.back()->entity = o;
        auto* ai = new (std::nothrow) Unit(units_.back().get());
        units_.back()->SetController(ai, true);
        ai->SetAILevel(level);
        return ai;
    }
    void At(float seconds) { SetMissionTimeForTests(seconds); }

    TempFolder dir{"sk_hints"};
    std::vector<uint8_t> bytes_;
};

TEST_F(Hints, HintLinesBecomeNodesOfTheirKindsWithTheirOptionsAndClaims) {
    ASSERT_TRUE(Load("hint long  1  0 0 0   0\n"
                     "hint pause 7  3 0 0   0\n"
                     "hint cover 5  6 1 0  90\n"
                     "     0xBF0F1CD1 = 2\n"
                     "     0x92C05A59 = 8\n"
                     "hint none  3  9 0 0   0\n"));   // "3" names no kind
    EXPECT_EQ(GetHintCount(), 3);
    const std::vector<BaseHint*> hints = All();
    ASSERT_EQ(hints.size(), 3u);
    BaseHint* lasting = nullptr;
    BaseHint* pause = nullptr;
    BaseHint* cover = nullptr;
    for (BaseHint* h : hints) (h->GetType() == BaseHint::kType10 ? lasting : h->GetType() == BaseHint::kPause ? pause : cover) = h;
    ASSERT_NE(lasting, nullptr);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->GetType(), BaseHint::kType01);
    EXPECT_EQ(pause->GetOptions(), BaseHint::kPause | 0x0100 | 0x0400) << "new hints: both posture sets 1";
    // First postures 2; 8 leaves the second set and makes the third option 1.
    EXPECT_EQ(cover->GetOptions(), BaseHint::kType01 | 0x0200 | 0x0400 | 0x1000);
    EXPECT_TRUE(cover->HasThirdOption());
    EXPECT_EQ(cover->RandomFirstPosture(), 1);
    EXPECT_EQ(cover->RandomThirdOption(), 0);
    EXPECT_FALSE(pause->HasThirdOption());
    EXPECT_EQ(pause->RandomThirdOption(), 0);
    // Yaw 90 turns the facing to +x; the matrix is built round it.
    EXPECT_NEAR(cover->GetFacing().x, 1.0f, 1e-5f);
    const Matrix4 m = cover->GetMatrix();
    EXPECT_NEAR(m.Row(2).x, 1.0f, 1e-5f);
    EXPECT_NEAR(m.Row(1).y, 1.0f, 1e-5f);
    EXPECT_NEAR(m.Row(0).z, -1.0f, 1e-5f);
    EXPECT_EQ(m.Row(3), Vector3(6, 1, 0));

    // Queries: by type, by box, at most max (the first in grid order).
    BaseHint* out[4];
    EXPECT_EQ(FindHints(BaseHint::kPause | BaseHint::kType01, nullptr, Vector3(0, 0, 0), 10.0f, 4, out), 2);
    EXPECT_EQ(FindHints(0xFF, nullptr, Vector3(0, 0, 0), 4.0f, 4, out), 2) << "the box reaches x 4";
    ASSERT_EQ(FindHints(0xFF, nullptr, Vector3(0, 0, 0), 10.0f, 1, out), 1);
    EXPECT_EQ(out[0], hints[0]);
    EXPECT_EQ(FindHintsType2ForPost(nullptr, Vector3(0, 0, 0), nullptr, out), 0) << "no post: no hints";
    EXPECT_EQ(FindHintsType10(nullptr, Vector3(0, 0, 0), out), 1);

    // Claims: a type-0x10 hint for 10 s, the others for 2 s; a unit's search skips claimed ones.
    Unit* u = AddUnit(Vector3(0, 0, 0), 3);
    At(100.0f);
    lasting->Claim(u->GetControlledObject());
    pause->Claim(u->GetControlledObject());
    struct Case {
        float at;
        bool lastingClaimed, pauseClaimed;
    } cases[] = {{101.9f, true, true}, {102.1f, true, false}, {109.0f, true, false}, {110.1f, false, false}};
    for (const Case& c : cases) {
        At(c.at);
        EXPECT_EQ(lasting->IsClaimed(), c.lastingClaimed) << c.at;
        EXPECT_EQ(pause->IsClaimed(), c.pauseClaimed) << c.at;
        EXPECT_EQ(All(0xFF, u->GetControlledObject()).size(), 3u - c.lastingClaimed - c.pauseClaimed) << c.at;
    }
    pause->Claim(u->GetControlledObject());
    pause->ExtendClaim(30.0f);
    At(120.0f);
    EXPECT_TRUE(pause->IsClaimed());
    pause->ReleaseClaim();
    EXPECT_FALSE(pause->IsClaimed());
}

TEST_F(Hints, ThePoolTakes350AndCleanUpEmptiesTheGrid) {
    std::string lines;
    for (int i = 0; i < 351; ++i) lines += "hint h" + std::to_string(i) + " 8 " + std::to_string(i % 50) + " 0 " +
                                           std::to_string(i / 50) + " 0\n";
    ASSERT_TRUE(Load(lines));
    EXPECT_EQ(GetHintCount(), 350);
    EXPECT_EQ(All(BaseHint::kType80).size(), 350u);
    CleanupHints();
    EXPECT_EQ(GetHintCount(), 0);
    EXPECT_TRUE(All().empty());
}

BaseHint* FirstType1(UnitController* unit) {
    BaseHint* out[20];
    return FindHintsType1(unit->GetControlledObject(), unit->GetControlledObject()->GetMatrix().Row(3), out) > 0
               ? out[0]
               : nullptr;
}

TEST_F(Hints, ASnipeHintIsClaimedAtMostEveryEightToTwelveSeconds) {
    ASSERT_TRUE(Load("hint perch 5 20 4 0 0\n"));
    Unit* a = AddUnit(Vector3(0, 0, 0), 3);
    Unit* b = AddUnit(Vector3(5, 0, 0), 3);
    At(100.0f);
    float next = 100.0f;
    BaseHint* hint = nullptr;
    EXPECT_FALSE(ClaimSnipeHint(a, &FirstType1, &hint, &next)) << "not before the next time";
    EXPECT_EQ(next, 100.0f);
    At(100.5f);
    ASSERT_TRUE(ClaimSnipeHint(a, &FirstType1, &hint, &next));
    EXPECT_EQ(hint->GetClaimer(), a->GetControlledObject());
    EXPECT_GE(next, 108.5f);
    EXPECT_LE(next, 112.5f);
    // Another unit finds it claimed; once free it is the other's.
    float otherNext = 0.0f;
    BaseHint* other = nullptr;
    EXPECT_FALSE(ClaimSnipeHint(b, &FirstType1, &other, &otherNext));
    EXPECT_GE(otherNext, 108.5f);
    At(otherNext + 0.1f);
    ASSERT_TRUE(ClaimSnipeHint(b, &FirstType1, &other, &otherNext));
    EXPECT_EQ(other, hint);
    EXPECT_EQ(hint->GetClaimer(), b->GetControlledObject());
}

TEST_F(Hints, ASoldierOfLevelThreePausesAtAHintBesideItsWayFacingAlongIt) {
    struct Case {
        const char* hint;   // the world's hint line
        int32_t level;
        bool pauses;
    } cases[] = {
        {"hint stop 7 2 0 12 0\n", 3, true},     // 2 m beside the way north, facing north
        {"hint stop 7 2 0 12 180\n", 3, false},  // facing against the way
        {"hint stop 7 2 0 12 0\n", 2, false},    // below AI level 3
        {"hint stop 5 2 0 12 0\n", 3, false},    // not a pause hint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hint) + " level " + std::to_string(c.level));
        CleanupHints();
        ASSERT_TRUE(Load(c.hint));
        std::vector<BaseHint*> hints = All();
        ASSERT_EQ(hints.size(), 1u);
        Unit* u = AddUnit(Vector3(0, 0, 0), c.level);
        AIUnitControl& control = u->GetControl();
        CapturedLog log;
        control.MoveAlong(Vector3(0, 0, 40));
        float nearest = 1e9f, stood = 0.0f;
        for (int i = 0; i < 400 && control.IsNavigating(); ++i) {
            StepTowardsMoveGoal(u, 0.1f, 4.0f);
            const Vector3 p = Position(u->GetControlledObject());
            const float d = std::hypot(p.x - 2.0f, p.z - 12.0f);
            nearest = std::min(nearest, d);
            if (d < 1.2f) stood += 0.1f;   // the follower's inner nodes are reached within 1 m
        }
        EXPECT_FALSE(control.IsNavigating());
        EXPECT_EQ(nearest < 1.2f, c.pauses) << nearest;
        EXPECT_EQ(stood >= 1.0f, c.pauses) << "it waits at the hint: " << stood << " s";
        EXPECT_EQ(hints[0]->GetClaimer() == u->GetControlledObject(), c.pauses);
        EXPECT_EQ(log.Contains("character -1 pauses at hint (2.0 12.0)"), c.pauses) << log.All();
        EXPECT_NEAR(Position(u->GetControlledObject()).z, 40.0f, 0.6f) << "and goes on to its goal";
    }
}

}  // namespace
