// Sectors, portals, the tracking of moving members and the portal walk, on a
// small level of cells: A (x 0..10) and B (x 10..20) joined by a door at
// x = 10, z 4..6, y 0..3; a third cell C closes a loop where a test needs one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Graphics/scene/pvs/Sector.h"

namespace {

class Body : public pvs::DynDisplayable {
public:
    explicit Body(Vector3 c, float r = 0.5f) : centre(c), radius(r) { SetVisibilityManaged(true); }
    void GetBoundingSphere(Vector4* out) const override { *out = {centre.x, centre.y, centre.z, radius}; }
    Vector3 centre;
    float radius;
};

pvs::Sector* Box(pvs::Manager* m, float x0, float z0, float x1, float z1, float y0 = 0.0f, float y1 = 5.0f) {
    pvs::Sector* s = m->CreateSector();
    s->GetVolume()->SetHeights(y0, y1);
    s->GetVolume()->AddPoint(x0, z0);
    s->GetVolume()->AddPoint(x1, z0);
    s->GetVolume()->AddPoint(x1, z1);
    s->GetVolume()->AddPoint(x0, z1);
    return s;
}

// A door in the plane x = x0 (or z = z0 when alongZ), linked into both sectors.
pvs::Portal* Door(pvs::Manager* m, pvs::Sector* a, pvs::Sector* b, Vector3 lo, Vector3 hi) {
    pvs::Portal* p = m->CreatePortal();
    p->SetSectorA(a);
    p->SetSectorB(b);
    const bool alongZ = lo.x == hi.x;
    if (alongZ) {
        for (Vector3 v : {Vector3(lo.x, lo.y, lo.z), Vector3(lo.x, hi.y, lo.z), Vector3(lo.x, hi.y, hi.z), Vector3(lo.x, lo.y, hi.z)})
            p->GetVertices().Push(v);
    } else {
        for (Vector3 v : {Vector3(lo.x, lo.y, lo.z), Vector3(lo.x, hi.y, lo.z), Vector3(hi.x, hi.y, lo.z), Vector3(hi.x, lo.y, lo.z)})
            p->GetVertices().Push(v);
    }
    p->Finalize();
    a->AddPortal(p);
    b->AddPortal(p);
    return p;
}

// A camera at `eye` looking along `dir` (horizontal or vertical).
void Aim(RedCamera& camera, Vector3 eye, Vector3 dir) {
    const Vector3 z = Normalized(-dir);
    Vector3 up{0, 1, 0};
    if (std::fabs(Dot(up, z)) > 0.99f) up = Vector3{0, 0, 1};
    const Vector3 x = Normalized(Cross(up, z));
    const Vector3 y = Cross(z, x);
    Matrix4 w = Matrix4::Identity();
    w.Row(0) = x;
    w.Row(1) = y;
    w.Row(2) = z;
    w.Row(3) = eye;
    camera.SetMatrix(w);
}

class VisibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        pvs::ReleaseVisibility();
        pvs::GetVisSwitches() = pvs::VisSwitches{};
        m = pvs::GetManager();
        ASSERT_NE(m, nullptr);
        a = Box(m, 0, 0, 10, 10);
        b = Box(m, 10, 0, 20, 10);
        door = Door(m, a, b, Vector3(10, 0, 4), Vector3(10, 3, 6));
    }
    void TearDown() override {
        bodies.clear();
        pvs::ReleaseVisibility();
        pvs::GetVisSwitches() = pvs::VisSwitches{};
    }
    Body* Static(pvs::Sector* s, Vector3 c) {
        bodies.push_back(std::make_unique<Body>(c));
        s->AddStatic(bodies.back().get());
        return bodies.back().get();
    }
    bool Seen(const pvs::IDisplayable* d) const { return d->IsVisible(pvs::GetFrame()); }

    pvs::Manager* m = nullptr;
    pvs::Sector *a = nullptr, *b = nullptr;
    pvs::Portal* door = nullptr;
    RedCamera camera;
    std::vector<std::unique_ptr<Body>> bodies;
};

TEST_F(VisibilityTest, SectorContainmentKeepsItsEdges) {
    struct Case {
        Vector4 sphere;
        bool inA;
    } cases[] = {
        {{5, 2, 5, 0.5f}, true},        // inside
        {{5, 5.5f, 5, 0.5f}, true},     // touches the top plane from above: h - r = max
        {{5, 5.6f, 5, 0.5f}, false},    // above it
        {{-0.3f, 2, 5, 0.5f}, true},    // centre outside, within r of an edge
        {{-0.6f, 2, 5, 0.5f}, false},
        {{-0.3f, -0.3f, -0.3f, 0.5f}, true},   // within r of a corner (0, 0) and above y - r
    };
    for (const Case& c : cases) EXPECT_EQ(a->Contains(c.sphere), c.inA) << c.sphere.x << " " << c.sphere.y;
    // The outside sector holds nothing by geometry; the search falls back to it.
    EXPECT_FALSE(m->GetDefaultSector()->Contains({5, 2, 5, 0.5f}));
    EXPECT_EQ(m->FindSector({50, 2, 5, 0.5f}), m->GetDefaultSector());
    EXPECT_EQ(m->FindSector({15, 2, 5, 0.5f}), b);
    EXPECT_EQ(m->GetSector(2), nullptr);
    EXPECT_EQ(m->GetPortal(-1), nullptr);
    EXPECT_EQ(m->GetPortal(1), nullptr);
}

TEST_F(VisibilityTest, APortalNormalPointsFromAToBAndOnlyItsPolygonIsCrossed) {
    EXPECT_NEAR(door->GetNormal().x, 1.0f, 1e-5f);
    EXPECT_NEAR(door->GetSphere().x, 10.0f, 1e-5f);
    EXPECT_TRUE(door->SegmentPasses({9, 1, 5}, {2, 0, 0}));
    EXPECT_FALSE(door->SegmentPasses({9, 1, 8}, {2, 0, 0}));    // beside the door
    EXPECT_FALSE(door->SegmentPasses({9, 1, 5}, {0.5f, 0, 0}));  // stops short
}

TEST_F(VisibilityTest, OnlyManagedDisplayablesJoinAndTheManagerForgetsWhatItReleases) {
    Body loose({5, 1, 5});
    loose.SetVisibilityManaged(false);
    m->AddDisplayable(&loose);
    EXPECT_EQ(loose.GetSector(), nullptr);
    EXPECT_FALSE(a->AddStatic(&loose));
    Body mover({5, 1, 5});
    m->AddDisplayable(&mover);
    EXPECT_EQ(mover.GetSector(), a);
    Body* fixed = Static(b, {15, 1, 5});
    EXPECT_EQ(fixed->GetSector(), b);
    {
        Body gone({16, 1, 5});
        b->AddStatic(&gone);
        ASSERT_EQ(b->Statics().Count(), 2);
    }
    // A destroyed static member leaves a null entry, which the walk skips.
    EXPECT_EQ(b->Statics()[1], nullptr);
    pvs::ReleaseVisibility();
    EXPECT_EQ(mover.GetSector(), nullptr);
    EXPECT_EQ(fixed->GetSector(), nullptr);
    m = nullptr;
}

TEST_F(VisibilityTest, AMemberWalksThroughTheDoorIntoBAndATeleportIsFoundByTheSearch) {
    Body mover({8, 1, 5});
    m->AddDisplayable(&mover);
    ASSERT_EQ(mover.GetSector(), a);
    mover.Update(m);   // placed by the search: re-checked at once, settles in A
    for (float x = 8.5f; x <= 12.0f; x += 0.5f) {
        mover.centre.x = x;
        m->UpdateDynamics();
    }
    EXPECT_EQ(mover.GetSector(), b);
    mover.centre = {50, 1, 50};
    m->UpdateDynamics();
    EXPECT_EQ(mover.GetSector(), m->GetDefaultSector());
    // Back into A through a wall: no portal is crossed; the one-in-ten check finds it.
    mover.centre = {3, 1, 3};
    for (int i = 0; i < 200 && mover.GetSector() != a; ++i) m->UpdateDynamics();
    EXPECT_EQ(mover.GetSector(), a);
}

TEST_F(VisibilityTest, ACameraInAFacingTheDoorSeesBAndFacingAwayDoesNot) {
    Body* inB = Static(b, {15, 1, 5});
    Body* inA = Static(a, {2, 1, 2});
    Aim(camera, {4, 1.5f, 5}, {1, 0, 0});
    m->Update(camera.GetCameraInterface());
    EXPECT_TRUE(Seen(inA));
    EXPECT_TRUE(Seen(inB));
    EXPECT_EQ(door->GetState(), 1);
    // Six units from the door (beyond its reach of 3 plus its radius), looking away.
    Aim(camera, {4, 1.5f, 5}, {-1, 0, 0});
    m->Update(camera.GetCameraInterface());
    EXPECT_TRUE(Seen(inA));
    EXPECT_FALSE(Seen(inB));
    EXPECT_TRUE(door->IsRejected());
    // Within reach of the door the camera passes it whatever it faces.
    Aim(camera, {8.5f, 1.5f, 5}, {-1, 0, 0});
    m->Update(camera.GetCameraInterface());
    EXPECT_TRUE(Seen(inB));
    EXPECT_EQ(door->GetState(), 2);
}

TEST_F(VisibilityTest, AClosedDoorHidesWhatLiesBeyondItFacedFromNearOrFar) {
    Body* inB = Static(b, {15, 1, 5});
    door->SetOpen(false);
    for (const Vector3& eye : {Vector3(2, 1.5f, 5), Vector3(5, 1.5f, 5)}) {   // the eye's sphere (4) short of B
        Aim(camera, eye, {1, 0, 0});
        m->Update(camera.GetCameraInterface());
        EXPECT_FALSE(Seen(inB)) << eye.x;
    }
    door->SetOpen(true);
    m->Update(camera.GetCameraInterface());
    EXPECT_TRUE(Seen(inB));
}

TEST_F(VisibilityTest, StraightUpOrDownStillWalksAndTheBackOfADoorIsNotPassed) {
    Body* inB = Static(b, {15, 1, 5});
    Aim(camera, {4, 1.5f, 5}, {0, 1, 0});
    m->Update(camera.GetCameraInterface());
    EXPECT_FALSE(Seen(inB));
    Aim(camera, {4, 1.5f, 5}, {0, -1, 0});
    m->Update(camera.GetCameraInterface());
    EXPECT_FALSE(Seen(inB));
    // From B the door's normal points at the camera's side: seen from A's side it is
    // a front face; a portal whose normal points away from the viewer is culled.
    pvs::ClipBox clip;
    pvs::ViewVolume view;
    Aim(camera, {4, 1.5f, 5}, {1, 0, 0});
    view.Build(camera.GetPosition(), camera.GetWorldMatrix());
    door->ClearWalkState();
    EXPECT_TRUE(door->Test(camera.GetCameraInterface(), &clip, &view, a));
    door->ClearWalkState();
    pvs::ClipBox again;
    EXPECT_FALSE(door->Test(camera.GetCameraInterface(), &again, &view, b));
    pvs::GetVisSwitches().backFaceCull = 0;
    door->ClearWalkState();
    pvs::ClipBox third;
    EXPECT_TRUE(door->Test(camera.GetCameraInterface(), &third, &view, b));
}

TEST_F(VisibilityTest, SaveCamFreezesTheVisibleSetAndEnableOffStampsNothing) {
    Body* inB = Static(b, {15, 1, 5});
    Aim(camera, {4, 1.5f, 5}, {1, 0, 0});
    m->Update(camera.GetCameraInterface());
    const int frame = pvs::GetFrame();
    ASSERT_TRUE(Seen(inB));
    pvs::GetVisSwitches().saveCam = 1;
    Aim(camera, {4, 1.5f, 5}, {-1, 0, 0});
    m->Update(camera.GetCameraInterface());
    EXPECT_EQ(pvs::GetFrame(), frame);
    EXPECT_TRUE(Seen(inB));
    pvs::GetVisSwitches().saveCam = 0;
    m->Update(camera.GetCameraInterface());
    EXPECT_FALSE(Seen(inB));
    pvs::GetVisSwitches().enable = 0;
    m->Update(camera.GetCameraInterface());
    EXPECT_EQ(pvs::GetFrame(), frame + 1);
}

TEST_F(VisibilityTest, ALoopOfSectorsEndsAndAStraddlingCameraAlsoWalksOutside) {
    pvs::Sector* c = Box(m, 10, 10, 20, 20);
    Door(m, b, c, Vector3(14, 0, 10), Vector3(16, 3, 10));
    Door(m, c, a, Vector3(10, 0, 14), Vector3(10, 3, 16));   // C back to A (no shared wall: a loop all the same)
    Body* inC = Static(c, {15, 1, 15});
    Aim(camera, {9, 1.5f, 5}, {1, 0, 0});
    m->Update(camera.GetCameraInterface());   // must return
    EXPECT_TRUE(a->Visited());
    EXPECT_TRUE(b->Visited());
    (void)inC;
    // A camera outside A whose sphere reaches into it: A and the outside sector.
    Aim(camera, {-1, 1.5f, 5}, {1, 0, 0});
    m->Update(camera.GetCameraInterface());
    ASSERT_EQ(m->GetStartSectors().Count(), 2);
    EXPECT_EQ(m->GetStartSectors()[0], a);
    EXPECT_EQ(m->GetStartSectors()[1], m->GetDefaultSector());
    // A camera inside no sector walks from the outside sector alone.
    Aim(camera, {50, 1.5f, 50}, {1, 0, 0});
    m->Update(camera.GetCameraInterface());
    ASSERT_EQ(m->GetStartSectors().Count(), 1);
    EXPECT_EQ(m->GetStartSectors()[0], m->GetDefaultSector());
}

}  // namespace
