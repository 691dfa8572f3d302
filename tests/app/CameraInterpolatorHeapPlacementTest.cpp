// The camera manager is made at level load, while a level's heap is current
// (this program links the game's operator new), and reaches the view
// interpolator there, which lives as long as the process: it may not sit in
// the level's heap, whose memory the next level reuses.
#include <gtest/gtest.h>

#include "Source/control/CameraInterpolator.h"
#include "Source/control/CameraManager.h"
#include "base/MemHeap.h"

namespace {

TEST(CameraInterpolatorHeapPlacement, TheInterpolatorALevelsCameraManagerReachesIsNotInTheLevelsHeap) {
    SetupLevelHeaps(false);
    const int runtime = MemHeapFind("Runtime");
    ASSERT_GE(runtime, 0);
    ASSERT_TRUE(MemHeapIsLevelHeap(runtime));
    const int previous = MemHeapSelect(runtime);
    CreateCameraManager(1);
    const int home = MemHeapOf(&CameraInterpolator::Get());
    DestroyCameraManager();
    MemHeapSelect(previous);
    EXPECT_TRUE(home < 0 || !MemHeapIsLevelHeap(home)) << MemHeapGetName(home);
}

}  // namespace
