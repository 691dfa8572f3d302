#include "Graphics/scene/LightSelection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include <xmmintrin.h>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "Graphics/scene/SceneRegions.h"
#include "Graphics/scene/ShadowRegions.h"
#include "base/PlatformAllocator.h"

namespace {

// What the object is: a sphere, or a box with its bounding sphere. The
// current camera's position is looked up once, when a score first needs it.
struct Target {
    Vector3 centre;
    float radius = 0.0f;
    const float* box = nullptr;

    // Null without a current camera.
    const Vector3* Camera() const {
        if (!cameraKnown_) {
            const RedCamera* camera = GetCurrentCamera();
            if (camera != nullptr) cameraPosition_ = camera->GetPosition();
            hasCamera_ = camera != nullptr;
            cameraKnown_ = true;
        }
        return hasCamera_ ? &cameraPosition_ : nullptr;
    }

private:
    mutable Vector3 cameraPosition_;
    mutable bool cameraKnown_ = false;
    mutable bool hasCamera_ = false;
};

// A chosen light's record back as the light (records of chosen lights are never null).
RedLight& LightOf(const LightRecord* record) { return static_cast<RedLight&>(const_cast<LightRecord&>(*record)); }

// One kind's chosen lights as the set holds them, best first, at most N
// (the kind's room in the set); light entries from `count` on stay zero
// (scores and weights there are not set). The shifts run over constant
// bounds, so they compile to moves, not calls.
template <int N>
struct Ranked {
    const LightRecord* lights[N] = {};
    float scores[N];
    float weights[N];
    int count = 0;

    Ranked() {
        if constexpr (N == 1) scores[0] = 0.0f;   // never read while empty; set for the compiler's sake
    }

    void Insert(RedLight* light, float score, float weight, int limit) {
        if constexpr (N == 1) {   // the one light so far, if any, stays unless this one scores higher
            if (limit < 1 || (count != 0 && !(scores[0] < score))) return;
            lights[0] = &static_cast<const LightRecord&>(*light);
            scores[0] = score;
            weights[0] = weight;
            count = 1;
            return;
        }
        int k = 0;
        while (k < count && !(scores[k] < score)) ++k;
        if (k >= limit) return;
        if (count < limit) ++count;
        for (int i = N - 1; i > 0; --i) {
            if (i <= k || i >= count) continue;
            lights[i] = lights[i - 1];
            scores[i] = scores[i - 1];
            weights[i] = weights[i - 1];
        }
        lights[k] = &static_cast<const LightRecord&>(*light);
        scores[k] = score;
        weights[k] = weight;
    }
    // Insert for a light scored the same as every entry so far (and room left): it goes last.
    void Append(RedLight* light, float score, float weight) {
        lights[count] = &static_cast<const LightRecord&>(*light);
        scores[count] = score;
        weights[count++] = weight;
    }

    // After the kind's walk: its first light that projects a texture moves
    // to entry 0 (with its weight), its transform made current, and becomes
    // the set's projector; its specular lights are counted. True when it
    // chose any light. The reads unroll without a loop.
    bool Finish(const LightRecord** projector, uint8_t* specularCount) {
        if (count == 0) return false;
        uint32_t textures = 0, specular = 0;
        for (int i = 0; i < N; ++i) {
            if (i >= count) break;
            textures |= lights[i]->texture_;
            specular += (lights[i]->flags_ / kLightSpecular) & 1u;
        }
        *specularCount = static_cast<uint8_t>(*specularCount + specular);
        if (textures != 0) [[unlikely]] {
            int first = 0;
            while (lights[first]->texture_ == 0) ++first;
            std::swap(lights[0], lights[first]);
            std::swap(scores[0], scores[first]);
            std::swap(weights[0], weights[first]);
            LightOf(lights[0]).GetTransform();
            *projector = lights[0];
        }
        return true;
    }
};

float Lum(const Vector4& c) { return 0.3f * c.x + 0.45f * c.y + 0.25f * c.z; }

float SquaredDistance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// |p - camera|² / 3600 (lights within 60 units are not penalised: callers divide only above 1).
float CameraFactor(const Target& t, const Vector3& p) {
    const Vector3* camera = t.Camera();
    return camera != nullptr ? SquaredDistance(p, *camera) / 3600.0f : 0.0f;
}

float BoxSquaredDistance(const float box[6], const Vector3& p) {
    const float v[3] = {p.x, p.y, p.z};
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float d = v[a] < box[a] ? box[a] - v[a] : v[a] > box[a + 3] ? v[a] - box[a + 3] : 0.0f;
        sum += d * d;
    }
    return sum;
}

float RangeOf(const RedLight& light) {
    return light.type_ == kLightOmni   ? static_cast<const RedOmniLight&>(light).range_
           : light.type_ == kLightSpot ? static_cast<const RedSpotLight&>(light).range_
                                       : 0.0f;
}

// An omni or spot light's position and range as the walk tests them (copied
// into the index when it is built; SetPosition and SetRange mark it stale).
struct alignas(16) PointLight {
    float x = 0.0f, y = 0.0f, z = 0.0f, range = 0.0f;

    PointLight() = default;
    PointLight(float x_, float y_, float z_, float range_) : x(x_), y(y_), z(z_), range(range_) {}
    explicit PointLight(const RedLight& light)
        : x(light.position_.x), y(light.position_.y), z(light.position_.z), range(RangeOf(light)) {}
};

// The score of an omni or spot light that reaches, at squared distance d2.
[[gnu::always_inline]] inline float PointLightScore(const RedLight& light, const PointLight& p, const Target& t, float d2) {
    const float range = p.range;
    float numerator = Lum(light.colour_), denominator = 1.0f;
    if (range * range < 4.0f * d2) {
        numerator *= range * range;
        denominator = 4.0f * d2;
    }
    const float f = CameraFactor(t, Vector3(p.x, p.y, p.z));
    if (f > 1.0f) denominator *= f;
    return numerator / denominator;
}

// Steps shared by omni and spot lights: reach and score; false when the light does not reach.
bool PointLightReachAndScore(const RedLight& light, const PointLight& p, const Target& t, float* score) {
    const float range = p.range;
    const Vector3 position(p.x, p.y, p.z);
    float d2;
    if (t.box != nullptr) {
        d2 = BoxSquaredDistance(t.box, position);
        if (!(d2 <= range * range)) return false;
    } else {
        d2 = SquaredDistance(position, t.centre);
        const float reach = t.radius + range;
        if (!(d2 < reach * reach)) return false;
    }
    *score = PointLightScore(light, p, t, d2);
    return true;
}

// The visible omni and spot lights of the view by the squares of the ground
// (x, z) they reach, each widened by a margin of half a cell: a sphere no
// wider than the margin tests only the lights filed in the cell of its
// centre, in list order; a larger sphere or a box tests the lights of the
// cells its own square (narrowed by half the margin) covers, merged into list
// order, so the choice is the walk's. Squares are widened a little beyond
// the margin, so rounding never loses a light that reaches. Each cell's run
// of entries is padded to a multiple of four with a light that reaches
// nothing, for the four-lane reach test. Rebuilt at the first selection after
// the lists or a filed light changed, unless they hold what it holds; a list
// the index cannot hold (too many lights, coordinates beyond 1e6 or not
// finite), or a target spanning many cells, takes the whole walk.
constexpr int kGridSide = 64;
constexpr int kGridLights = 1024;
constexpr int kGridEntries = 32768;
constexpr int kMaxQueryCells = 16;
constexpr int kMaxCandidates = 128;
constexpr float kGridLimit = 1e6f;
constexpr float kFarAway = 3e38f;   // the padding light's coordinates: its squared distance is infinite

bool WithinGridLimit(float v) { return std::fabs(v) <= kGridLimit; }   // false for NaN

struct PointGrid {
    bool usable = false;
    int count = 0;
    int firstStatic = 0;
    RedLight* lights[kGridLights];
    PointLight points[kGridLights + 1];   // [count]: the padding light
    float half[kGridLights];              // the filed squares' half sides
    float originX = 0.0f, originZ = 0.0f, inverseCell = 0.0f, margin = 0.0f;
    float endX = 0.0f, endZ = 0.0f;   // the far edges of the filed squares
    int nx = 0, nz = 0;
    float lastX = 0.0f, lastZ = 0.0f;   // nx - 1, nz - 1
    uint16_t cellStart[kGridSide * kGridSide + 1];
    uint16_t cellCount[kGridSide * kGridSide];
    uint16_t entries[kGridEntries];
    // The entries' lights by groups of four lanes: x, y, z and range of
    // entries 4g .. 4g + 3 at 16g (cells start at multiples of four).
    std::vector<float, PlatformAllocator<float>> lanes;   // outlives the level heaps new takes from
    uint32_t stamp[kGridLights];
    uint32_t query = 0;

    // The cell of a coordinate, held to 0 .. n - 1 (the floor of its offset in
    // cells, clamped; NaN 0). Never decreasing in the coordinate.
    static int Cell(float offsetInCells, float last) {
        // max and min in the order that takes NaN to 0, without a branch
        const __m128 c = _mm_min_ss(_mm_max_ss(_mm_set_ss(offsetInCells), _mm_setzero_ps()), _mm_set_ss(last));
        return _mm_cvttss_si32(c);
    }
    int CellX(float x) const { return Cell((x - originX) * inverseCell, lastX); }
    int CellZ(float z) const { return Cell((z - originZ) * inverseCell, lastZ); }

    void Build(KtlList<RedLight>& list) {
        usable = false;
        count = 0;
        firstStatic = -1;
        float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX;
        for (KtlList<RedLight>::Iterator it(list); it.Get() != nullptr; it.Next()) {
            RedLight* light = it.Get();
            const PointLight p(*light);
            if (count >= kGridLights || !WithinGridLimit(p.x) || !WithinGridLimit(p.z) || !WithinGridLimit(p.range) ||
                !std::isfinite(p.y))
                return;
            if (firstStatic < 0 && (light->flags_ & kLightStatic) != 0) firstStatic = count;
            const float r = std::fabs(p.range);   // a negative range reaches as far (the square of the reach)
            minX = std::min(minX, p.x - r), maxX = std::max(maxX, p.x + r);
            minZ = std::min(minZ, p.z - r), maxZ = std::max(maxZ, p.z + r);
            lights[count] = light;
            points[count++] = p;
        }
        if (firstStatic < 0) firstStatic = count;
        if (count == 0) {
            usable = true;
            nx = nz = 0;
            return;
        }
        // A margin of half a first cell on each side of every square; the
        // cells then span the widened squares in at most kGridSide - 1 sides.
        const float firstCell = std::max(std::max(maxX - minX, maxZ - minZ) / (kGridSide - 1), 4.0f);
        margin = 0.5f * firstCell;
        minX = minZ = FLT_MAX;
        maxX = maxZ = -FLT_MAX;
        for (int i = 0; i < count; ++i) {
            const PointLight& p = points[i];
            half[i] = (std::fabs(p.range) + margin) * 1.0001f + (std::fabs(p.x) + std::fabs(p.z)) * 1e-5f;
            minX = std::min(minX, p.x - half[i]), maxX = std::max(maxX, p.x + half[i]);
            minZ = std::min(minZ, p.z - half[i]), maxZ = std::max(maxZ, p.z + half[i]);
        }
        originX = minX;
        originZ = minZ;
        endX = maxX;
        endZ = maxZ;
        inverseCell = 1.0f / std::max(std::max(maxX - minX, maxZ - minZ) / (kGridSide - 1), firstCell);
        nx = static_cast<int>((maxX - minX) * inverseCell) + 1;
        nz = static_cast<int>((maxZ - minZ) * inverseCell) + 1;
        if (!(nx >= 1 && nz >= 1 && nx <= kGridSide && nz <= kGridSide)) return;   // not met: the whole walk
        lastX = static_cast<float>(nx - 1);
        lastZ = static_cast<float>(nz - 1);
        const int cells = nx * nz;
        const auto forEachCell = [&](int i, auto&& f) {
            const PointLight& p = points[i];
            const int x0 = CellX(p.x - half[i]), x1 = CellX(p.x + half[i]);
            const int z0 = CellZ(p.z - half[i]), z1 = CellZ(p.z + half[i]);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) f(z * nx + x);
        };
        std::fill(cellCount, cellCount + cells, 0);
        for (int i = 0; i < count; ++i) forEachCell(i, [&](int c) { ++cellCount[c]; });
        int total = 0;
        for (int c = 0; c < cells; ++c) {
            cellStart[c] = static_cast<uint16_t>(total);
            total += (cellCount[c] + 3) & ~3;
            if (total > kGridEntries) return;
        }
        cellStart[cells] = static_cast<uint16_t>(total);
        const uint16_t padding = static_cast<uint16_t>(count);
        points[count] = PointLight(kFarAway, kFarAway, kFarAway, 0.0f);
        std::fill(entries, entries + total, padding);
        std::fill(cellCount, cellCount + cells, 0);
        for (int i = 0; i < count; ++i)
            forEachCell(i, [&](int c) { entries[cellStart[c] + cellCount[c]++] = static_cast<uint16_t>(i); });
        lanes.resize(static_cast<size_t>(total) * 4);
        for (int e = 0; e < total; ++e) {
            const PointLight& p = points[entries[e]];
            float* group = lanes.data() + (e & ~3) * 4 + (e & 3);
            group[0] = p.x, group[4] = p.y, group[8] = p.z, group[12] = p.range;
        }
        std::fill(stamp, stamp + count, 0u);
        query = 0;
        usable = true;
    }

    // The list holds the lights of the last build in its order, at the same
    // positions and ranges, the same ones static: the index stands as it is.
    bool Matches(KtlList<RedLight>& list) const {
        if (!usable) return false;
        int i = 0, statics = -1;
        for (KtlList<RedLight>::Iterator it(list); it.Get() != nullptr; it.Next(), ++i) {
            const RedLight* light = it.Get();
            const PointLight p(*light);
            if (i >= count || lights[i] != light || std::memcmp(&p, &points[i], sizeof p) != 0) return false;
            if (statics < 0 && (light->flags_ & kLightStatic) != 0) statics = i;
        }
        if (statics < 0) statics = i;
        return i == count && statics == firstStatic;
    }

    // The lights that may reach the target, in list order, each once, then
    // the padding light up to a multiple of four: one cell's entries (*span),
    // or the merged entries of several cells in `scratch` (room for
    // kMaxCandidates + 3). False when the target takes the whole walk.
    [[gnu::always_inline]] bool Candidates(const Target& t, const uint16_t** span, int* n, uint16_t* scratch) {
        *n = 0;
        if (count == 0) return true;
        if (t.box == nullptr && t.radius <= margin && t.radius >= 0.0f) {   // the common case: the centre's cell
            // Cells by truncation: a point before the squares by less than a
            // cell takes cell 0 (its lights are tested as any), one farther
            // off, beyond the grid or not finite converts outside the cells.
            const unsigned x = static_cast<unsigned>(_mm_cvttss_si32(_mm_set_ss((t.centre.x - originX) * inverseCell)));
            const unsigned z = static_cast<unsigned>(_mm_cvttss_si32(_mm_set_ss((t.centre.z - originZ) * inverseCell)));
            if (x >= static_cast<unsigned>(nx) || z >= static_cast<unsigned>(nz)) return true;
            const unsigned c = z * static_cast<unsigned>(nx) + x;
            *span = entries + cellStart[c];
            *n = cellStart[c + 1] - cellStart[c];
            return true;
        }
        return WideCandidates(t.box, t.centre.x, t.centre.z, t.radius, span, n, scratch);
    }

    // Candidates for a box or a sphere wider than the margin (the target's
    // fields by value: its address stays in the selection).
    [[gnu::noinline]] bool WideCandidates(const float* box, float centreX, float centreZ, float radius,
                                          const uint16_t** span, int* n, uint16_t* scratch) {
        float x0, x1, z0, z1;
        if (box != nullptr) {
            const float* b = box;
            if (!(b[3] >= b[0] && b[5] >= b[2])) return false;   // inverted or not finite
            const float inset = 0.5f * margin;
            if (b[3] - b[0] >= margin) x0 = b[0] + inset, x1 = b[3] - inset;
            else x0 = x1 = (b[0] + b[3]) * 0.5f;
            if (b[5] - b[2] >= margin) z0 = b[2] + inset, z1 = b[5] - inset;
            else z0 = z1 = (b[2] + b[5]) * 0.5f;
        } else {
            if (!(radius >= 0.0f)) return false;   // a negative radius reaches as its square says
            const float q = radius <= margin ? 0.0f : radius - 0.5f * margin;
            x0 = centreX - q, x1 = centreX + q;
            z0 = centreZ - q, z1 = centreZ + q;
        }
        if (!WithinGridLimit(x0) || !WithinGridLimit(x1) || !WithinGridLimit(z0) || !WithinGridLimit(z1)) return false;
        if (x1 < originX || z1 < originZ || x0 > endX || z0 > endZ) return true;
        const int cx0 = CellX(x0), cx1 = CellX(x1), cz0 = CellZ(z0), cz1 = CellZ(z1);
        if (cx0 == cx1 && cz0 == cz1) {   // one cell: its entries are already in list order, each once
            const int c = cz0 * nx + cx0;
            *span = entries + cellStart[c];
            *n = cellStart[c + 1] - cellStart[c];
            return true;
        }
        if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kMaxQueryCells) return false;
        if (++query == 0) {
            std::fill(stamp, stamp + count, 0u);
            query = 1;
        }
        int m = 0;
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x) {
                const int c = z * nx + x;
                for (int e = cellStart[c]; e < cellStart[c + 1]; ++e) {
                    const uint16_t i = entries[e];
                    if (stamp[i] == query) continue;
                    stamp[i] = query;
                    if (m >= kMaxCandidates) return false;
                    int k = m++;
                    while (k > 0 && scratch[k - 1] > i) {
                        scratch[k] = scratch[k - 1];
                        --k;
                    }
                    scratch[k] = i;
                }
            }
        for (const int end = (m + 3) & ~3; m < end;) scratch[m++] = static_cast<uint16_t>(count);
        *span = scratch;
        *n = m;
        return true;
    }
};

PointGrid s_grids[2];   // omni, spot
bool s_gridsDirty = true;

// A view is mostly filed as the last one was: an index is rebuilt only when it differs.
[[gnu::noinline]] void RefreshGrids(const LightSelectionInputs& in) {
    if (!s_grids[0].Matches(*in.omni)) s_grids[0].Build(*in.omni);
    if (!s_grids[1].Matches(*in.spot)) s_grids[1].Build(*in.spot);
    s_gridsDirty = false;
}

[[gnu::always_inline]] inline PointGrid& GridOf(uint32_t type, const LightSelectionInputs& in) {
    if (s_gridsDirty) [[unlikely]] RefreshGrids(in);
    return s_grids[type == kLightSpot ? 1 : 0];
}


// One light of the walk: false stops it. The light itself is read only for
// what the flags ask and once it reaches.
template <class Chosen>
[[gnu::always_inline]] inline bool TakePointLight(RedLight* light, const PointLight& p, uint32_t type, const Target& t, bool dynamicOnly,
                    bool noProjectors, int limit, Chosen* out) {
    if (dynamicOnly && (light->flags_ & kLightStatic) != 0) return false;
    if (noProjectors && light->texture_ != 0) return true;
    float score = 0.0f;
    if (!PointLightReachAndScore(*light, p, t, &score)) return true;
    if (type == kLightSpot && !light->AffectsSphere(Vector3(t.centre), t.radius)) return true;
    out->Insert(light, score, 1.0f, limit);
    return true;
}

// Whether the video settings allow dynamic lights (lighting level above 0), read once.
struct Limits {
    int allowed = -1;
    bool DynamicLights() {
        static const VideoSettings& video = GetVideoSettings();   // the renderer's record, current at every read
        if (allowed < 0) allowed = video.lightingLevel != 0 ? 1 : 0;
        return allowed != 0;
    }
};

// Bit k set when candidate k's light reaches the sphere: PointLightScore's
// reach test, four lanes at once (the same operations, so the same answers).
[[gnu::always_inline]] inline uint32_t ReachMask(const PointLight* points, const uint16_t* k, const Target& t) {
    __m128 x = _mm_load_ps(&points[k[0]].x), y = _mm_load_ps(&points[k[1]].x);
    __m128 z = _mm_load_ps(&points[k[2]].x), range = _mm_load_ps(&points[k[3]].x);
    _MM_TRANSPOSE4_PS(x, y, z, range);
    const __m128 dx = _mm_sub_ps(x, _mm_set1_ps(t.centre.x));
    const __m128 dy = _mm_sub_ps(y, _mm_set1_ps(t.centre.y));
    const __m128 dz = _mm_sub_ps(z, _mm_set1_ps(t.centre.z));
    const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 reach = _mm_add_ps(_mm_set1_ps(t.radius), range);
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(d2, _mm_mul_ps(reach, reach))));
}

// ReachMask for a group of four entries of the index, read by lanes.
[[gnu::always_inline]] inline uint32_t LaneReachMask(const float* group, const Target& t) {
    const __m128 dx = _mm_sub_ps(_mm_load_ps(group), _mm_set1_ps(t.centre.x));
    const __m128 dy = _mm_sub_ps(_mm_load_ps(group + 4), _mm_set1_ps(t.centre.y));
    const __m128 dz = _mm_sub_ps(_mm_load_ps(group + 8), _mm_set1_ps(t.centre.z));
    const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 reach = _mm_add_ps(_mm_set1_ps(t.radius), _mm_load_ps(group + 12));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(d2, _mm_mul_ps(reach, reach))));
}

template <class Chosen>
[[gnu::always_inline]] inline void WalkPointLights(uint32_t type, const LightSelectionInputs& in, const Target& t, bool dynamicOnly,
                     bool noProjectors, int limit, Limits& limits, Chosen* out) {
    PointGrid& grid = GridOf(type, in);
    uint16_t scratch[kMaxCandidates + 3];
    const uint16_t* span = nullptr;
    int n = 0;
    if (grid.usable && grid.Candidates(t, &span, &n, scratch)) {
        if (n == 0) return;
        if (t.box == nullptr && !dynamicOnly && !noProjectors) {
            // A sphere without flags to test: the lanes pick the lights that
            // reach; only those are read and scored, in list order.
            // One cell's entries are read by lanes; merged ones through their indices.
            const float* lanes = span != scratch ? grid.lanes.data() + (span - grid.entries) * 4 : nullptr;
            for (int k = 0; k < n; k += 4) {
                const uint32_t reaching = lanes != nullptr ? LaneReachMask(lanes + k * 4, t) : ReachMask(grid.points, span + k, t);
                for (uint32_t mask = reaching; mask != 0; mask &= mask - 1) {
                    if (!limits.DynamicLights()) return;
                    const int i = span[k + __builtin_ctz(mask)];
                    RedLight* light = grid.lights[i];
                    const PointLight& p = grid.points[i];
                    if (type == kLightSpot && !light->AffectsSphere(Vector3(t.centre), t.radius)) continue;
                    const Vector3 position(p.x, p.y, p.z);
                    out->Insert(light, PointLightScore(*light, p, t, SquaredDistance(position, t.centre)), 1.0f, limit);
                }
            }
            return;
        }
        if (!limits.DynamicLights()) return;
        for (int k = 0; k < n; ++k) {
            const int i = span[k];
            if (i >= grid.count) break;   // the padding
            if (dynamicOnly && i >= grid.firstStatic) break;
            if (!TakePointLight(grid.lights[i], grid.points[i], type, t, dynamicOnly, noProjectors, limit, out)) break;
        }
        return;
    }
    if (!limits.DynamicLights()) return;
    for (KtlList<RedLight>::Iterator it(type == kLightSpot ? *in.spot : *in.omni); it.Get() != nullptr; it.Next())
        if (!TakePointLight(it.Get(), PointLight(*it.Get()), type, t, dynamicOnly, noProjectors, limit, out)) break;
}

RedTexture* AmbientTextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

[[gnu::always_inline]] inline const LightSet* Select(Target& t, int maxOmni, bool skipRegions, bool dynamicOnly,
                                                     bool noProjectors) {
    if (!IsLightingEnabled()) return GetDefaultLightSet();
    static const LightSelectionInputs& in = GetLightSelectionInputs();   // the manager's record: current at every call
    // 1. (the lighting level is read once a walk has a light to test)
    Limits limits;
    const int omniLimit = std::clamp(maxOmni, 0, 4), spotLimit = 1;
    // 2. (the set itself is filled at the end, when it is not the default one)
    const LightRecord* projector = nullptr;
    uint8_t specularCount = 0;
    bool useDefault = true;
    // 3. (the two default lights share a score: each goes last)
    Ranked<2> directional;
    union Blend {   // written by the blend when it answers true, read only then
        AmbientBlend b;
        Blend() {}
    } storage;
    AmbientBlend& blend = storage.b;
    // (calls that take the centre by reference get a copy: the target's address stays here)
    const bool blended = !dynamicOnly && !skipRegions && BlendAmbientRegions(Vector3(t.centre), t.radius, &blend);
    if (blended) {
        useDefault = false;
        const float w[2] = {blend.weight1, blend.weight2};
        for (int i = 0; i < 2; ++i) {
            const float weight = w[i] * in.weights[i];
            if (weight > 0.0f && in.defaults[i] != nullptr) directional.Append(in.defaults[i], 0.0f, weight);
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            const float weight = in.weights[i];
            if (weight < 1.0f) useDefault = false;
            if (weight > 0.0f && in.defaults[i] != nullptr) directional.Append(in.defaults[i], FLT_MAX, weight);
        }
    }
    // 4.
    for (KtlList<RedLight>::Iterator it(*in.directional); it.Get() != nullptr; it.Next()) {
        RedLight* light = it.Get();
        if (dynamicOnly && (light->flags_ & (kLightStatic | kLightSpecular)) == kLightStatic) break;
        if (noProjectors && light->texture_ != 0) continue;
        const RedDirectionalLight* d = static_cast<const RedDirectionalLight*>(light);
        float weight = 1.0f, score = FLT_MAX;
        if (d->region_ != nullptr) {
            weight = SceneRegionEdgeWeight(*d->region_, Vector3(t.centre), t.radius);
            if (!(weight > 0.0f)) continue;
            SceneRegionOutline outline;
            const Vector3 centre = SceneRegionOutlineOf(*d->region_, &outline) ? outline.frame.Row(3) : t.centre;
            const float f = CameraFactor(t, centre);
            score = f > 1.0f ? Lum(light->colour_) / f : Lum(light->colour_);
        }
        directional.Insert(light, score, weight, 2);
    }
    // 7, after each kind.
    if (directional.Finish(&projector, &specularCount)) useDefault = false;
    // 5.
    Ranked<4> omni;   // an empty visible list chooses nothing: no walk
    if (omniLimit > 0 && !in.omni->IsEmpty()) {
        WalkPointLights(kLightOmni, in, t, dynamicOnly, noProjectors, omniLimit, limits, &omni);
        if (omni.Finish(&projector, &specularCount)) useDefault = false;
    }
    // 6.
    Ranked<1> spot;
    if (!in.spot->IsEmpty()) {
        WalkPointLights(kLightSpot, in, t, dynamicOnly, noProjectors, spotLimit, limits, &spot);
        if (spot.Finish(&projector, &specularCount))
            LightOf(spot.lights[0]).GetTransform();   // the lighting shaders read its projection
    }
    // 8.
    if (useDefault) return GetDefaultLightSet();
    LightSet* set = TakeLightSet();   // every field written: entries past the counts zero
    if (in.ambient != nullptr) set->ambient.CopyFrom(*in.ambient);
    else set->ambient = LightSetAmbient{};
    if (blended) {
        set->ambient.colour = Vector4(1, 1, 1, 1);
        set->ambient.topColour = blend.top;
        set->ambient.bottomColour = blend.bottom;
        set->ambientTexture = AmbientTextureOf(blend.texture);
        set->ambientTextureWeight = blend.textureWeight;
    } else {
        set->ambientTexture = AmbientTextureOf(in.ambientTexture);
        set->ambientTextureWeight = 1.0f;
    }
    set->dynamicOnly = dynamicOnly ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        set->directional[i] = directional.lights[i];
        set->directionalWeights[i] = i < directional.count ? directional.weights[i] : 0.0f;
    }
    set->directionalCount = static_cast<uint8_t>(directional.count);
    for (int i = 0; i < 4; ++i) set->omni[i] = omni.lights[i];
    set->omniCount = static_cast<uint8_t>(omni.count);
    set->spot = spot.lights[0];
    set->spotCount = spot.count > 0 ? 1 : 0;
    set->projector = projector;
    set->specularCount = specularCount;
    return set;
}

}  // namespace

const LightSet* SelectLightsForObject(const Vector4& sphere, int maxOmni, bool skipRegions, bool dynamicOnly,
                                      bool noProjectors) {
    Target t;
    t.centre = Vector3(sphere.x, sphere.y, sphere.z);
    t.radius = sphere.w;
    // Most objects ask for everything: that selection is compiled on its own, without the flags' tests.
    if (!skipRegions && !dynamicOnly && !noProjectors) return Select(t, maxOmni, false, false, false);
    return Select(t, maxOmni, skipRegions, dynamicOnly, noProjectors);
}

const LightSet* SelectLightsForBox(const float box[6], int maxOmni, bool skipRegions, bool dynamicOnly,
                                   bool noProjectors) {
    Target t;
    t.box = box;
    t.centre = Vector3((box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f);
    t.radius = std::sqrt(SquaredDistance(Vector3(box[3], box[4], box[5]), Vector3(box[0], box[1], box[2]))) * 0.5f;
    return Select(t, maxOmni, skipRegions, dynamicOnly, noProjectors);
}

const LightSet* GetWorldLightSet() { return GetDefaultLightSet(); }

void MarkVisibleLightsChanged() { s_gridsDirty = true; }
