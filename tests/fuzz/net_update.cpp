// Fuzz target: the per-client game update (type 12) as a client in slot 0
// reads it: header, connected mask, roster, lag figures, object-table ids,
// the object section (removals, creation records of a replicable test class, of each vehicle layout and
// of a mine, a power-up and a flag class, entries by view slot and by static index of an armed tower, an
// armed animated tower, a command building, a remote terminal, a power-up station and a trap), spectators,
// the game-state blocks (scores, hero state, markers, statistics, vote, mission end, next mission, clock),
// nearby controls, link figures, capture and spawn status, the reliable events (applied once per batch), the
// host's chat and the fire events (shots of the level's ordnance classes). The input
// is a list of datagrams, each a length byte and that many bytes (the
// transport header first), all from the host at 127.0.0.1:40000. Nothing may
// crash; every replica made sits at a finite position; the clock never jumps more than three seconds of ticks past the
// update's tick and the nearby controls stay finite and in range.
#include <arpa/inet.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSocketIo.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/ControlRecord.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "base/NameHash.h"
#include "tests/support/NetLevelObjects.h"
#include "tests/support/NetTestCrate.h"

namespace {

constexpr uint16_t kHostPort = 40000;

uint64_t s_micros = 0;
uint64_t Clock() { return s_micros; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        NetSetConnectionType(0);
        NetSetSocketIo({FuzzReceive, FuzzSend});
        g_fuzzPort = kHostPort;
        g_fuzzPortSteps = false;
        NetSetClockCounter(Clock, 1000000);
        CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096));
        static NetTestCrateClass crates(HashName("tst_crate"));   // class serial 0 of the creation records
        // Serials 1 to 5: one class of each vehicle layout.
        static EntityHoverClass hovers(HashName("hover"));
        static EntityFlyerClass flyers(HashName("flyer"));
        static EntityWalkerClass walkers(HashName("walker"));
        static EntityAutomekClass robots(HashName("automek"));
        static EntityRollgardClass rollers(HashName("walkerautomek"));
        rollers.Finish();
        static NetLevelObjectClasses kit;   // serials 6-8 of the records, static indices 0-5
        PlaceNetLevelObjects(kit);
        return true;
    }();
    (void)once;
    g_fuzzInbound.clear();
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetTickRate(20, 1);
    NetSetSlotCount(8);
    NetSetAmHost(false);
    SetDedicated(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, 0);
    NetAddress host;
    NetAddressSetIpPort(host, htonl(0x7F000001u), kHostPort);
    NetSetPeerAddress(kNetHostPeer, host);
    NetSetLastHostTickHeard(1);
    SetLocalNetTick(1);
    for (size_t at = 0; at < size;) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        g_fuzzInbound.emplace_back(data + at, data + at + take);
        at += take;
    }
    for (int frame = 0; frame < 5; ++frame) {
        s_micros += 50000;
        NetClientStepTicks(1);
        NetClientReceive();
        if (GetLocalNetTick() - NetGetLastHostTickHeard() > 3u * 20u + 3u &&
            static_cast<int32_t>(GetLocalNetTick() - NetGetLastHostTickHeard()) > 0)
            std::abort();
        for (int slot = 0; slot < 64; ++slot) {
            const ControlRecord* c = GetNearbyControls(slot);
            for (int i = 0; i < 4; ++i)
                if (!std::isfinite(c->axes[i]) || std::fabs(c->axes[i]) > 16.0f) std::abort();
        }
    }
    for (int slot = 0; slot < kViewSlotCount; ++slot) {
        if (GameObject* r = GetViewSlotObject(slot)) {
            const Vector3& p = r->GetMatrix().Row(3);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
        }
        DestroyClientReplica(slot, false);
    }
    FreeQueuedEntities();
    g_fuzzInbound.clear();
    NetFreeReceivedPackets();
    for (int slot = 0; slot < 64; ++slot) GetNetPlayer(slot).Clear(slot);   // the object tables the readers took
    return 0;
}
