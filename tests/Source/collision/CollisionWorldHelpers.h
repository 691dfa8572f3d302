// Collision world fixture of the object, model and manager tests: a manager
// over plus or minus 1024 with one view at the origin, over the shared test
// world (placed objects, sphere and box models: support/CollisionTestWorld.h).
#pragma once

#include <gtest/gtest.h>

#include "Source/collision/CollisionManager.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/TerrainFixture.h"
#include "base/MemoryPool.h"
#include "support/CollisionTestWorld.h"

namespace collision_test {

class CollisionWorld : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadTerrainData();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
    }
    void TearDown() override {
        DestroyCollisionManager();
        SetCollisionViewPositions(nullptr, 0);
        // As a level unload does: the grid's block pool gives its memory back.
        if (MemoryPool* pool = MemoryPool::Find("TreeGridStack"); pool != nullptr && pool->GetInUse() == 0) {
            pool->Release();
        }
    }
    CollisionManager& Manager() { return *GetCollisionManager(); }
};

}  // namespace collision_test
