// The level's collision-mesh table: lookups by name, the refused entries and
// the one slot it keeps empty.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionMesh.h"

namespace {

TEST(CollisionMeshTable, KeepsOneSlotEmptyAndRefusesNullNamelessAndRepeatedMeshes) {
    ClearCollisionMeshTable();
    std::vector<std::unique_ptr<CollisionMesh>> meshes;
    for (uint32_t i = 1; i <= 1024; ++i)
        meshes.push_back(std::make_unique<CollisionMesh>(i * 2654435761u, Vector3(0, 0, 0), Vector3(1, 1, 1), 0));
    CollisionMesh nameless(0, Vector3(0, 0, 0), Vector3(1, 1, 1), 0);
    EXPECT_FALSE(AddCollisionMesh(nullptr));
    EXPECT_FALSE(AddCollisionMesh(&nameless));
    for (int i = 0; i < 1023; ++i) ASSERT_TRUE(AddCollisionMesh(meshes[i].get())) << i;
    EXPECT_FALSE(AddCollisionMesh(meshes[1023].get()));   // the last empty slot stays empty
    CollisionMesh again(meshes[5]->GetNameHash(), Vector3(0, 0, 0), Vector3(2, 2, 2), 0);
    EXPECT_FALSE(AddCollisionMesh(&again));
    EXPECT_EQ(FindCollisionMesh(meshes[5]->GetNameHash()), meshes[5].get());
    EXPECT_EQ(FindCollisionMesh(meshes[1023]->GetNameHash()), nullptr);
    ClearCollisionMeshTable();
    EXPECT_EQ(FindCollisionMesh(meshes[5]->GetNameHash()), nullptr);
    EXPECT_TRUE(AddCollisionMesh(meshes[1023].get()));
    ClearCollisionMeshTable();
}

}  // namespace
