// A client's moving flyer replica in a built scene tree: each object entry read
// leaves it where a fresh filing from the root puts it (the head of that node's
// list, ahead of objects filed there since) and every other object where it was.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RedSceneObject.h"
#include "tests/Source/vehicles/FlyerWorld.h"
#include "tests/Source/vehicles/NetRoundTrip.h"

namespace {

using flyer_test::FlyerWorld;
using Walk = std::vector<std::pair<const RedSceneObject*, int>>;

class FlyerReplicaFiling : public FlyerWorld {
protected:
    static Walk TreeWalk() {
        Walk walk;
        WalkSceneTree([](const RedSceneObject* o, int depth, void* user) { static_cast<Walk*>(user)->emplace_back(o, depth); },
                      &walk);
        return walk;
    }
    static Walk Without(Walk walk, const RedSceneObject* o) {
        std::erase_if(walk, [o](const auto& e) { return e.first == o; });
        return walk;
    }
};

TEST_F(FlyerReplicaFiling, EachReadFilesTheReplicaFromTheRootAndLeavesTheOthersInPlace) {
    std::vector<EntityFlyer*> grid;
    for (int i = 0; i < 24; ++i) {
        grid.push_back(MakeFlyer(Vector3(12.0f * (i % 6), (i % 3) - 1.0f, 12.0f * (i / 6))));
        ASSERT_NE(grid.back(), nullptr);
    }
    EntityFlyer* host = MakeFlyer(Vector3(30, 0, 18));
    EntityFlyer* client = MakeFlyer(Vector3(30, 0, 18));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    client->StopThreads();   // a mirror: only the host's entries move it
    const RedSceneObject* replica = client;
    ASSERT_TRUE(client->IsInScene());
    BuildSceneTree();
    ASSERT_GT(GetSceneTreeStats().depth, 0);
    // Across the grid and out of it: inside nodes, between them and past every one.
    const Vector3 path[] = {{30, 0, 18},  {31, 0, 19},  {7, 0, 7},    {8, 0.5f, 8}, {55, 0, 40},
                            {200, 0, 200}, {30, 0, 18}, {61, -1, 5}, {30, 0, 18}};
    int deep = 0;
    for (const Vector3& at : path) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << ", " << at.y << ", " << at.z);
        Matrix4 m = host->GetMatrix();
        m.Row(3) = at;
        host->SetMatrix(m);
        for (EntityFlyer* f : grid) {   // filed again: ahead of the replica in its node
            f->RemoveFromScene();
            f->AddToScene();
        }
        const Walk before = TreeWalk();
        ASSERT_TRUE(DeliverUpdate(host, client).aligned);
        ASSERT_NEAR(client->GetMatrix().Row(3).x, at.x, 0.02f);
        ASSERT_TRUE(client->IsInScene());
        const Walk after = TreeWalk();
        EXPECT_EQ(Without(after, replica), Without(before, replica));
        // Filed afresh from the root, it would be where it is.
        client->RemoveFromScene();
        client->AddToScene();
        EXPECT_EQ(TreeWalk(), after);
        deep += IsFiledInSceneRoot(replica) ? 0 : 1;
    }
    EXPECT_GT(deep, 0) << "the path passes through nodes below the root";
}

}  // namespace
