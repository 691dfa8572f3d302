// Level paths through the level reader: nodes as stored (z negated, w
// first), counts and their limits, names by factory, the first of a name,
// and the properties a path class is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"
#include "Source/ai/AiFactories.h"
#include "Source/core/LevelLoader.h"
#include "Source/world/EntityPath.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/RedPath.h"
#include "Source/world/WorldFactories.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkCursor.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

constexpr uint32_t kNodeCount = 0x514E905Au;
constexpr uint32_t kNode = 0xB1C14E0Du;
constexpr uint32_t kProperties = 0x11DE6CDCu;
constexpr uint32_t kNumber = 0x89348E46u;
constexpr uint32_t kMode = 0x8134A814u;

struct NodeData {
    float position[3];
    float rotation[4];   // w, x, y, z as stored
};

// One path: its record, then a scope with `extra` records and the nodes.
void WritePath(ChunkWriter& w, const char* text, const std::vector<NodeData>& nodes, float count,
               const std::function<void(ChunkWriter&)>& extra = nullptr, bool withCount = true) {
    w.Property(RedPath::kPathRecord, {text});
    w.Begin("SCOP");
    if (extra) extra(w);
    if (withCount) {
        w.Property(kNodeCount, {count});
        w.Begin("SCOP");
        for (const NodeData& n : nodes) {
            w.Property(kNode, {});
            w.Begin("SCOP");
            w.Property("Position", {n.position[0], n.position[1], n.position[2]});
            w.Property("Rotation", {n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]});
            w.End();
        }
        w.End();
    }
    w.End();
}

bool ReadPaths(const std::function<void(ChunkWriter&)>& body) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("path");
    body(w);
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    return ReadMemoryLevel(bytes);
}

class Paths : public ::testing::Test {
protected:
    void TearDown() override {
        DeleteLevelPaths();
        DeleteAllEntityPaths();
        ClearPathList();
        ClearGamePathFactories();
    }
};

TEST_F(Paths, NodesReadBackWhereTheyWerePlaced) {
    CapturedLog log;
    ReadPaths([](ChunkWriter& w) {
        WritePath(w, "foo bar", {{{1, 2, 3}, {1, 0, 0, 0}}, {{4, 5, 6}, {0.5f, 0.1f, 0.2f, 0.3f}}}, 2);
    });
    EXPECT_TRUE(log.Contains("paths: 1 read")) << log.All();
    // No factory for "foo": a plain path named by its first word.
    EXPECT_EQ(FindPath(HashName("bar")), nullptr);
    RedPath* p = FindPath(HashName("foo"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<GamePath*>(p)->GetTypeHash(), 0u);
    ASSERT_EQ(p->GetNodeCount(), 2u);
    EXPECT_EQ(p->GetNodePosition(0), Vector3(1, 2, -3));
    EXPECT_EQ(p->GetNodeRotation(0), Quaternion(0, 0, 0, 1));
    EXPECT_EQ(p->GetNodeRotation(1), Quaternion(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(p->GetNumber(), 3);
    EXPECT_EQ(p->GetMode(), 0);
    // Outside the count: the origin and the identity.
    EXPECT_EQ(p->GetNodePosition(2), Vector3(0, 0, 0));
    EXPECT_EQ(p->GetNodeRotation(9), Quaternion(0, 0, 0, 1));
}

TEST_F(Paths, FactoriesChooseTheObjectAndTheName) {
    EntityPathFactory entity;
    AI::PatrolPathFactory patrol;
    ReadPaths([](ChunkWriter& w) {
        WritePath(w, "patrolpath p1", {{{0, 0, 0}, {1, 0, 0, 0}}}, 1);
        WritePath(w, "entitypath e1", {{{7, 0, 0}, {1, 0, 0, 0}}}, 1);
        WritePath(w, "patrolpath", {}, 0);
    });
    RedPath* p = FindPath(HashName("p1"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<GamePath*>(p)->GetTypeHash(), AI::PatrolPath::kPathType);
    // An entity path keeps the hash of its whole text and has its two end nodes; it keeps to its own list.
    EXPECT_EQ(FindPath(HashName("entitypath e1")), nullptr);
    ASSERT_EQ(GetEntityPathList().Count(), 1u);
    EntityPath* e = GetEntityPathList().FirstObject();
    EXPECT_EQ(e->GetNameHash(), HashName("entitypath e1"));
    EXPECT_EQ(static_cast<GamePath*>(e)->GetTypeHash(), EntityPath::kPathType);
    EXPECT_EQ(e->GetNodeCount(), 3u);
    EXPECT_EQ(e->GetNodePosition(0), Vector3(7, 0, 0));
    EXPECT_NE(FindPath(0), nullptr);   // "patrolpath" alone: the empty name
    EXPECT_EQ(GetPathCount(), 2u);
}

TEST_F(Paths, CountsFromTheDataWithTheirLimits) {
    CapturedLog log;
    const NodeData n{{1, 1, 1}, {1, 0, 0, 0}};
    ReadPaths([&](ChunkWriter& w) {
        WritePath(w, "a none", {n}, 0, nullptr, false);     // no count record
        WritePath(w, "b negative", {n}, -4);
        WritePath(w, "c nan", {n}, NAN);
        WritePath(w, "d short", {n}, 2.9f);                  // truncated to 2, one record
        WritePath(w, "e huge", {n}, 5000);
        WritePath(w, "f over", {n, {{9, 9, 9}, {1, 0, 0, 0}}}, 1);   // the second record is not stored
    });
    const struct {
        const char* name;
        uint32_t nodes;
    } expect[] = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 2}, {"e", 4096}, {"f", 1}};
    for (const auto& e : expect) {
        const RedPath* p = FindPath(HashName(e.name));
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(p->GetNodeCount(), e.nodes) << e.name;
    }
    EXPECT_EQ(FindPath(HashName("d"))->GetNodePosition(1), Vector3(0, 0, 0));   // a node with no record
    EXPECT_EQ(FindPath(HashName("f"))->GetNodePosition(0), Vector3(1, 1, -1));
    EXPECT_EQ(FindPath(HashName("e"))->GetNodePosition(0), Vector3(1, 1, -1));
    EXPECT_TRUE(log.Contains("5000 nodes, 4096 kept")) << log.All();
}

TEST_F(Paths, FindPathGivesTheFirstOfTwoOfOneName) {
    ReadPaths([](ChunkWriter& w) {
        WritePath(w, "x twin", {{{1, 0, 0}, {1, 0, 0, 0}}}, 1);
        WritePath(w, "x twin", {{{2, 0, 0}, {1, 0, 0, 0}}}, 1);
    });
    // Default factory: named by the type word "x".
    const RedPath* p = FindPath(HashName("x"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetNodePosition(0).x, 1.0f);
    EXPECT_EQ(GetPathCount(), 2u);
}

// A path class that notes the properties it is handed.
struct NotingPath : GamePath {
    void OnProperty(ChunkCursor&, const PropertyRecord& r, PathNode* node, int kind) override {
        seen.push_back({r.nameHash, node != nullptr, kind});
    }
    struct Seen {
        uint32_t hash;
        bool node;
        int kind;
    };
    std::vector<Seen> seen;
};
struct NotingFactory : GamePathFactory {
    NotingFactory() : GamePathFactory(HashName("noted")) {}
    GamePath* CreatePath() override { return made = new NotingPath; }
    NotingPath* made = nullptr;
};

TEST_F(Paths, PathAndNodePropertiesReachTheClassAndOtherRecordsAreSkipped) {
    NotingFactory factory;
    ReadPaths([](ChunkWriter& w) {
        w.Property(HashName("junk"), {1.0f});   // not a path record: skipped with its scope
        w.Begin("SCOP");
        w.Property(RedPath::kPathRecord, {"lost one"});
        w.End();
        w.Property(RedPath::kPathRecord, {"noted n1"});
        w.Begin("SCOP");
        w.Property(kNumber, {7.9f});
        w.Property(kMode, {"fast"});
        w.Property(0x9259CD79u, {1.0f});   // known and ignored
        w.Property(kProperties, {});
        w.Begin("SCOP");
        w.Property("Speed", {2.0f});
        w.End();
        w.Property(kNodeCount, {1.0f});
        w.Begin("SCOP");
        w.Property(kNode, {});
        w.Begin("SCOP");
        w.Property(kProperties, {});
        w.Begin("SCOP");
        w.Property("Wait", {1.0f});
        w.Property("Face", {"north"});
        w.End();
        w.End();
        w.End();
        w.End();
    });
    ASSERT_NE(factory.made, nullptr);
    EXPECT_EQ(FindPath(HashName("n1")), factory.made);
    EXPECT_EQ(FindPath(HashName("lost")), nullptr);
    EXPECT_EQ(factory.made->GetNumber(), 7);
    EXPECT_EQ(factory.made->GetMode(), 0);   // an unknown word
    ASSERT_EQ(factory.made->seen.size(), 3u);
    EXPECT_EQ(factory.made->seen[0].hash, HashName("Speed"));
    EXPECT_FALSE(factory.made->seen[0].node);
    EXPECT_EQ(factory.made->seen[0].kind, 1);
    EXPECT_EQ(factory.made->seen[2].hash, HashName("Face"));
    EXPECT_TRUE(factory.made->seen[2].node);
    EXPECT_EQ(factory.made->seen[2].kind, 2);
}

}  // namespace
