/*
 * Draws the frame's shadows into an alpha channel that other shaders can sample. Setup builds the
 * quad, two shader instances and, where needed, a private target; Render then takes one of three
 * paths: blob shadows alone, a fixed-function darkening of the screen, or the shader path. The
 * shader path either draws straight into target 1, or uses the alpha of the current target as
 * scratch and copies the back buffer into the private target. It changes target, viewport and
 * colour writes, and must put them back before it returns.
 */
#include "Graphics/scene/pcShadowQuadRenderable.h"

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/VideoModeCache.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/StencilShadows.h"
#include "base/NameHash.h"

namespace {

int s_live = 0;
constexpr uint32_t kDrawAtOnce = 0x200u;

void ReleaseRef(pcRedPrimitive*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

// The back buffer's description; false without one.
bool BackBufferDesc(D3DSURFACE_DESC* desc) {
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* back = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || back == nullptr)
        return false;
    // GetBackBuffer added a reference, so the surface is released whether or not GetDesc succeeds.
    const bool ok = SUCCEEDED(back->GetDesc(desc));
    back->Release();
    return ok;
}

}  // namespace

pcShadowQuadRenderable::pcShadowQuadRenderable() : Renderable(4) { ++s_live; }

// Teardown runs here too, so deleting without calling it first still releases the resources.
pcShadowQuadRenderable::~pcShadowQuadRenderable() {
    Teardown();
    --s_live;
}

int pcShadowQuadRenderable::LiveCount() { return s_live; }

void pcShadowQuadRenderable::Setup() {
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    quadShader_ = CreateShaderInstance(HashName("ShadowQuad"), 2, nullptr, 0, 0, &white, &black, 32.0f);
    clearShader_ = CreateShaderInstance(HashName("Clear"), 3, nullptr, 0, kClearAlphaOnly, &white, &black, 32.0f);
    quad_ = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 2, 12, 4, 0, false);
    if (quad_ != nullptr) {
        if (auto* v = static_cast<float*>(quad_->LockVertices())) {
            // Four x, y, z corners of a strip covering -1 to 1 in x and y, drawn with the identity
            // matrix.
            const float corners[12] = {-1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1};
            for (int i = 0; i < 12; ++i) v[i] = corners[i];
            quad_->UnlockVertices();
        }
    }
    // A back buffer unlike target 1 (or multisample memory to spare) gets a target of its own.
    RedTexture* full = GetRenderTargetTexture(1);
    D3DSURFACE_DESC back{};
    if (full != nullptr && BackBufferDesc(&back)) {
        D3DSURFACE_DESC level{};
        IDirect3DSurface9* top = full->TopSurface();
        const bool haveLevel = top != nullptr && SUCCEEDED(top->GetDesc(&level));
        if (top != nullptr) top->Release();
        // A back buffer of 1280 by 720 beside a 1024 by 768 target counts as different, as does
        // another multisample type. When the level's description can't be read, only the
        // spare-memory test decides.
        const bool differs = haveLevel && (back.MultiSampleType != level.MultiSampleType || back.Width != full->width ||
                                           back.Height != full->height);
        if (differs || IsMultisampleMemoryFree()) {
            target_ = new RedTexture;
            // On failure target_ goes back to null, and Render falls back to target 1.
            if (!target_->Create(full->width, full->height, full->format, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0)) {
                delete target_;
                target_ = nullptr;
            }
        }
    }
    Activate(static_cast<uint32_t>(kSortKey));
}

void pcShadowQuadRenderable::Teardown() {
    Deactivate();
    ReleaseRef(quad_);
    ReleaseShaderInstance(quadShader_);
    ReleaseShaderInstance(clearShader_);
    quadShader_ = clearShader_ = nullptr;
    // This target lives in D3DPOOL_DEFAULT, and Direct3D 9 refuses to reset a device while such a
    // resource exists.
    if (target_ != nullptr) {
        target_->Release();
        delete target_;
        target_ = nullptr;
    }
}

void pcShadowQuadRenderable::Render(uint32_t flags) {
    // 1. Without stencil shadows only the blob shadows draw.
    if (!AreStencilShadowsEnabled()) {
        DrawDropShadows(flags);
        return;
    }
    const uint32_t dropFlags = flags | kDrawAtOnce;
    // 3. Fixed function: darken the stencil marks on the screen, then the blobs.
    if (GetGpuFeatures().pixelShaderLevel == 0) {
        // No texture is involved here: the colour's alpha of 0x80, about half, sets the darkening.
        if (quad_ != nullptr && quadShader_ != nullptr)
            SubmitPrimitive(quad_, quadShader_, GetIdentityMatrix(), 0x80000000u, kDrawAtOnce, nullptr, 0, nullptr);
        DrawDropShadows(dropFlags);
        return;
    }

    // 4. The shader path: the shadow into the alpha of target T.
    float vp[4];
    GetViewportFractions(vp);
    RedTexture* const oldTarget = GetRenderTarget();
    IDirect3DSurface9* const oldDepth = GetDepthStencilTarget();
    // target_ is owned by this object, while target 1 is only borrowed. Nothing has been changed
    // yet, so the early return below has nothing to restore.
    RedTexture* T = target_ != nullptr ? target_ : GetRenderTargetTexture(1);
    if (T == nullptr) {
        DrawDropShadows(dropFlags);
        return;
    }
    // With a private target the current one stays bound and is copied from later. Otherwise T is
    // bound now, and the viewport is set after it because Direct3D 9 resets the viewport when the
    // render target changes.
    if (target_ == nullptr) {
        SetRenderTarget(T, oldDepth);
        SetViewport(vp[0], vp[1], vp[2], vp[3]);
    }
    const float W = static_cast<float>(T->width != 0 ? T->width : 1), H = static_cast<float>(T->height != 0 ? T->height : 1);
    Matrix4 toTexture = Matrix4::Identity();
    // Maps clip space to the viewport's part of the texture, for row vectors. With vp[0] = 0.25
    // and vp[2] = 0.5, x = -1 lands at 0.25 and x = 1 at 0.75, plus half a texel, the offset
    // Direct3D 9 needs to line texels up with pixels.
    toTexture.m[0][0] = vp[2] * 0.5f;
    toTexture.m[1][1] = vp[3] * 0.5f;
    toTexture.m[2][2] = 0.5f;
    toTexture.m[3][0] = vp[2] * 0.5f + vp[0] + 0.5f / W;
    toTexture.m[3][1] = vp[3] * 0.5f + vp[1] + 0.5f / H;
    toTexture.m[3][2] = 0.0f;
    const RedCamera* camera = GetCurrentCamera();
    const Matrix4 view = camera != nullptr ? camera->GetViewMatrix() : Matrix4::Identity();
    SetShadowTexture(T, view * GetProjectionMatrix() * toTexture);
    SetShadowAddressMode(3);

    // The viewport rectangle as pre-transformed corners.
    float left, top, right, bottom;
    GetViewportRect(&left, &top, &right, &bottom);
    pcRedPrimitive* strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 3, 16, 4, 0, true);
    float* v = strip != nullptr ? static_cast<float*>(strip->LockVertices()) : nullptr;
    if (v != nullptr) {
        // Each corner is x, y in pixels, then z = 0 and a reciprocal w of 1, since these vertices
        // skip the transform.
        const float corners[16] = {left, top, 0, 1, right, top, 0, 1, left, bottom, 0, 1, right, bottom, 0, 1};
        for (int i = 0; i < 16; ++i) v[i] = corners[i];
        strip->UnlockVertices();
    }
    if (v != nullptr) {
        EndCurrentPass();
        // 8 is the alpha bit of the write mask, so the draws up to the restore leave the colours
        // on the screen alone.
        SetRenderState(D3DRS_COLORWRITEENABLE, 8);
        if (clearShader_ != nullptr)
            SubmitPrimitive(strip, clearShader_, GetIdentityMatrix(), 0xFF000000u, kDrawAtOnce, nullptr, 0, nullptr);
        const float intensity = GetShadowIntensity() * 255.0f;
        // Clamped before the cast, as converting an out-of-range float is undefined; a NaN fails
        // the first test and gives 0. An intensity of 0.5 becomes 127, submitted as 0x7F000000.
        const uint32_t alpha = static_cast<uint32_t>(intensity > 0.0f ? (intensity < 255.0f ? intensity : 255.0f) : 0.0f);
        if (quad_ != nullptr && quadShader_ != nullptr)
            SubmitPrimitive(quad_, quadShader_, GetIdentityMatrix(), alpha << 24, kDrawAtOnce, nullptr, 0, nullptr);
        DrawDropShadows(dropFlags);
        if (target_ != nullptr) {
            IDirect3DDevice9* device = GetD3DDevice();
            IDirect3DSurface9* back = nullptr;
            IDirect3DSurface9* level = target_->TopSurface();
            if (device != nullptr && level != nullptr &&
                SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back != nullptr) {
                const RECT from{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                                static_cast<LONG>(bottom)};
                // Textures cannot be multisampled in Direct3D 9, so this copy also resolves a
                // multisampled back buffer. It must come after the blobs, or they would be missing
                // from the copy, and before the clear below, which wipes the scratch alpha.
                device->StretchRect(back, &from, level, nullptr, D3DTEXF_NONE);
                back->Release();
            }
            if (level != nullptr) level->Release();
            if (clearShader_ != nullptr)
                SubmitPrimitive(strip, clearShader_, GetIdentityMatrix(), 0u, kDrawAtOnce, nullptr, 0, nullptr);
        }
    } else {
        // Without vertices for the strip the clear and the quad are skipped, but the blobs still
        // draw.
        DrawDropShadows(dropFlags);
    }
    // 10. Whatever happened to the strip, the target, viewport and colour writes return.
    if (strip != nullptr) strip->Release();
    // Target first, then viewport, for the same reason as above.
    SetRenderTarget(oldTarget, oldDepth);
    SetViewport(vp[0], vp[1], vp[2], vp[3]);
    EndCurrentPass();
    SetRenderState(D3DRS_COLORWRITEENABLE, 15);
}
