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

    uint8_t SpecularCount() const {
        uint8_t n = 0;
        for (int i = 0; i < count; ++i)
            if ((lights[i]->flags_ & kLightSpecular) != 0) ++n;
        return n;
    }
};

float Lum(const Vector4& c) { return 0.3f * c.x + 0.45f * c.y + 0.25f * c.z; }

float SquaredDistance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// |p - camera|² / 3600 (lights within 60 units are not penalised: callers divide only above 1).
float CameraFactor(const Vector3& p) {
    const RedCamera* camera = GetCurrentCamera();
    return camera != nullptr ? SquaredDistance(p, camera->GetPosition()) / 3600.0f : 0.0f;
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
    const float f = CameraFactor(light.position_);
    if (f > 1.0f) denominator *= f;
    *score = numerator / denominator;
    return true;
}

void WalkPointLights(uint32_t type, const Target& t, bool dynamicOnly, bool noProjectors, int limit, Ranked* out) {
    for (KtlList<RedLight>::Iterator it(GetVisibleLightList(type)); it.Get() != nullptr; it.Next()) {
        RedLight* light = it.Get();
        if (dynamicOnly && (light->flags_ & kLightStatic) != 0) break;
        if (noProjectors && light->texture_ != 0) continue;
        float score = 0.0f;
        if (!PointLightScore(*light, t, &score)) continue;
        if (type == kLightSpot && !light->AffectsSphere(t.centre, t.radius)) continue;
        out->Insert(light, score, 1.0f, limit);
    }
}

RedTexture* AmbientTextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

const LightSet* Select(const Target& t, int maxOmni, bool skipRegions, bool dynamicOnly, bool noProjectors) {
    if (!IsLightingEnabled()) return GetDefaultLightSet();
    // 1.
    int spotLimit = 1, omniLimit = std::clamp(maxOmni, 0, 4);
    if (GetVideoSettings().lightingLevel == 0) spotLimit = omniLimit = 0;
    // 2.
    LightSet set{};
    if (const RedAmbientLight* ambient = GetAmbientLight()) set.ambient.CopyFrom(*ambient);
    set.ambientTexture = AmbientTextureOf(GetAmbientTexture());
    set.ambientTextureWeight = 1.0f;
    set.dynamicOnly = dynamicOnly ? 1 : 0;
    bool useDefault = true;
    // 3.
    Ranked directional;
    AmbientBlend blend;
    if (!dynamicOnly && !skipRegions && BlendAmbientRegions(t.centre, t.radius, &blend)) {
        useDefault = false;
        const float w[2] = {blend.weight1, blend.weight2};
        for (int i = 0; i < 2; ++i) {
            const float weight = w[i] * GetDefaultLightWeight(i);
            if (weight > 0.0f && GetDefaultLight(i) != nullptr) directional.Insert(GetDefaultLight(i), 0.0f, weight, 2);
        }
        set.ambient.colour = Vector4(1, 1, 1, 1);
        set.ambient.topColour = blend.top;
        set.ambient.bottomColour = blend.bottom;
        set.ambientTexture = AmbientTextureOf(blend.texture);
        set.ambientTextureWeight = blend.textureWeight;
    } else {
        for (int i = 0; i < 2; ++i) {
            const float weight = GetDefaultLightWeight(i);
            if (weight < 1.0f) useDefault = false;
            if (weight > 0.0f && GetDefaultLight(i) != nullptr)
                directional.Insert(GetDefaultLight(i), FLT_MAX, weight, 2);
        }
    }
    // 4.
    for (KtlList<RedLight>::Iterator it(GetVisibleLightList(kLightDirectional)); it.Get() != nullptr; it.Next()) {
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
            const float f = CameraFactor(centre);
            score = f > 1.0f ? Lum(light->colour_) / f : Lum(light->colour_);
        }
        directional.Insert(light, score, weight, 2);
    }
    // 7, after each kind.
    if (directional.count > 0) {
        if (RedLight* p = directional.TakeProjector()) set.projector = p;
        set.specularCount += directional.SpecularCount();
        useDefault = false;
    }
    for (int i = 0; i < directional.count; ++i) {
        set.directional[i] = directional.lights[i];
        set.directionalWeights[i] = directional.weights[i];
    }
    set.directionalCount = static_cast<uint8_t>(directional.count);
    // 5.
    if (omniLimit > 0) {
        Ranked omni;
        WalkPointLights(kLightOmni, t, dynamicOnly, noProjectors, omniLimit, &omni);
        if (omni.count > 0) {
            if (RedLight* p = omni.TakeProjector()) set.projector = p;
            set.specularCount += omni.SpecularCount();
            useDefault = false;
        }
        for (int i = 0; i < omni.count; ++i) set.omni[i] = omni.lights[i];
        set.omniCount = static_cast<uint8_t>(omni.count);
    }
    // 6.
    if (spotLimit > 0) {
        Ranked spot;
        WalkPointLights(kLightSpot, t, dynamicOnly, noProjectors, spotLimit, &spot);
        if (spot.count > 0) {
            if (RedLight* p = spot.TakeProjector()) set.projector = p;
            set.specularCount += spot.SpecularCount();
            set.spot = spot.lights[0];
            set.spotCount = 1;
        }
    }
    // 8.
    if (useDefault) return GetDefaultLightSet();
    LightSet* result = AllocateLightSet();
    *result = set;
    return result;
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
