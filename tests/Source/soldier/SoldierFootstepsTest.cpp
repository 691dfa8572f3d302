// Soldier footsteps through the frame's service and the pose's feet: the
// stride counter of a player's soldier (lift, alternating strikes, the closing
// step, a stride that cannot count down), the landing sound, and animated
// feet that arm going down and strike rising near the ground; the ground's
// foley set of a soldier made before the level's foley was read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Graphics/scene/BoneMatrixTable.h"
#include "SoldierWorld.h"
#include "Source/collision/CollisionClass.h"
#include "Source/gamesound/FoleyFX.h"
#include "Source/gamesound/FoleyFXCollidee.h"
#include "Source/gamesound/FoleyFXCollideeClass.h"
#include "Source/gamesound/FoleyFXColliderClass.h"
#include "Source/gamesound/FoleyFXGroup.h"
#include "Source/gamesound/GameSoundChunkReaders.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

namespace {

using namespace soldier_test;

class SoldierFootstepsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        sound_.Define({{"tst_step_lift"}, {"tst_land"}});
        trooper->SetProperty(0x5625fc0bu, "tst_step_lift");   // FirstStepSound
        trooper->SetProperty(0xf66784c8u, "tst_land");        // LandSound
    }
    void TearDown() override {
        if (Character* ch = Character::Get(0)) ch->playerIndex = -1;
        SoldierWorld::TearDown();
    }
    GameSoundScope sound_;
    EntitySoldier* Player() {
        Character::Get(0)->playerIndex = 0;
        EntitySoldier* s = Spawn(Vector3(0, 0, 0), 0);
        s->SetCharacter(Character::Get(0));
        EXPECT_EQ(s->GetPlayerIndex(), 0);
        return s;
    }
    // One frame of the stride counter on the ground at `speed`; what it did.
    struct Step {
        bool lifted;
        int struck;   // -1 none, 0 left, 1 right
    };
    Step Walk(EntitySoldier* s, float speed) {
        s->SetMoveFlags(static_cast<uint8_t>(s->GetMoveFlags() | EntitySoldier::kMoveOnGround));
        s->SetVelocity(Vector3(0, 0, speed));
        const uint32_t plays = SoundRef::GetPlayCount();
        UpdateSoldierFootsteps(s, kDt);
        const bool lifted = SoundRef::GetPlayCount() != plays && SoundRef::GetLastPlayed() == HashName("tst_step_lift");
        const uint16_t f = s->GetFootFlags();
        return {lifted, (f & EntitySoldier::kFootLeftStruck) ? 0 : (f & EntitySoldier::kFootRightStruck) ? 1 : -1};
    }
};

TEST_F(SoldierFootstepsTest, AFirstPersonWalkLiftsAtHalfAStrideThenStepsEveryHalfSecondAlternating) {
    EntitySoldier* s = Player();
    std::vector<int> lifts, strikes, feet;
    for (int frame = 1; frame <= 75; ++frame) {
        const Step step = Walk(s, 3.5f);
        if (step.lifted) lifts.push_back(frame);
        if (step.struck >= 0) {
            strikes.push_back(frame);
            feet.push_back(step.struck);
        }
    }
    ASSERT_FALSE(lifts.empty());
    EXPECT_EQ(lifts[0], 8) << "first lift past 0.875 m (3.5 m/s x 8 frames = 0.93)";
    ASSERT_GE(strikes.size(), 3u);
    for (size_t i = 1; i < strikes.size(); ++i) {
        EXPECT_NEAR(strikes[i] - strikes[i - 1], 15, 1) << "every 0.5 s (a frame either way: 1.75 m is 15 frames)";
        EXPECT_NE(feet[i], feet[i - 1]) << "feet alternate";
    }
}

TEST_F(SoldierFootstepsTest, StoppingMidStridePlaysOneClosingStepAndResetsTheCounter) {
    EntitySoldier* s = Player();
    int frame = 0;
    while (!Walk(s, 3.5f).lifted && ++frame < 30) {}
    Walk(s, 3.5f);
    ASSERT_GT(s->GetStepDistance(), 0.875f);
    const Step stop = Walk(s, 0.0f);
    EXPECT_GE(stop.struck, 0) << "the closing step";
    EXPECT_EQ(s->GetStepDistance(), 0.0f);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Walk(s, 0.0f).struck, -1) << "one step only";
}

TEST_F(SoldierFootstepsTest, AStrideThatCannotCountDownTakesTheDefault) {
    for (const char* stride : {"0", "-2", "nan"}) {
        trooper->StrideLength = std::strtof(stride, nullptr);
        EntitySoldier* s = Player();
        int strikes = 0;
        for (int frame = 0; frame < 55; ++frame) strikes += Walk(s, 3.5f).struck >= 0;
        EXPECT_EQ(strikes, 3) << stride << ": 6.4 m at 1.75 m a stride";
        EXPECT_LE(s->GetStepDistance(), 1.75f) << stride;
    }
}

TEST_F(SoldierFootstepsTest, ALandingPlaysTheClassLandSoundOnce) {
    EntitySoldier* s = Spawn();   // no player: only the landing
    s->SetFootFlags(EntitySoldier::kFootLandingPending);
    const uint32_t plays = SoundRef::GetPlayCount();
    Walk(s, 0.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_land"));
    EXPECT_EQ(s->GetFootFlags() & EntitySoldier::kFootLandingPending, 0);
    Walk(s, 5.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1) << "no counter without a player";
}

TEST_F(SoldierFootstepsTest, AnimatedFeetArmGoingDownAndStrikeRisingNearTheGround) {
    EntitySoldier* s = Spawn();
    s->SetMoveFlags(static_cast<uint8_t>(s->GetMoveFlags() | EntitySoldier::kMoveOnGround));
    Matrix4 left = Matrix4::Identity(), right = Matrix4::Identity();
    BoneMatrixTable pose;
    pose.SetBone(0x1AF77461u, left);
    pose.SetBone(0x2F06FA86u, right);
    struct Frame {
        float left;
        uint16_t armed, struck;   // left foot bits after the frame
        bool lift;
    } frames[] = {
        {0.30f, 0, 0, false},
        {0.295f, 0, 0, false},   // a dip of 0.005: nothing
        {0.20f, EntitySoldier::kFootLeftArmed, 0, true},
        {0.10f, EntitySoldier::kFootLeftArmed, 0, false},
        {0.12f, 0, EntitySoldier::kFootLeftStruck, false},   // rising from below 0.17: the strike
        {0.30f, 0, 0, false},
    };
    for (const Frame& f : frames) {
        left.m[3][1] = f.left;
        const uint32_t plays = SoundRef::GetPlayCount();
        s->UpdateAnimatedFeet(pose, s->GetMatrix());
        EXPECT_EQ(s->GetFootFlags() & EntitySoldier::kFootLeftArmed, f.armed) << f.left;
        EXPECT_EQ(s->GetFootFlags() & EntitySoldier::kFootLeftStruck, f.struck) << f.left;
        EXPECT_EQ(SoundRef::GetPlayCount() != plays && SoundRef::GetLastPlayed() == HashName("tst_step_lift"), f.lift)
            << f.left;
        EXPECT_FLOAT_EQ(s->GetFootHeight(0), f.left);
    }
    EXPECT_EQ(s->GetFootFlags() & (EntitySoldier::kFootRightArmed | EntitySoldier::kFootRightStruck), 0);
}

// A level's foley read after its world: a soldier placed by the world had no group to start on. Its steps
// come from the ground's (default) group all the same, whether it has touched nothing yet or only a
// surface naming no group; a surface with a group of its own still wins.
TEST_F(SoldierFootstepsTest, ASoldierMadeBeforeTheLevelsFoleyStepsOnTheGroundsSet) {
    sound_.Define({{"tst_step_grass"}, {"tst_step_metal"}});
    ASSERT_TRUE(trooper->SetProperty(FoleyFXColliderClass::kPropColliderKind, "soldier"));
    FoleyFXCollideeClass metal, bare;
    ASSERT_TRUE(metal.SetProperty(FoleyFXCollideeClass::kPropGroup, "tst_metal"));
    FoleyFXCollidee bunker(&metal), slab(&bare);
    struct Case {
        const char* name;
        FoleyFXCollidee* touched;   // a static contact before the walk, none: no contact
        const char* step;
    } cases[] = {{"no contact", nullptr, "tst_step_grass"},
                 {"a surface without a group", &slab, "tst_step_grass"},
                 {"the bunker's metal", &bunker, "tst_step_metal"}};
    std::vector<EntitySoldier*> early;
    for (size_t i = 0; i < std::size(cases); ++i) early.push_back(Player());
    ASSERT_EQ(GetDefaultFoleyFXGroup(), nullptr);

    // The level's "ffx_" chunk: a grass and a metal set for "soldier", the default group and "tst_metal".
    ChunkWriter w;
    auto record = [&w](uint32_t kind, const std::vector<std::pair<uint32_t, uint32_t>>& keys) {
        w.Begin("DATA").U32(kind);
        w.End();
        w.Begin("PROP");
        for (const auto& [key, value] : keys) {
            w.Begin("PROP").U32(key).U8(1).U32(value);
            w.End();
        }
        w.End();
    };
    auto set = [&record](const char* name, const char* sound) {
        std::vector<std::pair<uint32_t, uint32_t>> keys{{HashName("name"), HashName(name)},
                                                        {HashName("class"), HashName("soldier")}};
        for (uint32_t key : {0x2A9F6673u, 0xE79EB7C2u, 0x640F6EFBu, 0xA4DF1B00u}) keys.push_back({key, HashName(sound)});
        record(HashName("FoleyFXSoldier"), keys);
    };
    w.Begin("ffx_");
    set("grass_soldier", "tst_step_grass");
    set("metal_soldier", "tst_step_metal");
    record(HashName("FoleyFXGroup"), {{HashName("name"), FoleyFXGroup::kDefaultName},
                                      {HashName("foleyfx"), HashName("grass_soldier")}});
    record(HashName("FoleyFXGroup"), {{HashName("name"), HashName("tst_metal")},
                                      {HashName("foleyfx"), HashName("metal_soldier")}});
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    ASSERT_TRUE(root.Open(stream, "fixture"));
    ASSERT_TRUE(LoadFoleyChunk(root));

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EntitySoldier* s = early[i];
        if (cases[i].touched != nullptr) s->SelectForContact(COLLISION_CLASS_STATIC, cases[i].touched, s->GetPosition());
        uint32_t played = 0;
        for (int frame = 0; frame < 40 && played == 0; ++frame)
            if (Walk(s, 3.5f).struck >= 0) played = SoundRef::GetLastPlayed();
        EXPECT_EQ(played, HashName(cases[i].step));
    }
    DeleteAllFoleyFXGroups();
    DeleteAllFoleyFX();
}

}  // namespace
