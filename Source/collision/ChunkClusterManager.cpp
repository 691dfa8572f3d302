/*
 * Up to two managers exist, a primary and a secondary, and one current pointer decides which of
 * them hands out clusters. Creating the primary also makes it current, while the secondary must be
 * selected explicitly. Destroying the primary takes the secondary with it. Selection affects only
 * new requests, so forgetting an owner has to search both managers.
 */
#include "Source/collision/ChunkClusterManager.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "Source/collision/CollisionLevelServices.h"

namespace {
ChunkClusterManager* s_current = nullptr;
ChunkClusterManager* s_primary = nullptr;
ChunkClusterManager* s_secondary = nullptr;
bool s_secondaryOffline = false;
}  // namespace

ChunkClusterManager::ChunkClusterManager() {
    for (int i = 0; i < kClusters; ++i) clusters_[i].SetIndex(i);
}

bool ChunkClusterManager::Run(float timeStep) {
    // A NaN or infinite step is dropped before it reaches any piece, and the result is the same as
    // for a normal step.
    if (!std::isfinite(timeStep)) return true;
    for (ChunkCluster& c : clusters_) c.Update(timeStep);
    return true;
}

void CreateChunkClusterManager() {
    if (s_primary == nullptr) {
        s_primary = new (std::nothrow) ChunkClusterManager;
        if (s_primary != nullptr) s_primary->Start(-10, 1);
    }
    // Also runs when the primary already existed, so a repeated call creates nothing but makes the
    // primary current again.
    s_current = s_primary;
}

void DestroyChunkClusterManager() {
    // Goes first because it may hand the current role back to the primary, which is then deleted
    // and cleared here.
    DestroySecondaryChunkClusterManager();
    delete s_primary;
    s_primary = nullptr;
    s_current = nullptr;
}

void CreateSecondaryChunkClusterManager(bool offline) {
    if (s_secondary == nullptr) {
        s_secondary = new (std::nothrow) ChunkClusterManager;
        // An offline manager is never started as a task here, yet it can still be selected and
        // hand out clusters.
        if (s_secondary != nullptr && !offline) s_secondary->Start(-10, 1);
    }
    s_secondaryOffline = offline;
}

void DestroySecondaryChunkClusterManager() {
    // Moves the current pointer off the secondary before the delete, so it cannot dangle.
    if (s_current == s_secondary) s_current = s_primary;
    delete s_secondary;
    s_secondary = nullptr;
    s_secondaryOffline = false;
}

bool HasSecondaryChunkClusterManager(bool* offline) {
    if (offline != nullptr) *offline = s_secondaryOffline;
    return s_secondary != nullptr;
}

void SelectSecondaryChunkClusterManager() {
    if (s_secondary != nullptr) s_current = s_secondary;
}

void SelectPrimaryChunkClusterManager() { s_current = s_primary; }

ChunkClusterManager* ChunkClusterManager::GetCurrent() { return s_current; }

ChunkCluster* ChunkClusterManager::AcquireCluster(bool keepOwner) {
    return s_current != nullptr ? s_current->Acquire(keepOwner) : nullptr;
}

ChunkCluster* ChunkClusterManager::Acquire(bool keepOwner) {
    int chosen = -1;
    // The lowest free index wins, and the cursor stays where it is.
    for (int i = 0; i < kClusters && chosen < 0; ++i)
        if (!clusters_[i].HasActiveChunk()) chosen = i;
    if (chosen < 0) {
        // All busy: the first at or after the cursor without a static piece,
        // else the first before it, else the one at the cursor.
        for (int i = cursor_; i < kClusters && chosen < 0; ++i)
            if (!clusters_[i].HasStaticChunk()) chosen = i;
        for (int i = 0; i < cursor_ && chosen < 0; ++i)
            if (!clusters_[i].HasStaticChunk()) chosen = i;
        if (chosen < 0) chosen = cursor_;
        // Frees all slots, so the new event starts with an empty cluster and the old pieces vanish
        // at once.
        clusters_[chosen].Reset();
        // Advances from its own old value, not from the chosen cluster. With the cursor at 6 and
        // static pieces in 6 and 7, cluster 0 is taken and the cursor becomes 7.
        cursor_ = static_cast<uint8_t>((cursor_ + 1) % kClusters);
    }
    ChunkCluster& c = clusters_[chosen];
    c.SetOwnerIndex(keepOwner ? chosen : -1);
    c.AddToScene();
    return &c;
}

ChunkCluster* ChunkClusterManager::FindClusterByOwner(int32_t ownerIndex, bool create) {
    if (s_current == nullptr || ownerIndex < 0 || ownerIndex >= kClusters) return nullptr;
    for (ChunkCluster& c : s_current->clusters_)
        if (c.GetOwnerIndex() == ownerIndex) return &c;
    if (!create) return nullptr;
    ChunkCluster* c = s_current->Acquire(true);
    // Replaces the position Acquire has just stored: owner 5 may well get cluster 2, so later
    // lookups must compare owner indexes, not positions.
    if (c != nullptr) c->SetOwnerIndex(ownerIndex);
    return c;
}

void ForgetDebrisOwner(const void* owner) {
    if (owner == nullptr) return;
    for (ChunkClusterManager* m : {s_primary, s_secondary}) {
        if (m == nullptr) continue;
        for (int i = 0; i < ChunkClusterManager::kClusters; ++i)
            for (int k = 0; k < ChunkCluster::kSlots; ++k) {
                Chunk& c = m->GetCluster(i).GetChunk(k);
                if (c.IsActive() && c.GetOwner() == owner) c.ForgetOwner();
            }
    }
}
