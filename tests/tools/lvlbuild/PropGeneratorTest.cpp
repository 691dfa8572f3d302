// The prop generator through level files from the level builder: the cell
// table and clusters a terrain's foliage map and a prop chunk give, the
// generator pass with scripted cameras (jumps, stealing, the march), the
// same props for the same cell, the layer ranges a cluster draws by, the
// instance pool, the fades, solid props on a multiplayer client and the prop
// an object stands in (its enter sound and factor pair).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Source/control/Controller.h"
#include "Source/core/LevelLoader.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/TestControllable.h"
#include "Source/world/PropCluster.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropLayer.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropObjectMesh.h"
#include "Source/world/PropSettings.h"
#include "Source/world/TerrainHeightField.h"
#include "base/FileStream.h"
#include "support/CapturedLog.h"
#include "support/FuzzSeedFiles.h"
#include "support/ObjectWorldTest.h"
#include "support/PropLookupWalk.h"
#include "support/TempFolder.h"
#include "support/TestRedModels.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// A flat terrain of `grid` points `cell` apart with the foliage lines, the props and the collision sources
// (name, text), built by the level builder and read as the game does.
struct PropLevel {
    bool Load(int grid, float cell, const std::string& foliage, const std::string& props,
              const std::vector<std::pair<std::string, std::string>>& collision = {}) {
        dir.Write("terrain/t.ter", "grid " + std::to_string(grid) + "\ncell " + std::to_string(cell) + "\nflat 0\n" + foliage);
        dir.Write("worlds/t.props", props);
        std::string level;
        for (const auto& c : collision) {
            dir.Write("collision/" + c.first + ".col", c.second);
            level += "collision \"collision/" + c.first + ".col\"\n";
        }
        builder = std::make_unique<LevelBuilder>(dir.Path());
        if (!builder->BuildText(level + "terrain \"terrain/t.ter\"\nprops \"worlds/t.props\"\n", "t.lvl.txt")) return false;
        bytes = builder->Output().Bytes();
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return ReadLevelStream(stream);
    }

    TempFolder dir{"sk_propgen"};
    std::unique_ptr<LevelBuilder> builder;
    std::vector<uint8_t> bytes;
    FileStream stream;
};

// The generator's state before and after a test: no level, an empty terrain.
void ResetProps() {
    PropGenerator::Shutdown();
    UnloadTerrainData();
    ResetTerrain();
}

// Cluster 0 placed on the cell at (x, zNeg) as a generator pass would place it; the cell's centre into *cx, *czNeg.
PropCluster* PlaceFirstCluster(float x, float zNeg, float* cx, float* czNeg) {
    PropCluster* c = PropGenerator::GetCluster(0);
    const int cell = PropGenerator::CellAt(x, zNeg);
    PropGenerator::GetCellCentre(cell, cx, czNeg);
    c->Place(cell, *cx, *czNeg);
    return c;
}

// The rock's body: its bounds box as one collision box.
const std::pair<std::string, std::string> kRockBody{"tst_gen_rock", "box -1 0 -1 1 2 1\n"};

class PropGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProps();   // whatever an earlier level left
        PropGenerator::Init();
        rock = LoadTestRedModel("tst_gen_rock", Vector3(-1, 0, -1), Vector3(1, 2, 1));
    }
    void TearDown() override {
        ResetProps();
        ClearModelTable();
    }
    bool Load(int grid, float cell, const std::string& foliage, const std::string& props,
              const std::vector<std::pair<std::string, std::string>>& collision = {}) {
        level = std::make_unique<PropLevel>();
        return level->Load(grid, cell, foliage, props, collision);
    }
    // 64 points of 2 m: foliage cells of 4 m, cluster cells of 8 m (16 x 16), 254 clusters.
    bool LoadRocks(const std::string& foliage, const std::string& extra = "",
                   const std::vector<std::pair<std::string, std::string>>& collision = {}) {
        return Load(64, 2.0f, foliage, "layer 0 {\n mesh tst_gen_rock 40 {\n" + extra + " }\n}\n", collision);
    }
    BuildLog& Log() { return level->builder->Log(); }
    // A camera at `at` looking along `look` (level or down), 90 degrees wide.
    static std::unique_ptr<RedCamera> Camera(const Vector3& at, const Vector3& look) {
        auto c = std::make_unique<RedCamera>();
        const Vector3 back = Normalized(look) * -1.0f;
        const Vector3 right = Normalized(Cross(Vector3(0, 1, 0), back));
        Matrix4 m;
        Matrix4::SetRows(&m, right, Cross(back, right), back, at);
        c->SetMatrix(m);
        c->SetProjection(1.0f, 500.0f, 1.5708f, 0.75f);
        return c;
    }
    static void Pass(RedCamera* camera) { PropGenerator::RunPass(&camera, 1); }
    static std::vector<int> AssignedCells() {
        std::vector<int> cells;
        for (int i = 0; i < PropGenerator::GetClusterCount(); ++i)
            if (PropGenerator::GetCluster(i)->GetCell() >= 0) cells.push_back(PropGenerator::GetCluster(i)->GetCell());
        return cells;
    }
    static void MarkAllDrawnBy(int view) {
        for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) {
            PropCluster* c = PropGenerator::GetCluster(i);
            if (c->GetCell() >= 0) c->SetViewBits(c->GetViewBits() | (1u << view));
        }
    }

    RedModel* rock = nullptr;
    std::unique_ptr<PropLevel> level;
};

TEST_F(PropGeneration, ClusterCountsFollowTheCellSizeAndTheChunkLogsItsLine) {
    const struct {
        int grid;
        float cell;
        int clusters;
    } cases[] = {{16, 8.0f, 66}, {64, 2.0f, 254}};
    for (const auto& c : cases) {
        CapturedLog log;
        ASSERT_TRUE(Load(c.grid, c.cell, "foliage 0 -8 -8 8 8\n", "layer 0 {\n mesh tst_gen_rock\n}\n"))
            << Log().Text();
        EXPECT_TRUE(PropGenerator::IsEnabled());
        EXPECT_FLOAT_EQ(PropGenerator::GetClusterCellSize(), 4.0f * c.cell);
        EXPECT_EQ(PropGenerator::GetClusterCount(), c.clusters) << c.cell;
        EXPECT_TRUE(log.Contains("props: 1 layers, 1 definitions, 0 collision objects, " + std::to_string(c.clusters) +
                                 " clusters"))
            << c.cell;
        PropGenerator::Shutdown();
        EXPECT_EQ(PropGenerator::GetClusterCount(), 0);
        UnloadTerrainData();
        ResetTerrain();
        PropGenerator::Init();
    }
}

TEST_F(PropGeneration, CellsWithoutLayersAreNeverHandedOutAndACameraFillsTheOnesInFront) {
    // Layer 0 on the half of the ground at x > 0.
    ASSERT_TRUE(LoadRocks("foliage 0 0 -200 200 200\n")) << Log().Text();
    const int n = PropGenerator::GetGridSize();
    ASSERT_EQ(n, 16);
    EXPECT_EQ(PropGenerator::GetCellOwner(PropGenerator::CellAt(-20, 0)), PropGenerator::kNeverOwned);
    EXPECT_EQ(PropGenerator::GetCellBits(PropGenerator::CellAt(20, 0)), 1);
    auto cam = Camera(Vector3(0, 5, 0), Vector3(1, 0, 0));
    Pass(cam.get());
    const std::vector<int> cells = AssignedCells();
    ASSERT_FALSE(cells.empty());
    for (int cell : cells) {
        float x = 0, zNeg = 0;
        PropGenerator::GetCellCentre(cell, &x, &zNeg);
        EXPECT_GT(x, 0.0f) << cell;
    }
    // The cell right in front has a cluster in the scene at its centre; every owner byte names its cluster.
    const int front = PropGenerator::CellAt(4, 0);
    EXPECT_NE(PropGenerator::GetCellOwner(front), 0);
    for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) {
        const PropCluster* c = PropGenerator::GetCluster(i);
        if (c->GetCell() < 0) continue;
        EXPECT_EQ(PropGenerator::GetCellOwner(c->GetCell()), c->GetId());
        EXPECT_TRUE(c->IsInScene());
    }
}

TEST_F(PropGeneration, AJumpOrATurnDropsTheViewsClustersAndSmoothMovesKeepThem) {
    ASSERT_TRUE(LoadRocks("foliage 0 -200 -200 200 200\n")) << Log().Text();
    const struct {
        Vector3 to;
        Vector3 look;
        bool kept;
    } cases[] = {
        {Vector3(199, 5, 0), Vector3(1, 0, 0), true},
        {Vector3(201, 5, 0), Vector3(1, 0, 0), false},
        {Vector3(0, 5, 0), Vector3(0.71f, 0, 0.704f), true},    // dot 0.71
        {Vector3(0, 5, 0), Vector3(0.69f, 0, 0.7238f), false},  // dot 0.69
    };
    for (const auto& c : cases) {
        auto start = Camera(Vector3(0, 5, 0), Vector3(1, 0, 0));
        Pass(start.get());
        MarkAllDrawnBy(0);
        const std::vector<int> before = AssignedCells();
        ASSERT_FALSE(before.empty());
        // A far camera this pass: the clusters only the view had either stay or are given up.
        auto moved = Camera(c.to, c.look);
        // Every cluster kept its bit, or lost it and its cell, before the march hands cells out again.
        RedCamera* cams[1] = {moved.get()};
        int held = 0;
        for (int cell : before) held += PropGenerator::GetCellOwner(cell) != 0 ? 1 : 0;
        EXPECT_EQ(held, static_cast<int>(before.size()));
        PropGenerator::RunPass(cams, 1);
        int stillHeld = 0;
        for (int cell : before) stillHeld += PropGenerator::GetCellOwner(cell) != 0 ? 1 : 0;
        if (c.kept) EXPECT_EQ(stillHeld, static_cast<int>(before.size())) << c.to.x << " " << c.look.z;
        else EXPECT_LT(stillHeld, static_cast<int>(before.size())) << c.to.x << " " << c.look.z;
        PropGenerator::Shutdown();
        UnloadTerrainData();
        ResetTerrain();
        PropGenerator::Init();
        ASSERT_TRUE(LoadRocks("foliage 0 -200 -200 200 200\n"));
    }
}

TEST_F(PropGeneration, ANearerCellTakesTheClusterOfAFartherOne) {
    // Cluster cells of 4 m: more cells in view than the 254 clusters.
    ASSERT_TRUE(Load(128, 1.0f, "foliage 0 -200 -200 200 200\n", "layer 0 {\n mesh tst_gen_rock 40\n}\n"))
        << Log().Text();
    auto east = Camera(Vector3(0, 5, 0), Vector3(1, 0, 0));
    Pass(east.get());
    MarkAllDrawnBy(0);
    ASSERT_EQ(static_cast<int>(AssignedCells().size()), PropGenerator::GetClusterCount());
    // The farthest cell held, and one next to the camera.
    int farthest = -1;
    float farthestX = 0.0f;
    for (int cell : AssignedCells()) {
        float x = 0, zNeg = 0;
        PropGenerator::GetCellCentre(cell, &x, &zNeg);
        if (x > farthestX) farthest = cell, farthestX = x;
    }
    ASSERT_GT(farthestX, 20.0f);
    const int near = PropGenerator::CellAt(2, 0);
    ASSERT_NE(PropGenerator::GetCellOwner(near), 0);
    // Turning round slowly (each step's dot stays above 0.7): nearer cells in the west take far clusters.
    for (int step = 1; step <= 8; ++step) {
        const float a = 3.1415927f * step / 8.0f;
        auto cam = Camera(Vector3(0, 5, 0), Vector3(std::cos(a), 0, std::sin(a)));
        Pass(cam.get());
        MarkAllDrawnBy(0);
    }
    EXPECT_NE(PropGenerator::GetCellOwner(PropGenerator::CellAt(-6, 0)), 0);
    EXPECT_EQ(PropGenerator::GetCellOwner(farthest), 0);
    // A cell nearer than every candidate keeps its cluster.
    EXPECT_NE(PropGenerator::GetCellOwner(near), 0);
    EXPECT_EQ(static_cast<int>(AssignedCells().size()), PropGenerator::GetClusterCount());
}

TEST_F(PropGeneration, TheSameCellGivesTheSamePropsEachTimeInsideItsFoliageCells) {
    ASSERT_TRUE(LoadRocks("foliage 0 -200 -200 200 200\n")) << Log().Text();
    float x = 0, zNeg = 0;
    PropCluster* c = PlaceFirstCluster(12, -12, &x, &zNeg);
    ASSERT_TRUE(c->IsInScene());
    const auto fill = [&] {
        std::vector<Vector3> at;
        c->FillLayer(0);
        for (PropObject* p = c->GetLayer(0).first; p != nullptr; p = p->next) at.push_back(p->GetPosition());
        c->ReleaseLayer(0);
        return at;
    };
    const std::vector<Vector3> first = fill();
    ASSERT_EQ(first.size(), 4u);   // four foliage cells, one attempt each
    for (const Vector3& p : first) {
        EXPECT_LE(std::abs(p.x - x), 8.0f);
        EXPECT_LE(std::abs(-p.z - zNeg), 8.0f);
    }
    // Other cells draw in between: the seed, not the table's position, decides.
    PropGenerator::NextRandom();
    const std::vector<Vector3> second = fill();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(second[i].x, first[i].x);
        EXPECT_FLOAT_EQ(second[i].z, first[i].z);
    }
    EXPECT_EQ(PropObjectMesh::GetFreeCount(), PropObjectMesh::kPoolSize);
}

TEST_F(PropGeneration, TheRandomTableIsFixed) {
    PropGenerator::SeedRandom(0);
    const float head[] = {0.826782f, 0.788031f, 0.086964f, 0.348232f, 0.374394f};
    for (float v : head) EXPECT_FLOAT_EQ(PropGenerator::NextRandom(), v);
    PropGenerator::SeedRandom(255);
    EXPECT_FLOAT_EQ(PropGenerator::NextRandom(), 0.288184f);
    for (int i = 0; i < 300; ++i) {
        const float v = PropGenerator::NextRandom();
        EXPECT_TRUE(v >= 0.0f && v < 1.0f);
    }
}

TEST_F(PropGeneration, TheEmptyPoolRefusesTheNextInstanceAndRaisesTheFlush) {
    ASSERT_TRUE(LoadRocks("foliage 0 -200 -200 200 200\n")) << Log().Text();
    PropModelMesh* d = PropLayer::Get(0).GetDefinition(0);
    ASSERT_NE(d, nullptr);
    std::vector<PropObject*> held;
    for (int i = 0; i < PropObjectMesh::kPoolSize; ++i) held.push_back(d->CreateInstance(0, 0, 0));
    for (PropObject* p : held) ASSERT_NE(p, nullptr);
    EXPECT_EQ(PropObjectMesh::GetFreeCount(), 0);
    EXPECT_FALSE(PropGenerator::IsFlushRequested());
    EXPECT_EQ(d->CreateInstance(0, 0, 0), nullptr);
    EXPECT_TRUE(PropGenerator::IsFlushRequested());
    // Freed twice, a slot goes back once; the count never passes the pool.
    held[0]->Free();
    held[0]->Free();
    EXPECT_EQ(PropObjectMesh::GetFreeCount(), 1);
    for (size_t i = 1; i < held.size(); ++i) held[i]->Free();
    EXPECT_EQ(PropObjectMesh::GetFreeCount(), PropObjectMesh::kPoolSize);
    // The next pass answers the flush: clusters no view drew release their layers.
    auto cam = Camera(Vector3(0, 5, 0), Vector3(1, 0, 0));
    Pass(cam.get());
    EXPECT_FALSE(PropGenerator::IsFlushRequested());
}

TEST_F(PropGeneration, ModelsFadeOutPastTheirDistanceAndInNearTheCamera) {
    const struct {
        float hd, distance, nearFade;
        int alpha;   // -1: not drawn
    } cases[] = {
        {100.0f, 100.0f, 0.0f, 255}, {122.5f, 100.0f, 0.0f, 127}, {144.0f, 100.0f, 0.0f, 5},
        {146.0f, 100.0f, 0.0f, -1},  {10.0f, 0.0f, 20.0f, 63},    {1.0f, 0.0f, 20.0f, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(PropObjectMesh::FadeAlpha(c.hd, c.distance, 1.45f, c.nearFade), c.alpha) << c.hd;
}

TEST_F(PropGeneration, TheSmallerFactorPairSumWinsWhereTwoPropsOverlap) {
    ASSERT_TRUE(Load(64, 2.0f, "foliage 0 -200 -200 200 200\nfoliage 1 -200 -200 200 200\n",
                     "layer 0 {\n mesh tst_gen_rock {\n  Factors 0.9 1\n }\n}\n"
                     "layer 1 {\n mesh tst_gen_rock {\n  Factors 0.2 0.3\n }\n}\n"))
        << Log().Text();
    float x = 0, zNeg = 0;
    PropCluster* c = PlaceFirstCluster(4, -4, &x, &zNeg);
    c->FillLayer(0);
    c->FillLayer(1);
    ASSERT_EQ(c->GetLayer(0).count, 4);
    ASSERT_EQ(c->GetLayer(1).count, 4);
    // A point inside a layer-0 rock that no layer-1 rock covers answers the layer-0 one, and a point in both the other.
    const Vector3 p0 = c->GetLayer(0).first->GetPosition() + Vector3(0, 1, 0);
    PropObjectMesh* found = FindPropAtPoint(p0);
    ASSERT_NE(found, nullptr);
    bool inOne = false;
    for (PropObject* p = c->GetLayer(1).first; p != nullptr; p = p->next) {
        const Vector3 d = p->GetPosition() + Vector3(0, 1, 0) - p0;
        inOne = inOne || Dot(d, d) < rock->GetBoundRadius() * rock->GetBoundRadius();
    }
    EXPECT_EQ(found->GetDefinition(), inOne ? PropLayer::Get(1).GetDefinition(0) : PropLayer::Get(0).GetDefinition(0));
    const Vector3 p1 = c->GetLayer(1).first->GetPosition() + Vector3(0, 1, 0);
    ASSERT_NE(FindPropAtPoint(p1), nullptr);
    EXPECT_EQ(FindPropAtPoint(p1)->GetDefinition(), PropLayer::Get(1).GetDefinition(0));
    EXPECT_EQ(FindPropAtPoint(Vector3(100, 0, 100)), nullptr);
}

TEST_F(PropGeneration, TheLookUpByPointAnswersAsTheWalkOverEveryClusterDoes) {
    // Rocks on the whole ground; boulders (sphere radius 5.2) on its west half with the same factor sum, so props of
    // neighbouring clusters overlap and tie; pebbles of a smaller sum in a strip.
    LoadTestRedModel("tst_gen_boulder", Vector3(-3, 0, -3), Vector3(3, 6, 3));
    ASSERT_TRUE(Load(64, 2.0f, "foliage 0 -200 -200 200 200\nfoliage 1 -200 -200 0 200\nfoliage 2 -20 -200 -4 200\n",
                     "layer 0 {\n mesh tst_gen_rock 60 {\n  Factors 0.4 0.5\n }\n}\n"
                     "layer 1 {\n mesh tst_gen_boulder 60 {\n  Factors 0.5 0.4\n }\n}\n"
                     "layer 2 {\n mesh tst_gen_rock 60 {\n  Factors 0.1 0.2\n }\n}\n"))
        << Log().Text();
    EXPECT_EQ(PropGenerator::GetFiledClusterCount(), 0) << "no cluster is in the scene before a pass";
    const auto fillPlaced = [] {
        for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) {
            PropCluster* c = PropGenerator::GetCluster(i);
            if (!c->IsInScene()) continue;
            for (int k = 0; k < PropCluster::kLayers; ++k)
                if (c->NeedsFill(k)) c->FillLayer(k);
        }
    };
    // The table: each placed cluster's centre, its cell's corners, the ends of its reach; each prop's sphere
    // centre, points just inside and on its edge; a lattice over the ground and past the grid (64 m a side).
    const auto table = [] {
        std::vector<Vector3> points;
        const float cell = PropGenerator::GetClusterCellSize();
        for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) {
            const PropCluster* c = PropGenerator::GetCluster(i);
            if (!c->IsInScene()) continue;
            const Vector3 m = c->GetCenter();
            points.push_back(m);
            for (float dx : {-0.5f, 0.5f})
                for (float dz : {-0.5f, 0.5f}) points.push_back(m + Vector3(dx * cell, 0, dz * cell));
            for (float reach : {-30.0f, 30.0f, std::nextafter(30.0f, 0.0f), -std::nextafter(30.0f, 0.0f)}) {
                points.push_back(m + Vector3(reach, 0, 0));
                points.push_back(m + Vector3(0, 0, reach));
            }
            for (int k = 0; k < PropCluster::kLayers; ++k)
                for (PropObject* o = c->GetLayer(k).first; o != nullptr; o = o->next) {
                    const auto* p = static_cast<PropObjectMesh*>(o);
                    const RedModel* model = p->GetDefinition()->GetModel();
                    const Vector3 at = p->GetPosition() + model->GetBoundCenter();
                    const float r = model->GetBoundRadius();
                    points.push_back(at);
                    points.push_back(at + Vector3(r, 0, 0));
                    points.push_back(at - Vector3(0, 0, r));
                    points.push_back(at + Vector3(std::nextafter(r, 0.0f), 0, 0));
                    points.push_back(at + Vector3(0, 0, 0.99f * r));
                }
        }
        for (float x = -80.0f; x <= 80.0f; x += 1.0f)
            for (float z = -80.0f; z <= 80.0f; z += 1.0f)
                for (float y : {0.5f, 2.5f}) points.push_back(Vector3(x, y, z));
        points.push_back(Vector3(1e30f, 0, 0));
        points.push_back(Vector3(std::nanf(""), 1, 1));
        points.push_back(Vector3(0, std::numeric_limits<float>::infinity(), 0));
        return points;
    };
    int found = 0, ties = 0, compared = 0;
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        fillPlaced();
        int placed = 0;
        for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) placed += PropGenerator::GetCluster(i)->IsInScene();
        EXPECT_GT(placed, 10);
        EXPECT_EQ(PropGenerator::GetFiledClusterCount(), placed);
        for (const Vector3& p : table()) {
            PropObjectMesh* walked = WalkForPropAt(p, &ties);
            ASSERT_EQ(FindPropAtPoint(p), walked) << p.x << " " << p.y << " " << p.z;
            found += walked != nullptr ? 1 : 0;
            ++compared;
        }
    };
    // Clusters placed by a generator pass, then by passes that turn the camera (the clusters change cells and
    // order), then five moved by hand.
    auto east = Camera(Vector3(0, 5, 0), Vector3(1, 0, 0));
    Pass(east.get());
    compare("first pass");
    for (int step = 1; step <= 4; ++step) {
        const float a = 3.1415927f * step / 4.0f;
        auto cam = Camera(Vector3(0, 5, 0), Vector3(std::cos(a), 0, std::sin(a)));
        Pass(cam.get());
        MarkAllDrawnBy(0);
    }
    compare("turned");
    // Centres 29 m off their cells' props each way (one past the grid's edge), so the reach ends among the props.
    const struct {
        float cellX, cellZNeg, dx, dzNeg;
    } moves[] = {{36, 4, -29, 0}, {-36, -4, 29, 0}, {4, 28, 0, 29}, {4, -28, 0, -29}, {60, 12, 26, 0}};
    for (int i = 0; i < 5; ++i) {
        PropCluster* moved = PropGenerator::GetCluster(i);
        moved->Release();
        float x = 0, zNeg = 0;
        const int cell = PropGenerator::CellAt(moves[i].cellX, moves[i].cellZNeg);
        PropGenerator::GetCellCentre(cell, &x, &zNeg);
        moved->Place(cell, x + moves[i].dx, zNeg + moves[i].dzNeg);
        ASSERT_TRUE(moved->IsInScene());
    }
    compare("moved off their cells");
    EXPECT_GT(found, 1000);
    EXPECT_GT(ties, 50);
    EXPECT_GT(compared, 150000);
    // A build released files nothing, and the look-up finds nothing.
    PropGenerator::Shutdown();
    EXPECT_EQ(PropGenerator::GetFiledClusterCount(), 0);
    EXPECT_EQ(FindPropAtPoint(Vector3(4, 1, -4)), nullptr);
}

TEST_F(PropGeneration, ALayerComesInWithinItsRangeAndGoesOnlyPastItsMargin) {
    ASSERT_TRUE(LoadRocks("foliage 0 -200 -200 200 200\n")) << Log().Text();
    float x = 0, zNeg = 0;
    PropCluster* c = PlaceFirstCluster(4, -4, &x, &zNeg);
    ASSERT_TRUE(c->IsInScene());
    const float r = c->GetClusterRadius();
    const float m = PropLayer::Get(0).GetMaxDistance();
    ASSERT_GT(m, 50.0f);
    // A camera on the cluster's row looking along +x, `depth` short of its centre; the cluster drawn from it.
    const struct {
        float depth;
        bool filled;
    } steps[] = {
        {r + m + 1.0f, false},           // beyond the range: not filled
        {r + m - 1.0f, true},            // within: the layer comes in
        {r + 1.05f * m - 1.0f, true},    // past the range, inside the margin: kept
        {r + 1.05f * m + 1.0f, false},   // past the margin: handed back
        {r + m + 1.0f, false},           // and not filled again before it is within the range
        {1.0f, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.depth);
        auto cam = Camera(Vector3(x - step.depth, 5, -zNeg), Vector3(1, 0, 0));
        SetCurrentCamera(cam.get());
        c->Render(0, 1.0f, 0);
        SetCurrentCamera(nullptr);
        EXPECT_EQ(c->GetLayer(0).count > 0, step.filled);
        EXPECT_EQ(c->NeedsFill(0), !step.filled);
    }
    EXPECT_LT(PropObjectMesh::GetFreeCount(), PropObjectMesh::kPoolSize);
    c->Release();
    EXPECT_EQ(PropObjectMesh::GetFreeCount(), PropObjectMesh::kPoolSize);
}

TEST_F(PropGeneration, OnAMultiplayerClientASolidDefinitionPlacesNoCollisionAndDrawsNothing) {
    const bool wasHost = GetAmHost();
    struct Case {
        bool client;
        int collision;   // objects placed at the load
        bool instances;
    } const cases[] = {{false, 4, true}, {true, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.client);
        if (k.client) SetAmHost(false);
        ASSERT_EQ(IsMultiplayerClient(), k.client);
        // Layer 0 on the four foliage cells round the origin.
        ASSERT_TRUE(LoadRocks("foliage 0 -4 -4 4 4\n", "  Collision\n", {kRockBody})) << Log().Text();
        PropModelMesh* d = PropLayer::Get(0).GetDefinition(0);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->GetCollisionModel(), nullptr);
        EXPECT_EQ(PropGenerator::GetCollisionObjectCount(), k.collision);
        EXPECT_EQ(d->GetKind(), k.client ? PropModelMesh::kNone : PropModelMesh::kModel);
        float x = 0, zNeg = 0;
        PropCluster* c = PlaceFirstCluster(2, -2, &x, &zNeg);
        c->FillLayer(0);
        EXPECT_EQ(c->GetLayer(0).count > 0, k.instances);
        NetCloseShell(1);
        NetSetAmHost(wasHost);
        ResetProps();
        PropGenerator::Init();
    }
}

TEST_F(PropGeneration, ACellSizeNotAboveZeroLeavesGenerationOffAndASecondBuildReplacesTheFirst) {
    ASSERT_TRUE(LoadRocks("foliage 0 -200 -200 200 200\n")) << Log().Text();
    auto cam = Camera(Vector3(0, 5, 0), Vector3(1, 0, 0));
    Pass(cam.get());
    ASSERT_FALSE(AssignedCells().empty());
    PropGenerator::BuildCells();
    EXPECT_EQ(PropGenerator::GetClusterCount(), 254);
    EXPECT_TRUE(AssignedCells().empty());
    PropGenerator::SetFoliage(0.0f, 32);
    PropGenerator::BuildCells();
    EXPECT_FALSE(PropGenerator::IsEnabled());
    EXPECT_EQ(PropGenerator::GetClusterCount(), 0);
    Pass(cam.get());
    EXPECT_EQ(PropGenerator::CellAt(0, 0), -1);
}

TEST_F(PropGeneration, TheFuzzSeedIsALevelOfFoliageAndProps) {
    ASSERT_TRUE(Load(32, 2.0f, "foliage 0 -20 -20 20 20\nfoliage 1 -8 -30 8 30\n",
                     "layer 0 {\n spacing 0.5\n mesh tst_rock 30 {\n  NearFade 4\n  ColorVariation 0.3\n }\n}\n"
                     "layer 1 {\n spacing 2\n mesh tst_rock {\n  Weight 2\n }\n mesh missing\n grasspatch tst_grass\n}\n"))
        << Log().Text();
    CheckFuzzSeedFiles({{"props", "seed-two-layers.bin", level->bytes}});
    EXPECT_EQ(PropGenerator::GetClusterCount(), 254);
}

// A game object standing in the props: the enter sound when the prop under it changes, the factor pair of its
// definition handed to its controller (0.8 and 1.0 outside every prop).
class PropUnderObject : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        ResetProps();
        PropGenerator::Init();
        LoadTestRedModel("tst_gen_rock", Vector3(-1, 0, -1), Vector3(1, 2, 1));
    }
    void TearDown() override {
        ResetProps();
        ClearModelTable();
        ObjectWorldTest::TearDown();
    }
    PropLevel level;
};

TEST_F(PropUnderObject, TheEnterSoundPlaysWhenThePropChangesAndTheFactorsReachTheController) {
    GameSoundScope sound;
    sound.Define({{"tst_rock_step"}});
    ASSERT_TRUE(level.Load(64, 2.0f, "foliage 0 -200 -200 200 200\n",
                           "layer 0 {\n mesh tst_gen_rock {\n  Factors 0.7 0.9\n  EnterSound tst_rock_step\n }\n}\n"))
        << level.builder->Log().Text();
    float x = 0, zNeg = 0;
    PropCluster* c = PlaceFirstCluster(4, -4, &x, &zNeg);
    c->FillLayer(0);
    ASSERT_EQ(c->GetLayer(0).count, 4);
    // Two rocks apart from each other (the model's sphere: centre 1 up, radius sqrt 3).
    const Vector3 a = c->GetLayer(0).first->GetPosition() + Vector3(0, 1, 0);
    Vector3 b = a;
    for (PropObject* p = c->GetLayer(0).first; p != nullptr; p = p->next) {
        const Vector3 d = p->GetPosition() + Vector3(0, 1, 0) - a;
        if (Dot(d, d) > 16.0f) b = p->GetPosition() + Vector3(0, 1, 0);
    }
    ASSERT_NE(FindPropAtPoint(a), FindPropAtPoint(b)) << "no two rocks apart";
    auto object = Make(1);
    TestControllable body;
    object->SetControllable(&body);
    auto* controller = new Controller(&body);
    body.SetController(controller, false);
    struct Step {
        Vector3 at;
        float value0, value1;
        int plays;
    } const steps[] = {
        {a, 0.7f, 0.9f, 1},
        {a + Vector3(0.1f, 0, 0), 0.7f, 0.9f, 1},   // still in the same rock: no new sound
        {b, 0.7f, 0.9f, 2},                         // another rock
        {Vector3(150, 0, 150), 0.8f, 1.0f, 2},      // in none
        {a, 0.7f, 0.9f, 3},                         // back in
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.x);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = s.at;
        object->SetMatrix(m);
        object->UpdatePropArea();
        EXPECT_FLOAT_EQ(controller->GetAreaValue(0), s.value0);
        EXPECT_FLOAT_EQ(controller->GetAreaValue(1), s.value1);
        EXPECT_EQ(GameSoundScope::Playing("tst_rock_step"), s.plays);
    }
    body.ClearController();
    object->SetControllable(nullptr);
}

}  // namespace
