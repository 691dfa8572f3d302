/*
 * Draws a sun in two steps that share its capture texture. DrawSunSky copies the sun's square out
 * of the far scene and draws the rings and disc; DrawSunOverScene later captures the square again
 * over the scene, then adds the glow layers and the lens flare. The order matters, because with a
 * far scene the second capture reads the texture the first one left. MakeSunView works out the
 * shared per-frame values, and PlanSunCapture turns the sun's screen square into source and
 * destination rectangles.
 */
#include "Source/effects/SunDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcFlareShader.h"
#include "Graphics/PC/shaders/pcSampleShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/effects/FlareStrip.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/SunFlare.h"
#include "Source/effects/SunFlareEffect.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kApparentUnit = 0.00833f;
constexpr float kBox[6] = {-3000.0f, -3000.0f, -3000.0f, 3000.0f, 3000.0f, 3000.0f};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return a << 24 | r << 16 | g << 8 | b; }
// Replaces the alpha and keeps the colour; only the low eight bits of a count, so 256 would wrap
// to 0.
uint32_t WithAlpha(uint32_t argb, uint32_t a) { return (argb & 0x00FFFFFFu) | (a & 0xFFu) << 24; }

// One ring disc: a join vertex, the inner band r0..r1, the outer band r1..r2 and a closing join.
void RingDisc(FlareStrip& s, const Vector3& o, float start, const float r[3], const uint32_t c[3], int n) {
    // Point m of n on a circle in the view plane around o; m = n comes back to the angle of m = 0
    // and closes the ring.
    const auto at = [&](float radius, int m) {
        float sn, cs;
        FastSinCos(start + static_cast<float>(m) * kTwoPi / static_cast<float>(n), &sn, &cs);
        return Vector3(o.x + radius * cs, o.y + radius * sn, o.z);
    };
    // The first and last points are put twice, so shapes following each other in one strip are
    // joined by triangles without area. A disc takes 4n + 6 vertices, 126 for n = 30.
    s.Put(at(r[0], 0), c[0]);
    for (int m = 0; m <= n; ++m) {
        s.Put(at(r[0], m), c[0]);
        s.Put(at(r[1], m), c[1]);
    }
    for (int m = 0; m <= n; ++m) {
        s.Put(at(r[1], m), c[1]);
        s.Put(at(r[2], m), c[2]);
    }
    s.Put(at(r[2], 0), c[2]);
}

void RingDisc(FlareStrip& s, const Vector3& o, float r0, float r1, float r2, uint32_t c0, uint32_t c1, uint32_t c2,
              int n) {
    const float r[3] = {r0, r1, r2};
    const uint32_t c[3] = {c0, c1, c2};
    RingDisc(s, o, 0.0f, r, c, n);
}

// One ring of the flare chain. k scales the sun's x and y in view space: 0 is the view's centre, 1
// the sun itself, and a negative k lies on the far side of the centre. FlareElements multiplies r1
// and r2 by the view depth.
struct FlareElement {
    float k, r0, r1, r2;
    int segments;
    uint8_t c[3][4];   // red, green, blue, and alpha: 255 stands for the brightness b
};
constexpr uint8_t B = 255;
constexpr FlareElement kElements[13] = {
    {-0.3f, 0, 0.015f, 0.02f, 6, {{0x1B, 0x36, 0x0D, B}, {0x0D, 0x1B, 0x0D, B}, {0x0D, 0x1B, 0x1B, 0}}},
    {-0.34f, 0, 0.005f, 0.01f, 5, {{0x6C, 0x36, 0x36, B}, {0x36, 0x36, 0x36, B}, {0x36, 0x36, 0x6C, 0}}},
    {-0.5f, 0, 0.0825f, 0.1f, 20, {{0x1B, 0x0D, 0x36, 0}, {0x14, 0x1B, 0x0A, B}, {0x36, 0x0D, 0x00, 0}}},
    {-0.775f, 0, 0.01f, 0.02f, 6, {{0x0D, 0x14, 0x0D, B}, {0x0D, 0x14, 0x0D, B}, {0x0D, 0x14, 0x0D, 0}}},
    {-0.825f, 0, 0.02f, 0.04f, 8, {{0x14, 0x22, 0x14, B}, {0x14, 0x22, 0x14, B}, {0x14, 0x22, 0x14, 0}}},
    {-0.895f, 0, 0.01825f, 0.0375f, 8, {{0x14, 0x22, 0x14, B}, {0x14, 0x22, 0x14, B}, {0x1B, 0x28, 0x1B, 0}}},
    {-0.95f, 0, 0.015f, 0.03f, 7, {{0x0D, 0x14, 0x0D, B}, {0x0D, 0x14, 0x0D, B}, {0x0D, 0x14, 0x0D, 0}}},
    {0.3f, 0, 0.004f, 0.008f, 5, {{0x88, 0x44, 0x1B, B}, {0x6C, 0x44, 0x0D, B}, {0, 0, 0, B}}},
    {0.2f, 0, 0.025f, 0.04f, 6, {{0x44, 0x00, 0x00, B}, {0x36, 0x0D, 0x00, B}, {0, 0, 0, B}}},
    {0.125f, 0, 0.015f, 0.025f, 6, {{0x3D, 0x36, 0x00, B}, {0x1B, 0x36, 0x00, B}, {0, 0, 0, B}}},
    {1.7f, 0, 0.015f, 0.02f, 6, {{0x00, 0x0D, 0x51, B}, {0x00, 0x00, 0x44, B}, {0x00, 0x00, 0x44, 0}}},
    {1.53f, 0, 0.0145f, 0.0175f, 5, {{0x22, 0x00, 0x51, B}, {0x00, 0x00, 0x44, B}, {0x00, 0x00, 0x44, 0}}},
    {1.62f, 0, 0.02f, 0.0225f, 7, {{0x14, 0x1B, 0x44, B}, {0x0D, 0x14, 0x36, B}, {0, 0, 0, 0}}},
};
constexpr int kThirdElement = 2;   // its inner radius and band grow with the screen offset

uint32_t ElementColour(const uint8_t c[4], uint32_t b) { return Rgba(c[0], c[1], c[2], c[3] == B ? b : 0); }

// The alpha byte is ignored.
uint32_t LargestChannel(uint32_t argb) {
    return std::max({(argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu});
}

// The per-frame values of one sun.
struct SunView {
    const RedCamera* camera = nullptr;
    float distance = 0.0f;   // D, as drawn (SunDrawDistance)
    Vector3 v;               // the sun point in view space
    float u = 0.0f;          // D x 0.00833
    float a = 0.0f;          // capture half size
};

bool MakeSunView(const SunFlare& sun, SunView* out) {
    const RedCamera* camera = GetCurrentCamera();
    // On false the caller must not use the view, which may be unset or only partly filled.
    if (camera == nullptr || IsSunBehind(sun.GetDirection(), *camera)) return false;
    out->camera = camera;
    out->distance = SunDrawDistance(*camera);
    Vector3 d;
    // The direction is transformed without translation and then scaled, so the sun stays at the
    // same distance wherever the camera moves.
    D3DXVec3TransformNormal(&d, &sun.GetDirection(), &camera->GetViewMatrix());
    out->v = d * out->distance;
    out->u = out->distance * kApparentUnit;
    const float zoom = camera->GetZoom();
    // The half size grows with the drawing distance, which keeps the apparent size steady when the
    // distance is capped. A zoom of 0 is taken as 1 to avoid the division.
    out->a = sun.GetSize() * out->u / (zoom != 0.0f ? zoom : 1.0f);
    return std::isfinite(out->v.x) && std::isfinite(out->v.y) && std::isfinite(out->v.z) && std::isfinite(out->a);
}

bool HasFarScene() { return GetFarSceneStart() < GetFarSceneEnd(); }

// The sun's square marked in the current target's alpha, copied into the capture texture and, over the
// scene, summed into the visibility target.
bool Capture(SunFlareEffect& manager, RedTexture* t, const SunView& s, bool sky, float textureRect[4]) {
    if (t == nullptr || t->width == 0 || t->height == 0) return false;
    // The scale makes up for a far scene target smaller than the back buffer. At half the width sx
    // is 2, so 50 source pixels fill 100 in the texture, as they would at full size.
    float sx = 1.0f, sy = 1.0f;
    if (sky) {
        if (!HasFarScene()) return false;
        UINT bw = 0, bh = 0;
        GetBackBufferSize(&bw, &bh);
        const RedTexture* far = GetRenderTargetTexture(1);
        if (far != nullptr && far->width != 0 && far->height != 0 && bw != 0 && bh != 0) {
            sx = static_cast<float>(bw) / static_cast<float>(far->width);
            sy = static_cast<float>(bh) / static_cast<float>(far->height);
        }
    }
    Vector3 lo, hi;
    ProjectWithCurrentCamera(&lo, s.v - Vector3(s.a, s.a, 0.0f));
    ProjectWithCurrentCamera(&hi, s.v + Vector3(s.a, s.a, 0.0f));
    ViewportToScreen(&lo, lo);
    ViewportToScreen(&hi, hi);
    float viewport[4];
    GetViewportRect(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
    // Projected y runs down the screen, so hi.y is the top edge and lo.y the bottom one, and they
    // are passed in that order.
    SunCapturePlan plan;
    if (!PlanSunCapture(lo.x, hi.x, hi.y, lo.y, viewport, static_cast<float>(t->width), static_cast<float>(t->height),
                        sx, sy, &plan))
        return false;
    std::copy(plan.texture, plan.texture + 4, textureRect);

    // The mask: alpha 0 over the square, then 255 where the sun's disc passes the depth test.
    auto* clear = static_cast<pcClearShader*>(manager.GetClearShader());
    // The cleared area reaches two pixels past the copied rectangle on each side, so the copy's
    // border lies within it.
    const QuadRect widened{static_cast<float>(plan.source[0] - 2), static_cast<float>(plan.source[1] - 2),
                           static_cast<float>(plan.source[2] + 2), static_cast<float>(plan.source[3] + 2)};
    SubmitPixelQuad(clear, widened, {0.0f, 0.0f, 1.0f, 1.0f}, 0x00000000u);
    // 21 pairs of centre and rim point make 42 vertices; the last pair repeats the first angle to
    // close the circle.
    FlareStrip disc(D3DPT_TRIANGLESTRIP, 42, kBox);
    for (int i = 0; i <= 20; ++i) {
        float sn, cs;
        FastSinCos(static_cast<float>(i) * kTwoPi / 20.0f, &sn, &cs);
        disc.Put(s.v, kWhite);
        disc.Put(Vector3(s.v.x + cs * s.a, s.v.y + sn * s.a, s.v.z), kWhite);
    }
    disc.Submit(manager.GetDiscShader(), *s.camera, kOpaqueBlack);

    // This must come before the copies below, which overwrite t with the scene's square.
    if (!sky && HasFarScene() && clear != nullptr) {
        // The far scene's hiding of the sun, from this frame's sky capture.
        clear->blendMode_ = 3;
        clear->texture0_ = t;
        SubmitPixelQuad(clear, {lo.x, hi.y, hi.x, lo.y}, {plan.texture[0], plan.texture[1], plan.texture[2], plan.texture[3]},
                        kWhite);
        // The clear shader is shared, and the mask quad at the start of Capture sets neither
        // field, so both go back to plain clearing.
        clear->blendMode_ = 0;
        clear->texture0_ = nullptr;
    } else {
        DrawOnTarget(t, GetDepthStencilTarget(), [] {});
    }

    IDirect3DSurface9* from = CurrentTargetSurface();
    const RECT source{plan.source[0], plan.source[1], plan.source[2], plan.source[3]};
    const RECT dest{plan.dest[0], plan.dest[1], plan.dest[2], plan.dest[3]};
    CopySurfaceInto(from, source, t, &dest);
    // The sky pass fills just the capture texture; occlusion and visibility are taken over the
    // finished scene.
    if (!sky) {
        CopySurfaceInto(from, source, manager.GetOcclusionTarget(), nullptr);
        if (RedTexture* visibility = manager.GetVisibilityTarget()) {
            pcRedShader* sample = manager.GetSampleShader();
            pcRedPrimitive* grid = manager.GetSampleGrid();
            DrawOnTarget(visibility, nullptr, [&] {
                if (sample != nullptr && grid != nullptr)
                    SubmitPrimitive(grid, sample, GetIdentityMatrix(), kWhite, kDrawAtOnceFlag, nullptr, 0, nullptr);
            });
        }
    }
    // The reference is given back only after both copies have used the surface.
    if (from != nullptr) from->Release();
    return true;
}

void Glow(SunFlareEffect& manager, const SunFlare& sun, const SunView& s, const float tr[4]) {
    const int n = sun.GetGlowLayers();
    auto* glow = static_cast<pcFlareShader*>(manager.GetGlowShader());
    if (n <= 0 || glow == nullptr) return;
    const float g = sun.GetGlowSize() * s.u;
    // Each layer is a quad of six vertices. Sizes and alphas below still use n, so a cap drops the
    // outer, fainter layers and does not restretch the rest.
    const int layers = std::min(n, kSunFlareVertices / 6);
    FlareStrip list(D3DPT_TRIANGLELIST, layers * 6, kBox);
    for (int i = 0; i < layers; ++i) {
        const uint32_t alpha = static_cast<uint32_t>(GlowLayerAlpha(sun.GetGlowAlpha(), i, n));
        // Alpha falls from layer to layer, so once one is too faint the later ones are as well.
        if (alpha < 3) break;
        // The sizes step evenly from just above the sun's half size to the glow size: with s.a =
        // 10, g = 50 and n = 4 they are 20, 30, 40 and 50.
        const float size = s.a + static_cast<float>(i + 1) * (g - s.a) / static_cast<float>(n);
        const uint32_t c = WithAlpha(kWhite, alpha);
        const Vector3 p00(s.v.x - size, s.v.y - size, s.v.z), p10(s.v.x + size, s.v.y - size, s.v.z);
        const Vector3 p11(s.v.x + size, s.v.y + size, s.v.z), p01(s.v.x - size, s.v.y + size, s.v.z);
        // The quad's lower edge takes tr[3] because texture rows run downward while view y runs
        // upward.
        list.Put(p00, c, tr[0], tr[3]);
        list.Put(p10, c, tr[2], tr[3]);
        list.Put(p11, c, tr[2], tr[1]);
        list.Put(p00, c, tr[0], tr[3]);
        list.Put(p11, c, tr[2], tr[1]);
        list.Put(p01, c, tr[0], tr[1]);
    }
    glow->texture_ = sun.GetCaptureTexture();
    list.Submit(glow, *s.camera, kWhite);
}

void FlareElements(SunFlareEffect& manager, const SunFlare& sun, const SunView& s) {
    const float x = s.v.x, y = s.v.y, z = s.v.z, d = s.distance;
    const Matrix4 projection = GetProjectionMatrix();
    const float px = projection.m[0][0] * x / z, py = projection.m[1][1] * y / z;
    // Brightness by screen position: 1 with the sun at the centre, 0.5 at the middle of an edge, 0
    // at a corner. A largest channel of 200 thus gives b = 100 at the middle of an edge.
    const float l = std::max(1.0f - (px * px + py * py) * 0.5f, 0.0f);
    const uint32_t largest = LargestChannel(sun.GetColor());
    const uint32_t b = static_cast<uint32_t>(std::clamp(std::lround(static_cast<float>(largest) * l), 0L, 255L));
    FlareStrip strip(D3DPT_TRIANGLESTRIP, kSunFlareVertices, kBox);

    // The central star: two stretched three-pointed stars from a bright centre to transparent tips.
    const float star = sun.GetStarScale() * d * 0.0037f;
    // The angle follows x / z and y / z, so the star turns as the sun moves across the view. The
    // second star uses the negated angle and turns the other way.
    const float phi = (y * kTwoPi + x * kPi) / z + star * kPi * 0.33333f;
    // At full brightness, with the largest channel at 255, t is 2 * 255 * 0.0025 = 1.275 times the
    // star size in the centre of the view.
    const float t = (l + 1.0f) * static_cast<float>(largest) * 0.0025f * star;
    const float phi2 = 1.0471871f - phi;
    Vector3 a[3], bt[3];
    for (int m = 0; m < 3; ++m) {
        float sn, cs;
        FastSinCos(phi + static_cast<float>(m) * kTwoPi / 3.0f, &sn, &cs);
        a[m] = Vector3(x + t * cs, y + 2.0f * t * sn, z);
        FastSinCos(phi2 + static_cast<float>(m) * kTwoPi / 3.0f, &sn, &cs);
        bt[m] = Vector3(x + 2.5f * t * cs, y + t * sn, z);
    }
    const Vector3 centre(x, y, z);
    const uint32_t fc = sun.GetFlareColor();
    // Each star is three triangles around the centre. The doubled points between the stars and at
    // the end join the shapes without visible area.
    const Vector3* order[13] = {&a[0], &a[1], &centre, &a[2], &a[0], &a[0], &bt[0], &bt[0], &bt[1], &centre, &bt[2],
                                &bt[0], &bt[0]};
    // The comparison is by address, so only the entries pointing at centre get the flare colour;
    // the tips fade to 0.
    for (const Vector3* p : order) strip.Put(*p, p == &centre ? fc : 0u);

    // The glare disc, as strong as the view looks into the sun.
    const float q = GlareStrength(sun.GetDirection(), *s.camera);
    // The radius is worked out only while the manager holds 0, then reused; at d = 1000 it is
    // 129.5.
    if (manager.GetGlareRadius() == 0.0f) manager.SetGlareRadius(35.0f * 0.0037f * d);
    const float r = q * manager.GetGlareRadius();
    // The disc is clear in the middle, strongest at r and clear again at 3r. With q = 0.5 the peak
    // alpha is 36.
    RingDisc(strip, centre, 0.0f, r, 3.0f * r, WithAlpha(kWhite, 0), WithAlpha(kWhite, static_cast<uint32_t>(72.0f * q)),
             WithAlpha(kWhite, 0), 30);

    // The chain through the view's centre.
    for (int e = 0; e < 13; ++e) {
        const FlareElement& el = kElements[e];
        // Scaling by depth keeps a ring's size on screen independent of the drawing distance. r0
        // needs no scaling, being 0 in every row.
        float r0 = el.r0, r1 = el.r1 * z, r2 = el.r2 * z;
        if (e == kThirdElement) {
            // With the sun centred the radii are 0.06, 0.165 and 0.2 times z; as l drops to 0 they
            // shrink to 0, 0.0825 and 0.1 times z.
            r0 = 0.06f * l * z;
            r1 = el.r1 * (l + 1.0f) * z;
            r2 = el.r2 * (l + 1.0f) * z;
        }
        RingDisc(strip, Vector3(el.k * x, el.k * y, z), r0, r1, r2, ElementColour(el.c[0], b), ElementColour(el.c[1], b),
                 ElementColour(el.c[2], b), el.segments);
    }
    strip.Submit(manager.GetElementShader(), *s.camera, kWhite);
}

}  // namespace

uint32_t SunVertexLayout() { return FlareVertexLayout(); }

int SunFlareElementVertexCount() {
    // Must match what FlareElements puts: 13 star vertices, the glare disc's 126 and 458 for the
    // 13 chain rings, 597 in all. A change to the star, the glare or the segment counts has to
    // show up here.
    int n = 13 + RingDiscVertexCount(30);
    for (const FlareElement& e : kElements) n += RingDiscVertexCount(e.segments);
    return n;
}

int GlowLayerAlpha(int alpha, int layer, int layers) {
    if (layers <= 0) return 0;
    // The cube makes the glow fall off quickly: alpha 200 over four layers gives 200, 84, 25 and
    // 3.
    const float f = 1.0f - static_cast<float>(layer) / static_cast<float>(layers);
    return static_cast<int>(static_cast<float>(alpha) * f * f * f);
}

float GlareStrength(const Vector3& sunDirection, const RedCamera& camera) {
    const float p = FastCos(camera.GetFieldOfView() * 0.5f);
    // The camera looks along minus row 2, so c is the cosine between the view and the sun. With p
    // = 0.5 from a half angle of 60 degrees, c = 0.8 gives 0.6; straight at the sun gives 1, and
    // the half angle or beyond gives 0.
    const float c = -Dot(sunDirection, camera.GetWorldMatrix().Row(2));
    if (c < 0.0f || p >= 1.0f) return 0.0f;
    return std::max((c - p) / (1.0f - p), 0.0f);
}

bool IsSunBehind(const Vector3& sunDirection, const RedCamera& camera) {
    // A sun exactly at right angles to the view counts as in front.
    return Dot(sunDirection, camera.GetWorldMatrix().Row(2)) > 0.0f;
}

// Staying at 0.9 of the far distance keeps the sun inside the far plane.
float SunDrawDistance(const RedCamera& camera) { return std::min(SunDistance(&camera), 0.9f * camera.GetFar()); }

bool PlanSunCapture(float x0, float x1, float y1, float y0, const float viewport[4], float tw, float th, float sx,
                    float sy, SunCapturePlan* out) {
    const float left = viewport[0], top = viewport[1], right = viewport[2], bottom = viewport[3];
    // Written as a negated test so that NaN corners fail along with squares wholly outside the
    // viewport.
    if (!(x1 > left && x0 < right && y0 > top && y1 < bottom) || !(tw > 0.0f && th > 0.0f)) return false;
    const float w = x1 - x0, h = y0 - y1;
    float kx = sx, ky = sy;
    // A square larger than the texture gets one factor for both axes, set by its longer side, so
    // its shape is kept: 512 x 400 into 256 x 256 at scale 1 becomes 256 x 200.
    if (w > tw || h > th) kx = ky = w >= h ? tw / w * sx : th / h * sy;
    const float dw = w * kx, dh = h * ky;
    out->texture[0] = out->texture[1] = 0.0f;
    // The texture rectangle describes the whole square, before any cutting, so it still fits the
    // glow's uncut quads.
    out->texture[2] = dw / tw;
    out->texture[3] = dh / th;
    // If the square starts 20 pixels left of the viewport at scale 0.5, the source starts at the
    // viewport's edge and the destination at 10, so what remains keeps its place in the texture.
    float src[4] = {x0, y1, x1, y0}, dst[4] = {0.0f, 0.0f, dw, dh};
    // Cut to the viewport; the destination moves and shrinks by the cut times the scale.
    if (src[0] < left) dst[0] += (left - src[0]) * kx, src[0] = left;
    if (src[1] < top) dst[1] += (top - src[1]) * ky, src[1] = top;
    if (src[2] > right) dst[2] -= (src[2] - right) * kx, src[2] = right;
    if (src[3] > bottom) dst[3] -= (src[3] - bottom) * ky, src[3] = bottom;
    // And to the texture; the source shrinks with it.
    if (dst[2] > tw) src[2] -= (dst[2] - tw) / kx, dst[2] = tw;
    // This can happen because the size test above ignores sx and sy. A height of 200 at scale 2
    // gives 400 for a 256 high texture: the destination ends at 256 and the source loses 144 / 2 =
    // 72.
    if (dst[3] > th) src[3] -= (dst[3] - th) / ky, dst[3] = th;
    for (int i = 0; i < 4; ++i) {
        // Checked before the casts, since converting a value that is not finite to an integer is
        // undefined.
        if (!std::isfinite(src[i]) || !std::isfinite(dst[i])) return false;
        out->source[i] = static_cast<int32_t>(src[i]);
        out->dest[i] = static_cast<int32_t>(dst[i]);
    }
    // The casts cut fractions, so a sliver from 10.2 to 10.9 becomes empty and is refused here.
    return out->source[2] > out->source[0] && out->source[3] > out->source[1] && out->dest[2] > out->dest[0] &&
           out->dest[3] > out->dest[1];
}

void DrawSunSky(SunFlareEffect& manager, SunFlare& sun, uint32_t passFlags) {
    SunView s;
    if (!MakeSunView(sun, &s)) return;
    // Reflection passes skip the capture and so leave the texture for DrawSunOverScene as it was.
    // A failed capture does not stop the rings below.
    if ((passFlags & kReflectionPassFlag) == 0) {
        float unused[4];
        Capture(manager, sun.GetCaptureTexture(), s, true, unused);
    }
    FlareStrip strip(D3DPT_TRIANGLESTRIP, kSunSkyVertices, kBox);
    RingDisc(strip, s.v, sun.GetRingRadius(0) * s.u, sun.GetRingRadius(1) * s.u, sun.GetRingRadius(2) * s.u,
             sun.GetRingColor(0), sun.GetRingColor(1), sun.GetRingColor(2), 30);
    if (sun.DrawsDisc()) {
        const uint32_t c = sun.GetColor();
        // With both inner radii 0 the first band has no area, and the second fills the disc out to
        // s.a in one colour.
        RingDisc(strip, s.v, 0.0f, 0.0f, s.a, c, c, c, 30);
    }
    strip.Submit(manager.GetDiscShader(), *s.camera, kWhite);
}

void DrawSunOverScene(SunFlareEffect& manager, SunFlare& sun) {
    if (!sun.DrawsDisc()) return;
    SunView s;
    if (!MakeSunView(sun, &s)) return;
    float textureRect[4];
    // Glow needs the texture and rectangle this fills, so a sun off screen or without a usable
    // capture gets neither glow nor flare.
    if (!Capture(manager, sun.GetCaptureTexture(), s, false, textureRect)) return;
    Glow(manager, sun, s, textureRect);
    FlareElements(manager, sun, s);
}
