// The host-side world of a network session: session start builds the debris
// and collision copies (a participant with two worlds then draws only what its
// client world adds), session end takes them down; load finish gives the
// client pools of a two-world machine the counts of their host pools.
#include <gtest/gtest.h>

#include "Graphics/scene/RedSceneManager.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetRoles.h"
#include "base/MemoryPool.h"

namespace {

// Fixture for state that is global to the process: the role flags, the collision and debris
// managers, the scene switch and the memory pools. Whatever a test changes there has to be put
// back, or the next test starts from it.
class NetHostWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        CreateChunkClusterManager();
        NetCloseShell(1);
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        NetLevelLoad(true);   // an offline mission load leaves the shell
        SetSceneAcceptsObjects(true);
    }
    // Restores the flags and shuts the session down before the two managers are destroyed, and
    // takes those down in the reverse order of their creation. This also covers a test that
    // stopped halfway on a fatal check.
    void TearDown() override {
        SetSingleWorldNet(true);
        NetSetAmHost(false);
        SetNetGameActive(false);
        NetShutdown();
        NetLevelLoad(false);
        NetCloseShell(1);
        DestroyChunkClusterManager();
        DestroyCollisionManager();
        SetSceneAcceptsObjects(true);
    }
};

TEST_F(NetHostWorldTest, ASessionBuildsTheHostSideWorldAndItsEndTakesItDown) {
    struct Case {
        const char* name;
        bool host, singleWorld;
        bool collisionCopy;   // a second collision manager exists
        bool accepts;         // the scene files new objects outside the client view
    };
    // Two things vary: a second collision manager exists just with two worlds, and the scene
    // refuses new objects just for the host with two worlds. The debris copy is expected in all
    // three rows, so it has no column.
    const Case cases[] = {
        {"client, one world", false, true, false, true},
        {"client, two worlds", false, false, true, true},
        {"host, two worlds", true, false, true, false},
    };
    // Kept as the reference for the whole test. Selecting the secondary manager when there is none
    // leaves this one current, so comparing pointers shows whether a copy exists.
    CollisionManager* primary = GetCollisionManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetSetAmHost(c.host);
        SetSingleWorldNet(c.singleWorld);
        SetNetGameActive(true);
        NetBeginSession();
        // Starts as true so that the false expected below must have been written by the call.
        bool offline = true;
        EXPECT_TRUE(HasSecondaryChunkClusterManager(&offline));
        EXPECT_FALSE(offline) << "the session's copy steps";
        SelectSecondaryCollisionManager();
        EXPECT_EQ(GetCollisionManager() != primary, c.collisionCopy);
        // The selection is global, so it is switched back before the scene and the client view are
        // checked.
        SelectPrimaryCollisionManager();
        EXPECT_EQ(GetCollisionManager(), primary);
        EXPECT_EQ(SceneAcceptsObjects(), c.accepts);
        EXPECT_FALSE(IsNetClientViewActive()) << "no bracket left open";
        if (c.host) {
            // The client view works as a bracket: opening it selects the collision copy and lets
            // the scene take objects, closing it undoes both. Begin and end must pair up.
            NetBeginClientView();
            EXPECT_TRUE(SceneAcceptsObjects()) << "the client world is drawn";
            EXPECT_NE(GetCollisionManager(), primary);
            NetEndClientView();
            EXPECT_FALSE(SceneAcceptsObjects());
            EXPECT_EQ(GetCollisionManager(), primary);
        }
        NetEndSession();
        EXPECT_FALSE(HasSecondaryChunkClusterManager(nullptr));
        SelectSecondaryCollisionManager();
        EXPECT_EQ(GetCollisionManager(), primary) << "the collision copy is gone";
        EXPECT_TRUE(SceneAcceptsObjects());
        EXPECT_FALSE(IsNetClientViewActive());
        SetNetGameActive(false);
    }
}

TEST_F(NetHostWorldTest, LoadFinishGivesTheClientPoolsOfTwoWorldsTheHostCounts) {
    struct Pool {
        const char* client;
        const char* host;
        uint32_t extra;
    };
    const Pool pools[] = {
        {"ClientSoldier", "HostSoldier", 0},
        {"ClientArmedDynamic", "HostArmedDynamic", 0},
        {"ClientWalkerBlend", "HostWalkerBlend", 1},
        {"ClientWalkerBlendUnit", "HostWalkerBlendUnit", 3},
        {"ClientFlag", "HostFlag", 0},
    };
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "one world" : "two worlds");
        SetSingleWorldNet(single);
        // Each host pool gets its own count, 9 to 13, so a client pool filled from the wrong host
        // pool shows up. The fourth pair, for example, has 12 on the host side and must end at 12
        // + 3 = 15.
        uint32_t count = 9;
        for (const Pool& p : pools) {
            MemoryPool* host = MemoryPool::Find(p.host);
            MemoryPool* client = MemoryPool::Find(p.client);
            ASSERT_NE(host, nullptr) << p.host;
            ASSERT_NE(client, nullptr) << p.client;
            host->SetCapacity(count++);
            // Starting from 0 means that any other capacity found later was set by NetFinishLoad;
            // with one world it has to stay 0.
            client->SetCapacity(0);
        }
        NetFinishLoad();
        // Restarts the same sequence, so the expected counts match those handed out above.
        count = 9;
        for (const Pool& p : pools) {
            MemoryPool* client = MemoryPool::Find(p.client);
            EXPECT_EQ(client->GetCapacity(), single ? 0u : count + p.extra) << p.client;
            ++count;
            // The pools outlive the pass, so both sides go back to 0 before the next one.
            client->SetCapacity(0);
            MemoryPool::Find(p.host)->SetCapacity(0);
        }
    }
}

}  // namespace
