#include "Source/effects/DecalManager.h"

#include <cmath>
#include <new>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/DecalClass.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/OvEffectObject.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

constexpr uint32_t kPropEnable = HashName("Enable");
constexpr uint32_t kReflectionPass = 0x200000u;
constexpr uint32_t kMaxStripVertices = 0xFFFFu;

DecalManager* s_manager = nullptr;

// A manager made in the level's heaps is forgotten when they go undestroyed (its classes went with them).
void DiscardLevelDecalManager(const void* begin, const void* end) {
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }

}  // namespace

void CreateDecalManager() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelDecalManager);
    (void)s_hooked;
    if (s_manager == nullptr) s_manager = new (std::nothrow) DecalManager;
}

void DestroyDecalManager() {
    delete s_manager;
    s_manager = nullptr;
}

DecalManager* DecalManager::Get() { return s_manager; }

void DecalManager::List(DecalClass* cls) {
    if (s_manager != nullptr && cls != nullptr) s_manager->classes_.InsertTail(&cls->link, cls);
}

DecalManager::DecalManager() : OvEffect(5, kNameHash) {}

// The classes outlive the manager only in the effect-class table, which deletes them; they leave the list.
DecalManager::~DecalManager() {
    while (!classes_.IsEmpty()) classes_.Remove(classes_.First());
}

void DecalManager::OnLevelLoaded() {
    DecalClass::ResetTotalCount();
    MemoryPool& pool = DecalClass::Pool();
    pool.SetLayout(0, pool.GetElementSize(), pool.GetGrowth());
}

OvEffectClass* DecalManager::CreateClass(ChunkCursor& scope) { return new (std::nothrow) DecalClass(scope); }

void DecalManager::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            scope.SkipChild();
            continue;
        }
        if (record.nameHash != kPropEnable || record.valueCount == 0) continue;
        const float v = record.GetFloat(0);
        // Out of the layer (or back); Update still runs, so the decals age.
        drawing_ = std::isfinite(v) && static_cast<int64_t>(v) != 0;
        if (!AreEffectsLive()) continue;
        if (drawing_ && !Renderable::IsActive()) Activate(GetSortKey());
        else if (!drawing_) Deactivate();
    }
}

void DecalManager::Update(float dt) {
    for (KtlList<DecalClass>::Iterator it(classes_); DecalClass* cls = it.Get(); it.Next()) cls->Age(dt);
}

void DecalManager::Render(uint32_t flags) {
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr || !drawing_) return;
    const Vector3 eye = camera->GetPosition();
    const float farClip = camera->GetFar();
    constexpr float kFullAlphaSquared = (kDrawDistance - kFadeDistance) * (kDrawDistance - kFadeDistance);
    const bool draw = (flags & kReflectionPass) == 0;
    for (KtlList<DecalClass>::Iterator it(classes_); DecalClass* cls = it.Get(); it.Next()) {
        // One pass over the decals: the strip has room for all of them (within 16-bit vertices) and takes the
        // drawn ones as they are found. Without it (the reflection pass, or full buffers) they are only tested.
        pcRedPrimitive* strip = nullptr;
        DecalVertex* vertices = nullptr;
        uint16_t* indices = nullptr;
        if (draw && !cls->decals.IsEmpty()) {
            const uint32_t room = cls->keptVertices < kMaxStripVertices ? cls->keptVertices : kMaxStripVertices;
            strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, DecalClass::kVertexFormat, sizeof(DecalVertex), room,
                                           cls->keptIndices + 2 * cls->decals.Count(), true);
            vertices = strip != nullptr ? static_cast<DecalVertex*>(strip->LockVertices()) : nullptr;
            indices = vertices != nullptr ? strip->LockIndices() : nullptr;
            if (indices == nullptr) {   // the buffers are full: the class waits for the next frame
                if (vertices != nullptr) strip->UnlockVertices();
                if (strip != nullptr) strip->Release();
                strip = nullptr;
            }
        }
        uint16_t* const firstIndex = indices;
        // The class's totals in locals while its decals are written; `base`: the vertices written.
        uint32_t vertexTotal = 0, indexTotal = 0, visibleCount = 0, base = 0;
        for (KtlList<Decal>::Iterator d(cls->decals); Decal* decal = d.Get(); d.Next()) {
            const Vector3 to = decal->centre - eye;
            const float distanceSquared = Dot(to, to);
            // Beyond the draw distance no camera test is needed: the decal is not drawn either way.
            const int visibility = distanceSquared < kDrawDistance * kDrawDistance
                                       ? camera->ClassifySphere(decal->centre, decal->radius, farClip)
                                       : -1;
            decal->visibility = visibility;
            // One strip per class: a decal that would take it past 16-bit indices waits for a later frame.
            if (visibility == -1 || vertexTotal + decal->vertexCount > kMaxStripVertices) {
                decal->distanceFade = 0.0f;
                continue;
            }
            // Full within the fade's start; the distance itself only in the fade band.
            float distanceFade = 1.0f;
            if (distanceSquared > kFullAlphaSquared) {
                const float fade = (kDrawDistance - std::sqrt(distanceSquared)) / kFadeDistance;
                distanceFade = fade > 1.0f ? 1.0f : fade > 0.0f ? fade : 0.0f;
            }
            decal->distanceFade = distanceFade;
            const uint32_t vertexCount = decal->vertexCount;
            const uint32_t count = decal->indexCount;
            vertexTotal += vertexCount;
            indexTotal += count;
            ++visibleCount;
            if (strip == nullptr || !(distanceFade > 0.0f)) continue;
            const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(decal->colour >> 24) * distanceFade);
            const uint32_t colour = WithAlpha(decal->colour, alpha);
            // The decal's arrays in locals: the writes below cannot change them.
            const DecalVertex* from = decal->vertices;
            const uint16_t* index = decal->indices;
            for (uint32_t v = 0; v < vertexCount; ++v) {
                vertices[v] = from[v];
                vertices[v].colour = colour;
            }
            vertices += vertexCount;
            // The strip's joins: the first and the last index twice.
            const auto b = static_cast<uint16_t>(base);
            *indices++ = static_cast<uint16_t>(b + index[0]);
            for (uint32_t i = 0; i < count; ++i) indices[i] = static_cast<uint16_t>(b + index[i]);
            indices += count;
            *indices++ = static_cast<uint16_t>(b + index[count - 1]);
            base += vertexCount;
        }
        cls->vertexTotal = vertexTotal;
        cls->indexTotal = indexTotal;
        cls->visibleCount = visibleCount;
        if (strip == nullptr) continue;
        strip->UnlockIndices();
        strip->UnlockVertices();
        if (base > 0) {
            // What was written of the room taken.
            strip->vertexCount_ = base;
            strip->indexCount_ = static_cast<uint32_t>(indices - firstIndex);
            strip->primitiveCount_ = PrimitiveCountFor(D3DPT_TRIANGLESTRIP, strip->indexCount_);
            SubmitPrimitive(strip, cls->renderState, &IdentityMatrix, 0xFFFFFFFFu, kDrawFlags, nullptr, 0, nullptr);
        }
        strip->Release();
    }
}
