// The flyer's side-step point: to its left by twice its class length (at
// least 30 m), refused only while a planner obstacle hems it in and both the
// obstacle and a danger region close the way ahead.
#include "Source/ai/AIObjectWorldTest.h"

#include <memory>

#include "Source/ai/FlyerSidestep.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/world/FlyRegionManager.h"

namespace {

class FlyerSidestep : public AIObjectWorldTest {
protected:
    void TearDown() override {
        flyer_.reset();
        danger_.reset();
        ResetDangerRegions();
        AIObjectWorldTest::TearDown();
    }
    void DangerBox(const Vector3& at, float half) {
        RegionRecord r;
        r.matrix.Row(3) = at;
        r.size = Vector3(half, half, half);
        r.typeHash = FlyRegionManager::kBoxType;
        ASSERT_NE(danger_->CreateRegion(r, "danger"), nullptr);
    }

    std::unique_ptr<EntityFlyer> flyer_;
    std::unique_ptr<FlyRegionManager> danger_ = std::make_unique<FlyRegionManager>();
};

TEST_F(FlyerSidestep, ItStepsLeftUnlessAnObstacleAndADangerRegionBothCloseTheWayAhead) {
    cls->targetCategory = 1;   // a size the barriers block
    flyer_ = std::make_unique<EntityFlyer>(cls.get(), EntityDesc{});
    Place(flyer_.get(), Vector3(0, 50, 0));   // facing +z
    flyer_->SetClassFootprint(8.0f, 20.0f);
    ASSERT_FLOAT_EQ(GetFlyerSidestepDistance(flyer_.get()), 20.0f);
    struct Case {
        const char* what;
        bool barrier, danger, steps;
    } cases[] = {
        {"a free sky", false, false, true},
        {"a danger region ahead only", false, true, true},
        {"an obstacle ahead only", true, false, true},
        {"an obstacle and a danger region ahead", true, true, false},
    };
    bool barrierMade = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDangerRegions();
        if (c.danger) DangerBox(Vector3(0, 50, 16), 3.0f);
        if (c.barrier && !barrierMade) {
            Matrix4 m = Matrix4::Identity();
            m.Row(3) = Vector3(0, 50, 12);
            ASSERT_NE(CreateBarrierObstacle(m, Vector4(5, 5, 2, 5), 1, HashName("wall")), nullptr);
            barrierMade = true;
        }
        Vector3 point(7, 7, 7);
        EXPECT_EQ(FindFlyerSidestepPoint(flyer_.get(), &point), c.steps);
        if (c.steps) {
            EXPECT_EQ(point, Vector3(-40, 50, 0)) << "40 m to the left, twice the class length";
        } else {
            EXPECT_EQ(point, Vector3(7, 7, 7)) << "untouched";
        }
    }
    // Turned to face +x, a short flyer steps the least 30 m to its left, (-f.z, 0, f.x) = +z.
    ResetDangerRegions();
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = Vector3(0, 0, -1);
    m.Row(2) = Vector3(1, 0, 0);
    m.Row(3) = Vector3(100, 50, 100);
    flyer_->SetMatrix(m);
    flyer_->SetClassFootprint(4.0f, 6.0f);
    Vector3 point;
    ASSERT_TRUE(FindFlyerSidestepPoint(flyer_.get(), &point));
    EXPECT_NEAR(point.x, 100.0f, 1e-4f);
    EXPECT_NEAR(point.z, 130.0f, 1e-4f);
    EXPECT_FALSE(FindFlyerSidestepPoint(nullptr, &point));
}

}  // namespace
