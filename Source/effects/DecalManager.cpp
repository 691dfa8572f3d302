#include "Source/effects/DecalManager.h"

#include <cmath>
#include <cstddef>
#include <new>

#include <emmintrin.h>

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

// A decal's centre and radius, one block (Decal.h keeps them adjacent).
__m128 Sphere(const Decal* d) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(reinterpret_cast<const char*>(d) + offsetof(Decal, centre)));
}

// Copies `count` vertices with `colour` in place of their own. Two vertices are three 16-byte blocks, their
// colours in the first block's last lane and the third block's second: those lanes are masked and filled.
void WriteVertices(DecalVertex* out, const DecalVertex* from, uint32_t count, uint32_t colour) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i keep0 = _mm_setr_epi32(-1, -1, -1, 0), keep2 = _mm_setr_epi32(-1, 0, -1, -1);
    const __m128i fill0 = _mm_andnot_si128(keep0, c), fill2 = _mm_andnot_si128(keep2, c);
    auto* o = reinterpret_cast<__m128i*>(out);
    auto* f = reinterpret_cast<const __m128i*>(from);
    const auto pair = [&](int at) {
        _mm_storeu_si128(o + at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(f + at), keep0), fill0));
        _mm_storeu_si128(o + at + 1, _mm_loadu_si128(f + at + 1));
        _mm_storeu_si128(o + at + 2, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(f + at + 2), keep2), fill2));
    };
    for (; count >= 4; count -= 4, f += 6, o += 6) {
        pair(0);
        pair(3);
    }
    if (count >= 2) {
        pair(0);
        count -= 2;
        f += 3;
        o += 3;
    }
    if (count != 0) {   // the last one: its first block and its texture coordinates
        _mm_storeu_si128(o, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(f), keep0), fill0));
        _mm_storel_epi64(o + 1, _mm_loadl_epi64(f + 1));
    }
}

// The joined list with `base` added, eight indices at a time: up to seven past `count` are written (the list's
// zero padding plus the base), which the next decal's indices or the strip's spare room take.
void WriteJoinedIndices(uint16_t* out, const uint16_t* joined, uint32_t count, uint32_t base) {
    const __m128i b = _mm_set1_epi16(static_cast<int16_t>(base));
    for (uint32_t i = 0; i < count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(joined + i)), b));
}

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
    // The camera's sphere test (RedCamera::ClassifySphere, the same operations in the same order) and the
    // distance fade four decals at a time, without branches: the camera's values broadcast once a frame.
    const Matrix4& world = camera->GetWorldMatrix();
    const __m128 ex = _mm_set1_ps(world.m[3][0]), ey = _mm_set1_ps(world.m[3][1]), ez = _mm_set1_ps(world.m[3][2]);
    const __m128 rx = _mm_set1_ps(world.m[0][0]), ry = _mm_set1_ps(world.m[0][1]), rz = _mm_set1_ps(world.m[0][2]);
    const __m128 ux = _mm_set1_ps(world.m[1][0]), uy = _mm_set1_ps(world.m[1][1]), uz = _mm_set1_ps(world.m[1][2]);
    const __m128 fx = _mm_set1_ps(world.m[2][0]), fy = _mm_set1_ps(world.m[2][1]), fz = _mm_set1_ps(world.m[2][2]);
    const __m128 nearClip = _mm_set1_ps(camera->GetNear()), farClip = _mm_set1_ps(camera->GetFar());
    const __m128 scaleX = _mm_set1_ps(camera->GetScaleX()), scaleY = _mm_set1_ps(camera->GetScaleY());
    const __m128 secX = _mm_set1_ps(camera->GetSecX()), secY = _mm_set1_ps(camera->GetSecY());
    const __m128 negSecX = _mm_set1_ps(-camera->GetSecX()), negSecY = _mm_set1_ps(-camera->GetSecY());
    const __m128 sign = _mm_set1_ps(-0.0f), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const __m128 drawDistance = _mm_set1_ps(kDrawDistance), fadeDistance = _mm_set1_ps(kFadeDistance);
    const __m128 drawSquared = _mm_set1_ps(kDrawDistance * kDrawDistance);
    const __m128 fullAlphaSquared = _mm_set1_ps((kDrawDistance - kFadeDistance) * (kDrawDistance - kFadeDistance));
    // Four decals (repeats past the list's end): each one's test (-1 outside, 0 crossing, 1 inside) and distance
    // fade (0 when outside; full within the fade's start) stored, and the lanes in view as bits.
    const auto test = [&](Decal* const* d, float* distanceFade) {
        __m128 cx = Sphere(d[0]), cy = Sphere(d[1]), cz = Sphere(d[2]), r = Sphere(d[3]);
        _MM_TRANSPOSE4_PS(cx, cy, cz, r);   // centre x, y, z and radius of the four
        const __m128 dx = _mm_sub_ps(cx, ex), dy = _mm_sub_ps(cy, ey), dz = _mm_sub_ps(cz, ez);
        const auto dot = [&](__m128 ax, __m128 ay, __m128 az) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, ax), _mm_mul_ps(dy, ay)), _mm_mul_ps(dz, az));
        };
        const __m128 d2 = dot(dx, dy, dz);
        const __m128 depth = _mm_xor_ps(dot(fx, fy, fz), sign);
        const __m128 nearSide = _mm_cmpgt_ps(_mm_add_ps(nearClip, r), depth);
        const __m128 farSide = _mm_andnot_ps(nearSide, _mm_cmpgt_ps(depth, _mm_sub_ps(farClip, r)));
        const __m128 sx = _mm_sub_ps(_mm_andnot_ps(sign, dot(rx, ry, rz)), _mm_mul_ps(scaleX, depth));
        const __m128 sy = _mm_sub_ps(_mm_andnot_ps(sign, dot(ux, uy, uz)), _mm_mul_ps(scaleY, depth));
        // Past the draw distance, or outside a plane.
        const __m128 out = _mm_or_ps(
            _mm_or_ps(_mm_cmpnlt_ps(d2, drawSquared),
                      _mm_or_ps(_mm_and_ps(nearSide, _mm_cmpgt_ps(_mm_sub_ps(nearClip, r), depth)),
                                _mm_and_ps(farSide, _mm_cmpgt_ps(depth, _mm_add_ps(farClip, r))))),
            _mm_or_ps(_mm_cmpgt_ps(sx, _mm_mul_ps(secX, r)), _mm_cmpgt_ps(sy, _mm_mul_ps(secY, r))));
        const __m128 crossing =
            _mm_or_ps(_mm_or_ps(nearSide, farSide),
                      _mm_or_ps(_mm_cmpgt_ps(sx, _mm_mul_ps(negSecX, r)), _mm_cmpgt_ps(sy, _mm_mul_ps(negSecY, r))));
        alignas(16) int32_t visibility[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(visibility),
                        _mm_or_si128(_mm_castps_si128(out),
                                     _mm_andnot_si128(_mm_castps_si128(crossing), _mm_set1_epi32(1))));
        // In the fade band (100 - distance) / 50 held to 0..1, else 1; 0 outside.
        const __m128 fade = _mm_div_ps(_mm_sub_ps(drawDistance, _mm_sqrt_ps(d2)), fadeDistance);
        const __m128 above = _mm_cmpgt_ps(fade, one);
        const __m128 held =
            _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, _mm_and_ps(_mm_cmpgt_ps(fade, zero), fade)));
        const __m128 band = _mm_cmpgt_ps(d2, fullAlphaSquared);
        _mm_store_ps(distanceFade, _mm_andnot_ps(out, _mm_or_ps(_mm_and_ps(band, held), _mm_andnot_ps(band, one))));
        for (int k = 0; k < 4; ++k) {
            d[k]->visibility = visibility[k];
            d[k]->distanceFade = distanceFade[k];
        }
        return _mm_movemask_ps(out) ^ 0xF;
    };
    const bool draw = (flags & kReflectionPass) == 0;
    for (KtlList<DecalClass>::Iterator it(classes_); DecalClass* cls = it.Get(); it.Next()) {
        // One pass over the decals: the strip has room for all of them (within 16-bit vertices) and takes the
        // drawn ones as they are found. Without it (the reflection pass, or full buffers) they are only tested.
        pcRedPrimitive* strip = nullptr;
        DecalVertex* vertices = nullptr;
        uint16_t* indices = nullptr;
        if (draw && !cls->decals.IsEmpty()) {
            const uint32_t room = cls->keptVertices < kMaxStripVertices ? cls->keptVertices : kMaxStripVertices;
            // Indices are written eight at a time: the last decal's may reach seven past its own.
            strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, DecalClass::kVertexFormat, sizeof(DecalVertex), room,
                                           cls->keptIndices + 2 * cls->decals.Count() + 7, true);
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
        KtlList<Decal>::Node* next = cls->decals.First();
        Decal* four[4];
        alignas(16) float fades[4];
        for (uint32_t left = cls->decals.Count(); left > 0;) {
            const uint32_t lanes = left < 4 ? left : 4;
            for (uint32_t k = 0; k < 4; ++k) {
                four[k] = k < lanes ? next->object : four[k - 1];
                if (k < lanes) next = next->next;
            }
            left -= lanes;
            // The decals in view, in list order.
            for (uint32_t inView = test(four, fades) & ((1u << lanes) - 1); inView != 0; inView &= inView - 1) {
                const int k = __builtin_ctz(inView);
                Decal* const decal = four[k];
                const uint32_t vertexCount = decal->vertexCount;
                // One strip per class: a decal that would take it past 16-bit indices waits for a later frame.
                if (vertexTotal + vertexCount > kMaxStripVertices) {
                    decal->distanceFade = 0.0f;
                    continue;
                }
                const uint32_t count = decal->indexCount;
                vertexTotal += vertexCount;
                indexTotal += count;
                ++visibleCount;
                const float distanceFade = fades[k];
                if (strip == nullptr || !(distanceFade > 0.0f)) continue;
                const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(decal->colour >> 24) * distanceFade);
                WriteVertices(vertices, decal->vertices, vertexCount, WithAlpha(decal->colour, alpha));
                vertices += vertexCount;
                WriteJoinedIndices(indices, decal->joined, count + 2, base);
                indices += count + 2;
                base += vertexCount;
            }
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
