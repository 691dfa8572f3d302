// The net_update fuzz target's seed with the level objects: a host's game
// update for slot 0 carrying creation records of a mine, a power-up and a
// flag and the entries of one placed object of each building layout, read
// back by a client in slot 0 through the game's object section.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <vector>

#include "FakeSocketIo.h"
#include "Source/collision/CollisionManager.h"
#include "Source/net/NetClassSerials.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/GameObjectClass.h"
#include "base/NameHash.h"
#include "support/FuzzSeedFiles.h"
#include "tests/support/NetLevelObjects.h"
#include "tests/support/NetTestCrate.h"

namespace {

// Counts microseconds, at 1000000 a second, and starts at one second. Nothing in the test moves
// it, so the network time stands still and the seed does not depend on how fast the test runs.
uint64_t s_micros = 1000000;
uint64_t Clock() { return s_micros; }

NetAddress Loopback(uint16_t port) {
    NetAddress a;
    // The address is converted to network byte order here, while the port is passed as a plain
    // number.
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

// One process plays both sides in turn. As a host it creates the objects and sends slot 0 an
// update, which the fake socket captures in s_sent. Then the roles are switched and the same
// datagrams are fed back through s_inbound to the client code.
TEST(NetUpdateFuzzSeed, AHostsUpdateCarriesEveryLevelObjectLayoutToTheClient) {
    ASSERT_TRUE(CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096)));
    // The classes take the fuzz target's serials; the counter is put back at the end.
    const uint32_t serials = EntityClass::SerialCounter();
    // Class serials follow construction order, so the crate class has to be made before the kit
    // for the mines to get 1 and the flags 3. At the end, temporary filler classes count the
    // serial back up to the saved value.
    EntityClass::ResetSerialCounter();
    auto cls = std::make_unique<NetTestCrateClass>(HashName("tst_crate"));
    auto kit = std::make_unique<NetLevelObjectClasses>();
    ASSERT_EQ(FindEntityClassBySerial(1), &kit->mines) << "the fuzz target's class serial 1";
    ASSERT_EQ(FindEntityClassBySerial(3), &kit->flags);
    s_inbound.clear();
    s_sent.clear();
    NetCloseShell(1);
    ResetNetEvents();
    ResetFireEvents();
    NetSetConnectionType(0);
    NetSetSocketIo({FakeReceive, FakeSend});
    NetSetClockCounter(Clock, 1000000);
    NetAdvanceClock(false);
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetTickRate(20, 1);
    NetSetSlotCount(8);
    NetSetPeerAddress(kNetHostPeer, Loopback(40000));
    NetSetPeerAddress(0, Loopback(4000));

    // The host is dedicated and has no local player, so slot 0 belongs to the remote client that
    // gets the update.
    NetSetAmHost(true);
    SetDedicated(true);
    NetSetLocalSlot(0, -1);
    SetPlayerSlotInUse(0, true);
    SetConnectedPlayersMask(1, 1);
    SetPreviousConnectedMask(1);
    SetNetHostTick(2);
    SetLocalNetTick(2);
    // Marks slot 0 as heard from just now, if it has such a record, so that it does not look like
    // a silent peer.
    if (float* at = NetGetPeerLastHeardRef(0)) *at = GetNetTime();
    CreateNetObjectList();
    ClearViewSlotObjects();
    ResetObjectUpdates();
    ClearStaticNetTable();
    GetNetPlayer(0).vectorObject_ = Vector3(0, 0, 0);
    PlaceNetLevelObjects(*kit);
    ASSERT_EQ(GetStaticNetCount(), 6);
    std::vector<std::unique_ptr<Entity>> loose;
    for (EntityClass* c : {static_cast<EntityClass*>(&kit->mines), static_cast<EntityClass*>(&kit->powerups),
                           static_cast<EntityClass*>(&kit->flags)}) {
        EntityDesc desc;
        // Spaces the objects 6 units apart along x, at 0, 6 and 12, because the vector's size is
        // read before the new object is added.
        desc.placement.Row(3) = Vector3(static_cast<float>(loose.size() * 6), 0, 6);
        loose.emplace_back(c->CreateObject(desc));
        ASSERT_NE(loose.back(), nullptr);
    }
    NetSendClientGameUpdate(0);
    ASSERT_EQ(s_sent.size(), 1u);
    std::vector<uint8_t> seed;
    for (const FakeDatagram& d : s_sent) {
        // The seed stores each datagram as one length byte followed by its bytes, so a longer
        // datagram could not be described.
        ASSERT_LT(d.bytes.size(), 256u) << "one length byte per datagram";
        seed.push_back(static_cast<uint8_t>(d.bytes.size()));
        seed.insert(seed.end(), d.bytes.begin(), d.bytes.end());
    }
    // A copy, so that anything sent while the client runs cannot mix with the host's datagrams.
    const std::vector<FakeDatagram> first = s_sent;

    // The fuzz target's client: slot 0, host tick 1 heard.
    SetDedicated(false);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, 0);
    // One below the host tick of 2 under which the update was sent, so the client takes it as new.
    NetSetLastHostTickHeard(1);
    SetLocalNetTick(1);
    const uint32_t abandoned = GetAbandonedObjectUpdateCount();
    // The sender has to be the address set for the host peer earlier; the port is the same 40000.
    for (const FakeDatagram& d : first) s_inbound.push_back({d.bytes, Loopback(40000)});
    NetClientReceive();
    int made = 0;
    for (int slot = 0; slot < kViewSlotCount; ++slot) made += GetViewSlotObject(slot) != nullptr;
    EXPECT_EQ(made, 3) << "a mine, a power-up and a flag";
    // Three replicas alone would not prove that the placed objects' entries were read; an
    // unchanged count of abandoned updates covers those.
    EXPECT_EQ(GetAbandonedObjectUpdateCount(), abandoned) << "every entry was followed to the end";
    CheckFuzzSeedFiles({{"net_update", "level_objects.bin", seed}});

    // Replicas go first, then the queued entities are freed, then the host's own objects. The
    // classes in kit and cls are destroyed last, since the objects were made from them.
    for (int slot = 0; slot < kViewSlotCount; ++slot) DestroyClientReplica(slot, false);
    FreeQueuedEntities();
    loose.clear();
    RemoveNetLevelObjects(*kit);
    ClearViewSlotObjects();
    ClearNetObjectList();
    ResetObjectUpdates();
    s_inbound.clear();
    s_sent.clear();
    NetFreeReceivedPackets();
    NetSetSocketIo({});
    NetSetClockCounter(nullptr, 0);
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).Clear(slot);
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetCloseShell(1);
    DestroyCollisionManager();
    kit.reset();
    cls.reset();
    ClearGameModelTable();
    while (EntityClass::SerialCounter() < serials) GameObjectClass filler(HashName("tst_filler"));
}

}  // namespace
