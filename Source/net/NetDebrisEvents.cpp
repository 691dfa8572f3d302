// The debris events of the reliable ring (NetEvents.h): kind 3 rebuilds a new debris cluster on every
// client from the host's pieces (their matrices and motion), kind 4 re-creates one piece come to rest.
// The n-th chunk kind the class defines is the n-th slot of the cluster on both sides.
#include "Source/collision/Chunk.h"
#include "Source/collision/ChunkCluster.h"
#include "Source/collision/ChunkClusterManager.h"
#include "Source/collision/ChunkSpawn.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityGeometryClass.h"

namespace {

constexpr int kOwners = 16;   // the 4-bit owner index; the managers hold 8 clusters
constexpr int kSlots = ChunkCluster::kSlots;

// What a client read last per owner index and slot: the piece's matrix and its velocities.
struct ReceivedChunk {
    Matrix4 matrix = Matrix4::Identity();
    Vector3 velocity{0, 0, 0};
    Vector3 spin{0, 0, 0};
};
ReceivedChunk s_received[kOwners][kSlots];

const EntityGeometryClass* GeometryClassOf(const void* source) { return static_cast<const EntityGeometryClass*>(source); }

// The class reference read; false when the serial names no class or a class that is no geometry class (its
// pieces cannot be counted: nothing after it can be read).
bool ReadGeometryClass(BitStream& s, const EntityGeometryClass** out) {
    bool unknown = false;
    const EntityClass* cls = ReadEntityClassRef(s, &unknown);
    if (unknown || (cls != nullptr && !cls->IsKindOf(EntityGeometryClass::kTypeId))) return false;
    *out = static_cast<const EntityGeometryClass*>(cls);
    return true;
}

// The host's cluster of the event, null when the owner's cluster is gone (written as "no cluster").
const ChunkCluster* HostCluster(const NetEvent& e) {
    return e.debrisOwner >= 0 ? ChunkClusterManager::FindClusterByOwner(e.debrisOwner, false) : nullptr;
}

bool QueueDebrisEvent(uint32_t kind, const ChunkCluster* cluster, const void* source, int slot) {
    if (cluster == nullptr || source == nullptr || cluster->GetOwnerIndex() < 0) return false;
    if (!IsNetworkGame() || IsMultiplayerClient()) return false;
    NetEvent* e = QueueNetEvent();
    if (e == nullptr) return false;
    e->kind = kind;
    e->debrisOwner = cluster->GetOwnerIndex();
    e->debrisSlot = slot;
    e->debrisClass = GeometryClassOf(source);
    return true;
}

}  // namespace

void SendChunkClusterEvent(const ChunkCluster* cluster) {
    QueueDebrisEvent(kNetEventChunkCluster, cluster, cluster != nullptr ? cluster->GetSource() : nullptr, -1);
}

void SendChunkEvent(const ChunkCluster* cluster, const void* source, int slot) {
    // Only a slot the class has a chunk kind for.
    if (source == nullptr || slot < 0 || slot >= kSlots || GeometryClassOf(source)->ChunkKindOfSlot(slot) < 0) return;
    QueueDebrisEvent(kNetEventChunk, cluster, source, slot);
}

void WriteDebrisEventPayload(BitStream& s, const NetEvent& e) {
    const ChunkCluster* cluster = HostCluster(e);
    s.WriteBool(cluster != nullptr);
    if (cluster == nullptr) return;
    s.WriteBits(static_cast<uint32_t>(e.debrisOwner) & 15u, 4);
    if (e.kind == kNetEventChunk) {
        s.WriteBits(static_cast<uint32_t>(e.debrisSlot) & 15u, 4);
        WriteEntityClassRef(s, e.debrisClass);
        WriteNetMatrix(s, cluster->GetChunk(e.debrisSlot).GetMatrix());
        return;
    }
    WriteEntityClassRef(s, e.debrisClass);
    if (e.debrisClass == nullptr) return;
    for (int n = 0; n < kSlots && e.debrisClass->ChunkKindOfSlot(n) >= 0; ++n) {
        const Chunk& c = cluster->GetChunk(n);
        WriteNetMatrix(s, c.GetMatrix());
        WriteNetPosition(s, c.GetVelocity());
        WriteNetPosition(s, c.GetAngularVelocity());
    }
}

bool ReadDebrisEventPayload(BitStream& s, uint32_t kind, NetEvent* e) {
    e->debrisOwner = -1;
    if (!s.ReadBool()) return true;
    const int owner = static_cast<int>(s.ReadBits(4));
    if (kind == kNetEventChunk) {
        const int slot = static_cast<int>(s.ReadBits(4));
        if (!ReadGeometryClass(s, &e->debrisClass)) return false;
        Matrix4 m;
        ReadNetMatrix(s, &m);
        if (slot < kSlots) s_received[owner][slot].matrix = m;   // a slot past the cluster's is read and dropped
        e->debrisOwner = owner;
        e->debrisSlot = slot;
        return true;
    }
    if (!ReadGeometryClass(s, &e->debrisClass)) return false;
    e->debrisOwner = owner;
    if (e->debrisClass == nullptr) return true;
    for (int n = 0; n < kSlots && e->debrisClass->ChunkKindOfSlot(n) >= 0; ++n) {
        ReceivedChunk& r = s_received[owner][n];
        ReadNetMatrix(s, &r.matrix);
        ReadNetPosition(s, &r.velocity);
        ReadNetPosition(s, &r.spin);
    }
    return true;
}

void ApplyDebrisEvent(const NetEvent& e) {
    // Owner indexes past the manager's clusters name none.
    if (e.debrisOwner < 0 || e.debrisOwner >= ChunkClusterManager::kClusters) return;
    const EntityGeometryClass* cls = e.debrisClass;
    const ReceivedChunk* received = s_received[e.debrisOwner];
    if (e.kind == kNetEventChunk) {
        ChunkCluster* cluster = ChunkClusterManager::FindClusterByOwner(e.debrisOwner, false);
        ChunkSpawn spawn;
        if (cluster == nullptr || cls == nullptr || e.debrisSlot >= kSlots ||
            !cls->FillChunkSpawn(cls->ChunkKindOfSlot(e.debrisSlot), spawn))
            return;
        spawn.placement = received[e.debrisSlot].matrix;
        if (!cluster->IsInScene()) cluster->AddToScene();
        Chunk& chunk = cluster->GetChunk(e.debrisSlot);
        chunk.Reset();
        if (chunk.Init(spawn)) chunk.Settle();
        cluster->UpdateBounds();
        return;
    }
    ChunkCluster* cluster = ChunkClusterManager::FindClusterByOwner(e.debrisOwner, true);
    if (cluster == nullptr) return;
    cluster->Reset();
    cluster->SetSource(cls);
    for (int n = 0; cls != nullptr && n < kSlots; ++n) {
        ChunkSpawn spawn;
        if (!cls->FillChunkSpawn(cls->ChunkKindOfSlot(n), spawn)) break;
        spawn.placement = received[n].matrix;
        spawn.velocity = received[n].velocity;
        spawn.angularVelocity = received[n].spin;
        cluster->AddChunk(spawn);
    }
    if (!cluster->IsInScene()) cluster->AddToScene();
    cluster->UpdateBounds();
}
