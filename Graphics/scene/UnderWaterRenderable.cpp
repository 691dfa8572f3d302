/*
 * Tints the part of the screen that lies below the water when the camera's near plane dips into
 * it. DrawUnderWater places the near-plane corners in the world, clips the matching unit square at
 * the surface height and passes the remaining polygon to DrawUnderWaterOverlay, which submits it
 * as a screen-space triangle fan. It needs a water map and patch mode, and draws nothing
 * otherwise. The point count of the latest overlay stays in a static until the next overlay or a
 * reset.
 */
#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/UnderWaterLocal.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterRender.h"

namespace {

// The unit square's corners, matching the near-plane corners one for one.
constexpr float kCorners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
int s_lastPoints = 0;

}  // namespace

void UnderWaterRenderable::Render(uint32_t flags) { DrawUnderWater(flags); }

UnderWaterRenderable& GetUnderWaterRenderable() {
    static UnderWaterRenderable s_under;
    return s_under;
}

void DrawUnderWater(uint32_t flags) {
    if (!HasWater() || (flags & 0x20000) != 0 || GetWaterSettings().mode != kWaterPatches) return;
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    float n = 0, f = 0, w = 0, h = 0;
    camera->GetViewVolume(&n, &f, &w, &h);
    const float s = GetWaterSurfaceHeight();
    Matrix4 world = camera->GetWorldMatrix();
    const float d = world.Row(3).y - s;
    // Taken before the zoom: a near-plane corner is sqrt((w*w + h*h)/4 + n*n) from the eye, so an
    // eye higher than that above the surface has no corner in it. With w 0.8, h 0.6 and n 1.2 the
    // limit is 1.3.
    if (!(d <= 0.0f || d * d <= (w * w + h * h) / 4.0f + n * n)) return;
    const float z = camera->GetZoom();
    if (z != 1.0f) {
        w *= z;
        h *= z;
        // Moves the eye back along its own z axis by as much as n grows, so the near plane stays
        // where it was while w and h scale. With n 1 and z 2 both change by 1.
        world.Row(3) = world.Row(3) + world.Row(2) * (n * z - n);
        n *= z;
    }
    const Vector3 local[4] = {Vector3(-w / 2, -h / 2, -n), Vector3(-w / 2, h / 2, -n), Vector3(w / 2, h / 2, -n),
                              Vector3(w / 2, -h / 2, -n)};
    Vector3 corner[4];
    for (int i = 0; i < 4; ++i) D3DXVec3TransformCoord(&corner[i], &local[i], &world);
    float polygon[8][2];
    int count = 0;
    bool wet = false;
    int prev = 3;
    float ePrev = corner[3].y - s;
    for (int i = 0; i < 4; ++i) {
        const float e = corner[i].y - s;
        if ((e > 0.0f) != (ePrev > 0.0f)) {
            const float k = e - ePrev;
            // Linear crossing of the edge with the surface: heights 1 and -1 give the midpoint.
            // One height is above 0 and the other is not, so k cannot be 0.
            polygon[count][0] = (kCorners[prev][0] * e - kCorners[i][0] * ePrev) / k;
            polygon[count][1] = (kCorners[prev][1] * e - kCorners[i][1] * ePrev) / k;
            ++count;
        }
        if (e <= 0.0f) {
            polygon[count][0] = kCorners[i][0];
            polygon[count][1] = kCorners[i][1];
            ++count;
        }
        if (GetWaterHeightAt(corner[i], nullptr)) wet = true;
        prev = i;
        ePrev = e;
    }
    if (wet && count > 0) DrawUnderWaterOverlay(polygon, count);
}

int GetUnderWaterPointCount() { return s_lastPoints; }
void ResetUnderWaterPointCount() { s_lastPoints = 0; }

void DrawUnderWaterOverlay(const float (*points)[2], int count) {
    s_lastPoints = count;
    pcRedShader* overlay = GetWaterOverlayShader();
    if (overlay == nullptr || count < 3) return;
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLEFAN, 0x3, 16, static_cast<uint32_t>(count), 0, true);
    if (p == nullptr) return;
    auto* v = static_cast<float*>(p->LockVertices());
    if (v == nullptr) {
        p->Release();
        return;
    }
    float left = 0, top = 0, right = 0, bottom = 0;
    GetViewportRect(&left, &top, &right, &bottom);
    for (int i = 0; i < count; ++i) {
        v[4 * i + 0] = (points[i][0] / 2.0f + 0.5f) * (right - left);
        // Screen y runs downwards, so 1 maps to 0 and -1 to the full viewport height.
        v[4 * i + 1] = (0.5f - points[i][1] / 2.0f) * (bottom - top);
        v[4 * i + 2] = 0.0f;
        v[4 * i + 3] = 1.0f;
    }
    p->UnlockVertices();
    const uint32_t c = GetWaterRenderSettings().underColour;
    const float b = std::fmin(std::fmax(GetSceneBrightness(), 0.0f), 1.0f);
    // Rounds to the nearest step and leaves alpha alone: channel 100 at brightness 0.5 gives 50.
    auto scaled = [b](uint32_t channel) { return static_cast<uint32_t>(static_cast<float>(channel) * b + 0.5f); };
    const uint32_t colour = (c & 0xFF000000u) | scaled((c >> 16) & 0xFF) << 16 | scaled((c >> 8) & 0xFF) << 8 |
                            scaled(c & 0xFF);
    const Matrix4 identity = Matrix4::Identity();
    SubmitPrimitive(p, overlay, &identity, colour, 0x200, nullptr, 0, nullptr);
    p->Release();
}
