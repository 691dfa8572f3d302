// Stand-in for the drop-shadow renderable until it is built: shadows are queued for the frame and kept for whoever reads them; nothing draws them.
#include "Graphics/scene/DropShadows.h"

DropShadowRenderable* GetDropShadowRenderable() {
    static DropShadowRenderable s_scene;
    return &s_scene;
}

void DropShadowRenderable::Add(const DropShadow& shadow) {
    if (count_ < kMaxShadows) shadows_[count_++] = shadow;
}

void AddDropShadow(DropShadowRenderable* target, const Vector3& position, const Vector3& normal,
                   const Vector3& lightDirection, float start, float end, float size, float darkness) {
    if (target == nullptr) return;
    target->Add(DropShadow{position, normal, lightDirection, start, end, size, darkness});
}
