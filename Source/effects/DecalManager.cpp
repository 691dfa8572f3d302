#include "Source/effects/DecalManager.h"

#include <cmath>
#include <cstddef>
#include <new>

#include <immintrin.h>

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

// The camera's values the sphere test and the distance fade take.
struct ViewValues {
    float eye[3], right[3], up[3], forward[3];
    float nearClip, farClip, scaleX, scaleY, secX, secY;
};

ViewValues ValuesOf(const RedCamera& camera) {
    const Matrix4& w = camera.GetWorldMatrix();
    ViewValues v{};
    for (int i = 0; i < 3; ++i) {
        v.eye[i] = w.m[3][i];
        v.right[i] = w.m[0][i];
        v.up[i] = w.m[1][i];
        v.forward[i] = w.m[2][i];
    }
    v.nearClip = camera.GetNear();
    v.farClip = camera.GetFar();
    v.scaleX = camera.GetScaleX();
    v.scaleY = camera.GetScaleY();
    v.secX = camera.GetSecX();
    v.secY = camera.GetSecY();
    return v;
}

// The class's strip as it is written: where the next decal goes and the frame's sums. Without vertices (the
// reflection pass, or no buffers) decals are only counted.
struct StripCursor {
    DecalVertex* vertices;
    uint16_t* indices;
    uint32_t vertexTotal, indexTotal, visibleCount, base;
};

// A decal in view joins the sums unless it would take the strip past 16-bit indices: then it waits for a later
// frame, its fade 0. True when it joined.
inline bool Count(StripCursor& s, Decal* d) {
    const uint32_t vertexCount = d->vertexCount;
    if (s.vertexTotal + vertexCount > kMaxStripVertices) {
        d->distanceFade = 0.0f;
        return false;
    }
    s.vertexTotal += vertexCount;
    s.indexTotal += d->indexCount;
    ++s.visibleCount;
    return true;
}

// A decal's centre x, y, z and radius (Decal.h keeps them adjacent).
__m128 Sphere(const Decal* d) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(reinterpret_cast<const char*>(d) + offsetof(Decal, centre)));
}

// One decal's vertices in blocks of four (its block is padded with zero vertices) with `colour` in the colour
// lanes, which are zero in the decal's copy: up to three past its count are written, which the next decal or the
// strip's spare room takes. Then its joined list with `base` added, eight at a time, up to seven past its count.
void WriteFour(StripCursor& s, const Decal* d, uint32_t colour) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i fill0 = _mm_and_si128(c, _mm_setr_epi32(0, 0, 0, -1));
    const __m128i fill2 = _mm_and_si128(c, _mm_setr_epi32(0, -1, 0, 0));
    const uint32_t vertexCount = d->vertexCount, count = d->indexCount + 2;
    const uint16_t* const joined = d->joined;
    auto* o = reinterpret_cast<__m128i*>(s.vertices);
    const auto* f = reinterpret_cast<const __m128i*>(d->vertices);
    uint32_t n = 0;
    do {   // a decal has a vertex and three indices at least
        _mm_storeu_si128(o, _mm_or_si128(_mm_loadu_si128(f), fill0));
        _mm_storeu_si128(o + 1, _mm_loadu_si128(f + 1));
        _mm_storeu_si128(o + 2, _mm_or_si128(_mm_loadu_si128(f + 2), fill2));
        _mm_storeu_si128(o + 3, _mm_or_si128(_mm_loadu_si128(f + 3), fill0));
        _mm_storeu_si128(o + 4, _mm_loadu_si128(f + 4));
        _mm_storeu_si128(o + 5, _mm_or_si128(_mm_loadu_si128(f + 5), fill2));
        f += 6;
        o += 6;
    } while ((n += 4) < vertexCount);
    const __m128i b = _mm_set1_epi16(static_cast<int16_t>(s.base));
    uint32_t i = 0;
    do {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.indices + i),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(joined + i)), b));
    } while ((i += 8) < count);
    s.vertices += vertexCount;
    s.indices += count;
    s.base += vertexCount;
}

// The camera's sphere test (RedCamera::ClassifySphere, the same operations in the same order) and the distance
// fade of four decals at once, without branches. `order` holds `count` decals and after them repeats of the last
// up to a multiple of eight. Each one's test (-1 outside, 0 crossing, 1 inside) and fade (0 when outside; full
// within the fade's start) are stored in it, then those in view are counted and written in order.
void TestAndWriteFour(const ViewValues& v, Decal* const* order, uint32_t count, StripCursor& cursor) {
    StripCursor s = cursor;   // in registers: the strip's stores cannot reach it
    const __m128 ex = _mm_set1_ps(v.eye[0]), ey = _mm_set1_ps(v.eye[1]), ez = _mm_set1_ps(v.eye[2]);
    const __m128 rx = _mm_set1_ps(v.right[0]), ry = _mm_set1_ps(v.right[1]), rz = _mm_set1_ps(v.right[2]);
    const __m128 ux = _mm_set1_ps(v.up[0]), uy = _mm_set1_ps(v.up[1]), uz = _mm_set1_ps(v.up[2]);
    const __m128 fx = _mm_set1_ps(v.forward[0]), fy = _mm_set1_ps(v.forward[1]), fz = _mm_set1_ps(v.forward[2]);
    const __m128 nearClip = _mm_set1_ps(v.nearClip), farClip = _mm_set1_ps(v.farClip);
    const __m128 scaleX = _mm_set1_ps(v.scaleX), scaleY = _mm_set1_ps(v.scaleY);
    const __m128 secX = _mm_set1_ps(v.secX), secY = _mm_set1_ps(v.secY);
    const __m128 negSecX = _mm_set1_ps(-v.secX), negSecY = _mm_set1_ps(-v.secY);
    const __m128 sign = _mm_set1_ps(-0.0f), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const __m128 drawDistance = _mm_set1_ps(DecalManager::kDrawDistance);
    const __m128 fadeDistance = _mm_set1_ps(DecalManager::kFadeDistance);
    const __m128 drawSquared = _mm_set1_ps(DecalManager::kDrawDistance * DecalManager::kDrawDistance);
    constexpr float kFullAlpha = DecalManager::kDrawDistance - DecalManager::kFadeDistance;
    const __m128 fullAlphaSquared = _mm_set1_ps(kFullAlpha * kFullAlpha);
    for (uint32_t first = 0; first < count; first += 4) {
        const uint32_t lanes = count - first < 4 ? count - first : 4;
        Decal* const four[4] = {order[first], order[first + 1], order[first + 2], order[first + 3]};
        __m128 cx = Sphere(four[0]), cy = Sphere(four[1]), cz = Sphere(four[2]), r = Sphere(four[3]);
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
        const __m128 visibility = _mm_castsi128_ps(_mm_or_si128(
            _mm_castps_si128(out), _mm_andnot_si128(_mm_castps_si128(crossing), _mm_set1_epi32(1))));
        // In the fade band (100 - distance) / 50 held to 0..1, else 1; 0 outside.
        const __m128 fade = _mm_div_ps(_mm_sub_ps(drawDistance, _mm_sqrt_ps(d2)), fadeDistance);
        const __m128 above = _mm_cmpgt_ps(fade, one);
        const __m128 held =
            _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, _mm_and_ps(_mm_cmpgt_ps(fade, zero), fade)));
        const __m128 band = _mm_cmpgt_ps(d2, fullAlphaSquared);
        const __m128 fades = _mm_andnot_ps(out, _mm_or_ps(_mm_and_ps(band, held), _mm_andnot_ps(band, one)));
        // Test and fade as each decal's adjacent pair.
        const __m128 low = _mm_unpacklo_ps(visibility, fades), high = _mm_unpackhi_ps(visibility, fades);
        _mm_storel_pi(reinterpret_cast<__m64*>(&four[0]->visibility), low);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&four[1]->visibility), low);
        _mm_storel_pi(reinterpret_cast<__m64*>(&four[2]->visibility), high);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&four[3]->visibility), high);
        // Each one's colour with its alpha times its fade; drawn: those with a fade above 0, when there is a strip.
        const __m128i colour = _mm_setr_epi32(static_cast<int>(four[0]->colour), static_cast<int>(four[1]->colour),
                                              static_cast<int>(four[2]->colour), static_cast<int>(four[3]->colour));
        const __m128i alpha = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(colour, 24)), fades));
        alignas(16) uint32_t colourOf[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(colourOf),
                        _mm_or_si128(_mm_and_si128(colour, _mm_set1_epi32(0x00FFFFFF)), _mm_slli_epi32(alpha, 24)));
        const uint32_t drawn =
            s.vertices != nullptr ? static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpgt_ps(fades, zero))) : 0;
        for (uint32_t inView = (_mm_movemask_ps(out) ^ 0xFu) & ((1u << lanes) - 1); inView != 0;
             inView &= inView - 1) {
            const uint32_t k = static_cast<uint32_t>(__builtin_ctz(inView));
            if (Count(s, four[k]) && ((drawn >> k) & 1u) != 0) WriteFour(s, four[k], colourOf[k]);
        }
    }
    cursor = s;
}

// WriteFour's writes in 32-byte blocks, `c` the colour in every lane.
[[gnu::target("avx2,no-fma")]] void WriteEight(StripCursor& s, const Decal* d, __m256i c) {
    const __m256i fill0 = _mm256_and_si256(c, _mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, 0));
    const __m256i fill1 = _mm256_and_si256(c, _mm256_setr_epi32(0, -1, 0, 0, 0, 0, 0, -1));
    const __m256i fill2 = _mm256_and_si256(c, _mm256_setr_epi32(0, 0, 0, 0, 0, -1, 0, 0));
    const uint32_t vertexCount = d->vertexCount, count = d->indexCount + 2;
    const uint16_t* const joined = d->joined;
    auto* o = reinterpret_cast<__m256i*>(s.vertices);
    const auto* f = reinterpret_cast<const __m256i*>(d->vertices);
    const __m128i b = _mm_set1_epi16(static_cast<int16_t>(s.base));
    if (vertexCount <= 4 && count <= 8) {   // a quad or less: one block of each
        _mm256_storeu_si256(o, _mm256_or_si256(_mm256_loadu_si256(f), fill0));
        _mm256_storeu_si256(o + 1, _mm256_or_si256(_mm256_loadu_si256(f + 1), fill1));
        _mm256_storeu_si256(o + 2, _mm256_or_si256(_mm256_loadu_si256(f + 2), fill2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.indices),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(joined)), b));
    } else {
        uint32_t n = 0;
        do {
            _mm256_storeu_si256(o, _mm256_or_si256(_mm256_loadu_si256(f), fill0));
            _mm256_storeu_si256(o + 1, _mm256_or_si256(_mm256_loadu_si256(f + 1), fill1));
            _mm256_storeu_si256(o + 2, _mm256_or_si256(_mm256_loadu_si256(f + 2), fill2));
            f += 3;
            o += 3;
        } while ((n += 4) < vertexCount);
        uint32_t i = 0;
        do {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(s.indices + i),
                             _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(joined + i)), b));
        } while ((i += 8) < count);
    }
    s.vertices += vertexCount;
    s.indices += count;
    s.base += vertexCount;
}

// A run's decals in view (bits of `inView`, in order) counted, and those of `drawn` written with their colours
// (eight to a block). A function of its own: its cursor stays in registers, where the test's values would
// crowd it out to the stack.
[[gnu::target("avx2,no-fma"), gnu::noinline]] void WriteRun(StripCursor& cursor, Decal* const* run, uint64_t inView,
                                                            uint64_t drawn, const __m256i* colours) {
    StripCursor s = cursor;
    for (; inView != 0; inView &= inView - 1) {
        const uint32_t i = static_cast<uint32_t>(__builtin_ctzll(inView));
        Decal* const d = run[i];
        if (Count(s, d) && ((drawn >> i) & 1u) != 0)
            WriteEight(s, d, _mm256_permutevar8x32_epi32(colours[i >> 3], _mm256_set1_epi32(static_cast<int>(i & 7))));
    }
    cursor = s;
}

// Two decals' centre and radius: the first in the low half.
[[gnu::target("avx2,no-fma"), gnu::always_inline]] inline __m256 Sphere8(const Decal* low, const Decal* high) {
    const auto* l = reinterpret_cast<const float*>(reinterpret_cast<const char*>(low) + offsetof(Decal, centre));
    const auto* h = reinterpret_cast<const float*>(reinterpret_cast<const char*>(high) + offsetof(Decal, centre));
    return _mm256_loadu2_m128(h, l);
}

[[gnu::target("avx2,no-fma"), gnu::always_inline]] inline __m256 Dot8(__m256 x, __m256 y, __m256 z, __m256 ax,
                                                                     __m256 ay, __m256 az) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, ax), _mm256_mul_ps(y, ay)), _mm256_mul_ps(z, az));
}

[[gnu::target("avx2,no-fma"), gnu::always_inline]] inline __m256 Greater8(__m256 x, __m256 y) {
    return _mm256_cmp_ps(x, y, _CMP_GT_OS);
}

// TestAndWriteFour on eight lanes: two 128-bit halves of four decals each, in the same operations (no fused
// multiply-add, which rounds once).
[[gnu::target("avx2,no-fma")]] void TestAndWriteEight(const ViewValues& v, Decal* const* order, uint32_t count,
                                                      StripCursor& cursor) {
    StripCursor s = cursor;
    const __m256 ex = _mm256_set1_ps(v.eye[0]), ey = _mm256_set1_ps(v.eye[1]), ez = _mm256_set1_ps(v.eye[2]);
    const __m256 rx = _mm256_set1_ps(v.right[0]), ry = _mm256_set1_ps(v.right[1]), rz = _mm256_set1_ps(v.right[2]);
    const __m256 ux = _mm256_set1_ps(v.up[0]), uy = _mm256_set1_ps(v.up[1]), uz = _mm256_set1_ps(v.up[2]);
    const __m256 fx = _mm256_set1_ps(v.forward[0]), fy = _mm256_set1_ps(v.forward[1]);
    const __m256 fz = _mm256_set1_ps(v.forward[2]);
    const __m256 nearClip = _mm256_set1_ps(v.nearClip), farClip = _mm256_set1_ps(v.farClip);
    const __m256 scaleX = _mm256_set1_ps(v.scaleX), scaleY = _mm256_set1_ps(v.scaleY);
    const __m256 secX = _mm256_set1_ps(v.secX), secY = _mm256_set1_ps(v.secY);
    const __m256 negSecX = _mm256_set1_ps(-v.secX), negSecY = _mm256_set1_ps(-v.secY);
    const __m256 sign = _mm256_set1_ps(-0.0f), one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    const __m256 drawDistance = _mm256_set1_ps(DecalManager::kDrawDistance);
    const __m256 fadeDistance = _mm256_set1_ps(DecalManager::kFadeDistance);
    const __m256 drawSquared = _mm256_set1_ps(DecalManager::kDrawDistance * DecalManager::kDrawDistance);
    constexpr float kFullAlpha = DecalManager::kDrawDistance - DecalManager::kFadeDistance;
    const __m256 fullAlphaSquared = _mm256_set1_ps(kFullAlpha * kFullAlpha);
    // Chunks of up to 64 decals: first every group of eight is tested (no branch on what it finds, so the groups'
    // chains overlap), then the chunk's decals in view are counted and written in order.
    for (uint32_t chunk = 0; chunk < count; chunk += 64) {
        const uint32_t chunkCount = count - chunk < 64 ? count - chunk : 64;
        uint64_t inView = 0, drawn = 0;
        __m256i colours[8];
        for (uint32_t group = 0; group * 8 < chunkCount; ++group) {
            const uint32_t first = chunk + group * 8;
            const uint32_t lanes = chunkCount - group * 8 < 8 ? chunkCount - group * 8 : 8;
            Decal* eight[8];
            for (uint32_t k = 0; k < 8; ++k) eight[k] = order[first + k];
            // Decals 0-3 in the low halves, 4-7 in the high ones: centre x, y, z and radius of the eight.
            const __m256 a = Sphere8(eight[0], eight[4]), b = Sphere8(eight[1], eight[5]);
            const __m256 c = Sphere8(eight[2], eight[6]), d = Sphere8(eight[3], eight[7]);
            const __m256 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b);
            const __m256 cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
            const __m256 cx = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab0), _mm256_castps_pd(cd0)));
            const __m256 cy = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab0), _mm256_castps_pd(cd0)));
            const __m256 cz = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab1), _mm256_castps_pd(cd1)));
            const __m256 r = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab1), _mm256_castps_pd(cd1)));
            const __m256 dx = _mm256_sub_ps(cx, ex), dy = _mm256_sub_ps(cy, ey), dz = _mm256_sub_ps(cz, ez);
            const __m256 d2 = Dot8(dx, dy, dz, dx, dy, dz);
            const __m256 depth = _mm256_xor_ps(Dot8(dx, dy, dz, fx, fy, fz), sign);
            const __m256 nearSide = Greater8(_mm256_add_ps(nearClip, r), depth);
            const __m256 farSide = _mm256_andnot_ps(nearSide, Greater8(depth, _mm256_sub_ps(farClip, r)));
            const __m256 sx =
                _mm256_sub_ps(_mm256_andnot_ps(sign, Dot8(dx, dy, dz, rx, ry, rz)), _mm256_mul_ps(scaleX, depth));
            const __m256 sy =
                _mm256_sub_ps(_mm256_andnot_ps(sign, Dot8(dx, dy, dz, ux, uy, uz)), _mm256_mul_ps(scaleY, depth));
            const __m256 out = _mm256_or_ps(
                _mm256_or_ps(_mm256_cmp_ps(d2, drawSquared, _CMP_NLT_US),
                             _mm256_or_ps(_mm256_and_ps(nearSide, Greater8(_mm256_sub_ps(nearClip, r), depth)),
                                          _mm256_and_ps(farSide, Greater8(depth, _mm256_add_ps(farClip, r))))),
                _mm256_or_ps(Greater8(sx, _mm256_mul_ps(secX, r)), Greater8(sy, _mm256_mul_ps(secY, r))));
            const __m256 crossing =
                _mm256_or_ps(_mm256_or_ps(nearSide, farSide),
                             _mm256_or_ps(Greater8(sx, _mm256_mul_ps(negSecX, r)),
                                          Greater8(sy, _mm256_mul_ps(negSecY, r))));
            const __m256 visibility = _mm256_castsi256_ps(_mm256_or_si256(
                _mm256_castps_si256(out), _mm256_andnot_si256(_mm256_castps_si256(crossing), _mm256_set1_epi32(1))));
            const __m256 fade = _mm256_div_ps(_mm256_sub_ps(drawDistance, _mm256_sqrt_ps(d2)), fadeDistance);
            const __m256 above = Greater8(fade, one);
            const __m256 held = _mm256_or_ps(_mm256_and_ps(above, one),
                                             _mm256_andnot_ps(above, _mm256_and_ps(Greater8(fade, zero), fade)));
            const __m256 band = Greater8(d2, fullAlphaSquared);
            const __m256 fades =
                _mm256_andnot_ps(out, _mm256_or_ps(_mm256_and_ps(band, held), _mm256_andnot_ps(band, one)));
            // Test and fade as each decal's adjacent pair: low holds 0, 1 | 4, 5 and high 2, 3 | 6, 7.
            const __m256 low = _mm256_unpacklo_ps(visibility, fades), high = _mm256_unpackhi_ps(visibility, fades);
            const __m128 low0 = _mm256_castps256_ps128(low), high0 = _mm256_castps256_ps128(high);
            const __m128 low1 = _mm256_extractf128_ps(low, 1), high1 = _mm256_extractf128_ps(high, 1);
            _mm_storel_pi(reinterpret_cast<__m64*>(&eight[0]->visibility), low0);
            _mm_storeh_pi(reinterpret_cast<__m64*>(&eight[1]->visibility), low0);
            _mm_storel_pi(reinterpret_cast<__m64*>(&eight[2]->visibility), high0);
            _mm_storeh_pi(reinterpret_cast<__m64*>(&eight[3]->visibility), high0);
            _mm_storel_pi(reinterpret_cast<__m64*>(&eight[4]->visibility), low1);
            _mm_storeh_pi(reinterpret_cast<__m64*>(&eight[5]->visibility), low1);
            _mm_storel_pi(reinterpret_cast<__m64*>(&eight[6]->visibility), high1);
            _mm_storeh_pi(reinterpret_cast<__m64*>(&eight[7]->visibility), high1);
            const auto colourOf = [&](int k) { return static_cast<int>(eight[k]->colour); };
            const __m256i colour = _mm256_setr_epi32(colourOf(0), colourOf(1), colourOf(2), colourOf(3), colourOf(4),
                                                     colourOf(5), colourOf(6), colourOf(7));
            const __m256i alpha =
                _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(colour, 24)), fades));
            // Kept whole: a lane read back from memory would wait for the whole store.
            colours[group] =
                _mm256_or_si256(_mm256_and_si256(colour, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(alpha, 24));
            const uint64_t shown = (static_cast<uint32_t>(_mm256_movemask_ps(out)) ^ 0xFFu) & ((1u << lanes) - 1);
            inView |= shown << (group * 8);
            const uint64_t positive = static_cast<uint32_t>(_mm256_movemask_ps(Greater8(fades, zero)));
            drawn |= positive << (group * 8);
        }
        if (s.vertices == nullptr) drawn = 0;
        WriteRun(s, order + chunk, inView, drawn, colours);
    }
    cursor = s;
}

using TestAndWrite = void (*)(const ViewValues&, Decal* const*, uint32_t, StripCursor&);

TestAndWrite PickLoop(bool wide) {
    __builtin_cpu_init();
    return wide && __builtin_cpu_supports("avx2") ? TestAndWriteEight : TestAndWriteFour;
}
TestAndWrite s_testAndWrite = PickLoop(true);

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

bool DecalManager::SelectEightLanes(bool wanted) {
    s_testAndWrite = PickLoop(wanted);
    return s_testAndWrite == TestAndWriteEight;
}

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
    const ViewValues view = ValuesOf(*camera);
    const bool draw = (flags & kReflectionPass) == 0;
    for (KtlList<DecalClass>::Iterator it(classes_); DecalClass* cls = it.Get(); it.Next()) {
        if (cls->drawGaps > 0) cls->CompactDrawOrder();
        // One pass over the decals: the strip has room for all of them (within 16-bit vertices) and takes the
        // drawn ones as they are found. Without it (the reflection pass, or full buffers) they are only tested.
        pcRedPrimitive* strip = nullptr;
        DecalVertex* vertices = nullptr;
        uint16_t* indices = nullptr;
        if (draw && cls->drawCount > 0) {
            const uint32_t room = cls->keptVertices < kMaxStripVertices ? cls->keptVertices : kMaxStripVertices;
            // Vertices are written four at a time and indices eight: the last decal's may reach three and seven
            // past its own.
            strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, DecalClass::kVertexFormat, sizeof(DecalVertex),
                                           room + 3, cls->keptIndices + 2 * cls->drawCount + 7, true);
            vertices = strip != nullptr ? static_cast<DecalVertex*>(strip->LockVertices()) : nullptr;
            indices = vertices != nullptr ? strip->LockIndices() : nullptr;
            if (indices == nullptr) {   // the buffers are full: the class waits for the next frame
                if (vertices != nullptr) strip->UnlockVertices();
                if (strip != nullptr) strip->Release();
                strip = nullptr;
                vertices = nullptr;
            }
        }
        // The loops take whole groups of eight: the order's room past its count repeats its last decal.
        for (uint32_t i = cls->drawCount; i < ((cls->drawCount + 7) & ~7u); ++i)
            cls->drawOrder[i] = cls->drawOrder[cls->drawCount - 1];
        StripCursor cursor{vertices, indices, 0, 0, 0, 0};
        s_testAndWrite(view, cls->drawOrder, cls->drawCount, cursor);
        cls->vertexTotal = cursor.vertexTotal;
        cls->indexTotal = cursor.indexTotal;
        cls->visibleCount = cursor.visibleCount;
        if (strip == nullptr) continue;
        strip->UnlockIndices();
        strip->UnlockVertices();
        if (cursor.base > 0) {
            // What was written of the room taken.
            strip->vertexCount_ = cursor.base;
            strip->indexCount_ = static_cast<uint32_t>(cursor.indices - indices);
            strip->primitiveCount_ = PrimitiveCountFor(D3DPT_TRIANGLESTRIP, strip->indexCount_);
            SubmitPrimitive(strip, cls->renderState, &IdentityMatrix, 0xFFFFFFFFu, kDrawFlags, nullptr, 0, nullptr);
        }
        strip->Release();
    }
}
