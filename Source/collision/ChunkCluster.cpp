/*
 * A slot is free exactly while its chunk is inactive; no separate list records occupancy. Adding a
 * piece or stepping a moving one refits the bounding sphere, which drawing then uses for the
 * shadow distance test and the shadow volume. When the last piece goes, the step only drops the
 * owner index; leaving the scene is Reset's part.
 */
#include "Source/collision/ChunkCluster.h"

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/collision/CasterShadowVolume.h"

ChunkCluster::ChunkCluster() : RedSceneObject(this) {
    SetRadius(1.0f);
    for (int i = 0; i < kSlots; ++i) chunks_[i].SetSlot(this, static_cast<uint8_t>(i));
}

ChunkCluster::~ChunkCluster() {
    for (Chunk& c : chunks_)
        if (c.IsActive()) c.Reset();
}

bool ChunkCluster::AddChunk(const ChunkSpawn& spawn) {
    for (Chunk& c : chunks_) {
        if (c.IsActive()) continue;
        // A refused spawn ends the search, since it is the record that is unusable, not the slot.
        // The bounds stay as they were.
        if (!c.Init(spawn)) return false;
        UpdateBounds();
        return true;
    }
    return false;
}

bool ChunkCluster::Update(float dt) {
    bool moved = false;
    for (Chunk& c : chunks_) {
        // Read before the step, so a piece that comes to rest or expires during it still triggers
        // a refit. A cluster of resting pieces skips that work.
        moved = moved || (c.IsActive() && c.IsMoving());
        c.Update(dt);
    }
    if (moved) UpdateBounds();
    if (!HasActiveChunk()) ownerIndex_ = -1;
    return true;
}

void ChunkCluster::UpdateBounds() {
    Vector3 sum(0, 0, 0);
    int n = 0;
    for (const Chunk& c : chunks_) {
        if (!c.IsActive()) continue;
        sum += c.GetBoundCenter();
        ++n;
    }
    // Keeps the last sphere when nothing is active, and keeps the division below from having a
    // zero divisor.
    if (n == 0) return;
    const Vector3 centre = sum * (1.0f / static_cast<float>(n));
    float radius = 0.0f;
    for (const Chunk& c : chunks_) {
        if (!c.IsActive()) continue;
        const Vector3 d = c.GetBoundCenter() - centre;
        // Two pieces of bound radius 0.5 whose centres lie 4 apart give 2 + 0.5 + 1 = 3.5 each.
        const float reach = D3DXVec3Length(&d) + c.GetBoundRadius() + 1.0f;
        if (reach > radius) radius = reach;
    }
    SetRadius(radius);
    SetCenter(centre);
}

void ChunkCluster::Render(int, float alpha, uint32_t passFlags) {
    // The pieces' stencil shadows near the view (within the square root of 800 of the near plane's centre).
    Vector3 view;
    float width = 0.0f;
    if (AreStencilShadowsEnabled() && GetNearPlaneCentre(&view, &width)) {
        const Vector3 d = view - GetCenter();
        // Compared squared, to spare a root: 28 units away gives 784 and passes, 29 gives 841 and
        // does not.
        if (Dot(d, d) <= 800.0f) {
            SetUpCasterShadowVolume(GetCenter(), GetRadius(), nullptr, 0, 0.0f);
            if (GetShadowLight() != nullptr) passFlags |= kModelStencilShadow;
        }
    }
    for (const Chunk& c : chunks_)
        if (c.IsActive()) c.Render(alpha, passFlags);
}

void ChunkCluster::Reset() {
    RemoveFromScene();
    for (Chunk& c : chunks_) c.Reset();
}

bool ChunkCluster::HasActiveChunk() const {
    for (const Chunk& c : chunks_)
        if (c.IsActive()) return true;
    return false;
}

bool ChunkCluster::HasStaticChunk() const {
    for (const Chunk& c : chunks_)
        if (c.IsActive() && c.GetMode() == Chunk::kModeStatic) return true;
    return false;
}

int ChunkCluster::CountActiveChunks() const {
    int n = 0;
    for (const Chunk& c : chunks_) n += c.IsActive() ? 1 : 0;
    return n;
}
