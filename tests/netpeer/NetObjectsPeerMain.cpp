// Two processes on loopback exchange the object section of the game update:
// "net_objects_peer host" spawns 40 crates, prints its port and sends an
// update 20 times a second for 8 s; "net_objects_peer client PORT" keeps the
// replicas and answers with the host tick it heard. At 2 s one crate moves
// beyond the range as another arrives; from 3 s to 5 s every update is lost
// (the network simulator), while a crate goes, one arrives, and the client
// loses one replica. Both print their final tables for the script to compare.
// The updates also carry the reliable events: a kill line and an objective
// state at 1 s, another pair at 3.5 s (while updates are lost); the client
// applies each once and logs the kill lines (on stderr).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Source/collision/CollisionManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "platform/net/Winsock.h"
#include "tests/support/NetTestCrate.h"

namespace {

// Both roles must agree on these numbers, since each receive loop asks for one message type:
// updates go from host to client, answers come back. The join message is type 4.
constexpr int kUpdateType = 12;
constexpr int kAnswerType = 11;
constexpr int kClientSlot = 1;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kObjective = 0x51A7E001u;

// The client's objective list: counts the states it is told.
class CountingList : public NetObjectiveList {
public:
    int32_t GetListId() const override { return 0; }
    void AddObjective(uint32_t, uint32_t, int32_t) override {}
    int32_t GetObjectiveState(uint32_t) const override { return state; }
    // Repeated states are counted too, so an event applied twice shows up. The host sends state 2
    // and later 3; applied once each, they leave state 3 and sets 2.
    void SetObjectiveState(uint32_t key, int32_t s) override {
        if (key != kObjective) return;
        state = s;
        ++sets;
    }
    uint32_t GetActiveTarget() const override { return 0; }
    int32_t state = 0;
    int sets = 0;
};

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Log lines stay off stdout, which carries the port and the tables the script reads.
void LogToStderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

// Both processes go through the same steps, and only the host flag and the local slot differ (0
// for the host, kClientSlot for the client).
void Setup(bool host) {
    LogSetCallback(&LogToStderr);
    LogSetLevels(1u << 3, 0);
    NetSetConnectionType(0);
    NetResetTransport(false);
    NetSetAmHost(host);
    NetSetLocalSlot(0, host ? 0 : kClientSlot);
    NetSetLocalSlot(1, -1);
    NetSetSlotCount(2);
    CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096));
    SetNetGameActive(true);
    SetNetGamePending(true);   // a network game also before any mission load
    CreateNetObjectList();
    ClearViewSlotObjects();
    ResetObjectUpdates();
    CreateCharacters(64);
    // The host's kill lines name records 5, 6 and 7, so both processes take the same eight records
    // beforehand.
    for (int i = 0; i < 8; ++i) Character::TakeFreeRecord();
    ResetNetEvents();
}

void Pump() {
    NetAdvanceClock(true);
    NetPump();
}

// Members are destroyed in reverse order, so the crates go while their class still exists.
struct HostWorld {
    NetTestCrateClass cls{HashName("tst_crate")};
    std::vector<std::unique_ptr<NetTestCrate>> crates;
    // The world keeps ownership. The returned pointer survives later additions, because the vector
    // moves only the unique_ptrs when it grows.
    NetTestCrate* Add(const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        crates.emplace_back(static_cast<NetTestCrate*>(cls.CreateObject(desc)));
        return crates.back().get();
    }
};

int Host() {
    Setup(true);
    // The port base depends on the process id, which keeps parallel runs apart: id 45123 gives
    // 20000 + 5123 = 25123, and the result stays within 20000 to 39999.
    NetSetBasePort(static_cast<uint16_t>(20000 + getpid() % 20000));
    const uint16_t port = OpenGameSocket(true);
    if (port == 0) return 2;
    HostWorld world;
    // Eight columns by five rows, 20 units apart: crate 7 stands at (140, 0, 0), crate 12 at (80,
    // 0, 20) and crate 39 at (140, 0, 80).
    for (int i = 0; i < 40; ++i) world.Add(Vector3(static_cast<float>(i % 8) * 20.0f, 0.0f, static_cast<float>(i / 8) * 20.0f));
    std::printf("port %d\n", port);
    // Stdout is fully buffered when it goes to a pipe, so without the flush the script would not
    // see the port while the host waits for the client.
    std::fflush(stdout);

    BitStream s;
    const Clock::time_point wait = Clock::now();
    bool joined = false;
    while (!joined && Since(wait) < 10.0) {
        Pump();
        if (NetReceiveMessage(s, 4)) {
            // The client's address is known only from its join packet, so it is taken before
            // FreePackets lets the packet go.
            NetSetPeerAddress(kClientSlot, *NetGetPeerAddress(s.Front()->peer_));
            s.FreePackets();
            joined = true;
        }
        usleep(2000);
    }
    if (!joined) {
        std::printf("no client\n");
        return 1;
    }
    NetGetSimulatorSettings().enabled = true;
    SetPlayerSlotInUse(kClientSlot, true);
    // This is the middle of the crate grid, which spans 0 to 140 in x and 0 to 80 in z.
    GetNetPlayer(kClientSlot).vectorObject_ = Vector3(70, 0, 40);
    const Clock::time_point start = Clock::now();
    // The first update carries tick 1001. Ticks must not be 0, which the client uses for "nothing
    // heard yet".
    uint32_t tick = 1000;
    bool moved = false, blocked = false, changed = false, reportedNewcomer = false, told = false, toldLate = false;
    int sent = 0;
    while (Since(start) < 8.0) {
        const double t = Since(start);
        ++tick;
        SetNetHostTick(tick);
        // The first crates walk until 6 s, then everything rests for the final comparison.
        if (t < 6.0)
            for (int i = 0; i < 4; ++i) world.crates[i]->SetPosition(Vector3(static_cast<float>(i) * 20.0f, 0.0f, static_cast<float>(t)));
        if (!moved && t >= 2.0) {
            moved = true;
            // The slot is asked for before the crate moves away, while the client's view still
            // holds it.
            const int left = GetHostViewSlot(kClientSlot, world.crates[7].get());
            world.crates[7]->SetPosition(Vector3(3000, 0, 3000));
            world.Add(Vector3(90, 0, 90));
            std::printf("leaver slot %d\n", left);
        }
        // Set anew on each turn, so the loss ends by itself at 5 s and leaves three seconds for
        // the client to catch up.
        NetGetSimulatorSettings().lossPercent = t >= 3.0 && t < 5.0 ? 100 : 0;
        if (!told && t >= 1.0) {
            told = true;
            SendGameMessageEvent(2, Character::Get(5), Character::Get(6), 0, 0, 1, 0);
            SendObjectiveStateEvent(kObjective, 2, ~0ull);
        }
        // Updates are being lost at this moment, so this pair can reach the client only if a later
        // update carries it.
        if (!toldLate && t >= 3.5) {
            toldLate = true;
            SendGameMessageEvent(3, Character::Get(7), nullptr, 0, 0, 2, 0);
            SendObjectiveStateEvent(kObjective, 3, ~0ull);
        }
        if (!blocked && t >= 3.0) blocked = true;
        if (blocked && !changed && t >= 4.0) {
            changed = true;
            // The entry is emptied, not erased, so later indices such as crates[40] keep their
            // meaning and the size still counts it; the final loop skips the null.
            world.crates[12].reset();
            world.Add(Vector3(-30, 0, 10));
        }
        // The per-update coding state starts afresh for each packet, since the client may have
        // missed the previous one. The client makes matching resets before it reads, and must read
        // tick, objects and events in this order.
        SetNetDestinationPlayer(kClientSlot);
        ResetNetUpdateSlotMap();
        ResetNetCheckCounter();
        ResetNetPrecision();
        s.BeginWrite();
        s.WriteBits(tick, 32);
        WriteObjectUpdates(s, kClientSlot);
        WriteNetEvents(s, kClientSlot);
        s.EndWrite();
        NetSendMessage(kClientSlot, kUpdateType, s);
        ++sent;
        // Asked after the write, when an update has covered the new crate. The size is 41 only
        // until the 4 s change adds another, which makes it 42.
        if (moved && world.crates.size() == 41 && !reportedNewcomer) {
            reportedNewcomer = true;
            std::printf("newcomer slot %d\n", GetHostViewSlot(kClientSlot, world.crates[40].get()));
        }
        const Clock::time_point frame = Clock::now();
        // The 50 ms wait sets the rate of 20 updates a second and also serves the network, so
        // answers are taken in between sends.
        while (Since(frame) < 0.05) {
            Pump();
            while (NetReceiveMessage(s, kAnswerType)) {
                s.BeginRead();
                const uint32_t heard = s.ReadBits(32);
                s.EndRead();
                s.FreePackets();
                uint32_t& known = GetNetPlayer(kClientSlot).hostTickHeard_;
                // The signed difference keeps only newer ticks, and works across wraparound: with
                // 1005 known, a late 1003 gives -2 and is ignored, while 1 after 0xFFFFFFFF gives
                // 2 and is taken.
                if (static_cast<int32_t>(heard - known) > 0) known = heard;
            }
            usleep(2000);
        }
    }
    for (const auto& c : world.crates) {
        if (!c) continue;
        const int slot = GetHostViewSlot(kClientSlot, c.get());
        const Vector3& p = c->GetMatrix().Row(3);
        // Crates without a slot, such as one out of range, are left out. The client prints the
        // same "slot N at" form, so the tables can be matched by slot.
        if (slot != kNoViewSlot) std::printf("host slot %d at (%.2f, %.2f, %.2f)\n", slot, p.x, p.y, p.z);
    }
    std::printf("host sent %d updates\n", sent);
    std::printf("host events head %u tail %u\n", GetNetEventRingHead(), GetNetEventRingTail());
    CloseGameSocket();
    return 0;
}

// The client joins, applies updates and acknowledges them for 9.5 s, which outlasts the host's 8 s
// of sending, then prints its replicas and tears them down.
int Client(uint16_t hostPort) {
    Setup(false);
    NetTestCrateClass cls(HashName("tst_crate"));   // the same class serial as the host's
    auto* objectives = new CountingList;
    RegisterObjectiveList(objectives);
    if (OpenGameSocket(false) == 0) return 2;
    NetAddress host{};
    NetAddressSetIpPort(host, htonl(INADDR_LOOPBACK), hostPort);
    // The client keeps the host's address under peer 64, and its join and answers are both sent
    // there.
    NetSetPeerAddress(64, host);
    BitStream s;
    s.BeginWrite();
    s.WriteBits(1, 8);
    s.EndWrite();
    // The host looks only at the type and sender of this message, not at its contents.
    NetSendMessage(64, 4, s);

    const Clock::time_point start = Clock::now();
    Clock::time_point lastUpdate = Clock::now();
    uint32_t heard = 0;
    int applied = 0;
    bool reportedFirst = false, lost = false;
    while (Since(start) < 9.5) {
        Pump();
        while (NetReceiveMessage(s, kUpdateType)) {
            s.BeginRead();
            const uint32_t tick = s.ReadBits(32);
            // The first update is taken whatever its tick; after that, duplicates and late ones
            // are skipped whole, though their packets are still freed.
            if (heard == 0 || static_cast<int32_t>(tick - heard) > 0) {
                heard = tick;
                NetSetLastHostTickHeard(tick);
                ResetNetCheckCounterReader();
                ResetNetPrecision();
                // The events follow the objects in the same bit stream, so they are read only if
                // the object section was read to its end successfully.
                if (ReadObjectUpdates(s)) {
                    ++applied;
                    ReadNetEvents(s);
                }
                lastUpdate = Clock::now();
            }
            s.EndRead();
            s.FreePackets();
            FreeQueuedEntities();
            if (!reportedFirst && applied > 0) {
                reportedFirst = true;
                int held = 0;
                for (int slot = 0; slot < 40; ++slot) held += GetViewSlotObject(slot) != nullptr;
                std::printf("first update: slots 0-39 held %d\n", held);
            }
        }
        // Updates normally come every 0.05 s, so half a second of silence means about ten were
        // missed. That happens once, in the loss window, at about 3.5 s.
        if (!lost && applied > 0 && Since(lastUpdate) > 0.5) {
            lost = true;
            GameObject* r = GetViewSlotObject(20);
            // The slot is unbound before the object is queued, so it never points to a freed
            // replica.
            BindViewSlotObject(20, nullptr);
            if (r != nullptr) QueueEntityDelete(r);
            FreeQueuedEntities();
            std::printf("updates stopped: replica 20 lost\n");
        }
        // The newest tick is repeated about 50 times a second, even when no update came, so a lost
        // answer is made good by the next one.
        if (heard != 0) {
            s.BeginWrite();
            s.WriteBits(heard, 32);
            s.EndWrite();
            NetSendMessage(64, kAnswerType, s);
        }
        usleep(20000);
    }
    for (int slot = 0; slot < kViewSlotCount; ++slot) {
        GameObject* r = GetViewSlotObject(slot);
        if (r == nullptr) continue;
        const Vector3& p = r->GetMatrix().Row(3);
        std::printf("client slot %d at (%.2f, %.2f, %.2f)\n", slot, p.x, p.y, p.z);
    }
    std::printf("client applied %d updates\n", applied);
    std::printf("client objective state %d set %d times, batch %u\n", objectives->state, objectives->sets,
                GetLastAppliedNetEventBatch());
    ClearObjectiveLists();
    // The replicas must be gone before this function returns, because their class is a local
    // variable here.
    for (int slot = 0; slot < kViewSlotCount; ++slot) DestroyClientReplica(slot, false);
    FreeQueuedEntities();
    CloseGameSocket();
    return 0;
}

}  // namespace

// The exit code is 0 after a full run, 1 if no client joined the host, and 2 for wrong arguments
// or a socket that did not open.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "host") == 0) return Host();
    if (argc >= 3 && std::strcmp(argv[1], "client") == 0) return Client(static_cast<uint16_t>(std::atoi(argv[2])));
    std::fprintf(stderr, "usage: %s host | client PORT\n", argv[0]);
    return 2;
}
