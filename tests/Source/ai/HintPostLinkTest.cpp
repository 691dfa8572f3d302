// Hint nodes linked to command posts through the level file: the patrol,
// team and landing searches read the post a hint names by its host's name;
// an unknown or gone post leaves a plain hint. Claims of the long-claim type.
#include <gtest/gtest.h>

#include <string>

#include "support/MemoryLevel.h"
#include "tests/Source/ai/AIGoalWorld.h"
#include "Source/ai/BaseHint.h"
#include "base/ChunkWriter.h"

namespace {

class HintPostLink : public goal_test::GoalWorld {
protected:
    struct Hint {
        const char* type;   // "4" patrol 0x02, "1" 0x10, "0" landing 0x20
        Vector3 at;
        const char* post;   // null: no post property
    };
    bool Load(std::initializer_list<Hint> hints) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("wrld");
        for (const Hint& h : hints) {
            w.Begin("Hint");
            w.Begin("INFO");
            w.StringChunk("NAME", "h");
            w.StringChunk("TYPE", h.type);
            w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, h.at.x, h.at.y, h.at.z});
            w.End();
            if (h.post != nullptr) w.HashTextChunk("PROP", BaseHint::kPropPost, h.post);
            w.End();
        }
        w.End();
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(HintPostLink, PatrolHintsAreFoundForTheirOwnPostOnly) {
    CommandPost* cp1 = MakePost(1, Vector3(0, 0, 0));
    CommandPost* cp2 = MakePost(2, Vector3(80, 0, 0));
    ASSERT_TRUE(Load({{"4", Vector3(5, 0, 0), "cp1"},
                      {"4", Vector3(10, 0, 0), "cp1"},
                      {"4", Vector3(15, 0, 0), "cp2"},
                      {"4", Vector3(20, 0, 0), "cpX"},    // unknown post: a plain hint
                      {"4", Vector3(25, 0, 0), nullptr},
                      {"4", Vector3(30, 0, 0), std::string(200, 'c').c_str()}}));   // over-long: skipped
    ASSERT_EQ(GetHintCount(), 6);
    BaseHint* found[50];
    ASSERT_EQ(FindHintsType2ForPost(nullptr, Vector3(0, 0, 0), cp1, found), 2);
    EXPECT_EQ(found[0]->GetPost(), cp1);
    EXPECT_EQ(found[1]->GetPost(), cp1);
    ASSERT_EQ(FindHintsType2ForPost(nullptr, Vector3(0, 0, 0), cp2, found), 1);
    EXPECT_EQ(found[0]->GetPosition(), Vector3(15, 0, 0));
    EXPECT_EQ(FindHintsType2ForPost(nullptr, Vector3(0, 0, 0), nullptr, found), 0);
    // The unknown name stays unlinked; the plain hints are still found by type.
    EXPECT_EQ(FindHints(BaseHint::kType02, nullptr, Vector3(20, 0, 0), 0.5f, 4, found), 1);
    EXPECT_EQ(found[0]->GetPost(), nullptr);
    EXPECT_EQ(FindHints(BaseHint::kType02, nullptr, Vector3(30, 0, 0), 0.5f, 4, found), 1);
    EXPECT_EQ(found[0]->GetPost(), nullptr);
}

TEST_F(HintPostLink, TeamAndLandingSearchesTestTheLinkedPostsSide) {
    MakePost(1, Vector3(0, 0, 0));
    MakePost(2, Vector3(80, 0, 0));
    ASSERT_TRUE(Load({{"1", Vector3(1, 0, 0), "cp1"},
                      {"1", Vector3(2, 0, 0), "cp2"},
                      {"1", Vector3(3, 0, 0), nullptr},
                      {"0", Vector3(4, 5, 0), "cp1"},     // above the point
                      {"0", Vector3(10, -1, 0), "cp2"},    // the other side's
                      {"0", Vector3(15, -1, 0), "cpX"}}));
    Character* one = Member(1);
    Character* two = Member(2);
    GameObject* u1 = Unit(one)->GetControlledObject();
    GameObject* u2 = Unit(two)->GetControlledObject();
    BaseHint* found[3];
    // Type 0x10: the other side's post's hint is dropped, the plain one stays.
    ASSERT_EQ(FindHintsType10(u1, Vector3(0, 0, 0), found), 2);
    EXPECT_NE(found[0]->GetPosition().x, 2.0f);
    EXPECT_NE(found[1]->GetPosition().x, 2.0f);
    ASSERT_EQ(FindHintsType10(u2, Vector3(0, 0, 0), found), 2);
    EXPECT_NE(found[0]->GetPosition().x, 1.0f);
    // Type 0x20: only the unit's side's posts, no higher than the point.
    EXPECT_EQ(FindHintsType20(u1, Vector3(0, 0, 0), found), 0);
    ASSERT_EQ(FindHintsType20(u1, Vector3(0, 5, 0), found), 1);
    EXPECT_EQ(found[0]->GetPosition().x, 4.0f);
    ASSERT_EQ(FindHintsType20(u2, Vector3(0, 0, 0), found), 1);
    EXPECT_EQ(found[0]->GetPosition().x, 10.0f);
    // The post's host gone: the hint is unlinked, no side passes.
    hosts[1].reset();
    EXPECT_EQ(FindHintsType20(u2, Vector3(0, 0, 0), found), 0);
    ASSERT_EQ(FindHints(BaseHint::kType20, nullptr, Vector3(10, -1, 0), 0.5f, 3, found), 1);
    EXPECT_EQ(found[0]->GetPost(), nullptr);
}

TEST_F(HintPostLink, LongClaimTypeHoldsTenSecondsOthersTwo) {
    ASSERT_TRUE(Load({{"1", Vector3(1, 0, 0), nullptr}, {"4", Vector3(2, 0, 0), nullptr}}));
    Character* one = Member(1);
    BaseHint* found[2];
    ASSERT_EQ(FindHints(BaseHint::kType10 | BaseHint::kType02, nullptr, Vector3(0, 0, 0), 5.0f, 2, found), 2);
    for (BaseHint* h : {found[0], found[1]}) h->Claim(Unit(one)->GetControlledObject());
    const struct {
        float at;
        bool longHeld, shortHeld;
    } cases[] = {{1.9f, true, true}, {2.1f, true, false}, {9.9f, true, false}, {10.1f, false, false}};
    for (const auto& c : cases) {
        SetMissionTimeForTests(c.at);
        for (BaseHint* h : {found[0], found[1]})
            EXPECT_EQ(h->IsClaimed(), h->GetType() == BaseHint::kType10 ? c.longHeld : c.shortHeld)
                << "t " << c.at << " type " << int(h->GetType());
    }
}

}  // namespace
