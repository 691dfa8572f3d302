#include "Graphics/scene/ShadowRegions.h"

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/SceneRegions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <xmmintrin.h>

namespace {

constexpr uint32_t kMaxVisibleArray = 64;

// The array's regions by the cells of the ground (x, z) that meet the disc
// their bounds reach for a sphere no wider than kGridWidth, widened a little
// beyond, so rounding never loses a region: such a sphere tests only the
// regions of its centre's cell (a mask over the array). A region without a
// finite bound (or beyond 1e6) is in every cell and `everywhere`; outside
// the filed squares only those are near.
constexpr int kGridSide = 32;
constexpr float kGridWidth = kAmbientCellWidth;
constexpr float kGridLimit = kAmbientCellLimit;

bool WithinGridLimit(float v) { return std::fabs(v) <= kGridLimit; }   // false for NaN

struct RegionGrid {
    uint32_t boundCount = 0;   // the world's bound count of the build
    uint64_t everywhere = 0;
    float originX = 0.0f, originZ = 0.0f, endX = 0.0f, endZ = 0.0f, inverseCell = 0.0f;
    float lastX = 0.0f, lastZ = 0.0f;   // nx - 1, nz - 1
    int nx = 0, nz = 0;
    uint64_t cells[kGridSide * kGridSide];

    // The floor of the offset in cells, held to 0 .. last (NaN 0); never decreasing in the coordinate.
    static int Cell(float offsetInCells, float last) {
        // max and min in the order that takes NaN to 0, without a branch
        const __m128 c = _mm_min_ss(_mm_max_ss(_mm_set_ss(offsetInCells), _mm_setzero_ps()), _mm_set_ss(last));
        return _mm_cvttss_si32(c);
    }
    int CellX(float x) const { return Cell((x - originX) * inverseCell, lastX); }
    int CellZ(float z) const { return Cell((z - originZ) * inverseCell, lastZ); }

    void Build(const float* x, const float* z, const float* radius, const float* slope, uint32_t count) {
        float half[kMaxVisibleArray];
        g_ambientRegionCells.key = ~uint64_t{0};
        boundCount = GetSceneRegionBoundCount();
        everywhere = 0;
        float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX;
        for (uint32_t i = 0; i < count; ++i) {
            const float reach = (radius[i] + slope[i] * kGridWidth) * 1.001f;
            if (!(slope[i] >= 0.0f) || !(reach <= kGridLimit) || !WithinGridLimit(x[i]) || !WithinGridLimit(z[i])) {
                everywhere |= uint64_t{1} << i;
                half[i] = -1.0f;
                continue;
            }
            // The reach at widths 0 to kGridWidth lies between its ends (a negative one reaches as its square).
            const float most = std::max(std::fabs(radius[i] * 1.001f), std::fabs(reach));
            half[i] = most * 1.0001f + (std::fabs(x[i]) + std::fabs(z[i])) * 1e-5f + 1e-3f;
            minX = std::min(minX, x[i] - half[i]), maxX = std::max(maxX, x[i] + half[i]);
            minZ = std::min(minZ, z[i] - half[i]), maxZ = std::max(maxZ, z[i] + half[i]);
        }
        if (minX > maxX) {   // nothing filed: every point lies outside
            originX = originZ = 1.0f;
            endX = endZ = 0.0f;
            nx = nz = 0;
            Publish();
            return;
        }
        const float cell = std::max(std::max(maxX - minX, maxZ - minZ) / (kGridSide - 1), 1.0f);
        inverseCell = 1.0f / cell;
        originX = minX, originZ = minZ, endX = maxX, endZ = maxZ;
        nx = std::clamp(static_cast<int>((maxX - minX) * inverseCell) + 1, 1, kGridSide);
        nz = std::clamp(static_cast<int>((maxZ - minZ) * inverseCell) + 1, 1, kGridSide);
        lastX = static_cast<float>(nx - 1);
        lastZ = static_cast<float>(nz - 1);
        std::fill(cells, cells + nx * nz, everywhere);
        for (uint32_t i = 0; i < count; ++i) {
            if (half[i] < 0.0f) continue;
            const int x0 = CellX(x[i] - half[i]), x1 = CellX(x[i] + half[i]);
            const int z0 = CellZ(z[i] - half[i]), z1 = CellZ(z[i] + half[i]);
            for (int cz = z0; cz <= z1; ++cz)
                for (int cx = x0; cx <= x1; ++cx) {
                    // The cell's nearest point to the centre, a cell's hundredth wider each way.
                    const float left = originX + static_cast<float>(cx) * cell, low = originZ + static_cast<float>(cz) * cell;
                    const float dx = std::max(std::max(left - 0.01f * cell - x[i], x[i] - (left + 1.01f * cell)), 0.0f);
                    const float dz = std::max(std::max(low - 0.01f * cell - z[i], z[i] - (low + 1.01f * cell)), 0.0f);
                    if (dx * dx + dz * dz <= half[i] * half[i]) cells[cz * nx + cx] |= uint64_t{1} << i;
                }
        }
        Publish();
    }

    // The quick answer's view of the cells (the cells span the squares, so a
    // point outside them lies beyond every region): none while an unbounded
    // region is in every cell.
    void Publish() {
        AmbientRegionCells& g = g_ambientRegionCells;
        g.cells = cells;
        g.originX = originX, g.originZ = originZ, g.inverseCell = inverseCell;
        g.nx = static_cast<uint32_t>(nx), g.nz = static_cast<uint32_t>(nz);
        g.key = everywhere == 0 ? boundCount : ~uint64_t{0};
    }

    // The regions that may be near a sphere of width at most kGridWidth (by
    // its bound); false when the point is beyond the grid's limit.
    bool Near(const Vector3& p, uint64_t* near) const {
        if (!WithinGridLimit(p.x) || !WithinGridLimit(p.z)) return false;
        // Without a branch on where the point lies (the cell is held to the grid).
        const bool inside = static_cast<int>(p.x >= originX) & static_cast<int>(p.z >= originZ) &
                            static_cast<int>(p.x <= endX) & static_cast<int>(p.z <= endZ);
        const uint64_t keep = uint64_t{0} - static_cast<uint64_t>(inside);
        *near = (cells[CellZ(p.z) * nx + CellX(p.x)] & keep) | (everywhere & ~keep);
        return true;
    }
};

// The visible list, and the same entries in an array filed with it: an
// entry leaves the list when it is destroyed or dropped (never joins it
// between two filings), so the array serves while the counts agree.
// The array's bounds are copied by lane (null: an infinite radius) for the
// four-lane test, under the world's bound count of the copy.
struct Lists {
    KtlList<SceneShadowRegion> all;
    KtlList<SceneShadowRegion> visible;
    SceneShadowRegion* visibleArray[kMaxVisibleArray];
    uint32_t visibleArrayCount = 0;
    alignas(16) float boundX[kMaxVisibleArray];
    alignas(16) float boundY[kMaxVisibleArray];
    alignas(16) float boundZ[kMaxVisibleArray];
    alignas(16) float boundRadius[kMaxVisibleArray];
    alignas(16) float boundSlope[kMaxVisibleArray];
    uint32_t boundCount = 0;
    const SceneRegionBound* copied[kMaxVisibleArray];   // the bounds of the copies
    uint32_t copiedCount = ~0u;
    ShadowRegionFactoryHooks hooks;
    bool factory = false;
};

// The array's grid, outside the lists: read before them with no guard of
// its own (until the first filing it files nothing).
RegionGrid s_grid;

Lists& L() {
    static Lists l;
    return l;
}

void Empty(KtlList<SceneShadowRegion>& list) {
    while (!list.IsEmpty()) list.Remove(list.First());
}

constexpr int kMaxBlended = 4;

// Copies the array's bounds and builds the grid, unless they are the bounds
// of the last copy under the same bound count (a view mostly sees the
// regions the last one saw).
void CopyBounds(Lists& l) {
    const uint32_t n = l.visibleArrayCount < kMaxVisibleArray ? l.visibleArrayCount : kMaxVisibleArray;
    const SceneRegionBound* bounds[kMaxVisibleArray];
    for (uint32_t i = 0; i < n; ++i) bounds[i] = l.visibleArray[i]->bound;
    if (n == l.copiedCount && l.boundCount == GetSceneRegionBoundCount() && s_grid.boundCount == l.boundCount &&
        std::equal(bounds, bounds + n, l.copied))
        return;
    std::copy(bounds, bounds + n, l.copied);
    l.copiedCount = n;
    const SceneRegionBound none;
    for (uint32_t i = 0; i < n; ++i) {
        const SceneRegionBound* b = l.visibleArray[i]->bound != nullptr ? l.visibleArray[i]->bound : &none;
        l.boundX[i] = b->centre.x;
        l.boundY[i] = b->centre.y;
        l.boundZ[i] = b->centre.z;
        l.boundRadius[i] = b->radius;
        l.boundSlope[i] = b->slope;
    }
    s_grid.Build(l.boundX, l.boundZ, l.boundRadius, l.boundSlope, n);
    l.boundCount = GetSceneRegionBoundCount();
}

// Bit i set unless IsBeyondRegionBound answers for the array's entry i (the
// same operations four lanes at once, so the same answers).
uint64_t NearMask(const Lists& l, uint32_t count, const Vector3& centre, float radius) {
    const __m128 px = _mm_set1_ps(centre.x), py = _mm_set1_ps(centre.y), pz = _mm_set1_ps(centre.z);
    const __m128 w = _mm_set1_ps(radius > 0.0f ? radius : 0.0f);
    const __m128 widen = _mm_set1_ps(1.001f), tiny = _mm_set1_ps(1e-30f);
    uint64_t near = 0;
    for (uint32_t i = 0; i < count; i += 4) {
        const __m128 dx = _mm_sub_ps(px, _mm_load_ps(l.boundX + i));
        const __m128 dy = _mm_sub_ps(py, _mm_load_ps(l.boundY + i));
        const __m128 dz = _mm_sub_ps(pz, _mm_load_ps(l.boundZ + i));
        const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        const __m128 reach =
            _mm_mul_ps(_mm_add_ps(_mm_load_ps(l.boundRadius + i), _mm_mul_ps(_mm_load_ps(l.boundSlope + i), w)), widen);
        const __m128 beyond = _mm_and_ps(_mm_cmpgt_ps(d2, _mm_mul_ps(reach, reach)), _mm_cmpgt_ps(d2, tiny));
        near |= static_cast<uint64_t>(~_mm_movemask_ps(beyond) & 0xF) << i;
    }
    return count >= 64 ? near : near & ((uint64_t{1} << count) - 1);
}

}  // namespace

bool AddShadowRegion(SceneShadowRegion* entry) {
    if (entry == nullptr || entry->region == nullptr) return false;
    return L().all.InsertTail(&entry->allLink, entry);
}

uint32_t CountShadowRegions() { return L().all.Count(); }
uint32_t CountVisibleShadowRegions() { return L().visible.Count(); }

void ClearShadowRegions() {
    Empty(L().visible);
    L().visibleArrayCount = 0;
    Empty(L().all);
}

void UpdateVisibleShadowRegions(RedCamera* camera) {
    Lists& l = L();
    Empty(l.visible);
    l.visibleArrayCount = 0;
    if (camera == nullptr) return;
    for (KtlList<SceneShadowRegion>::Iterator it(l.all); it.Get() != nullptr; it.Next()) {
        SceneShadowRegion* entry = it.Get();
        if (!SceneRegionIsVisible(*entry->region, *camera, 25.0f)) continue;
        entry->bound = SceneRegionBoundOf(*entry->region);
        l.visible.InsertTail(&entry->visibleLink, entry);
        if (l.visibleArrayCount < kMaxVisibleArray) l.visibleArray[l.visibleArrayCount] = entry;
        ++l.visibleArrayCount;
    }
    CopyBounds(l);
}

namespace {

// The first kMaxBlended regions whose edge weight at the sphere is above 0.
struct Kept {
    const SceneShadowRegion* entries[kMaxBlended];
    float weights[kMaxBlended];
    int n = 0, best = 0;
    float sum = 0.0f;

    void Take(const SceneShadowRegion* entry, const Vector3& centre, float radius) {
        // Most objects lie beyond most regions: the bound answers 0 without the edge weight.
        if (entry->bound != nullptr && IsBeyondRegionBound(*entry->bound, centre, radius)) return;
        const float e = SceneRegionEdgeWeight(*entry->region, centre, radius);
        if (!(e > 0.0f)) return;
        if (n == 0 || e > weights[best]) best = n;
        entries[n] = entry;
        weights[n++] = e;
        sum += e;
    }
    // The array's entries of `near` (a superset of the near ones), in order.
    void TakeArray(const Lists& l, uint64_t near, const Vector3& centre, float radius) {
        for (; near != 0 && n < kMaxBlended; near &= near - 1) Take(l.visibleArray[__builtin_ctzll(near)], centre, radius);
    }
    void TakeList(const Lists& l, const Vector3& centre, float radius) {
        for (KtlList<SceneShadowRegion>::Iterator it(l.visible); it.Get() != nullptr && n < kMaxBlended; it.Next())
            Take(it.Get(), centre, radius);
    }
};

// The array serves while it holds the visible list.
bool ArrayHoldsTheList(const Lists& l) {
    const uint32_t count = l.visible.Count();
    return count == l.visibleArrayCount && count <= kMaxVisibleArray;
}

// The blend of the kept regions (false when none or no out): the default
// lights' weights, the colours and the strongest region's texture.
[[gnu::always_inline]] inline bool Blend(const Kept& k, AmbientBlend* out) {
    const int n = k.n, best = k.best;
    const float sum = k.sum;
    const SceneShadowRegion* const* kept = k.entries;
    const float* weights = k.weights;
    if (n == 0 || out == nullptr) return false;
    const RedAmbientLight* ambient = GetAmbientLight();
    AmbientBlend b;
    b.texture = GetAmbientTexture();
    b.textureWeight = 1.0f;
    float divisor = static_cast<float>(n);
    if (n > 1 && sum > static_cast<float>(n - 1) * 0.9f) {
        b.top = b.bottom = Vector4(0, 0, 0, 1);
        divisor = sum;
    } else {
        const float f = (static_cast<float>(n) - sum) / static_cast<float>(n);
        b.weight1 = b.weight2 = f;
        if (ambient != nullptr) {
            b.top = ambient->topColour_ * f;
            b.bottom = ambient->bottomColour_ * f;
        }
    }
    for (int i = 0; i < n; ++i) {
        const ShadowRegionSettings& s = kept[i]->settings;
        const float g = weights[i] / divisor;
        b.weight1 += s.weight1 * g;
        b.weight2 += s.weight2 * g;
        if (s.top.w > 0.0f) b.top = b.top + s.top * g;
        if (s.bottom.w > 0.0f) b.bottom = b.bottom + s.bottom * g;
    }
    if (kept[best]->settings.texture != 0) {
        b.texture = kept[best]->settings.texture;
        b.textureWeight = weights[best];
    }
    *out = b;
    return true;
}

}  // namespace

bool BlendAmbientRegionsAnywhere(const Vector3& centre, float radius, AmbientBlend* out) {
    Lists& l = L();
    Kept k;
    if (ArrayHoldsTheList(l)) {
        // The regions within their bounds first, four at a time: mostly none.
        const uint32_t count = l.visibleArrayCount;
        if (count == 0) return false;
        if (l.boundCount != GetSceneRegionBoundCount()) CopyBounds(l);
        uint64_t near = 0;
        // A narrow sphere: the regions filed in its cell, a superset of the near ones (each is tested below).
        if (!((radius > 0.0f ? radius : 0.0f) <= kGridWidth) || !s_grid.Near(centre, &near))
            near = NearMask(l, count, centre, radius);
        if (near == 0) return false;
        k.TakeArray(l, near, centre, radius);
    } else {
        k.TakeList(l, centre, radius);
    }
    return Blend(k, out);
}

// The cells are current (their key is the bound count), so the array's
// bounds are those of the grid: the array's entries of the cell are tested.
bool BlendAmbientRegionsInCell(const Vector3& centre, float radius, uint64_t near, AmbientBlend* out) {
    Lists& l = L();
    Kept k;
    if (ArrayHoldsTheList(l)) {
        const uint32_t count = l.visibleArrayCount;
        k.TakeArray(l, count >= 64 ? near : near & ((uint64_t{1} << count) - 1), centre, radius);
    } else {
        k.TakeList(l, centre, radius);
    }
    return Blend(k, out);
}


void SetShadowRegionFactoryHooks(const ShadowRegionFactoryHooks& hooks) { L().hooks = hooks; }

void CreateShadowRegionFactory() {
    Lists& l = L();
    if (l.factory || l.hooks.create == nullptr) return;
    l.hooks.create();
    l.factory = true;
}

void DestroyShadowRegionFactory() {
    Lists& l = L();
    if (!l.factory) return;
    if (l.hooks.destroy != nullptr) l.hooks.destroy();
    l.factory = false;
}
