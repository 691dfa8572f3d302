// The near-object listing asked for through the console command, listed at
// the network layer's next step from the collision grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/collision/CollisionWorldHelpers.h"
#include "Source/core/StaticRegistration.h"
#include "Source/net/NetNearObjects.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/GameObject.h"
#include "base/ConsoleEntry.h"

namespace {

using namespace collision_test;

// A placed collision body that also answers as a game object, which the listing needs for its
// handle, type and position. The game object is owned here and gets the same position as the body.
class Owned : public Placed {
public:
    Owned(CollisionModel* model, const Vector3& p, float r) : Placed(model, p, r), owner_(std::make_unique<GameObject>(1u)) {
        owner_->SetPosition(p);
    }
    GameObject* AsGameObject() override { return owner_.get(); }

private:
    std::unique_ptr<GameObject> owner_;
};

class NetNearObjectsTest : public CollisionWorld {
protected:
    void TearDown() override {
        // The objects are registered in the collision world, so they are destroyed before the base
        // fixture takes that world down.
        objects_.clear();
        CollisionWorld::TearDown();
    }
    void Add(const Vector3& p) {
        models_.push_back(SphereModel(0.5f));
        // The object keeps a raw pointer to its model. When models_ grows, it moves the owning
        // pointers but not the models themselves, so earlier objects stay valid.
        objects_.push_back(std::make_unique<Owned>(models_.back().get(), p, 0.5f));
        ASSERT_TRUE(objects_.back()->RegisterAsUnit());
    }
    std::vector<std::unique_ptr<CollisionModel>> models_;
    std::vector<std::unique_ptr<Owned>> objects_;
};

TEST_F(NetNearObjectsTest, TheConsoleCommandListsTheNearObjectsFarthestFirstAtTheNextStep) {
    RegisterStaticObjects();
    // Distances from the centre are 10, about 14.1, 20 and 300, so the listing runs 2, 1, 0 and
    // leaves out the last.
    Add(Vector3(0, 0, 10));
    Add(Vector3(10, 0, 10));
    Add(Vector3(0, 0, -20));
    Add(Vector3(0, 0, 300));
    NetDumpNearObjects();
    EXPECT_STREQ(GetLastNearObjectsListing(), "") << "nothing unless asked";
    EXPECT_EQ(ConsoleExecute(nullptr, "net.nearobjects"), 1);
    ASSERT_TRUE(IsNearObjectsListingRequested());
    NetDumpNearObjects();
    EXPECT_FALSE(IsNearObjectsListingRequested()) << "the request is consumed";
    const std::string listing = GetLastNearObjectsListing();
    // Type name and handle are read from the objects, so the expected text does not depend on
    // which handles were given out.
    const std::string type = objects_[0]->AsGameObject()->GetTypeName();
    auto row = [&](int i, int object, const char* rest) {
        return std::to_string(i) + ": handleId(" + std::to_string(objects_[object]->AsGameObject()->GetHandleId()) +
               ") type(" + type + ") playerId(-1) " + rest + "\n";
    };
    // The front is +z, and frontDist is the distance along it: (10,0,10) gives 10 at 45 degrees,
    // (0,0,-20) gives -20 at 180.
    EXPECT_EQ(listing, row(0, 2, "pos(0.00,0.00,-20.00) frontCount(0) frontAngle(180.00) frontDist(-20.00)") +
                           row(1, 1, "pos(10.00,0.00,10.00) frontCount(1) frontAngle(45.00) frontDist(10.00)") +
                           row(2, 0, "pos(0.00,0.00,10.00) frontCount(1) frontAngle(0.00) frontDist(10.00)") +
                           "center(0.00,0.00,0.00)\nfront(0.00,0.00,1.00)\n")
        << "the object at 300 lies outside the radius; the one at 45 degrees is outside the cone";
}

}  // namespace
