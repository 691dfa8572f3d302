/*
 * Runs the 2D pass of an interface root and keeps its group list, pixel size and fractional
 * viewport. Render sets up a camera, turns each group's anchor into a base matrix and hands it to
 * RenderElement, which draws the tree below. Fog, shadows, clip distances and the current camera
 * are saved first and put back after the last group. The scale factors and the scaled-space flag
 * are shared by all roots. A root draws nothing until SetScreenSize has given it a size.
 */
#include "Graphics/interface/RedInterface.h"

#include <cmath>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "base/MemHeap.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

bool s_scaledSpace = false;
float s_scaleX = 1.0f;
float s_scaleY = 1.0f;

}  // namespace

void SetInterfaceScaledSpaceFlag(bool on) { s_scaledSpace = on; }
bool GetInterfaceScaledSpaceFlag() { return s_scaledSpace; }
float GetInterfaceScaleX() { return s_scaleX; }
float GetInterfaceScaleY() { return s_scaleY; }

RedInterface::~RedInterface() { RemoveAll(); }

RedInterface& RedInterface::Screen() {
    static RedInterface s_screen;
    return s_screen;
}

void RedInterface::RemoveAllGroups() { Screen().RemoveAll(); }

void RedInterface::Init() {
    RemoveAll();
    width_ = height_ = 0;
    viewportX_ = viewportY_ = 0.0f;
    viewportWidth_ = viewportHeight_ = 1.0f;
    ResetInterfaceLightSet();
}

bool RedInterface::AddGroup(RedScreenGroupElement* group) {
    // Only the screen root needs the discard hook, as it is the one root DropScreenGroupsIn
    // searches.
    if (this == &Screen()) EnsureInterfaceDiscardHook();
    return group != nullptr && RedInterfaceElement::InsertByPriority(groups_, group);
}

void DropScreenGroupsIn(const void* begin, const void* end) {
    RedInterface& screen = RedInterface::Screen();
    for (uint32_t i = 0; i < screen.GetGroupCount();) {
        RedScreenGroupElement* g = screen.GetGroup(i);
        // After a removal the next group takes index i, so i stays; stepping on would skip that
        // group.
        if (LiesInSpan(g, begin, end) && screen.RemoveGroup(g)) continue;
        ++i;
    }
}

bool RedInterface::RemoveGroup(RedScreenGroupElement* group) {
    if (group == nullptr || !groups_.IsMember(&group->link_)) return false;
    return groups_.Remove(&group->link_);
}

void RedInterface::RemoveAll() {
    while (!groups_.IsEmpty()) {
        RedInterfaceElement* group = groups_.FirstObject();
        group->ReleaseResources();
        groups_.Remove(groups_.First());
    }
}

void RedInterface::SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void RedInterface::SetViewport(float width, float height, float x, float y) {
    // The edges are clamped, not the size: x 0.75 with width 0.5 has its right edge cut to 1 and
    // ends with width 0.25. A negative width or height ends as 0.
    const float right = Clamp01(x + width), bottom = Clamp01(y + height);
    viewportX_ = Clamp01(x);
    viewportY_ = Clamp01(y);
    viewportWidth_ = right - viewportX_ > 0.0f ? right - viewportX_ : 0.0f;
    viewportHeight_ = bottom - viewportY_ > 0.0f ? bottom - viewportY_ : 0.0f;
}

void RedInterface::GetViewport(float* width, float* height, float* x, float* y) const {
    *width = viewportWidth_;
    *height = viewportHeight_;
    *x = viewportX_;
    *y = viewportY_;
}

void RedInterface::SetSafeZone(float fraction) {
    const float f = Clamp01(fraction);
    viewportWidth_ = viewportHeight_ = f;
    // Half of the remainder goes to each side: 0.9 gives a margin of 0.05.
    viewportX_ = viewportY_ = (1.0f - f) * 0.5f;
}

void RedInterface::GetSafeRectPixels(float* left, float* top, float* right, float* bottom) const {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    *left = viewportX_ * w;
    *top = viewportY_ * h;
    *right = (viewportX_ + viewportWidth_) * w;
    *bottom = (viewportY_ + viewportHeight_) * h;
}

void RedInterface::SetScreenScale(float scale) { screenScale_ = scale; }

RedScreenGroupElement* RedInterface::GetGroup(uint32_t index) const {
    RedInterfaceElement::List::Iterator it(groups_);
    for (uint32_t i = 0; it.Get() != nullptr && i < index; ++i) it.Next();
    return static_cast<RedScreenGroupElement*>(it.Get());
}

void RedInterface::Render() {
    // Leaves before any state is changed, and keeps zero out of the divisions by w and h below.
    if (width_ <= 0 || height_ <= 0) return;
    const bool fog = IsFogEnabled();
    SetFogEnable(false);
    RedCamera* kept = GetCurrentCamera();
    const bool shadows = AreShadowsEnabled();
    if (shadows) SetShadowsEnabled(false);

    // A 60-degree camera at the origin: one unit is one pixel at depth d.
    static RedCamera s_camera;
    const float sqrt3 = std::sqrt(3.0f);
    // k is 2 * tan(30 degrees), about 1.1547, the width of the view at distance 1. At d = w / k
    // the view is w units wide: 800 pixels give a d of about 692.8.
    const float k = sqrt3 * 0.6666667f;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    s_camera.SetMatrix(Matrix4::Identity());
    s_camera.SetFrustum(1.0f, 10000.0f, k, k * h / w);
    SetCurrentCamera(&s_camera);

    const float farStart = GetFarSceneStartCurrent(), nearFar = GetNearSceneFarClipCurrent();
    SetFarSceneStart(0.0f);
    SetNearSceneFarClip(0.0f);
    BeginScene();
    ScreenTransform2D::UpdateProjectionScale();

    const RedInterface& global = Screen();
    // The scale comes from the screen root, so the root of a single view shares it; while the
    // screen root has no size, this root's own is used.
    const float gw = global.width_ > 0 ? static_cast<float>(global.width_) : w;
    const float gh = global.height_ > 0 ? static_cast<float>(global.height_) : h;
    const float d = w / k;
    const float sx = 640.0f / gw, sy = 480.0f / gh;
    s_scaleX = sx;
    s_scaleY = sy;
    for (RedInterfaceElement::List::Iterator it(groups_); it.Get() != nullptr;) {
        auto* group = static_cast<RedScreenGroupElement*>(it.Get());
        it.Next();
        float ax = group->GetAnchorX(), ay = group->GetAnchorY();
        if ((group->GetScreenFlags() & RedScreenGroupElement::kAnchorInSafeArea) != 0) {
            // Maps the anchor into the viewport: with x 0.05 and width 0.9, anchor 1 becomes 0.95,
            // which is 360 pixels right of the centre on an 800-pixel screen.
            ax = viewportX_ + viewportWidth_ * ax;
            ay = viewportY_ + viewportHeight_ * ay;
        }
        const bool scaled = (group->GetScreenFlags() & RedScreenGroupElement::kScaledSpace) != 0;
        SetInterfaceScaledSpaceFlag(scaled);
        Matrix4 base = Matrix4::Identity();
        if (scaled) {
            base.m[0][0] = sx;
            base.m[1][1] = -sy;
            // At depth sx * d the view is sx * w units wide, 640 for an 800-pixel screen root (sx
            // 0.8), so the x offset shrinks by sx as well.
            base.m[3][0] = sx * w * (ax - 0.5f);
            base.m[3][1] = -sy * h * (ay - 0.5f);
            base.m[3][2] = -sx * d;
        } else {
            // Anchors count from the top left, while the camera looks at the centre with y up;
            // hence 0.5 is taken off and y is negated.
            base.m[1][1] = -1.0f;
            base.m[3][0] = (ax - 0.5f) * w;
            base.m[3][1] = -(ay - 0.5f) * h;
            base.m[3][2] = -d;
        }
        RedInterfaceElement::RenderElement(group, base, 0xFFFFFFFFu);
    }

    EndScene();
    SetCurrentCamera(kept);
    SetFarSceneStart(farStart);
    SetNearSceneFarClip(nearFar);
    SetFogEnable(fog);
    if (shadows) SetShadowsEnabled(true);
}
