/*
 * Keeps the current target, viewport, camera transforms, clip plane, fog and brightness in one
 * static record and passes changes to the device, the state manager and the render-state cache.
 * Binding a target also sets a viewport that covers it. Choosing a camera or changing an active
 * clip plane runs ReloadTransforms, which rebuilds view and projection and then the shader
 * constants or fade matrix that depend on them. Several setters merely store a value for that
 * rebuild, so they belong before it. InitRenderTargetState must run for a new or reset device
 * before targets are bound.
 */
#include "Graphics/PC/RenderTargets.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Graphics/PC/CameraView.h"
#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/StateManager_DX.h"
#include "base/ModulateColor.h"

namespace {

// The far plane of the projection, whatever far_ the camera has; far_ is passed to SetDrawSortView
// instead.
constexpr float kProjectionFar = 10000.0f;
// The largest values a 24-bit and a 16-bit depth buffer can hold, 2^24 - 1 and 2^16 - 1.
constexpr float kDepthScale24 = 16777215.0f;
constexpr float kDepthScale16 = 65535.0f;
constexpr D3DCOLOR kDefaultFogColor = 0xFF000000u;

// The surface and texture pointers are borrowed: nothing here adds a reference for them or
// releases them.
struct TargetState {
    IDirect3DSurface9* backBuffer = nullptr;
    UINT backBufferWidth = 0;
    UINT backBufferHeight = 0;
    RedTexture* target = nullptr;
    IDirect3DSurface9* depthStencil = nullptr;
    float depthScale = kDepthScale24;
    D3DVIEWPORT9 viewport{0, 0, 0, 0, 0.0f, 1.0f};
    // Left, top, width and height as parts of the target's size; the default covers all of it.
    float fractions[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The size of the bound target, known from the last target set through
    // SetRenderTarget (else the device is asked).
    bool boundKnown = false;
    IDirect3DSurface9* boundSurface = nullptr;   // what the device holds while boundKnown
    IDirect3DSurface9* boundDepth = nullptr;
    bool depthKnown = false;
    float boundDepthScale = kDepthScale24;   // depthScale of boundDepth
    UINT boundWidth = 0;
    UINT boundHeight = 0;
    // The device holds `viewport` (sent since the target was bound): the same again is not resent.
    bool viewportSent = false;

    // The third column of view is negated against the matrix a caller gives SetTransform, while
    // deviceView keeps the form that was sent. After ReloadTransforms the two are equal.
    Matrix4 view = Matrix4::Identity();
    Matrix4 projection = Matrix4::Identity();
    Matrix4 viewProjection = Matrix4::Identity();
    Matrix4 deviceView = Matrix4::Identity();   // what the device was given
    // Set while the projection does not come from the camera. GetProjectionMatrix then returns the
    // stored matrix as it is.
    bool projectionOverridden = true;
    // Saved by the pass being recorded, put back when it ends.
    bool viewSaved = false;
    bool projectionSaved = false;
    Matrix4 savedView, savedDeviceView, savedProjection;

    Vector4 clipPlane;
    bool clipPlaneOn = false;
    float pixelOffsetX = 0.0f;
    float pixelOffsetY = 0.0f;

    D3DCOLOR clearColor = 0;
    bool fog = false;
    D3DCOLOR fogColor = kDefaultFogColor;
    float secondFogStart = 0.0f;
    float secondFogEnd = 0.0f;
    float farSceneStart = 0.0f;
    float nearSceneFarClip = 0.0f;
    float brightness = 1.0f;
    // The brightness as an opaque grey that fog colours are modulated with. SetSceneBrightness
    // keeps the two in step.
    D3DCOLOR tint = 0xFFFFFFFFu;
    float shadowIntensity = 1.0f;
    float extrusion = 500.0f;
    bool capped = true;
    bool inScenePass = false;
    Matrix4 farFade;
};

TargetState s_t;

// The camera's view with its third column negated.
Matrix4 NegateThirdColumn(const Matrix4& m) {
    // Points are row vectors, so the third column produces z. Negating it flips the sign of
    // view-space z and leaves x and y alone; doing it twice gives the original back.
    Matrix4 r = m;
    for (int i = 0; i < 4; ++i) r.m[i][2] = -r.m[i][2];
    return r;
}

void SendTransform(D3DTRANSFORMSTATETYPE type, const Matrix4& matrix) {
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SetTransform(type, &matrix);
}

void SendFogColor(D3DCOLOR color) { SetRenderState(D3DRS_FOGCOLOR, color); }

// (-1 / (end - start), end / (end - start)) when the range opens, else (0, 1).
void FogTerms(float start, float end, bool open, float* out) {
    // Used as depth x out[0] + out[1], the terms give 1 at start and 0 at end: 100 to 300 makes
    // (-0.005, 1.5), so depth 200 yields 0.5. The closed form yields 1 at every depth and avoids
    // dividing by zero; the caller decides which applies.
    if (open) {
        out[0] = -1.0f / (end - start);
        out[1] = end / (end - start);
    } else {
        out[0] = 0.0f;
        out[1] = 1.0f;
    }
}

void WriteSceneConstants() {
    // Asks for registers 2 to 8, but the pointer is indexed from register 0, hence the offset of 2
    // * 4 floats. Registers 2 to 5 take the matrix, 6 the eye position, 7 the two fog ranges, and
    // 8 the scene fade and the brightness.
    float* c = GetVertexShaderConstants(2, 7);
    Matrix4 vpT;
    // Transposed so that each register holds one column of the matrix, and one dot product with
    // the position gives one clip coordinate.
    D3DXMatrixTranspose(&vpT, &s_t.viewProjection);
    std::memcpy(c + 2 * 4, &vpT, sizeof vpT);
    const Vector3 eye = g_currentView != nullptr ? g_currentView->world_.Row(3) : Vector3();
    float* r6 = c + 6 * 4;
    r6[0] = eye.x;
    r6[1] = eye.y;
    r6[2] = eye.z;
    r6[3] = 1.0f;
    float start, end;
    GetFogRange(&start, &end);
    float* r7 = c + 7 * 4;
    FogTerms(start, end, end > start, r7);
    FogTerms(s_t.secondFogStart, s_t.secondFogEnd, s_t.secondFogStart > s_t.secondFogEnd, r7 + 2);
    const float f = s_t.farSceneStart, n = s_t.nearSceneFarClip;
    float* r8 = c + 8 * 4;
    FogTerms(f, n, 0.0f < f && f < n, r8);
    r8[2] = s_t.brightness;
    r8[3] = 1.0f;
    UploadVertexShaderConstants();
}

void BuildFarFadeMatrix() {
    // The fade for the path without shaders, as a texture matrix. Its ramp rises from 0 at f to 1
    // at n, while the shader terms fall from 1 to 0 over the same range. A far scene start of 0 or
    // below gives a flat ramp.
    const float f = s_t.farSceneStart, n = s_t.nearSceneFarClip;
    s_t.farFade = 0.0f < f ? DepthRampMatrix(f, n) : DepthRampMatrix(0.0f, 0.0f);
}

// Projection of the current camera's view volume; flipY gives the form
// effects use for projected textures (y down, z towards -z).
Matrix4 CameraProjection(bool effectForm) {
    Matrix4 p = Matrix4::Identity();
    if (g_currentView == nullptr) return p;
    // The near-plane window as the camera gives it (RedCamera::GetViewVolume).
    const float n = g_currentView->near_;
    // The near distance cancels out of the scale: scaleX_ 0.5 with near_ 1 makes a window 1 wide
    // and p.m[0][0] equal to 2, as does any other near distance. Neither near_ nor the scales may
    // be 0, as they end up in divisors.
    const float w = 2.0f * n * g_currentView->scaleX_, h = 2.0f * n * g_currentView->scaleY_;
    const float sign = effectForm ? -1.0f : 1.0f;
    p.m[0][0] = 2.0f * n / w;
    p.m[1][1] = sign * 2.0f * n / h;
    // Depth runs from 0 at the near plane to 1 at kProjectionFar. With n = 1 and sign 1, z = 1
    // gives about 1.0001 - 1.0001 = 0, and z = 10000 gives 10000, which is 1 after the division by
    // w; p.m[2][3] makes w equal to z. With sign -1 the same holds for points at -z.
    p.m[2][2] = sign * kProjectionFar / (kProjectionFar - n);
    p.m[2][3] = sign;
    p.m[3][2] = -kProjectionFar * n / (kProjectionFar - n);
    p.m[3][3] = 0.0f;
    return p;
}

}  // namespace

// Binds the texture's top surface, or the back buffer when the texture is null or has no surface;
// GetRenderTarget returns null in both of the latter cases. It ends with the full viewport, so a
// caller that wants a smaller one must set it afterwards.
void SetRenderTarget(RedTexture* texture, IDirect3DSurface9* depthStencil) {
    s_t.depthStencil = depthStencil;
    // The depth surface the device holds (referenced, so still the same surface) keeps its scale.
    if (s_t.depthKnown && s_t.boundDepth == depthStencil) {
        s_t.depthScale = s_t.boundDepthScale;
    } else {
        // No depth surface, or one that cannot be described, counts as 24-bit.
        s_t.depthScale = kDepthScale24;
        D3DSURFACE_DESC desc{};
        if (depthStencil != nullptr && SUCCEEDED(depthStencil->GetDesc(&desc)) &&
            (desc.Format == D3DFMT_D16 || desc.Format == D3DFMT_D16_LOCKABLE))
            s_t.depthScale = kDepthScale16;
    }
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return;
    IDirect3DSurface9* surface = texture != nullptr ? texture->KeptTopSurface() : nullptr;
    s_t.target = surface != nullptr ? texture : nullptr;
    // A target or depth surface the device already holds is not sent again
    // (the device keeps it referenced while bound, so the pointer stays its own).
    IDirect3DSurface9* bind = surface != nullptr ? surface : s_t.backBuffer;
    if (!s_t.boundKnown || s_t.boundSurface != bind) {
        // A failed call leaves boundKnown false, so the next request is sent again and SetViewport
        // asks the device for the size.
        s_t.boundKnown = SUCCEEDED(device->SetRenderTarget(0, bind));
        s_t.boundSurface = bind;
        s_t.viewportSent = false;   // binding a target resets the device's viewport: the full one is sent again
    }
    // Set on each call, also when the bind was skipped, because SetViewport below takes its size
    // from here.
    s_t.boundWidth = surface != nullptr ? texture->width : s_t.backBufferWidth;
    s_t.boundHeight = surface != nullptr ? texture->height : s_t.backBufferHeight;
    if (!s_t.depthKnown || s_t.boundDepth != depthStencil) {
        s_t.depthKnown = SUCCEEDED(device->SetDepthStencilSurface(depthStencil));
        s_t.boundDepth = depthStencil;
        s_t.boundDepthScale = s_t.depthScale;
    }
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
}

RedTexture* GetRenderTarget() { return s_t.target; }
IDirect3DSurface9* GetDepthStencilTarget() { return s_t.depthStencil; }

void GetBackBufferSize(UINT* width, UINT* height) {
    *width = s_t.backBufferWidth;
    *height = s_t.backBufferHeight;
}
IDirect3DSurface9* GetBackBufferSurface() { return s_t.backBuffer; }
float GetDepthScale() { return s_t.depthScale; }

// Turns fractions of the bound target into a pixel rectangle. Without a device the fractions are
// kept but the rectangle stays as it was.
void SetViewport(float left, float top, float width, float height) {
    s_t.fractions[0] = left;
    s_t.fractions[1] = top;
    s_t.fractions[2] = width;
    s_t.fractions[3] = height;
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return;
    UINT w = s_t.boundWidth, h = s_t.boundHeight;
    // GetRenderTarget adds a reference to the surface it returns, so the surface is released once
    // its size is read. If either query fails, the back-buffer size is used.
    if (!s_t.boundKnown) {
        w = s_t.backBufferWidth;
        h = s_t.backBufferHeight;
        IDirect3DSurface9* target = nullptr;
        if (SUCCEEDED(device->GetRenderTarget(0, &target)) && target != nullptr) {
            D3DSURFACE_DESC desc{};
            if (SUCCEEDED(target->GetDesc(&desc))) {
                w = desc.Width;
                h = desc.Height;
            }
            target->Release();
        }
    }
    D3DVIEWPORT9& v = s_t.viewport;
    // v refers into the stored state, so the old rectangle has to be copied before the lines below
    // overwrite it.
    const D3DVIEWPORT9 before = v;
    // The casts cut off the fraction: half of a 1023-pixel width is 511.
    v.X = static_cast<DWORD>(static_cast<float>(w) * left);
    v.Y = static_cast<DWORD>(static_cast<float>(h) * top);
    v.Width = static_cast<DWORD>(static_cast<float>(w) * width);
    v.Height = static_cast<DWORD>(static_cast<float>(h) * height);
    // The depth range is not compared because it stays at 0 to 1 here. After a failed send
    // viewportSent is false, and the same rectangle goes out again next time.
    if (s_t.viewportSent && s_t.boundKnown && v.X == before.X && v.Y == before.Y && v.Width == before.Width &&
        v.Height == before.Height)
        return;
    s_t.viewportSent = SUCCEEDED(device->SetViewport(&v));
}

void GetViewportFractions(float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = s_t.fractions[i];
}

// Any of the pointers may be null. Right and bottom are one past the last pixel.
void GetViewportRect(float* left, float* top, float* right, float* bottom) {
    const D3DVIEWPORT9& v = s_t.viewport;
    if (left) *left = static_cast<float>(v.X);
    if (top) *top = static_cast<float>(v.Y);
    if (right) *right = static_cast<float>(v.X + v.Width);
    if (bottom) *bottom = static_cast<float>(v.Y + v.Height);
}

const D3DVIEWPORT9& GetViewport() { return s_t.viewport; }

// Maps -1 to 1 onto the viewport: with X 0 and Width 640, x = 0 becomes 320. y is not flipped, so
// -1 lands on the top edge.
Vector3* ViewportToScreen(Vector3* out, const Vector3& ndc) {
    const D3DVIEWPORT9& v = s_t.viewport;
    *out = Vector3((ndc.x + 1.0f) * 0.5f * static_cast<float>(v.Width) + static_cast<float>(v.X),
                   (ndc.y + 1.0f) * 0.5f * static_cast<float>(v.Height) + static_cast<float>(v.Y), ndc.z * v.MaxZ);
    return out;
}

// With no rectangles given, the device clears the whole current viewport. The colour is the
// caller's; the one stored by SetClearColor is not read here.
void ClearRenderTarget(DWORD flags, D3DCOLOR color, float depth, DWORD stencil) {
    if (IDirect3DDevice9* device = GetD3DDevice()) device->Clear(0, nullptr, flags, color, depth, stencil);
}

void SetClearColor(D3DCOLOR color) { s_t.clearColor = color; }
D3DCOLOR GetClearColor() { return s_t.clearColor; }

// Stored in back-buffer pixels and applied by the next ReloadTransforms.
void SetPixelOffset(float x, float y) {
    s_t.pixelOffsetX = x;
    s_t.pixelOffsetY = y;
}

// The pointer is kept, so the view must stay alive while it is current. Later edits to it reach
// the stored matrices only through another ReloadTransforms.
void SetCurrentView(const CameraView* view) {
    g_currentView = view;
    ReloadTransforms();
}

// Rebuilds everything from the camera and so discards a view or projection given to SetTransform.
// The clip plane and then the pixel shift alter the projection before it is sent; the product, the
// sort view and the constants come last because they are derived from the result.
void ReloadTransforms() {
    SendTransform(D3DTS_WORLD, Matrix4::Identity());
    s_t.view = g_currentView != nullptr ? NegateThirdColumn(g_currentView->view_) : Matrix4::Identity();
    s_t.projection = CameraProjection(false);
    s_t.projectionOverridden = false;

    if (s_t.clipPlaneOn) {
        // A plane transforms by the inverse transpose of the matrix that transforms points, which
        // makes q the world-space plane in clip space. If the matrix cannot be inverted, or q.w is
        // 0, the projection is left without the clip.
        const Matrix4 m = s_t.view * s_t.projection;
        Matrix4 inverse, t;
        if (D3DXMatrixInverse(&inverse, nullptr, &m) != nullptr) {
            D3DXMatrixTranspose(&t, &inverse);
            Vector4 p = s_t.clipPlane;
            Vector4 q;
            D3DXVec4Transform(&q, &p, &t);
            if (q.w != 0.0f) {
                // The plane is turned so that q.w is negative. A plane and its negative therefore
                // clip the same side.
                if (q.w > 0.0f) {
                    p = Vector4(-p.x, -p.y, -p.z, -p.w);
                    D3DXVec4Transform(&q, &p, &t);
                }
                // c replaces the depth output with the dot product of the clip position and q.
                // Points on the plane get depth 0 and those on its negative side are cut by the
                // near-plane clip, so no clip plane has to be set on the device.
                Matrix4 c = Matrix4::Identity();
                c.m[0][2] = q.x;
                c.m[1][2] = q.y;
                c.m[2][2] = q.z;
                c.m[3][2] = q.w;
                s_t.projection = s_t.projection * c;
            }
        }
    }
    // One pixel is 2 / size in clip units, so 1 pixel of 1280 is 0.0015625. y is negated because
    // pixel rows count down while clip y points up. Applied after the projection, the shift is
    // scaled by w and stays constant after the perspective division. The size tests guard the
    // divisions.
    if ((s_t.pixelOffsetX != 0.0f || s_t.pixelOffsetY != 0.0f) && s_t.backBufferWidth != 0 && s_t.backBufferHeight != 0) {
        Matrix4 shift;
        D3DXMatrixTranslation(&shift, 2.0f * s_t.pixelOffsetX / static_cast<float>(s_t.backBufferWidth),
                              -2.0f * s_t.pixelOffsetY / static_cast<float>(s_t.backBufferHeight), 0.0f);
        s_t.projection = s_t.projection * shift;
    }

    s_t.deviceView = s_t.view;
    SendTransform(D3DTS_VIEW, s_t.view);
    SendTransform(D3DTS_PROJECTION, s_t.projection);
    s_t.viewProjection = s_t.view * s_t.projection;
    if (g_currentView != nullptr) SetDrawSortView(s_t.view, g_currentView->near_, g_currentView->far_);

    if (GetShaderSupport() != 0)
        WriteSceneConstants();
    else
        BuildFarFadeMatrix();
    ForgetUploadedConstants();
}

void RebuildViewProjection() { ReloadTransforms(); }

// During a recording, the first new view and the first new projection save what they replace.
// Other types are sent on without being saved. The stored product is updated, but the scene
// constants are not rewritten here.
void SetTransform(D3DTRANSFORMSTATETYPE type, const Matrix4& matrix) {
    const bool recording = IsStateRecording();
    if (type == D3DTS_VIEW) {
        if (recording && !s_t.viewSaved) {
            s_t.viewSaved = true;
            s_t.savedView = s_t.view;
            s_t.savedDeviceView = s_t.deviceView;
        }
        // The device gets the caller's matrix unchanged; the negated copy is the one that goes
        // into viewProjection.
        s_t.view = NegateThirdColumn(matrix);
        s_t.deviceView = matrix;
        s_t.viewProjection = s_t.view * s_t.projection;
    } else if (type == D3DTS_PROJECTION) {
        // Inside a pass projectionSaved already marks the projection as not the camera's, and that
        // mark ends with the pass. projectionOverridden would outlast it.
        if (recording) {
            if (!s_t.projectionSaved) {
                s_t.projectionSaved = true;
                s_t.savedProjection = s_t.projection;
            }
        } else {
            s_t.projectionOverridden = true;
        }
        s_t.projection = matrix;
        s_t.viewProjection = s_t.view * s_t.projection;
    }
    SendTransform(type, matrix);
}

// While the projection is the camera's, the effect form is computed afresh, without the clip plane
// or the pixel offset. A projection that was set explicitly is returned as given.
Matrix4 GetProjectionMatrix() {
    if (s_t.projectionOverridden || s_t.projectionSaved || g_currentView == nullptr) return s_t.projection;
    return CameraProjection(true);
}

const Matrix4& GetRenderViewMatrix() { return s_t.view; }
const Matrix4& GetRenderProjectionMatrix() { return s_t.projection; }
const Matrix4& GetRenderViewProjection() { return s_t.viewProjection; }

// The point is in the space of the camera's own view_, not in that of GetRenderViewMatrix, where z
// has the opposite sign. Without a camera the result is a default Vector3.
Vector3* ProjectWithCurrentCamera(Vector3* out, const Vector3& viewPoint) {
    if (g_currentView == nullptr) {
        *out = Vector3();
        return out;
    }
    return ProjectViewPoint(*g_currentView, out, viewPoint);
}

Vector3* ProjectWorldPoint(Vector3* out, const Vector3& worldPoint) {
    if (g_currentView == nullptr) {
        *out = Vector3();
        return out;
    }
    Vector3 v;
    // Uses the camera's view_ and not s_t.view, so the point reaches ProjectViewPoint in the same
    // space as in ProjectWithCurrentCamera.
    D3DXVec3TransformCoord(&v, &worldPoint, &g_currentView->view_);
    return ProjectViewPoint(*g_currentView, out, v);
}

// While clipping is off the plane is merely stored, and SetClipPlaneEnabled applies it later.
void SetClipPlane(const Vector4& plane) {
    s_t.clipPlane = plane;
    if (s_t.clipPlaneOn) ReloadTransforms();
}

// A real change rebuilds from the camera, which also drops a projection set through SetTransform.
// Repeating the current setting leaves everything as it is.
void SetClipPlaneEnabled(bool on) {
    if (on == s_t.clipPlaneOn) return;
    s_t.clipPlaneOn = on;
    ReloadTransforms();
}

bool IsClipPlaneEnabled() { return s_t.clipPlaneOn; }

void MarkProjectionOverridden() { s_t.projectionOverridden = true; }

// Sends the matrices directly. SetTransform would negate the view's z again and, with the
// recording over, mark the projection as overridden. The product is rebuilt once, after both parts
// are back.
void RestoreSavedPassTransforms() {
    if (s_t.viewSaved) {
        s_t.view = s_t.savedView;
        s_t.deviceView = s_t.savedDeviceView;
        SendTransform(D3DTS_VIEW, s_t.deviceView);
    }
    if (s_t.projectionSaved) {
        s_t.projection = s_t.savedProjection;
        SendTransform(D3DTS_PROJECTION, s_t.projection);
    }
    if (s_t.viewSaved || s_t.projectionSaved) s_t.viewProjection = s_t.view * s_t.projection;
    ClearSavedPassTransforms();
}

// Forgets the saved matrices without putting them back, so what the pass set stays in force.
void ClearSavedPassTransforms() {
    s_t.viewSaved = false;
    s_t.projectionSaved = false;
}

void SetFogEnable(bool on) {
    s_t.fog = on;
    SetRenderState(D3DRS_FOGENABLE, on ? TRUE : FALSE);
}

bool IsFogEnabled() { return s_t.fog; }

// The stored colour stays untinted. GetFogColor returns what was set, and a later mode change can
// apply the current tint to it.
void SetFogColor(D3DCOLOR color) {
    s_t.fogColor = color;
    SendFogColor(ModulateColor(color, s_t.tint));
}

void GetFogColor(D3DCOLOR* out) {
    if (out) *out = s_t.fogColor;
}

// Changes the colour that is sent and not the stored one, so any mode other than 1 to 3 brings the
// normal fog colour back. With fog off nothing is sent.
void SetFogColorMode(int mode) {
    if (!s_t.fog) return;
    switch (mode) {
    case 1: SendFogColor(0xFF000000u); break;
    case 2: SendFogColor(ModulateColor(0xFFFFFFFFu, s_t.tint)); break;
    case 3: SendFogColor(ModulateColor(0xFF808080u, s_t.tint)); break;
    default: SendFogColor(ModulateColor(s_t.fogColor, s_t.tint)); break;
    }
}

// Scales each of the four bytes, alpha included, by the brightness and then applies the exponent 1
// / power. With brightness 1 and power 2, a byte of 128 stays 128 after the scale and becomes 255
// x sqrt(128 / 255), about 180.7, which is cut to 180.
void SetFogColorPower(float power) {
    const float b = std::trunc(s_t.brightness * 255.0f);
    D3DCOLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float c = static_cast<float>((s_t.fogColor >> shift) & 0xFFu);
        const float c1 = std::trunc(c * b / 255.0f + 0.5f);
        float v = std::trunc(255.0f * std::pow(c1 / 255.0f, 1.0f / power));
        if (!(v >= 0.0f)) v = 0.0f;   // a power of 0 or below, or NaN, must not wrap the byte
        if (v > 255.0f) v = 255.0f;
        out |= static_cast<D3DCOLOR>(v) << shift;
    }
    SendFogColor(out);
}

// Direct3D 9 takes these distances as the raw bits of a float in a DWORD, so a numeric cast would
// send a different value. The render-state cache is their only store: GetFogRange reads them back
// from it, and a recorded pass restores them.
void SetFogRange(float start, float end) {
    SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
    SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
}

void GetFogRange(float* start, float* end) {
    if (start) *start = std::bit_cast<float>(GetCachedRenderState(D3DRS_FOGSTART));
    if (end) *end = std::bit_cast<float>(GetCachedRenderState(D3DRS_FOGEND));
}

// Takes effect when the scene constants are next written, in ReloadTransforms.
void SetSecondFogRange(float start, float end) {
    s_t.secondFogStart = start;
    s_t.secondFogEnd = end;
}

void GetSecondFogRange(float* start, float* end) {
    if (start) *start = s_t.secondFogStart;
    if (end) *end = s_t.secondFogEnd;
}

// This distance and the near scene's far clip wait for the next ReloadTransforms, which turns them
// into shader terms or the fade matrix.
void SetFarSceneStart(float distance) { s_t.farSceneStart = distance; }
float GetFarSceneStartCurrent() { return s_t.farSceneStart; }
void SetNearSceneFarClip(float distance) { s_t.nearSceneFarClip = distance; }
float GetNearSceneFarClipCurrent() { return s_t.nearSceneFarClip; }
const Matrix4& GetFarFadeTextureMatrix() { return s_t.farFade; }

Matrix4 DepthRampMatrix(float start, float end) {
    // The first output is z x k - start x k. A range of 100 to 300 gives k = 0.005 and an offset
    // of -0.5, so z = 200 maps to 0.5. An empty or reversed range makes k 0 and the output 0
    // throughout.
    const float k = start < end ? 1.0f / (end - start) : 0.0f;
    Matrix4 m;
    m.m[2][0] = k;
    m.m[3][0] = -start * k;
    m.m[3][3] = 1.0f;
    return m;
}

// Resets the record alone. The fog render states keep their values until a setter sends new ones.
void ResetFogSettings() {
    s_t.fog = false;
    s_t.fogColor = kDefaultFogColor;
}

// A fog colour already sent keeps its old tint; the new one applies from the next colour sent.
void SetSceneBrightness(float brightness) {
    s_t.brightness = brightness;
    const float t = std::trunc(brightness * 255.0f);
    // The level is reduced to one byte: 0.5 gives 127 and the tint 0xFF7F7F7F, while 1.5 gives
    // 382, which wraps to 126. fmod comes before the cast so that a huge value still fits the
    // integer, and NaN or infinity gives 0.
    const uint32_t level = std::isfinite(t) ? static_cast<uint32_t>(static_cast<int64_t>(std::fmod(t, 256.0f)) & 0xFF) : 0u;
    s_t.tint = 0xFF000000u + level * 0x010101u;
}

float GetSceneBrightness() { return s_t.brightness; }
D3DCOLOR GetSceneBrightnessTint() { return s_t.tint; }
void ResetSceneBrightness() { SetSceneBrightness(1.0f); }
void SetShadowIntensity(float intensity) { s_t.shadowIntensity = intensity; }
float GetShadowIntensity() { return s_t.shadowIntensity; }
void SetStencilShadowExtrusion(float length) { s_t.extrusion = length; }
float GetStencilShadowExtrusion() { return s_t.extrusion; }
void SetStencilShadowCapped(bool on) { s_t.capped = on; }
bool IsStencilShadowCapped() { return s_t.capped; }
void SetInScenePass(bool on) { s_t.inScenePass = on; }
bool IsInScenePass() { return s_t.inScenePass; }

// Both known flags are cleared before SetRenderTarget, so the surfaces are sent even if their
// addresses equal the old ones. Fog, brightness and the scene distances carry over from before.
void InitRenderTargetState(IDirect3DSurface9* backBuffer, IDirect3DSurface9* depthStencil, UINT width, UINT height) {
    s_t.boundKnown = s_t.depthKnown = false;   // a new or reset device binds its own surfaces
    s_t.backBuffer = backBuffer;
    s_t.backBufferWidth = width;
    s_t.backBufferHeight = height;
    s_t.target = nullptr;
    s_t.clipPlaneOn = false;
    s_t.pixelOffsetX = s_t.pixelOffsetY = 0.0f;
    s_t.projectionOverridden = true;
    ClearSavedPassTransforms();
    s_t.viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    SetRenderTarget(nullptr, depthStencil);
}

// Drops the surface pointers without releasing them, as no references were taken. With the known
// flags off, the next bind compares nothing with the surfaces that are gone.
void ReleaseRenderTargetState() {
    s_t.boundKnown = false;
    s_t.depthKnown = false;
    s_t.boundSurface = s_t.boundDepth = nullptr;
    s_t.viewportSent = false;
    s_t.backBuffer = nullptr;
    s_t.depthStencil = nullptr;
    s_t.target = nullptr;
}
