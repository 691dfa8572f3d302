// The host's net object list: registration only in a network game's host
// world, the free chain and the highest index in use.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/GameObject.h"

namespace {

class NetObjectListTest : public ::testing::Test {
protected:
    void SetUp() override {
        wasHost_ = GetAmHost();
        NetCloseShell(1);
        SetNetGameActive(true);
        NetSetAmHost(true);
        CreateNetObjectList();
    }
    void TearDown() override {
        ClearNetObjectList();
        SetNetGameActive(false);
        NetSetAmHost(wasHost_);
    }
    // Bare objects placed at x = their number.
    std::vector<std::unique_ptr<GameObject>> MakeObjects(int n) {
        std::vector<std::unique_ptr<GameObject>> objects;
        for (int i = 0; i < n; ++i) {
            objects.push_back(std::make_unique<GameObject>(HashName("Probe")));
            objects.back()->SetPosition(Vector3(static_cast<float>(i), 2.0f, 0.0f));
        }
        return objects;
    }
    bool wasHost_ = false;
};

TEST_F(NetObjectListTest, OnlyAHostInANetworkGameRegisters) {
    auto objects = MakeObjects(1);
    SetNetGameActive(false);
    NetRegisterObject(objects[0].get());
    EXPECT_EQ(NetObjectListCount(), 0);
    SetNetGameActive(true);
    NetSetAmHost(false);   // a joined client keeps no list entries
    const int endpoint = GetHostEndpointIndex();
    SetHostEndpointIndex(-1);
    NetRegisterObject(objects[0].get());
    EXPECT_EQ(NetObjectListCount(), 0);
    SetHostEndpointIndex(endpoint);
    NetSetAmHost(true);
    NetRegisterObject(objects[0].get());
    ASSERT_EQ(NetObjectListCount(), 1);
    const NetObjectEntry* e = NetObjectListEntry(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->object, objects[0].get());
    EXPECT_EQ(e->kind, objects[0]->GetObjectKind());
    EXPECT_FLOAT_EQ(e->position[1], 2.0f);
    GameObject stranger(HashName("Probe"));
    NetUnregisterObject(&stranger);   // never registered: nothing happens
    EXPECT_EQ(NetObjectListCount(), 1);
    NetUnregisterObject(objects[0].get());
    EXPECT_EQ(NetObjectListCount(), 0);
    EXPECT_EQ(NetObjectListHighest(), -1);
}

// An object listed by the host leaves the list when it goes, even when the
// role has changed since (left the session, the client view shown, the host
// side closed): no entry outlives its object.
TEST_F(NetObjectListTest, AnObjectListedAsHostLeavesWhateverTheRoleIsWhenItGoes) {
    struct Change {
        const char* what;
        void (*apply)();
        void (*undo)();
    };
    static int s_endpoint = -1;
    const Change changes[] = {
        {"the game no longer a network game", [] { SetNetGameActive(false); }, [] { SetNetGameActive(true); }},
        {"the client view shown", [] { SetNetClientViewActive(true); }, [] { SetNetClientViewActive(false); }},
        {"no longer the host",
         [] {
             s_endpoint = GetHostEndpointIndex();
             NetSetAmHost(false);
             SetHostEndpointIndex(-1);
         },
         [] {
             SetHostEndpointIndex(s_endpoint);
             NetSetAmHost(true);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        auto objects = MakeObjects(3);
        for (auto& o : objects) NetRegisterObject(o.get());
        ASSERT_EQ(NetObjectListCount(), 3);
        c.apply();
        NetUnregisterObject(objects[1].get());
        c.undo();
        EXPECT_EQ(NetObjectListCount(), 2);
        for (int i = 0; i <= NetObjectListHighest(); ++i)
            if (const NetObjectEntry* e = NetObjectListEntry(i)) EXPECT_NE(e->object, objects[1].get());
        for (auto& o : objects) NetUnregisterObject(o.get());
        EXPECT_EQ(NetObjectListCount(), 0);
    }
}

TEST_F(NetObjectListTest, TheFreeChainAndTheHighestIndexInUse) {
    auto objects = MakeObjects(kNetObjectListSize + 1);
    for (int i = 0; i < kNetObjectListSize; ++i) NetRegisterObject(objects[i].get());
    EXPECT_EQ(NetObjectListCount(), kNetObjectListSize);
    EXPECT_EQ(NetObjectListHighest(), kNetObjectListSize - 1);
    NetRegisterObject(objects[kNetObjectListSize].get());   // full: not replicated
    EXPECT_EQ(NetObjectListCount(), kNetObjectListSize);

    // A freed entry is the next one taken.
    NetUnregisterObject(objects[100].get());
    NetRegisterObject(objects[kNetObjectListSize].get());
    EXPECT_EQ(NetObjectListEntry(100)->object, objects[kNetObjectListSize].get());

    // Freeing the highest lowers the index to the next entry still in use.
    NetUnregisterObject(objects[kNetObjectListSize - 2].get());
    NetUnregisterObject(objects[kNetObjectListSize - 1].get());
    EXPECT_EQ(NetObjectListHighest(), kNetObjectListSize - 3);
    for (int i = 0; i < kNetObjectListSize - 2; ++i) NetUnregisterObject(objects[i == 100 ? kNetObjectListSize : i].get());
    EXPECT_EQ(NetObjectListHighest(), -1);
    EXPECT_EQ(NetObjectListCount(), 0);
}

}  // namespace
