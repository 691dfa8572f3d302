// The net_update fuzz target's seed with an object section: a host's game
// update for slot 0 carrying three test crates, as the transport sends it,
// read back by a client in slot 0 that makes the three replicas; and the
// next update, which also carries a batch of reliable events, a chat line and
// roster news.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <vector>

#include "FakeSocketIo.h"
#include "Source/collision/CollisionManager.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetChat.h"
#include "Source/net/NetGameStateBlocks.h"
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
#include "Source/objects/MissionTimers.h"
#include "Source/objects/Team.h"
#include "Source/vehicles/EntityAutomek.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "base/NameHash.h"
#include "support/FuzzSeedFiles.h"
#include "tests/support/NetTestCrate.h"

namespace {

// Builds net_update datagrams with the host's own send path, then hands the same bytes to the
// client's receive path in the same process, with role, local slot and ticks switched in between.
// The fake socket's s_sent and s_inbound lists act as the wire: what the host leaves in s_sent
// goes both into the seed bytes and into s_inbound. The rounds are crates first, then events and
// chat, then one update per vehicle class. Roles, ticks and object tables are global, so they are
// set before each send and each receive and are reset at the end.
uint64_t s_micros = 1000000;
// Registered below at a million counts a second. Nothing in this test moves the counter, so net
// time stands still and a peer marked as heard now stays that way.
uint64_t Clock() { return s_micros; }

NetAddress Loopback(uint16_t port) {
    NetAddress a;
    // The address is given in host order and htonl turns it into network order; the port is passed
    // as it is.
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

TEST(NetUpdateFuzzSeed, AHostsUpdateWithCreationRecordsMakesTheClientsReplicas) {
    // Made before the first object and destroyed after the last one is gone.
    ASSERT_TRUE(CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096)));
    // The crate class takes serial 0 as in the fuzz target; the counter is put back at the end.
    const uint32_t serials = EntityClass::SerialCounter();
    // Class serials follow the order of construction, so the counter has to be 0 before the first
    // class is built. The six classes then take 0 to 5, which the asserts check before any update
    // is sent.
    EntityClass::ResetSerialCounter();
    auto cls = std::make_unique<NetTestCrateClass>(HashName("tst_crate"));
    ASSERT_EQ(FindEntityClassBySerial(0), cls.get()) << "the fuzz target's class serial 0";
    // The vehicles take serials 1 to 5 in the fuzz target's order.
    auto hovers = std::make_unique<EntityHoverClass>(HashName("hover"));
    auto flyers = std::make_unique<EntityFlyerClass>(HashName("flyer"));
    auto walkers = std::make_unique<EntityWalkerClass>(HashName("walker"));
    auto robots = std::make_unique<EntityAutomekClass>(HashName("automek"));
    auto rollers = std::make_unique<EntityRollgardClass>(HashName("walkerautomek"));
    rollers->Finish();
    // Index i holds the class of serial i + 1, and vehicleSeeds further down pairs with it by the
    // same index: index 3 is the automek class, serial 4 and automek_entry.bin. Reordering one
    // means reordering the others.
    EntityClass* const vehicleClasses[] = {hovers.get(), flyers.get(), walkers.get(), robots.get(), rollers.get()};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(FindEntityClassBySerial(i + 1), vehicleClasses[i]);
    s_inbound.clear();
    s_sent.clear();
    NetCloseShell(1);
    // What earlier tests of the process left in the game state the blocks and the roster carry.
    DestroyTeams();
    ResetGameStateBlocks();
    ResetHeroState();
    ResetMapDisplay();
    ResetMissionClock();
    // Eleven zero bits are written, the stream is turned from writing to reading, and the
    // countdown's own reader takes them in, which overwrites a countdown left by an earlier test.
    BitStream noCountdown;
    noCountdown.BeginWrite();
    noCountdown.WriteBits(0, 11);
    noCountdown.EndWrite();
    noCountdown.BeginRead();
    ReadPreGameCountdown(noCountdown);
    noCountdown.FreePackets();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) ClearPlayerRosterDirty(slot);
    ResetNetEvents();
    ResetFireEvents();
    NetSetConnectionType(0);
    // From here on sends land in s_sent and receives are fed from s_inbound.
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
    // Port 40000 is the host as the client knows it and 4000 is the client as the host knows it.
    // The datagrams fed back later carry 40000, matching the host peer set here.
    NetSetPeerAddress(kNetHostPeer, Loopback(40000));
    NetSetPeerAddress(0, Loopback(4000));

    // The host of slot 0 at tick 2, its client heard just now.
    NetSetAmHost(true);
    SetDedicated(true);
    // A dedicated host has no player of its own, hence -1. The client phase puts slot 0 here
    // instead.
    NetSetLocalSlot(0, -1);
    SetPlayerSlotInUse(0, true);
    // Bit 0 stands for slot 0. It is set in both the current and the previous mask, so the client
    // does not look like a newcomer to this update.
    SetConnectedPlayersMask(1, 1);
    SetPreviousConnectedMask(1);
    SetNetHostTick(2);
    SetLocalNetTick(2);
    // The reference can be null, so it is tested before the current net time is stored through it.
    if (float* at = NetGetPeerLastHeardRef(0)) *at = GetNetTime();
    CreateNetObjectList();
    ClearViewSlotObjects();
    ResetObjectUpdates();
    GetNetPlayer(0).vectorObject_ = Vector3(0, 0, 0);
    std::vector<std::unique_ptr<GameObject>> crates;
    for (int i = 0; i < 3; ++i) {
        EntityDesc desc;
        // The crates stand in a row at x 0, 8 and 16.
        desc.placement.Row(3) = Vector3(static_cast<float>(i * 8), 0, 4);
        // The vector owns the host's crates, which stay alive while the client phase makes its
        // replicas beside them in the same process.
        crates.emplace_back(static_cast<GameObject*>(cls->CreateObject(desc)));
    }
    NetSendClientGameUpdate(0);
    ASSERT_EQ(s_sent.size(), 1u);
    std::vector<uint8_t> seed;
    for (const FakeDatagram& d : s_sent) {
        ASSERT_LT(d.bytes.size(), 256u) << "one length byte per datagram";
        // Each datagram goes into the seed behind its own length, so a 40-byte datagram adds 41
        // bytes, the first being 40. One byte holds at most 255, which is why the size is asserted
        // first.
        seed.push_back(static_cast<uint8_t>(d.bytes.size()));
        seed.insert(seed.end(), d.bytes.begin(), d.bytes.end());
    }
    // Copied because s_sent is cleared before the next send, while the client reads this update
    // only after both have been built.
    const std::vector<FakeDatagram> first = s_sent;
    // The next update at tick 3 with a batch of a join line, a door and an objective state.
    ResetNetEvents();
    for (uint32_t kind : {kNetEventGameMessage, kNetEventDoorState, kNetEventObjectiveState}) {
        // The call returns the queued record itself, so its fields are filled in after queueing
        // but must be set before the send below.
        NetEvent* e = QueueNetEvent();
        ASSERT_NE(e, nullptr);
        e->kind = kind;
        e->message = 8;
        e->objectId = 0xD0043u;
        e->state = 2;
    }
    // ... a chat line of the administrator and roster news about the client.
    ClearChatQueues();
    // The text is queued without a sender; the client shows it as "Admin: tst_trooper joins",
    // which is checked after the second receive.
    QueueChatMessage(true, 64, 0, 0, -1, u"tst_trooper joins", 0);
    MarkPlayerRosterDirty(0);
    SetNetHostTick(3);
    SetLocalNetTick(3);
    s_sent.clear();
    NetSendClientGameUpdate(0);
    ASSERT_EQ(s_sent.size(), 1u);
    std::vector<uint8_t> events;
    for (const FakeDatagram& d : s_sent) {
        ASSERT_LT(d.bytes.size(), 256u);
        events.push_back(static_cast<uint8_t>(d.bytes.size()));
        events.insert(events.end(), d.bytes.begin(), d.bytes.end());
    }
    const std::vector<FakeDatagram> second = s_sent;

    // The fuzz target's client: slot 0, host tick 1 heard.
    SetDedicated(false);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, 0);
    // One below the first update's tick 2, so both that update and the one of tick 3 are newer
    // than what the client has heard.
    NetSetLastHostTickHeard(1);
    SetLocalNetTick(1);
    for (const FakeDatagram& d : first) s_inbound.push_back({d.bytes, Loopback(40000)});
    NetClientReceive();
    int made = 0;
    // Each comparison adds 0 or 1, so this counts the occupied view slots.
    for (int slot = 0; slot < kViewSlotCount; ++slot) made += GetViewSlotObject(slot) != nullptr;
    EXPECT_EQ(made, 3) << "the update reached its object section";
    // No event had been queued when the first update was sent, so the applied batch is still 0.
    // The three events queued afterwards arrive together as batch 1.
    EXPECT_EQ(GetLastAppliedNetEventBatch(), 0u);
    for (const FakeDatagram& d : second) s_inbound.push_back({d.bytes, Loopback(40000)});
    NetClientReceive();
    EXPECT_EQ(GetLastAppliedNetEventBatch(), 1u) << "the second update reached its event section";
    EXPECT_EQ(std::u16string(GetLastShownChat()), u"Admin: tst_trooper joins") << "and its chat field";
    CheckFuzzSeedFiles({{"net_update", "object_section.bin", seed}, {"net_update", "events_section.bin", events}});
    ResetNetEvents();
    // The chat line would repeat until heard: the vehicles' updates carry none.
    ClearChatQueues();

    // One update per vehicle kind, a flyer in the air: each client reads its layout to the section's end and
    // makes the replica of that class, where the host's object is, moving and flying as it does.
    const char* const vehicleSeeds[] = {"hover_entry.bin", "flyer_entry.bin", "walker_entry.bin", "automek_entry.bin",
                                        "rollgard_entry.bin"};
    std::vector<FuzzSeed> vehicleFiles;
    for (int i = 0; i < 5; ++i) {
        // Clears away the round before, which for the first vehicle is the three crates and their
        // replicas. Replicas are destroyed first and the delete queue is emptied, then the host's
        // objects go, and the view slots and object list are cleared last.
        for (int slot = 0; slot < kViewSlotCount; ++slot) DestroyClientReplica(slot, false);
        FreeQueuedEntities();
        crates.clear();
        ClearViewSlotObjects();
        ClearNetObjectList();
        CreateNetObjectList();
        ResetObjectUpdates();
        NetSetAmHost(true);
        SetDedicated(true);
        NetSetLocalSlot(0, -1);
        // Ticks rise by two per round and the client below stands one lower, so every update is
        // newer than the last one heard: for i = 2 the host sends at 8 and the client is at 7.
        SetNetHostTick(4 + 2 * i);
        SetLocalNetTick(4 + 2 * i);
        if (float* at = NetGetPeerLastHeardRef(0)) *at = GetNetTime();
        EntityDesc desc;
        desc.placement.Row(3) = Vector3(6, 40, 4);
        Entity* made = vehicleClasses[i]->CreateObject(desc);
        GameObject* vehicle = made != nullptr ? made->AsGameObject() : nullptr;
        ASSERT_NE(vehicle, nullptr) << vehicleSeeds[i];
        vehicle->Initialize();
        // The type test guards the cast and limits the flying start to the flyer, whose replica
        // must then report kFlightFlying.
        if (vehicle->IsKindOf(EntityFlyer::kTypeId)) static_cast<EntityFlyer*>(vehicle)->InitAsFlying();
        vehicle->SetVelocity(Vector3(1, 0, 3));
        crates.emplace_back(vehicle);
        s_sent.clear();
        NetSendClientGameUpdate(0);
        ASSERT_EQ(s_sent.size(), 1u);
        std::vector<uint8_t> bytes;
        for (const FakeDatagram& d : s_sent) {
            ASSERT_LT(d.bytes.size(), 256u);
            bytes.push_back(static_cast<uint8_t>(d.bytes.size()));
            bytes.insert(bytes.end(), d.bytes.begin(), d.bytes.end());
        }
        vehicleFiles.push_back({"net_update", vehicleSeeds[i], bytes});
        SetDedicated(false);
        NetSetAmHost(false);
        NetSetLocalSlot(0, 0);
        NetSetLastHostTickHeard(3 + 2 * i);
        SetLocalNetTick(3 + 2 * i);
        for (const FakeDatagram& d : s_sent) s_inbound.push_back({d.bytes, Loopback(40000)});
        // The count runs on over the rounds, so the check looks at its growth by one and not at a
        // total.
        const uint32_t read = GetNetGameUpdatesRead();
        NetClientReceive();
        EXPECT_EQ(GetNetGameUpdatesRead(), read + 1) << vehicleSeeds[i];
        int replicas = 0;
        for (int slot = 0; slot < kViewSlotCount; ++slot)
            if (GameObject* r = GetViewSlotObject(slot)) {
                ++replicas;
                // Host and client share one set of class objects here, so comparing pointers is
                // enough to prove the class.
                EXPECT_EQ(r->GetClass(), vehicleClasses[i]) << vehicleSeeds[i];
                // Nothing steps the host's vehicle between the send and this check, so it still
                // holds the height and speed it sent; the replica may differ by up to 0.05.
                EXPECT_NEAR(r->GetMatrix().Row(3).y, vehicle->GetMatrix().Row(3).y, 0.05f) << vehicleSeeds[i];
                EXPECT_NEAR(r->GetVelocity().z, vehicle->GetVelocity().z, 0.05f) << vehicleSeeds[i];
                if (r->IsKindOf(EntityFlyer::kTypeId))
                    EXPECT_EQ(static_cast<EntityFlyer*>(r)->GetFlightState(), EntityFlyer::kFlightFlying);
            }
        EXPECT_EQ(replicas, 1) << vehicleSeeds[i];
    }
    CheckFuzzSeedFiles(vehicleFiles);

    for (int slot = 0; slot < kViewSlotCount; ++slot) DestroyClientReplica(slot, false);
    FreeQueuedEntities();
    crates.clear();
    ClearViewSlotObjects();
    ClearNetObjectList();
    ResetObjectUpdates();
    s_inbound.clear();
    s_sent.clear();
    NetFreeReceivedPackets();
    // Unhooks the fakes, so that later tests in the process do not go on using this file's clock
    // or the fake socket.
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
    cls.reset();
    hovers.reset();
    flyers.reset();
    walkers.reset();
    robots.reset();
    // With the last class gone, the loop that follows builds throwaway classes until the counter
    // reaches the value saved at the start: from 6 to a saved 9 takes three. If the counter is
    // already there or beyond, the loop does nothing.
    rollers.reset();
    while (EntityClass::SerialCounter() < serials) GameObjectClass filler(HashName("tst_filler"));
}

}  // namespace
