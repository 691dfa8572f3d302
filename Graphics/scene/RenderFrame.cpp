/*
 * Draws and presents one frame, walking the view table for the scenes and interfaces and then
 * drawing the screen's own interface on top. Within a view, control runs from the far pass, which
 * renders into its own texture, through the near scene and the first-person layer to the copy kept
 * for post effects. Draws are mostly queued, so the order of the flush calls sets what covers
 * what. Passes that change fog, distances, camera planes or the render target put them back before
 * the next pass starts. The depth surface and quad shaders are made on first use and held in
 * statics until ReleaseFramePassTargets.
 */
#include "Graphics/scene/RenderFrame.h"

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/StencilShadows.h"
#include "Graphics/scene/TerrainRender.h"

namespace {

constexpr DWORD kClearDepthStencil = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr float kFirstPersonNear = 0.3f;
// A near plane this far out leaves the depth buffer more precision over the long far-scene range.
constexpr float kFarPassNear = 2.0f;
constexpr uint32_t kOverlayShader = 0x5C6E1222u;
constexpr uint32_t kOverlayTexture = 0xEA24E62Eu;

FrameMovieHooks s_movie;
// Made by the first far pass and reused by every view; null after a failed creation, which the
// next pass tries again.
IDirect3DSurface9* s_farDepth = nullptr;
pcRedShader* s_overlayShader = nullptr;
pcRedShader* s_transitionShader = nullptr;
pcRedShader* s_backgroundShader = nullptr;

// Fog of the level: colour, both ranges and the enable rule.
void ApplyLevelFog() {
    const LevelSceneSettings& s = GetLevelSceneSettings();
    SetFogColor(s.fogColor);
    SetFogRange(s.fogStart, s.fogEnd);
    SetSecondFogRange(s.secondFogStart, s.secondFogEnd);
    // The first range counts when its end lies beyond its start, the second when its start lies
    // beyond its end, and then only with shader programs. With ranges 100 to 100 and 50 to 20, fog
    // is on with shader programs and off without.
    const bool range = s.fogEnd > s.fogStart;
    const bool on = GetGpuFeatures().shaderPrograms != 0 ? (s.secondFogStart > s.secondFogEnd) || range : range;
    SetFogEnable(on);
}

// Sets the distances in force from the level's own values times z, so a call without an argument
// undoes both a zoom and the zeros of a flat pass. This relies on the getters reading the level's
// values; the Current getters read those in force.
void PublishDistances(float z = 1.0f) {
    SetFarSceneStart(GetFarSceneStart() * z);
    SetNearSceneFarClip(GetNearSceneFarClip() * z);
}

// A result of 1 makes each scaling step in the callers do nothing.
float SceneZoom(const RedCamera& camera) { return IsZoomScalingScene() ? camera.GetZoom() : 1.0f; }

bool CanStretchFromTextures() {
    return (GetDeviceCaps().DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) != 0;
}

// The current viewport of the current target into a rectangle of a texture.
void CopyViewportInto(RedTexture* texture, const RECT* destination) {
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* target = texture != nullptr ? texture->TopSurface() : nullptr;
    if (device == nullptr || target == nullptr) return;
    IDirect3DSurface9* source = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &source)) && source != nullptr) {
        // StretchRect takes corner coordinates, so the size is added to the origin: X 100 and
        // Width 400 give left 100 and right 500.
        const D3DVIEWPORT9& v = GetViewport();
        const RECT from{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
                        static_cast<LONG>(v.Y + v.Height)};
        device->StretchRect(source, &from, target, destination, D3DTEXF_NONE);
        // GetRenderTarget added a reference to the surface. Keeping it would hold the render
        // target alive and make a later device reset fail.
        source->Release();
    }
    target->Release();
}

void DrawViewScene(int index, RenderView& view) {
    RedCamera& camera = *view.camera;
    // 1. Zoom moves the eye back and scales the distances.
    const float z = SceneZoom(camera);
    // The unzoomed matrix comes back before the first-person layer, which must not move with the
    // zoom.
    const Matrix4 kept = camera.GetWorldMatrix();
    if (z != 1.0f) {
        Matrix4 moved = kept;
        // The eye shifts along row 2 by the growth of the near distance: near 0.5 and zoom 3 give
        // a shift of 1.0 and a near plane at 1.5.
        moved.Row(3) += moved.Row(2) * (GetNearClip() * (z - 1.0f));
        camera.SetMatrix(moved);
        camera.SetNearFar(GetNearClip() * z, GetNearSceneFarClip() * z);
        PublishDistances(z);
    }
    // 2-4.
    SetViewport(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
    SetCurrentCamera(&camera);
    RedSceneManager::SetCamera(&camera);
    UpdateLightsForView(nullptr, index);
    if (FrameSwitches().reflections != 0) RenderReflections();
    RenderSkyAndFarScene(index);
    DrawLayer(2);
    // 5-7. The near scene.
    ClearRenderTarget(kClearDepthStencil, 0, 1.0f, 0);
    BeginScene();
    SetInScenePass(true);
    UpdateLightsForView(&camera, index);
    GatherReflectionRegions(&camera);
    SetupShadowCasterPlanes(&camera);
    // Read once and kept, because shadows are switched off further down and the later branches
    // must still match this one.
    const bool stencilShadows = AreShadowsEnabled() && AreStencilShadowsEnabled();
    if (stencilShadows) SetZPrepassEnabled(true);
    SetPrepassBatchLimit(0);
    // 8-13. Everything only queues; the flushes decide what reaches the screen first.
    DrawTerrain(0);
    // Without stencil shadows the terrain's group 1 goes out at once; with them it waits and is
    // flushed together with the objects' groups below.
    if (!stencilShadows) FlushDrawQueueGroups(1);
    RedSceneManager::DrawScene(0, nullptr);
    DrawLayer(3);
    SetZPrepassEnabled(false);
    SetPrepassBatchLimit(0);
    FlushDrawQueueGroups(1 | 2 | 4);
    DrawLayer(4);
    FlushDrawQueueGroups(8);
    DrawLayer(5);
    // The copy is taken between the groups: what groups 0x10 and 0x20 draw can use the scene image
    // but is not in it.
    CopySceneToTexture();
    DrawOcclusionTests();
    FlushDrawQueueGroups(0x10);
    FlushDrawQueueGroups(0x20);
    DrawLayer(6);
    DrawLayer(7);
    FlushDrawQueues();
    // 14-18. The first-person layer, unzoomed, near 0.3, without shadows.
    ClearRenderTarget(kClearDepthStencil, 0, 1.0f, 0);
    if (z != 1.0f) camera.SetMatrix(kept);
    camera.SetNearFar(kFirstPersonNear, GetNearSceneFarClip());
    SetCurrentCamera(&camera);
    bool shadowsWereOn = false;
    if (stencilShadows) {
        SetZPrepassEnabled(false);
        // Remembered separately so that shadows are turned on again only if this pass turned them
        // off.
        shadowsWereOn = AreShadowsEnabled();
        if (shadowsWereOn) SetShadowsEnabled(false);
    }
    DrawLayer(8);
    FlushDrawQueues();
    if (stencilShadows) {
        SetZPrepassEnabled(false);
        if (shadowsWereOn) SetShadowsEnabled(true);
    }
    // 19-20. Full-screen effects.
    camera.SetNearFar(GetNearClip(), GetNearSceneFarClip());
    PublishDistances();
    DrawLayer(9);
    FlushDrawQueues();
    SetInScenePass(false);
    // Runs after the flush and before the interface is drawn, so the kept image holds the finished
    // scene with its full-screen effects but no interface.
    CopyViewToTexture(index);
    FlushDrawQueues();
    EndScene();
}

// The 2D passes draw at full brightness, without fog or far-scene fading;
// what they change is put back afterwards.
class FlatPassSettings {
public:
    // The initialisers read brightness and fog before the body overwrites them.
    FlatPassSettings() : brightness_(GetSceneBrightness()), fog_(IsFogEnabled()) {
        SetSceneBrightness(1.0f);
        SetFogEnable(false);
        SetFarSceneStart(0.0f);
        SetNearSceneFarClip(0.0f);
    }
    ~FlatPassSettings() {
        SetSceneBrightness(brightness_);
        SetFogEnable(fog_);
        // The distances are not saved but published anew from the level's values, so any zoom
        // scaling must have ended before this object is made.
        PublishDistances();
    }

private:
    float brightness_;
    bool fog_;
};

void DrawViewInterface(RenderView& view) {
    // Lives to the end of the function, so the movie, the interface and the overlay all draw with
    // the flat settings.
    const FlatPassSettings flat;
    BeginScene();
    if (s_movie.isInGameMoviePlaying != nullptr && s_movie.isInGameMoviePlaying() && s_movie.updateInGameMovie != nullptr)
        s_movie.updateInGameMovie();
    if (s_movie.isFrameReady != nullptr) s_movie.isFrameReady();
    if (s_movie.renderFrame != nullptr) s_movie.renderFrame();
    EndScene();
    if (FrameSwitches().interfaceEnable != 0 && view.interfaceOn != 0 && view.interface != nullptr) {
        SetInScenePass(true);
        view.interface->Render();
        SetInScenePass(false);
    }
    // Drawn last, so the overlay also covers the view's interface.
    BeginScene();
    DrawViewOverlay(0);
    EndScene();
}

// The "clear" shader of the quads, its texture slots filled at every draw
// (slot 0 null: the level texture).
pcClearShader* OverlayShader(pcRedShader*& slot, uint32_t format, RedTexture* texture0) {
    // Created once per slot and then reused, so a slot must always be asked for with the same
    // format. A failed creation leaves it null, and the next draw tries again.
    if (slot == nullptr) slot = CreateShaderInstance(kOverlayShader, format, nullptr, 0, 0, nullptr, nullptr, 32.0f);
    // The hash is checked before the cast because the factory returns the base type. On a mismatch
    // the caller simply draws no quad.
    if (slot == nullptr || slot->GetTypeHash() != pcClearShader::TypeHash()) return nullptr;
    auto* clear = static_cast<pcClearShader*>(slot);
    RedTexture* level = RedTexture::Find(kOverlayTexture);
    clear->texture0_ = texture0 != nullptr ? texture0 : level;
    clear->texture1_ = level;
    return clear;
}

// A 4-vertex strip over (x0, y0)-(x1, y1): format 0x203 is a pre-transformed
// position and one texture set (24 bytes), 0x403 two sets (32 bytes), the
// coordinates running 0 to 1 across. The colour travels as the draw colour.
void SubmitQuad(pcRedShader* shader, uint32_t format, float x0, float y0, float x1, float y1, uint32_t colour) {
    // Bits 9 and 10 hold the number of texture sets: 0x203 >> 9 is 1, giving 6 floats, and 0x403
    // >> 9 is 2, giving 8.
    const uint32_t sets = (format >> 9) & 3u;
    const uint32_t floats = 4 + 2 * sets;
    pcRedPrimitive* primitive = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, format, floats * 4, 4, 0, true);
    if (primitive == nullptr) return;
    if (auto* v = static_cast<float*>(primitive->LockVertices())) {
        for (uint32_t i = 0; i < 4; ++i) {
            // Bit 0 of the index picks the x side and bit 1 the y side, giving the strip order
            // (x0, y0), (x1, y0), (x0, y1), (x1, y1).
            const uint32_t cx = i & 1u, cy = i >> 1;
            float* out = v + i * floats;
            out[0] = cx != 0 ? x1 : x0;
            out[1] = cy != 0 ? y1 : y0;
            out[2] = 0.0f;
            out[3] = 1.0f;
            for (uint32_t k = 0; k < sets; ++k) {
                out[4 + 2 * k] = static_cast<float>(cx);
                out[5 + 2 * k] = static_cast<float>(cy);
            }
        }
        primitive->UnlockVertices();
        SubmitPrimitive(primitive, shader, GetIdentityMatrix(), colour, 0x200, nullptr, 0, nullptr);
    }
    // The reference from Create is dropped whether or not the lock succeeded; after a failed lock
    // nothing was submitted.
    primitive->Release();
}

}  // namespace

// The struct is copied, so the caller's need not outlive the call; installing an empty one removes
// the movie.
void InstallFrameMovieHooks(const FrameMovieHooks& hooks) { s_movie = hooks; }

void RenderFrame() {
    RegisterFrameConsoleVariables();
    BeginFrame();
    // BeginFrame has already run, so this early way out still has to pair it with EndFrame.
    if (GetD3DDevice() == nullptr || IsRenderDeviceHeadless()) {
        EndFrame();
        return;
    }
    // Alpha 0: the sky fog shows the far scene wherever the near scene leaves the alpha low.
    ClearRenderTarget(D3DCLEAR_TARGET, GetClearColor() & 0x00FFFFFFu, 1.0f, 0);
    ApplyLevelFog();

    const int count = GetViewCount();
    for (int i = 0; i < count; ++i) {
        SetCurrentViewIndex(i);
        RenderView* view = GetView(i);
        // A slot without a camera can lie below the count and is passed over.
        if (view == nullptr || view->camera == nullptr) continue;
        if (view->sceneOn == 0) {
            // The interface pass below still runs with the scene off, so it needs the view's
            // viewport, camera and a clean depth buffer here.
            SetViewport(view->viewport[0], view->viewport[1], view->viewport[2], view->viewport[3]);
            SetCurrentCamera(view->camera);
            ClearRenderTarget(kClearDepthStencil, 0, 1.0f, 0);
        } else {
            DrawViewScene(i, *view);
        }
        DrawViewInterface(*view);
    }
    // One past the last view, so code asking for the current view during the screen pass gets no
    // index of a drawn view: with one view it is 1.
    SetCurrentViewIndex(count);

    // The screen interface over every view, the cursor's group in front.
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    GetRendererTopGroup().BringToFront();
    SetInScenePass(true);
    {
        const FlatPassSettings flat;
        if (FrameSwitches().interfaceEnable != 0) RedInterface::Screen().Render();
        // Sends out the interface's draws first, so the overlay that follows lands on top of them.
        FlushDrawQueues();
        // The screen overlay gets a scene of its own: queued outside one it would never be drawn.
        BeginScene();
        DrawViewOverlay(1);
        EndScene();
    }
    SetInScenePass(false);
    EndFrame();
}

void RenderLoadScreenPass(RedTexture* background, RedInterface& root) {
    BeginFrame();
    if (GetD3DDevice() == nullptr || IsRenderDeviceHeadless()) {
        EndFrame();
        return;
    }
    SetInScenePass(true);
    ClearRenderTarget(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    BeginScene();
    if (background != nullptr) {
        if (pcClearShader* shader = OverlayShader(s_backgroundShader, 0x203, background)) {
            float l, t, r, b;
            GetViewportRect(&l, &t, &r, &b);
            SubmitQuad(shader, 0x203, l, t, r, b, 0xFFFFFFFFu);
        }
    }
    // The background must reach the target before the root is drawn, or it could cover the root's
    // elements.
    FlushDrawQueues();
    EndScene();
    {
        const FlatPassSettings flat;
        root.Render();
        FlushDrawQueues();
    }
    SetInScenePass(false);
    EndFrame();
}

void RenderSkyAndFarScene(int index) {
    if (GetRenderLayerCount(0) == 0) return;
    RenderView* view = GetView(index);
    IDirect3DDevice9* device = GetD3DDevice();
    RedTexture* target = GetRenderTargetTexture(1);
    if (view == nullptr || view->camera == nullptr || device == nullptr || target == nullptr) return;
    RedCamera& camera = *view->camera;

    float fractions[4];
    GetViewportFractions(fractions);
    RedTexture* keptTarget = GetRenderTarget();
    IDirect3DSurface9* keptDepth = GetDepthStencilTarget();
    // The surface matches the size of the target texture. If creation fails the pass goes on
    // without a depth buffer.
    if (s_farDepth == nullptr &&
        FAILED(device->CreateDepthStencilSurface(target->width, target->height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                 TRUE, &s_farDepth, nullptr)))
        s_farDepth = nullptr;
    SetRenderTarget(target, s_farDepth);
    // Direct3D 9 resets the viewport to the whole surface when the render target changes, so it is
    // set after the switch. The same fractions place the view in the same part of the texture.
    SetViewport(fractions[0], fractions[1], fractions[2], fractions[3]);
    ClearRenderTarget(D3DCLEAR_TARGET | kClearDepthStencil, 0xFF000000u, 1.0f, 0);

    // ApplyLevelFog overwrites all of these, so the caller's fog is saved first and put back after
    // the pass.
    float fogStart, fogEnd, secondStart, secondEnd;
    GetFogRange(&fogStart, &fogEnd);
    GetSecondFogRange(&secondStart, &secondEnd);
    const bool fog = IsFogEnabled();
    D3DCOLOR fogColor = 0;
    GetFogColor(&fogColor);
    const bool distortion = IsScreenDistortionEnabled();
    SetScreenDistortionEnabled(false);
    ApplyLevelFog();
    // Saves the values in force, which a zoomed view has scaled; the level's plain values would
    // lose the zoom on return.
    const float keptFarStart = GetFarSceneStartCurrent(), keptNearFar = GetNearSceneFarClipCurrent();
    SetFarSceneStart(0.0f);
    SetNearSceneFarClip(0.0f);

    const float z = SceneZoom(camera);
    // With the far scene off, layers 0 and 1 keep the camera's present planes.
    if (view->farScene != 0) camera.SetNearFar(kFarPassNear, GetFarSceneEnd());
    SetCurrentCamera(&camera);
    SetPrepassBatchLimit(32);

    BeginScene();
    DrawLayer(0);
    // Flushed on its own so that layer 0 is complete before any far object is drawn over it.
    FlushDrawQueues();
    if (FrameSwitches().farScene != 0 && view->farScene != 0) RedSceneManager::DrawScene(0x60000, nullptr);
    FlushDrawQueues();
    DrawLayer(1);
    EndScene();

    SetPrepassBatchLimit(0);
    SetFogRange(fogStart, fogEnd);
    SetSecondFogRange(secondStart, secondEnd);
    SetFogEnable(fog);
    SetFogColor(fogColor);
    SetScreenDistortionEnabled(distortion);
    SetFarSceneStart(keptFarStart);
    SetNearSceneFarClip(keptNearFar);
    // Repeats the scaling of DrawViewScene, since the near scene follows with the same zoomed
    // camera. At zoom 1 these are the plain distances.
    camera.SetNearFar(GetNearClip() * z, GetNearSceneFarClip() * z);
    SetRenderTarget(keptTarget, keptDepth);
    SetViewport(fractions[0], fractions[1], fractions[2], fractions[3]);
}

void CopySceneToTexture() {
    if (!CanStretchFromTextures() || GetVideoSettings().sceneCopy == 0) return;
    // A null rectangle means the whole texture, so the viewport is stretched to fill it whatever
    // its size.
    CopyViewportInto(GetRenderTargetTexture(2), nullptr);
}

RedTexture* GetPreviousFrameTexture() { return GetPostEffectTexture(); }

// Tells only whether copies are wanted and possible; the texture itself can still be null, so
// callers check both.
bool IsPreviousFrameKept() { return CanStretchFromTextures() && GetVideoSettings().postEffects != 0; }

void CopyViewToTexture(int index) {
    const RenderView* view = GetView(index);
    RedTexture* texture = GetPostEffectTexture();
    if (view == nullptr || texture == nullptr || !IsPreviousFrameKept()) return;
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    const float* f = view->viewport;
    // Scales the view's fractions to texels: in a 512 x 256 texture, a view at (0.5, 0) of size
    // (0.5, 1) fills (256, 0) to (512, 256).
    const RECT to{static_cast<LONG>(w * f[0]), static_cast<LONG>(h * f[1]), static_cast<LONG>((f[0] + f[2]) * w),
                  static_cast<LONG>((f[1] + f[3]) * h)};
    CopyViewportInto(texture, &to);
}

void DrawViewOverlay(int record) {
    const ViewOverlay* overlay = GetViewOverlay(record);
    if (overlay == nullptr) return;
    float l, t, r, b;
    GetViewportRect(&l, &t, &r, &b);
    // The top byte is the alpha, so a colour of 0x00FFFFFF draws nothing.
    if ((overlay->overlayColor >> 24) != 0) {
        if (pcClearShader* shader = OverlayShader(s_overlayShader, 0x203, nullptr)) {
            const float* q = overlay->overlayRect;
            // The rectangle is in fractions of the viewport: 0.25 in a viewport from 0 to 800
            // lands at 200.
            SubmitQuad(shader, 0x203, l + q[0] * (r - l), t + q[1] * (b - t), l + q[2] * (r - l), t + q[3] * (b - t),
                       overlay->overlayColor);
        }
    }
    RedTexture* postEffect = GetPostEffectTexture();
    if ((overlay->transitionColor >> 24) != 0 && CanStretchFromTextures() && GetVideoSettings().postEffects != 0 &&
        postEffect != nullptr) {
        if (pcClearShader* shader = OverlayShader(s_transitionShader, 0x403, postEffect)) {
            // The offset is in pixels and moves every edge inwards: 10 in a 640 x 480 viewport
            // gives (10, 10) to (630, 470), with the whole image squeezed into it. A negative
            // offset enlarges it.
            const float o = overlay->transitionOffset;
            SubmitQuad(shader, 0x403, l + o, t + o, r - o, b - o, overlay->transitionColor);
        }
    }
}

void ReleaseFramePassTargets() {
    // A surface in the default pool makes a Direct3D 9 device reset fail while it exists.
    if (s_farDepth != nullptr) s_farDepth->Release();
    s_farDepth = nullptr;
    ReleaseShaderInstance(s_overlayShader);
    ReleaseShaderInstance(s_transitionShader);
    ReleaseShaderInstance(s_backgroundShader);
    // The null slots make OverlayShader create the shaders again at the next draw.
    s_overlayShader = s_transitionShader = s_backgroundShader = nullptr;
}
