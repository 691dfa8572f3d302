/*
 * Keeps one copy of the hook table and forwards the renderer's region queries through it. Each
 * pointer is tested on its own before the call, so a table with just some hooks set works too.
 */
#include "Graphics/scene/SceneRegions.h"

namespace {
SceneRegionHooks s_hooks;
}  // namespace

void SetSceneRegionHooks(const SceneRegionHooks& hooks) { s_hooks = hooks; }
const SceneRegionHooks& GetSceneRegionHooks() { return s_hooks; }

// Id 0 stands for no region: it gives null without reaching the hook.
RedRegion* FindSceneRegion(uint32_t id) { return s_hooks.find != nullptr && id != 0 ? s_hooks.find(id) : nullptr; }

bool SceneRegionIsVisible(const RedRegion& region, const RedCamera& camera, float margin) {
    return s_hooks.isVisible != nullptr && s_hooks.isVisible(region, camera, margin);
}

float SceneRegionEdgeWeight(const RedRegion& region, const Vector3& point, float width) {
    return s_hooks.edgeWeight != nullptr ? s_hooks.edgeWeight(region, point, width) : 0.0f;
}

bool SceneRegionOutlineOf(const RedRegion& region, SceneRegionOutline* out) {
    return s_hooks.outline != nullptr && out != nullptr && s_hooks.outline(region, out);
}

const SceneRegionBound* SceneRegionBoundOf(const RedRegion& region) {
    return s_hooks.bound != nullptr ? s_hooks.bound(region) : nullptr;
}
