#include "Graphics/scene/LightSelection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

namespace {

// What the object is: a sphere, or a box with its bounding sphere.
struct Target {
    Vector3 centre;
    float radius = 0.0f;
    const float* box = nullptr;
    const Vector3* camera = nullptr;   // the current camera's position, once per selection (null: none)
};

// One kind's chosen lights, best first.
struct Ranked {
    RedLight* lights[4] = {};
    float scores[4] = {};
    float weights[4] = {};
    int count = 0;

    void Insert(RedLight* light, float score, float weight, int limit) {
        int k = 0;
        while (k < count && !(scores[k] < score)) ++k;
        if (k >= limit) return;
        if (count < limit) ++count;
        for (int i = count - 1; i > k; --i) {
            lights[i] = lights[i - 1];
            scores[i] = scores[i - 1];
            weights[i] = weights[i - 1];
        }
        lights[k] = light;
        scores[k] = score;
        weights[k] = weight;
    }

    // The first light that projects a texture moves to entry 0 (with its
    // weight); it is answered, its transform made current.
    RedLight* TakeProjector() {
        for (int i = 0; i < count; ++i) {
            if (lights[i]->texture_ == 0) continue;
            std::swap(lights[0], lights[i]);
            std::swap(scores[0], scores[i]);
            std::swap(weights[0], weights[i]);
            lights[0]->GetTransform();
            return lights[0];
        }
        return nullptr;
    }

    // After the kind's walk: its projector moves to entry 0 and becomes the
    // set's, its specular lights are counted. True when it chose any light.
    bool Finish(const LightRecord** projector, uint8_t* specularCount) {
        if (count == 0) return false;
        if (RedLight* p = TakeProjector()) *projector = p;
        for (int i = 0; i < count; ++i)
            if ((lights[i]->flags_ & kLightSpecular) != 0) ++*specularCount;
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
    return t.camera != nullptr ? SquaredDistance(p, *t.camera) / 3600.0f : 0.0f;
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

// Steps shared by omni and spot lights: reach and score; false when the light does not reach.
bool PointLightScore(const RedLight& light, const Target& t, float* score) {
    const float range = RangeOf(light);
    float d2;
    if (t.box != nullptr) {
        d2 = BoxSquaredDistance(t.box, light.position_);
        if (!(d2 <= range * range)) return false;
    } else {
        d2 = SquaredDistance(light.position_, t.centre);
        const float reach = t.radius + range;
        if (!(d2 < reach * reach)) return false;
    }
    float numerator = Lum(light.colour_), denominator = 1.0f;
    if (range * range < 4.0f * d2) {
        numerator *= range * range;
        denominator = 4.0f * d2;
    }
    const float f = CameraFactor(t, light.position_);
    if (f > 1.0f) denominator *= f;
    *score = numerator / denominator;
    return true;
}

// The visible omni and spot lights of the view by the squares of the ground
// (x, z) they reach: an object tests only the lights filed in the cells its
// own square covers, in list order, so the choice is the walk's. Rebuilt at
// the first selection after the lists or a filed light changed; a list the
// grid cannot hold, or an object spanning many cells, takes the whole walk.
constexpr int kGridSide = 64;
constexpr int kGridLights = 1024;
constexpr int kGridEntries = 16384;
constexpr int kMaxQueryCells = 16;
constexpr int kMaxCandidates = 128;

struct PointGrid {
    bool usable = false;
    int count = 0;
    int firstStatic = 0;
    RedLight* lights[kGridLights];
    float originX = 0.0f, originZ = 0.0f, inverseCell = 0.0f;
    float endX = 0.0f, endZ = 0.0f;   // the far edges of the last cells
    int nx = 0, nz = 0;
    uint16_t cellStart[kGridSide * kGridSide + 1];
    uint16_t entries[kGridEntries];
    uint32_t stamp[kGridLights];
    uint32_t query = 0;

    // The cell of a coordinate, held to 0 .. n - 1 (the floor of its offset in cells, clamped; NaN 0).
    static int Cell(float offsetInCells, int n) {
        if (!(offsetInCells >= 0.0f)) return 0;
        if (offsetInCells >= static_cast<float>(n - 1)) return n - 1;
        return static_cast<int>(offsetInCells);
    }
    void CellRange(float lo, float hi, float origin, int n, int* a, int* b) const {
        *a = Cell((lo - origin) * inverseCell, n);
        *b = Cell((hi - origin) * inverseCell, n);
    }

    void Build(KtlList<RedLight>& list) {
        usable = false;
        count = 0;
        firstStatic = -1;
        float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX;
        for (KtlList<RedLight>::Iterator it(list); it.Get() != nullptr; it.Next()) {
            RedLight* light = it.Get();
            const float r = std::max(RangeOf(*light), 0.0f);
            const Vector3& p = light->position_;
            if (count >= kGridLights || !std::isfinite(p.x + p.z + r)) return;
            if (firstStatic < 0 && (light->flags_ & kLightStatic) != 0) firstStatic = count;
            lights[count++] = light;
            minX = std::min(minX, p.x - r), maxX = std::max(maxX, p.x + r);
            minZ = std::min(minZ, p.z - r), maxZ = std::max(maxZ, p.z + r);
        }
        if (firstStatic < 0) firstStatic = count;
        if (count == 0) {
            usable = true;
            nx = nz = 0;
            return;
        }
        const float extent = std::max(maxX - minX, maxZ - minZ);
        const float cell = std::max(extent / kGridSide, 4.0f);
        inverseCell = 1.0f / cell;
        originX = minX;
        originZ = minZ;
        nx = std::clamp(static_cast<int>((maxX - minX) * inverseCell) + 1, 1, kGridSide);
        nz = std::clamp(static_cast<int>((maxZ - minZ) * inverseCell) + 1, 1, kGridSide);
        endX = originX + nx / inverseCell;
        endZ = originZ + nz / inverseCell;
        std::fill(cellStart, cellStart + nx * nz + 1, 0);
        int total = 0;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                if (total > kGridEntries) return;
                for (int c = 0, sum = 0; c <= nx * nz; ++c) {
                    const int n = cellStart[c];
                    cellStart[c] = static_cast<uint16_t>(sum);
                    sum += n;
                }
            }
            for (int i = 0; i < count; ++i) {
                const float r = std::max(RangeOf(*lights[i]), 0.0f);
                const Vector3& p = lights[i]->position_;
                int x0, x1, z0, z1;
                CellRange(p.x - r, p.x + r, originX, nx, &x0, &x1);
                CellRange(p.z - r, p.z + r, originZ, nz, &z0, &z1);
                for (int z = z0; z <= z1; ++z)
                    for (int x = x0; x <= x1; ++x) {
                        const int c = z * nx + x;
                        if (pass == 0) {
                            ++cellStart[c];
                            ++total;
                        } else {
                            entries[cellStart[c]++] = static_cast<uint16_t>(i);
                        }
                    }
            }
        }
        // The second pass left each start at the next cell's: shift back.
        for (int c = nx * nz; c > 0; --c) cellStart[c] = cellStart[c - 1];
        cellStart[0] = 0;
        std::fill(stamp, stamp + count, 0u);
        query = 0;
        usable = true;
    }

    // The lights whose squares meet the target's, in list order; false when
    // the target spans too many cells (the caller walks the list).
    bool Candidates(const Target& t, int* out, int* n) {
        *n = 0;
        if (count == 0) return true;
        float x0 = t.centre.x - t.radius, x1 = t.centre.x + t.radius;
        float z0 = t.centre.z - t.radius, z1 = t.centre.z + t.radius;
        if (t.box != nullptr) x0 = t.box[0], x1 = t.box[3], z0 = t.box[2], z1 = t.box[5];
        if (!std::isfinite(x0 + x1 + z0 + z1)) return false;
        if (x1 < originX || z1 < originZ || x0 > endX || z0 > endZ)
            return true;
        int cx0, cx1, cz0, cz1;
        CellRange(x0, x1, originX, nx, &cx0, &cx1);
        CellRange(z0, z1, originZ, nz, &cz0, &cz1);
        if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kMaxQueryCells) return false;
        if (cx0 == cx1 && cz0 == cz1) {   // one cell: its entries are already in list order, each once
            const int c = cz0 * nx + cx0;
            const int first = cellStart[c], last = cellStart[c + 1];
            if (last - first > kMaxCandidates) return false;
            for (int e = first; e < last; ++e) out[(*n)++] = entries[e];
            return true;
        }
        if (++query == 0) {
            std::fill(stamp, stamp + count, 0u);
            query = 1;
        }
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x) {
                const int c = z * nx + x;
                for (int e = cellStart[c]; e < cellStart[c + 1]; ++e) {
                    const int i = entries[e];
                    if (stamp[i] == query) continue;
                    stamp[i] = query;
                    if (*n >= kMaxCandidates) return false;
                    int k = (*n)++;
                    while (k > 0 && out[k - 1] > i) {
                        out[k] = out[k - 1];
                        --k;
                    }
                    out[k] = i;
                }
            }
        return true;
    }
};

PointGrid s_grids[2];   // omni, spot
bool s_gridsDirty = true;

PointGrid& GridOf(uint32_t type, const LightSelectionInputs& in) {
    if (s_gridsDirty) {
        s_grids[0].Build(*in.omni);
        s_grids[1].Build(*in.spot);
        s_gridsDirty = false;
    }
    return s_grids[type == kLightSpot ? 1 : 0];
}

// One light of the walk: false stops it.
bool TakePointLight(RedLight* light, uint32_t type, const Target& t, bool dynamicOnly, bool noProjectors, int limit,
                    Ranked* out) {
    if (dynamicOnly && (light->flags_ & kLightStatic) != 0) return false;
    if (noProjectors && light->texture_ != 0) return true;
    float score = 0.0f;
    if (!PointLightScore(*light, t, &score)) return true;
    if (type == kLightSpot && !light->AffectsSphere(t.centre, t.radius)) return true;
    out->Insert(light, score, 1.0f, limit);
    return true;
}

void WalkPointLights(uint32_t type, const LightSelectionInputs& in, const Target& t, bool dynamicOnly,
                     bool noProjectors, int limit, Ranked* out) {
    PointGrid& grid = GridOf(type, in);
    int candidates[kMaxCandidates], n = 0;
    if (grid.usable && grid.Candidates(t, candidates, &n)) {
        for (int k = 0; k < n; ++k) {
            if (dynamicOnly && candidates[k] >= grid.firstStatic) break;
            if (!TakePointLight(grid.lights[candidates[k]], type, t, dynamicOnly, noProjectors, limit, out)) break;
        }
        return;
    }
    for (KtlList<RedLight>::Iterator it(type == kLightSpot ? *in.spot : *in.omni); it.Get() != nullptr; it.Next())
        if (!TakePointLight(it.Get(), type, t, dynamicOnly, noProjectors, limit, out)) break;
}

RedTexture* AmbientTextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

const LightSet* Select(Target& t, int maxOmni, bool skipRegions, bool dynamicOnly, bool noProjectors) {
    if (!IsLightingEnabled()) return GetDefaultLightSet();
    const LightSelectionInputs in = GetLightSelectionInputs();
    const RedCamera* camera = GetCurrentCamera();
    const Vector3 cameraPosition = camera != nullptr ? camera->GetPosition() : Vector3();
    t.camera = camera != nullptr ? &cameraPosition : nullptr;
    // 1.
    int spotLimit = 1, omniLimit = std::clamp(maxOmni, 0, 4);
    if (GetVideoSettings().lightingLevel == 0) spotLimit = omniLimit = 0;
    // 2. (the set itself is filled at the end, when it is not the default one)
    const LightRecord* projector = nullptr;
    uint8_t specularCount = 0;
    bool useDefault = true;
    // 3.
    Ranked directional;
    AmbientBlend blend;
    const bool blended = !dynamicOnly && !skipRegions && BlendAmbientRegions(t.centre, t.radius, &blend);
    if (blended) {
        useDefault = false;
        const float w[2] = {blend.weight1, blend.weight2};
        for (int i = 0; i < 2; ++i) {
            const float weight = w[i] * in.weights[i];
            if (weight > 0.0f && in.defaults[i] != nullptr) directional.Insert(in.defaults[i], 0.0f, weight, 2);
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            const float weight = in.weights[i];
            if (weight < 1.0f) useDefault = false;
            if (weight > 0.0f && in.defaults[i] != nullptr) directional.Insert(in.defaults[i], FLT_MAX, weight, 2);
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
            weight = SceneRegionEdgeWeight(*d->region_, t.centre, t.radius);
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
    Ranked omni;   // an empty visible list chooses nothing: no walk
    if (omniLimit > 0 && !in.omni->IsEmpty()) {
        WalkPointLights(kLightOmni, in, t, dynamicOnly, noProjectors, omniLimit, &omni);
        if (omni.Finish(&projector, &specularCount)) useDefault = false;
    }
    // 6.
    Ranked spot;
    if (spotLimit > 0 && !in.spot->IsEmpty()) {
        WalkPointLights(kLightSpot, in, t, dynamicOnly, noProjectors, spotLimit, &spot);
        if (spot.Finish(&projector, &specularCount))
            spot.lights[0]->GetTransform();   // the lighting shaders read its projection
    }
    // 8.
    if (useDefault) return GetDefaultLightSet();
    LightSet* set = AllocateLightSet();   // cleared
    if (in.ambient != nullptr) set->ambient.CopyFrom(*in.ambient);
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
    for (int i = 0; i < directional.count; ++i) {
        set->directional[i] = directional.lights[i];
        set->directionalWeights[i] = directional.weights[i];
    }
    set->directionalCount = static_cast<uint8_t>(directional.count);
    for (int i = 0; i < omni.count; ++i) set->omni[i] = omni.lights[i];
    set->omniCount = static_cast<uint8_t>(omni.count);
    if (spot.count > 0) {
        set->spot = spot.lights[0];
        set->spotCount = 1;
    }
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
