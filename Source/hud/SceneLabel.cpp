/*
 * Shows a text at a projected scene point, fading with distance. SetUp gives the text its font and
 * puts the group into a view, so it comes before Show, which takes the position and alpha that
 * ProjectSceneLabel works out.
 */
#include "Source/hud/SceneLabel.h"

#include <cmath>

#include "Graphics/interface/RedFont.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"

namespace {
constexpr uint32_t kFont = 0x46F060D5u;
}

void SceneLabel::SetUp(int view) {
    text.SetFontObject(RedFont::FindByHash(kFont));
    text.SetIntercharacterSpacing(0);
    text.SetJustify(2, 1);
    text.SetVisible(true);
    // This test and the one on placed let SetUp run again without adding anything twice.
    if (text.GetParent() == nullptr) group.AddChild(&text);
    group.SetVisible(false);
    if (!placed) placed = AddViewScreenElement(view, &group, 0.5f, 0.5f, false);
}

void SceneLabel::Release(int view) {
    if (placed) RemoveViewScreenElement(view, &group);
    placed = false;
    text.ReleaseResources();
}

void SceneLabel::Show(float x, float y, const char16_t* label, uint32_t colour, int alpha) {
    text.SetText(label, true);
    // The alpha replaces the colour's top byte: 0x80FF0000 with 255 gives 0xFFFF0000.
    text.SetColor((static_cast<uint32_t>(alpha) << 24) | (colour & 0x00FFFFFFu));
    group.SetAnchor(x, y);
    group.SetVisible(true);
}

int LabelAlphaAtDistance(float d, float nearLimit) {
    if (!std::isfinite(d)) return -1;
    if (d <= nearLimit) return 255;
    // Keeps huge distances away from the int conversion below.
    if (d >= 1e6f) return -1;
    // 20 gives 255, 50.7 gives 135, 83 gives 3 and 84 gives -1, hidden.
    return 335 - 4 * static_cast<int>(d);
}

bool ProjectSceneLabel(const RedCamera& camera, const Vector3& point, float nearLimit, float* x, float* y, int* alpha) {
    Vector3 inView, projected;
    D3DXVec3TransformCoord(&inView, &point, &camera.GetViewMatrix());
    camera.ProjectPoint(&projected, inView);
    // Written as negated ranges so that a NaN is refused too.
    if (!(inView.z < 0.0f) || !(projected.z >= -1.0f && projected.z <= 1.0f)) return false;
    const Vector3 d = point - camera.GetWorldMatrix().Row(3);
    *alpha = LabelAlphaAtDistance(std::sqrt(Dot(d, d)), nearLimit);
    if (*alpha < 0) return false;
    *x = projected.x * 0.5f + 0.5f;
    *y = projected.y * 0.5f + 0.5f;
    return true;
}
