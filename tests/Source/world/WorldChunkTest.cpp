// The world chunk through the level loader: instances made through their
// classes, named and unnamed; regions, hint nodes and barriers handed to
// their subsystems; the first world name; bad and corrupt children.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"
#include "Source/objects/TestEntityKinds.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemoryPool.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"

namespace {

class WorldChunkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWorldName(nullptr);
        SetTerrainName(nullptr);
        SetupObstacles();
        SetupHints();
    }
    void TearDown() override {
        SetWorldName(nullptr);
        SetTerrainName(nullptr);
        CleanupHints();
        CleanupObstacles();
        ClearRegionFactories();
        DeletePlainRegions();
    }

    bool ReadLevel(const ChunkWriter& w) {
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }

    static void Transform(ChunkWriter& w, float x, float y, float z) {
        w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z});
    }
    // An "inst" with INFO (TYPE, NAME when given, XFRM) and PROP lines.
    static void Instance(ChunkWriter& w, const char* type, const char* name,
                         std::initializer_list<std::pair<const char*, const char*>> props = {}) {
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", type);
        if (name != nullptr) w.StringChunk("NAME", name);
        Transform(w, 1, 2, 3);
        w.End();
        for (const auto& p : props) w.HashTextChunk("PROP", HashName(p.first), p.second);
        w.End();
    }

    KindFixture kinds;
    std::vector<uint8_t> bytes_;
};

}  // namespace

TEST_F(WorldChunkTest, InstancesAreMadeThroughTheirClassesAndTheFirstNameKeepsItsId) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("wrld");
    w.StringChunk("NAME", "tat2");
    w.StringChunk("TNAM", "tat2_terrain");
    w.StringChunk("NAME", "other");
    Instance(w, "test_root", "gate", {{"Team", "1"}, {"Health", "500"}});
    Instance(w, "test_root", "gate", {{"Team", "2"}});
    Instance(w, "test_root", nullptr);
    Instance(w, "no_such_class", "ghost", {{"Team", "1"}});
    w.End();
    w.Begin("wrld");
    w.StringChunk("NAME", "second_world");
    w.End();
    w.End();
    ASSERT_TRUE(ReadLevel(w));

    EXPECT_STREQ(GetWorldName(), "tat2");
    EXPECT_STREQ(GetTerrainName(), "tat2_terrain");

    const auto& objects = kinds.made.objects;
    ASSERT_EQ(objects.size(), 3u);   // the unknown class makes nothing
    TestEntity* first = objects[0];
    EXPECT_EQ(FindObjectById(HashName("gate")), first);
    EXPECT_EQ(objects[1]->GetObjectId(), HashName("gate"));
    EXPECT_EQ(objects[2]->GetObjectId(), 0u);
    EXPECT_STREQ(FindPooledName(HashName("gate")), "gate");

    ASSERT_EQ(first->properties.size(), 2u);
    EXPECT_EQ(first->properties[0].first, HashName("Team"));
    EXPECT_EQ(first->properties[0].second, "1");
    EXPECT_EQ(first->properties[1].second, "500");
    for (TestEntity* e : objects) EXPECT_EQ(e->initializeCount, 1);
    // Instances keep the placement as given.
    EXPECT_FLOAT_EQ(first->placement.m[3][2], 3.0f);
    EXPECT_FLOAT_EQ(first->placement.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(first->placement.m[0][3], 0.0f);
}

// A factory that notes what it is given and makes nothing.
struct NotingFactory : RedRegionFactory {
    using RedRegionFactory::RedRegionFactory;
    RedRegion* CreateRegion(RegionRecord& record, const char* name) override {
        records.push_back(record);
        names.emplace_back(name);
        return nullptr;
    }
    std::vector<RegionRecord> records;
    std::vector<std::string> names;
};

TEST_F(WorldChunkTest, RegionsHintsAndBarriersReachTheirSubsystems) {
    NotingFactory damage("damage");
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("wrld");
    // Regions: the factory is chosen by the NAME text, wherever TYPE stands.
    w.Begin("regn");
    w.Begin("INFO");
    w.StringChunk("TYPE", "box");
    w.StringChunk("NAME", "damage_pit");
    w.FloatsChunk("SIZE", {3, 4, 0});
    Transform(w, 5, 6, 7);
    w.End();
    w.HashTextChunk("PROP", HashName("Ignored"), "x");
    w.End();
    w.Begin("regn");
    w.Begin("INFO");
    w.StringChunk("NAME", "damage_low");
    w.StringChunk("TYPE", "box");
    w.End();
    w.End();
    w.Begin("regn");
    w.Begin("INFO");
    w.StringChunk("TYPE", "sphere");
    w.StringChunk("NAME", "pit");
    w.FloatsChunk("SIZE", {0, 2, 0});
    w.End();
    w.End();
    // Hint nodes: one of the eight kinds, and an unknown kind.
    w.Begin("Hint");
    w.Begin("INFO");
    w.Begin("TYPE");
    w.End();
    w.End();
    w.End();
    w.Begin("BARR");
    w.Begin("INFO");
    w.StringChunk("NAME", "wall");
    w.FloatsChunk("SIZE", {3, 0, 4});
    w.U32Chunk("FLAG", 0x15);
    Transform(w, 1, 2, 3);
    w.End();
    w.End();
    w.End();
    w.End();
    CapturedLog log;
    ASSERT_TRUE(ReadLevel(w));

    ASSERT_EQ(damage.records.size(), 2u);
    EXPECT_EQ(damage.names[0], "damage_pit");
    EXPECT_EQ(damage.records[0].id, HashName("damage_pit"));
    EXPECT_EQ(damage.records[0].typeHash, HashName("box"));
    EXPECT_EQ(damage.records[0].shape, 0);
    EXPECT_FLOAT_EQ(damage.records[0].radius, 5.0f);
    EXPECT_FLOAT_EQ(damage.records[0].matrix.m[3][2], 7.0f);
    EXPECT_EQ(damage.names[1], "damage_low");   // TYPE came last: NAME still chooses
    // A name no factory takes: a plain region, found by its name.
    const RedRegion* pit = FindRegionById(HashName("pit"));
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(pit->GetShape(), REGION_SHAPE_SPHERE);
    EXPECT_FLOAT_EQ(pit->GetRadius(), 2.0f);
    EXPECT_EQ(GetPlainRegionCount(), 1u);
    EXPECT_TRUE(log.Contains("regions: 3 read, 1 plain")) << log.All();

    EXPECT_EQ(GetHintCount(), 0);   // an empty TYPE names no hint kind

    // The barrier became a planner obstacle: XFRM z negated, SIZE x across and z along, FLAG its size classes.
    ASSERT_EQ(CountObstacles(), 1);
    const Obstacle* wall = FindObstacleByTag(HashName("wall"));
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->GetCentre().x, 1.0f);
    EXPECT_FLOAT_EQ(wall->GetCentre().z, -3.0f);
    EXPECT_FLOAT_EQ(wall->GetHalfAcross(), 3.0f);
    EXPECT_FLOAT_EQ(wall->GetHalfAlong(), 4.0f);
    EXPECT_EQ(wall->GetFlags(), 0x15 | Obstacle::kActive);
    EXPECT_FALSE(IsPointFree(Vector3(1.0f, 0.0f, -3.0f), 0x1, 0.5f, nullptr, ObstacleExclusion()));
    EXPECT_TRUE(IsPointFree(Vector3(1.0f, 0.0f, -3.0f), 0x2, 0.5f, nullptr, ObstacleExclusion()));
}

TEST_F(WorldChunkTest, HintNodesOfTheEightKindsTakeTheirProperties) {
    // The kinds are the hashes of "0" to "8" without "3".
    CapturedLog log;
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("wrld");
    for (const char* type : {"5", "3", "8"}) {
        w.Begin("Hint");
        w.HashTextChunk("PROP", BaseHint::kPropFirstPostures, "2");   // before INFO: skipped
        w.Begin("INFO");
        w.StringChunk("NAME", "snipe1");
        w.StringChunk("TYPE", type);
        Transform(w, 9, 8, 7);
        w.End();
        w.HashTextChunk("PROP", HashName("Radius"), "4");                   // not a hint property
        w.HashTextChunk("PROP", BaseHint::kPropSecondPostures, "2");
        w.HashTextChunk("PROP", HashName("Long"), std::string(128, 'v').c_str());   // over 127: skipped
        w.End();
    }
    // A placement that is not finite drops its hint with a line.
    w.Begin("Hint");
    w.Begin("INFO");
    w.StringChunk("TYPE", "7");
    w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, std::nanf(""), 0});
    w.End();
    w.End();
    w.End();
    w.End();
    ASSERT_TRUE(ReadLevel(w));

    ASSERT_EQ(GetHintCount(), 2);
    BaseHint* hints[4];
    ASSERT_EQ(FindHints(0xFF, nullptr, Vector3(9, 8, 7), 1.0f, 4, hints), 2);
    EXPECT_EQ(hints[0]->GetType() | hints[1]->GetType(), BaseHint::kType01 | BaseHint::kType80);
    EXPECT_EQ(FindPooledName(HashName("snipe1")), nullptr);   // hint names are not pooled
    EXPECT_EQ(hints[0]->GetPosition(), Vector3(9, 8, 7));
    // The early first-posture property was skipped; the second set became 2.
    EXPECT_EQ(hints[0]->GetOptions() & 0x0F00, 0x0100 | 0x0800);
    EXPECT_TRUE(log.Contains("placement not finite, dropped")) << log.All();
    EXPECT_TRUE(log.Contains("PROP before INFO")) << log.All();
    char longHash[16];
    std::snprintf(longHash, sizeof longHash, "0x%08X", HashName("Long"));
    EXPECT_TRUE(log.Contains("hint \"snipe1\": property " + std::string(longHash))) << log.All();
}

TEST_F(WorldChunkTest, BadPropertiesAndChildrenAreSkippedWithADebugLine) {
    CapturedLog log;
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("wrld");
    w.Begin("inst");
    w.HashTextChunk("PROP", HashName("Early"), "1");   // before INFO
    w.Begin("INFO");
    w.StringChunk("TYPE", "test_root");
    w.StringChunk("NAME", "turret");
    w.FloatsChunk("XFRM", {1, 0, 0});                  // too short: identity
    w.End();
    w.HashTextChunk("PROP", HashName("Long"), std::string(128, 'v').c_str());   // 128 characters
    w.HashTextChunk("PROP", HashName("Fits"), std::string(127, 'v').c_str());
    w.Begin("PROP");
    w.U16(1);                                          // no room for a hash
    w.End();
    w.Begin("PROP");
    w.U32(HashName("Open"));
    w.Text("unterminated");
    w.End();
    w.End();
    w.Begin("inst");                                   // TYPE over 127 characters: no class
    w.Begin("INFO");
    w.StringChunk("TYPE", std::string(130, 't').c_str());
    w.End();
    w.HashTextChunk("PROP", HashName("Team"), "1");
    w.End();
    w.End();
    w.End();
    ASSERT_TRUE(ReadLevel(w));

    ASSERT_EQ(kinds.made.objects.size(), 1u);
    TestEntity* turret = kinds.made.objects[0];
    ASSERT_EQ(turret->properties.size(), 1u);
    EXPECT_EQ(turret->properties[0].first, HashName("Fits"));
    EXPECT_EQ(turret->initializeCount, 1);
    EXPECT_FLOAT_EQ(turret->placement.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(turret->placement.m[3][3], 1.0f);
    char longHash[16], openHash[16];
    std::snprintf(longHash, sizeof longHash, "0x%08X", HashName("Long"));
    std::snprintf(openHash, sizeof openHash, "0x%08X", HashName("Open"));
    EXPECT_TRUE(log.Contains("PROP before INFO")) << log.All();
    EXPECT_TRUE(log.Contains("instance \"turret\" of \"test_root\": property " + std::string(longHash)));
    EXPECT_TRUE(log.Contains("property " + std::string(openHash)));
    EXPECT_TRUE(log.Contains("has no name hash"));
    EXPECT_TRUE(log.Contains("XFRM of 12 bytes"));
}

TEST_F(WorldChunkTest, CorruptSizesEndTheWorldCleanly) {
    for (int patch = 0; patch < 3; ++patch) {
        SCOPED_TRACE(patch);
        CapturedLog log;
        ChunkWriter w;
        w.Begin("ucfb");
        const size_t wrldAt = w.Size();
        w.Begin("wrld");
        Instance(w, "test_root", "a");
        const size_t instAt = (w.Size() + 3) & ~size_t{3};
        w.Begin("inst");
        const size_t infoAt = w.Size();
        w.Begin("INFO");
        w.StringChunk("TYPE", "test_root");
        w.End();
        w.End();
        Instance(w, "test_root", "c");
        w.End();
        w.End();
        if (patch == 0) w.PatchU32(wrldAt + 4, 0xFFFFFFF8u);   // world past the file
        if (patch == 1) w.PatchU32(instAt + 4, 0x00100000u);   // instance past the world
        if (patch == 2) w.PatchU32(infoAt + 4, 0x7FFFFFFFu);   // INFO past its instance
        ReadLevel(w);
        EXPECT_GT(log.Count(), 0u);
        // 0: nothing read; 1: the walk ends at the bad instance; 2: that
        // instance has no INFO, the next one is read.
        const size_t expected[] = {0, 1, 2};
        EXPECT_EQ(kinds.made.objects.size(), expected[patch]);
        if (patch == 1) {
            EXPECT_TRUE(log.Contains("world chunk at offset 0x8 ends at a malformed child")) << log.All();
        }
        kinds.Reset();
        ObjectIdTable::Clear();
    }
}
