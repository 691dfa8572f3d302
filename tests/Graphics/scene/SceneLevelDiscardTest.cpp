// Scene objects of a level whose destructors never run: a level's pools give
// their blocks back at the unload, before the next load lays the heaps out
// anew, and neither step may leave the tree holding the pooled objects.
#include <gtest/gtest.h>

#include <new>

#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RedSceneObject.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

TEST(SceneLevelDiscard, PooledObjectsOfAReleasedPoolLeaveTheTreeBeforeTheNextLevelsWalk) {
    SetupLevelHeaps(false);
    RedSceneObject kept(nullptr);   // outside the level heaps, filed around the pooled ones
    kept.SetCenter(Vector3{0, 0, 0});
    kept.SetRadius(1.0f);
    kept.AddToScene();
    {
        MemoryPool pool("tst_scene_pool", sizeof(RedSceneObject));
        for (int i = 0; i < 3; ++i) {
            void* at = pool.Allocate();
            ASSERT_NE(at, nullptr);
            ASSERT_NE(MemHeapOf(at), -1);
            auto* o = new (at) RedSceneObject(nullptr);   // the level's: never destroyed
            o->SetCenter(Vector3{static_cast<float>(i), 0, 0});
            o->SetRadius(1.0f);
            o->AddToScene();
        }
        EXPECT_EQ(GetSceneTreeStats().filed, 4);
        MemoryPool::ReleaseAll();   // the unload: the pool's block goes back to its heap
        EXPECT_EQ(GetSceneTreeStats().filed, 1);
    }
    SetupLevelHeaps(false);   // the next load: the tree's discard walk reads no freed object
    BuildSceneTree();
    EXPECT_EQ(GetSceneTreeStats().filed, 1);
    EXPECT_TRUE(IsFiledInSceneRoot(&kept));
    kept.RemoveFromScene();
    EXPECT_EQ(GetSceneTreeStats().filed, 0);
}

}  // namespace
