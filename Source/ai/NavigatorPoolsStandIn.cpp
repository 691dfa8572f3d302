// Stand-in for the navigator and path-follower pools until those classes are built: the two pools exist
// under their names, so that the AI set-up lays them out and mission scripts can size them.
#include "Source/ai/NavigatorPools.h"

MemoryPool& GetNavigatorPool() {
    static MemoryPool s_pool("Navigator", 64);
    return s_pool;
}

MemoryPool& GetPathFollowerPool() {
    static MemoryPool s_pool("PathFollower", 64);
    return s_pool;
}
