// The scene manager after renderer start-up: the tree culls against the view,
// translucent and unbinned objects draw far to near from the depth heap, the
// level-of-detail bins spend their budgets, the far pass fades its objects,
// and visibility-managed objects draw only when the portal walk saw them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LodBins.h"
#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RedSceneObject.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/pvs/Manager.h"

namespace {

// Places spheres in the scene, draws it on a recording device, and checks which were drawn, in
// what order, at which level and with what alpha. Each Probe files itself in the scene when
// constructed, and its Render appends a Drawn to s_drawn, the one record the tests read. The
// fixture starts the renderer with a camera at the origin and owns the probes. Draws accumulate in
// s_drawn, so a test that draws twice must clear it or know that the first draw left it empty.
struct Drawn {
    int id;
    int level;
    float alpha;
    uint32_t flags;
};
std::vector<Drawn> s_drawn;

class Probe : public RedSceneObject {
public:
    Probe(int id, Vector3 c, float r, LodInfo* lod) : RedSceneObject(this, lod), id_(id) {
        // The sphere is set before AddToScene, so the probe enters the scene with its final centre
        // and radius.
        SetCenter(c);
        SetRadius(r);
        AddToScene();
    }
    void Render(int level, float alpha, uint32_t flags) override { s_drawn.push_back({id_, level, alpha, flags}); }

private:
    int id_;
};

// Describes an object with level 0 only. The mask has one bit per level: 1 is level 0, 3 adds
// level 1, 5 is levels 0 and 2, and 1 | 8 is levels 0 and 3.
LodInfo Binned(int bin, int32_t cost0 = 0, uint32_t flags = 0) {
    LodInfo l;
    l.bin = bin;
    l.mask = 1;
    l.cost[0] = cost0;
    l.flags = flags;
    return l;
}

class SceneManagerTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        RendererStartup(false);
        camera_.SetProjection(1.0f, 600.0f, 1.5707964f, 1.0f);   // 90 degrees, square
        camera_.SetMatrix(Matrix4::Identity());                  // looks along -z
        SetCurrentCamera(&camera_);
        s_drawn.clear();
        none_.InitNone();
    }
    // The probes go first, while the scene they are filed in is still up, and the current camera
    // is cleared because it points into this fixture.
    void TearDown() override {
        probes_.clear();
        SetCurrentCamera(nullptr);
        RendererShutdown();
        RenderDeviceFixture::TearDown();
    }
    // The id is the vector's size before the push, so it equals the probe's index until something
    // is erased. Holding probes by unique_ptr keeps the returned pointer valid when the vector
    // grows.
    Probe* Add(Vector3 c, float r, LodInfo* lod) {
        probes_.push_back(std::make_unique<Probe>(static_cast<int>(probes_.size()), c, r, lod));
        return probes_.back().get();
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Drawn& d : s_drawn) ids.push_back(d.id);
        return ids;
    }

    RedCamera camera_;
    LodInfo none_;
    std::vector<std::unique_ptr<Probe>> probes_;
};

TEST_F(SceneManagerTest, ObjectsOutsideTheViewAreNotDrawnAndTranslucentOnesDrawFarToNear) {
    LodInfo opaque = Binned(1);
    LodInfo glass = Binned(1, 0, LodInfo::kTranslucent);
    for (int i = 0; i < 20; ++i) {
        const bool inFront = i % 2 == 0;
        // Even ids stand in front of the camera, from z = -10 for id 0 to -100 for id 18; odd ones
        // stand behind it. Every fourth id is glass, which leaves five translucent and five opaque
        // objects in view.
        const float z = inFront ? -10.0f - 5.0f * static_cast<float>(i) : 10.0f + 5.0f * static_cast<float>(i);
        Add(Vector3(static_cast<float>(i % 3) - 1.0f, 0, z), 1.0f, i % 4 == 0 ? &glass : &opaque);
    }
    BuildSceneTree();
    EXPECT_GT(GetSceneTreeStats().nodes, 1);
    RedSceneManager::DrawScene(0, nullptr);
    ASSERT_EQ(s_drawn.size(), 10u);
    for (const Drawn& d : s_drawn) EXPECT_EQ(d.id % 2, 0) << d.id;
    // The translucent ones (ids 0, 4, 8, 12, 16) come last, farthest first.
    const std::vector<int> ids = Ids();
    EXPECT_EQ(std::vector<int>(ids.end() - 5, ids.end()), (std::vector<int>{16, 12, 8, 4, 0}));
}

TEST_F(SceneManagerTest, TheDepthHeapDropsThe1025thObjectAndDrawsLargerKeysFirst) {
    for (int i = 0; i < 1025; ++i) Add(Vector3(0, 0, -10.0f - static_cast<float>(i % 7)), 0.5f, &none_);
    RedSceneManager::DrawScene(0, nullptr);
    ASSERT_EQ(s_drawn.size(), 1024u);
    for (size_t i = 1; i < s_drawn.size(); ++i) {
        // The camera sits at the origin and looks along -z, so -z is the depth. Only seven depths
        // (10 to 16) occur among the objects, hence GE and not GT.
        const float before = -probes_[static_cast<size_t>(s_drawn[i - 1].id)]->GetCenter().z;
        const float after = -probes_[static_cast<size_t>(s_drawn[i].id)]->GetCenter().z;
        EXPECT_GE(before, after);
    }
}

TEST_F(SceneManagerTest, BrokenSpheresStayInTheRootAndCoincidentObjectsBuildAFiniteTree) {
    for (int i = 0; i < 11; ++i) Add(Vector3(static_cast<float>(i * 10), 0, -20), 1.0f, &none_);
    Probe* unset = Add(Vector3(30, 0, -20), -1.0f, &none_);
    Probe* nan = Add(Vector3(std::nanf(""), 0, -20), 1.0f, &none_);
    BuildSceneTree();
    EXPECT_TRUE(IsFiledInSceneRoot(unset));
    EXPECT_TRUE(IsFiledInSceneRoot(nan));
    // An ordinary probe outside the root shows that the tree did split, so the two checks above
    // are not met merely by an undivided root.
    EXPECT_FALSE(IsFiledInSceneRoot(probes_[0].get()));
    probes_.clear();
    // Twelve points in one place cannot be separated by any split, so subdivision has to stop by
    // itself.
    for (int i = 0; i < 12; ++i) Add(Vector3(5, 5, 5), 0.0f, &none_);
    BuildSceneTree();
    const SceneTreeStats s = GetSceneTreeStats();
    EXPECT_EQ(s.filed, 12);
    EXPECT_LE(s.depth, 1);
}

TEST_F(SceneManagerTest, AMovedObjectIsRefiledAndADestroyedOneLeavesTheTree) {
    for (int i = 0; i < 12; ++i) Add(Vector3(static_cast<float>(i * 10), 0, -20), 1.0f, &none_);
    BuildSceneTree();
    Probe* p = probes_[3].get();
    ASSERT_FALSE(IsFiledInSceneRoot(p));
    p->SetCenter(Vector3(500, 0, 500));   // outside every node: back in the root
    EXPECT_TRUE(IsFiledInSceneRoot(p));
    probes_.erase(probes_.begin() + 3);
    EXPECT_EQ(GetSceneTreeStats().filed, 11);
    // While the scene accepts nothing, an added object still counts as in the scene but gets no
    // node.
    SetSceneAcceptsObjects(false);
    Probe* late = Add(Vector3(0, 0, -20), 1.0f, &none_);
    EXPECT_TRUE(late->IsInScene());
    EXPECT_EQ(late->GetSceneNode(), nullptr);
    SetSceneAcceptsObjects(true);
}

TEST_F(SceneManagerTest, WithoutAFarSceneFarCapableObjectsDrawInTheNearPass) {
    LodInfo far = Binned(1, 0, LodInfo::kFarCapable);
    far.mask = 1 | 8;
    Add(Vector3(0, 0, -250), 2.0f, &far);   // beyond the far-scene start (186)
    BuildSceneTree();
    RedSceneManager::DrawScene(0, nullptr);
    EXPECT_TRUE(s_drawn.empty()) << "the far pass draws it";
    SetLevelFarSceneRange(100.0f, 100.0f);   // the far-scene end not above its start
    RedSceneManager::DrawScene(0, nullptr);
    // The first draw recorded nothing, so this one entry comes from the second draw.
    ASSERT_EQ(s_drawn.size(), 1u);
}

TEST_F(SceneManagerTest, TheBinsDropTinyObjectsAndFallToCoarserLevelsOnceABudgetIsSpent) {
    LodInfo tiny = Binned(1, 10);
    Add(Vector3(0, 0, -200), 0.001f, &tiny);   // (r / d)^2 below 5^2 / 798720
    // Bin 0 has 50000 to spend at level 0. The object at depth 10 takes 30000; the next would
    // bring the sum to 60000, so it falls to level 1. Only the first is charged to level 0, which
    // is why spent[0] ends at 30000.
    LodInfo two = Binned(0, 30000);
    two.mask = 3;
    two.cost[1] = 1000;
    Add(Vector3(0, 0, -10), 2.0f, &two);
    Add(Vector3(0, 0, -12), 2.0f, &two);
    LodInfo three = two;
    three.mask = 5;
    three.cost[2] = 500;
    Add(Vector3(0, 0, -14), 2.0f, &three);   // no level 1: level 2
    RedSceneManager::DrawScene(0, nullptr);
    ASSERT_EQ(s_drawn.size(), 3u);
    EXPECT_EQ(s_drawn[0].id, 1);
    EXPECT_EQ(s_drawn[0].level, 0);
    EXPECT_EQ(s_drawn[1].id, 2);
    EXPECT_EQ(s_drawn[1].level, 1);
    EXPECT_EQ(s_drawn[2].id, 3);
    EXPECT_EQ(s_drawn[2].level, 2);
    EXPECT_EQ(GetLodBinInfo(0).spent[0], 30000);
}

TEST_F(SceneManagerTest, FarObjectsFadeInPastTheStartAndOutBeforeTheEnd) {
    const float f = GetFarSceneStart(), e = GetFarSceneEnd();
    LodInfo lowDetail = Binned(1, 0, LodInfo::kFarCapable | LodInfo::kHasLowDetail);
    lowDetail.mask = 1 | 8;
    LodInfo noLowDetail = Binned(1, 0, LodInfo::kFarCapable);
    noLowDetail.mask = 1 | 8;
    const float r = 2.0f;
    // The distance is f + 10 - r, so adding the radius puts the far side at f + 10. The second
    // object's far side is e - 10 + 30 = e + 20, against end + radius = e + 30.
    Add(Vector3(0, 0, -(f + 10.0f - r)), r, &lowDetail);     // far side 10 past the start
    Add(Vector3(0, 0, -(e - 10.0f)), 30.0f, &lowDetail);      // far side 10 short of end + radius
    Add(Vector3(-5, 0, -(f + 10.0f - r)), r, &noLowDetail);  // never faded in
    BuildSceneTree();
    RedSceneManager::DrawScene(0x60000, nullptr);
    ASSERT_EQ(s_drawn.size(), 3u);
    for (const Drawn& d : s_drawn) {
        EXPECT_EQ(d.level, 3);
        EXPECT_NE(d.flags & 0x20000u, 0u);
        // Id 2 stands at the same depth as id 0 but lacks kHasLowDetail, so it keeps full alpha
        // where the others are at half.
        EXPECT_FLOAT_EQ(d.alpha, d.id == 2 ? 1.0f : 0.5f) << d.id;
    }
}

TEST_F(SceneManagerTest, AFarPassKeepsTenObjectsOfBinTwo) {
    LodInfo character;
    character.InitCharacter(true);
    const float f = GetFarSceneStart();
    // All fifteen stand well inside the view, x from -7 to 7 at depths beyond 240, so the cap and
    // not culling brings the count down to ten.
    for (int i = 0; i < 15; ++i) Add(Vector3(static_cast<float>(i) - 7.0f, 0, -(f + 60.0f + static_cast<float>(i))), 3.0f, &character);
    BuildSceneTree();
    RedSceneManager::DrawScene(0x60000, nullptr);
    EXPECT_EQ(s_drawn.size(), 10u);
}

TEST_F(SceneManagerTest, VisibilityManagedObjectsDrawOnlyWhenTheWalkSawThem) {
    pvs::Manager* m = pvs::GetManager();
    ASSERT_NE(m, nullptr);
    pvs::Sector* room = m->CreateSector();
    room->GetVolume()->SetHeights(-5, 5);
    // The points outline the room's floor in x and z: 10 wide, from z = -60 to -50. The probe at z
    // = -55 lies inside it.
    for (auto [u, v] : {std::pair{-5.0f, -60.0f}, {5.0f, -60.0f}, {5.0f, -50.0f}, {-5.0f, -50.0f}})
        room->GetVolume()->AddPoint(u, v);
    Probe* inside = Add(Vector3(0, 0, -55), 1.0f, &none_);
    inside->SetDisplayable(true);
    room->AddStatic(inside);
    Probe* loose = Add(Vector3(2, 0, -30), 1.0f, &none_);
    camera_.SetMatrix(At(Vector3(0, 0, 0)));
    RedSceneManager::SetCamera(&camera_);   // the walk: the room has no portal
    RedSceneManager::DrawScene(0, nullptr);
    ASSERT_EQ(loose, probes_[1].get());
    EXPECT_EQ(Ids(), std::vector<int>{1});
    s_drawn.clear();
    // With the visibility switch off the walk's result no longer matters and the room's object
    // draws as well. The switch is set back afterwards because it is shared state.
    pvs::GetVisSwitches().enable = 0;
    RedSceneManager::DrawScene(0, nullptr);
    EXPECT_EQ(s_drawn.size(), 2u);
    pvs::GetVisSwitches().enable = 1;
}

// Last frame's test of an object decides: no pixel skips it, a pixel draws it.
TEST_F(SceneManagerTest, AnObjectWhoseTestSawNoPixelLastFrameIsSkipped) {
    ASSERT_TRUE(AreOcclusionTestsAdmitted()) << "the recording device's pool holds queries";
    Probe* p = Add(Vector3(0, 0, -20), 1.0f, &none_);
    BuildSceneTree();
    // Runs one whole frame and returns how many objects it drew. The occlusion tests are issued
    // after the scene's draws and inside the same BeginScene and EndScene; their results count in
    // the next frame.
    const auto frame = [&] {
        s_drawn.clear();
        BeginFrame();
        BeginScene();
        RedSceneManager::DrawScene(0, nullptr);
        DrawOcclusionTests();
        EndScene();
        EndFrame();
        return s_drawn.size();
    };
    d3d_->ScriptQueries(0, 0);
    EXPECT_EQ(frame(), 1u) << "no test read yet";
    EXPECT_GE(p->occlusionHandle, 0);
    EXPECT_EQ(frame(), 0u) << "hidden by last frame's test";
    EXPECT_GE(p->occlusionHandle, 0) << "tested again while hidden";
    // The pixel count takes effect at once: the next frame reads the test issued while the object
    // was hidden, sees 12 pixels and draws it.
    d3d_->ScriptQueries(0, 12);
    EXPECT_EQ(frame(), 1u);
    // The test already issued is still ready and now reports 0 pixels, so the next frame hides the
    // object. That frame's own test is the delayed one, so the frame after it finds no result and
    // draws.
    d3d_->ScriptQueries(2, 0);   // for the queries issued from now
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(frame(), 1u) << "a result not ready yet hides nothing";
}

}  // namespace
