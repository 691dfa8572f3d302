#include "Graphics/scene/ShadowRegions.h"

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/SceneRegions.h"

namespace {

constexpr uint32_t kMaxVisibleArray = 64;

// The visible list, and the same entries in an array filed with it: an
// entry leaves the list when it is destroyed or dropped (never joins it
// between two filings), so the array serves while the counts agree.
struct Lists {
    KtlList<SceneShadowRegion> all;
    KtlList<SceneShadowRegion> visible;
    SceneShadowRegion* visibleArray[kMaxVisibleArray];
    uint32_t visibleArrayCount = 0;
    ShadowRegionFactoryHooks hooks;
    bool factory = false;
};

Lists& L() {
    static Lists l;
    return l;
}

void Empty(KtlList<SceneShadowRegion>& list) {
    while (!list.IsEmpty()) list.Remove(list.First());
}

constexpr int kMaxBlended = 4;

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
}

bool BlendAmbientRegions(const Vector3& centre, float radius, AmbientBlend* out) {
    Lists& l = L();
    const SceneShadowRegion* kept[kMaxBlended];
    float weights[kMaxBlended];
    int n = 0, best = 0;
    float sum = 0.0f;
    const auto take = [&](const SceneShadowRegion* entry) {
        // Most objects lie beyond most regions: the bound answers 0 without the edge weight.
        if (entry->bound != nullptr && IsBeyondRegionBound(*entry->bound, centre, radius)) return;
        const float e = SceneRegionEdgeWeight(*entry->region, centre, radius);
        if (!(e > 0.0f)) return;
        if (n == 0 || e > weights[best]) best = n;
        kept[n] = entry;
        weights[n++] = e;
        sum += e;
    };
    const uint32_t count = l.visible.Count();
    if (count == l.visibleArrayCount && count <= kMaxVisibleArray) {
        // The regions within their bounds first, without a branch per region: mostly none.
        uint64_t near = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const SceneRegionBound* b = l.visibleArray[i]->bound;
            const bool beyond = b != nullptr && IsBeyondRegionBound(*b, centre, radius);
            near |= static_cast<uint64_t>(!beyond) << i;
        }
        if (near == 0) return false;
        for (; near != 0 && n < kMaxBlended; near &= near - 1) take(l.visibleArray[__builtin_ctzll(near)]);
    } else {
        for (KtlList<SceneShadowRegion>::Iterator it(l.visible); it.Get() != nullptr && n < kMaxBlended; it.Next())
            take(it.Get());
    }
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
