/*
 * Renders the scene mirrored in flat planes into one off-screen texture, and keeps the level's
 * reflection regions, whose matrices mirror single models. Regions are filed in one list;
 * GatherReflectionRegions links those in view into a second, and FindReflectionMatrix searches
 * either. RenderReflections empties the plane table, runs the reflection renderables so that
 * planes can be filed through AddReflectionPlane and GrowReflectionPlaneBounds, drops planes out
 * of view and draws the scene for each one left. Lists, planes and targets share one State, and
 * the pass puts back the camera, target and viewport it found.
 */
#include "Graphics/scene/Reflections.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneRegions.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/StencilShadows.h"
#include "Graphics/scene/TerrainRender.h"

namespace {

// The lists link nodes inside the entries and own none of them, while target and depth are owned
// here and freed by ReleaseReflectionTargets. Only the first planeCount planes are valid; plane
// ids are one-based, so id n sits at index n - 1.
struct State {
    KtlList<SceneReflectionRegion> all;
    KtlList<SceneReflectionRegion> visible;
    ReflectionPlane planes[kMaxReflectionPlanes];
    uint32_t planeCount = 0;
    RedTexture* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ReflectionRegionFactoryHooks hooks;
};

State& S() {
    static State s_state;
    return s_state;
}

// Minimum above maximum marks a box without points. Such a box also fails the overlap test in
// RenderReflections, so a plane whose bounds never grew is not drawn.
void EmptyBox(ReflectionPlane& p) {
    for (int i = 0; i < 3; ++i) {
        p.boxMin[i] = FLT_MAX;
        p.boxMax[i] = -FLT_MAX;
    }
}

bool InRegion(const SceneReflectionRegion& r, const Vector3& point) {
    const SceneRegionHooks& h = GetSceneRegionHooks();
    // Without an installed edgeWeight hook no point is inside any region.
    return r.region != nullptr && h.edgeWeight != nullptr && h.edgeWeight(*r.region, point, 0.0f) > 0.5f;
}

// Camera-space polygon clipping (Sutherland-Hodgman): keeps the points with
// inside(p) >= 0, inserting the crossings.
template <class F>
std::vector<Vector3> Clip(const std::vector<Vector3>& in, F inside) {
    std::vector<Vector3> out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        // Each edge runs from the previous point to this one; the modulo closes the polygon by
        // pairing the first point with the last.
        const Vector3& a = in[(i + n - 1) % n];
        const Vector3& b = in[i];
        const float fa = inside(a), fb = inside(b);
        if ((fa >= 0.0f) != (fb >= 0.0f)) {
            // The two values lie on different sides, so the divisor cannot be zero: fa = 3 and fb
            // = -1 put the crossing at t = 0.75. It is pushed before b to keep the points in order
            // round the polygon.
            const float t = fa / (fa - fb);
            out.push_back(a + (b - a) * t);
        }
        if (fb >= 0.0f) out.push_back(b);
    }
    return out;
}

bool EnsureTarget() {
    State& s = S();
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return false;
    // A target of another format is dropped together with its depth surface, and both are made
    // again below.
    if (s.target != nullptr && s.target->format != D3DFMT_A8R8G8B8) ReleaseReflectionTargets();
    if (s.target == nullptr) {
        s.target = new RedTexture;
        if (!s.target->Create(kReflectionTargetWidth, kReflectionTargetHeight, D3DFMT_A8R8G8B8, 1,
                              D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0)) {
            delete s.target;
            s.target = nullptr;
            return false;
        }
    }
    // If this fails the colour target stays, so the next call only retries the depth surface.
    if (s.depth == nullptr &&
        FAILED(device->CreateDepthStencilSurface(kReflectionTargetWidth, kReflectionTargetHeight, D3DFMT_D24S8,
                                                 D3DMULTISAMPLE_NONE, 0, TRUE, &s.depth, nullptr))) {
        s.depth = nullptr;
        return false;
    }
    return s.target->texture != nullptr;
}

// Rows X, Y, Z of an orthonormal frame whose Z row is `z` (normalised).
void FrameAround(Matrix4* m, const Vector3& z) {
    const Vector3 up = std::fabs(z.y) < 0.99f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 x = Normalized(Cross(up, z));
    const Vector3 y = Cross(z, x);
    // Row 3 is left alone, so a camera matrix passed in keeps its position and only turns.
    m->Row(0) = x;
    m->Row(1) = y;
    m->Row(2) = z;
}

}  // namespace

// Built for row vectors, with the translation in the last row. Dividing by l makes a normal of any
// length work; a zero or non-finite one gives the identity. For the plane y = 2, (0, 1, 0, -2),
// the last row holds y = 4, so a point at y = 5 lands at -5 + 4 = -1.
Matrix4 ReflectionMatrixOfPlane(const Vector4& p) {
    const float l = p.x * p.x + p.y * p.y + p.z * p.z;
    if (!(l > 0.0f) || !std::isfinite(l)) return Matrix4::Identity();
    const float a = p.x, b = p.y, c = p.z, d = p.w;
    return Matrix4(1 - 2 * a * a / l, -2 * a * b / l, -2 * a * c / l, 0, -2 * a * b / l, 1 - 2 * b * b / l,
                   -2 * b * c / l, 0, -2 * a * c / l, -2 * b * c / l, 1 - 2 * c * c / l, 0, -2 * a * d / l,
                   -2 * b * d / l, -2 * c * d / l, 1);
}

void InitReflectionRegion(SceneReflectionRegion* r, int32_t shape, const Matrix4& frame, const Vector3& size) {
    r->plane = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    r->reflection = Matrix4::Identity();
    // Shapes outside this set, and frames whose row 1 is zero, keep the zero plane and identity
    // matrix set above.
    const bool faced = shape == 2 || shape == 3 || (shape >= 5 && shape <= 8);
    const Vector3 n = frame.Row(1);
    if (!faced || !(n.x * n.x + n.y * n.y + n.z * n.z > 0.0f)) return;
    // The plane passes through the frame's origin moved back along row 1 by size.y. An origin at y
    // = 5 with size.y = 2 and row 1 pointing up gives the plane (0, 1, 0, -3).
    const Vector3 bottom = frame.Row(3) - n * size.y;
    r->plane = Vector4(n.x, n.y, n.z, -Dot(n, bottom));
    r->reflection = ReflectionMatrixOfPlane(r->plane);
}

bool AddReflectionRegion(SceneReflectionRegion* entry) {
    // An entry already filed is refused, since its node can sit in one list at a time. The entry
    // must outlive its listing, because the list only links to it.
    if (entry == nullptr || entry->region == nullptr || entry->allLink.IsListed()) return false;
    S().all.InsertTail(&entry->allLink, entry);
    return true;
}

void RemoveReflectionRegion(SceneReflectionRegion* entry) {
    if (entry == nullptr) return;
    // Each node knows the list it is in, and both must be unlinked before the entry goes;
    // otherwise the next walk would follow a dead node.
    if (entry->allLink.IsListed()) entry->allLink.list->Remove(&entry->allLink);
    if (entry->visibleLink.IsListed()) entry->visibleLink.list->Remove(&entry->visibleLink);
}

uint32_t CountReflectionRegions() { return S().all.Count(); }
uint32_t CountVisibleReflectionRegions() { return S().visible.Count(); }

bool FindReflectionMatrix(const Vector3& point, float, Matrix4* out, bool searchAll) {
    if (FrameSwitches().reflectionsEnable == 0) return false;
    // The visible list is as fresh as the last GatherReflectionRegions call. The first region in
    // list order that holds the point wins, and out is left untouched when none does.
    KtlList<SceneReflectionRegion>& list = searchAll ? S().all : S().visible;
    for (KtlList<SceneReflectionRegion>::Iterator it(list); it.Get() != nullptr; it.Next()) {
        const SceneReflectionRegion* r = it.Get();
        if (!InRegion(*r, point)) continue;
        if (out != nullptr) *out = r->reflection;
        return true;
    }
    return false;
}

bool RenderModelReflection(RedModel* model, const Matrix4& world, BoneMatrixTable* bones, uint32_t colour,
                           uint32_t flags) {
    constexpr uint32_t kReflectedCopy = 0x10000100u;
    Matrix4 reflection;
    // A draw that already carries kModelReflection is refused, which keeps a reflection from being
    // reflected again. The model's region is looked up by its translation alone, among the visible
    // regions.
    if (model == nullptr || (flags & kModelReflection) != 0 || !FindReflectionMatrix(world.Row(3), 0.0f, &reflection, false))
        return false;
    // With row vectors the model is placed in the world first and then mirrored.
    const Matrix4 mirrored = world * reflection;
    model->Render(&mirrored, bones, colour, ((flags & ~kModelStencilShadow) | kReflectedCopy) & ~kModelWorldInPool,
                  nullptr);
    return true;
}

void GatherReflectionRegions(RedCamera* camera) {
    State& s = S();
    while (!s.visible.IsEmpty()) s.visible.Remove(s.visible.First());
    // The visible list was emptied first because each visibleLink can be in it once, so a null
    // camera leaves no region visible.
    if (camera == nullptr) return;
    for (KtlList<SceneReflectionRegion>::Iterator it(s.all); it.Get() != nullptr; it.Next()) {
        SceneReflectionRegion* r = it.Get();
        if (r->region != nullptr && SceneRegionIsVisible(*r->region, *camera, 25.0f))
            s.visible.InsertTail(&r->visibleLink, r);
    }
}

uint32_t AddReflectionPlane(int32_t owner, const Vector4& plane, uint32_t flags) {
    State& s = S();
    if (s.planeCount >= kMaxReflectionPlanes) return kMaxReflectionPlanes;
    // The count is raised before it is stored as the id, so the first plane gets id 1 and index 0.
    ReflectionPlane& p = s.planes[s.planeCount++];
    p.owner = owner;
    p.plane = plane;
    p.flags = flags;
    p.id = static_cast<uint8_t>(s.planeCount);
    EmptyBox(p);
    return s.planeCount;
}

void GrowReflectionPlaneBounds(uint32_t id, const float box[6], bool grow) {
    if (!grow || id == 0 || id > S().planeCount || box == nullptr) return;
    RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    float n = 0, f = 0, w = 0, h = 0;
    camera->GetViewVolume(&n, &f, &w, &h);
    if (!(n > 0.0f)) return;
    // Half the view's width and height per unit of depth: a near plane at 1 with width 2 gives
    // tanX = 1. The check on n above guards this division.
    const float tanX = w / (2.0f * n), tanY = h / (2.0f * n);
    const Matrix4& view = camera->GetViewMatrix();
    // Only the flat rectangle at the box's lower height is projected, so box[4] is not read.
    const float x0 = box[0], y0 = box[1], z0 = box[2], x1 = box[3], z1 = box[5];
    std::vector<Vector3> poly;
    for (const Vector3& corner : {Vector3(x0, y0, z0), Vector3(x1, y0, z0), Vector3(x1, y0, z1), Vector3(x0, y0, z1)}) {
        Vector3 v;
        D3DXVec3TransformCoord(&v, &corner, &view);
        poly.push_back(Vector3(v.x, v.y, -v.z));   // z: the depth in front of the camera
    }
    // Clipping comes before the perspective divide below, because corners behind the camera would
    // project to the wrong side. What survives lies within the view volume, and a polygon wholly
    // outside leaves the bounds unchanged.
    poly = Clip(poly, [n](const Vector3& p) { return p.z - n; });
    poly = Clip(poly, [f](const Vector3& p) { return f - p.z; });
    poly = Clip(poly, [tanX](const Vector3& p) { return p.z * tanX - p.x; });
    poly = Clip(poly, [tanX](const Vector3& p) { return p.z * tanX + p.x; });
    poly = Clip(poly, [tanY](const Vector3& p) { return p.z * tanY - p.y; });
    poly = Clip(poly, [tanY](const Vector3& p) { return p.z * tanY + p.y; });
    ReflectionPlane& r = S().planes[id - 1];
    for (const Vector3& p : poly) {
        if (!(p.z > 0.0f)) continue;
        // Stores screen position from -1 to 1 in the first two axes and plain depth in the third:
        // x = 5 at depth 10 with tanX = 1 gives 0.5.
        const float v[3] = {p.x / (p.z * tanX), p.y / (p.z * tanY), p.z};
        const bool empty = r.boxMin[0] > r.boxMax[0];
        for (int i = 0; i < 3; ++i) {
            r.boxMin[i] = empty ? v[i] : std::min(r.boxMin[i], v[i]);
            r.boxMax[i] = empty ? v[i] : std::max(r.boxMax[i], v[i]);
        }
    }
}

uint32_t GetReflectionPlaneCount() { return S().planeCount; }
// A plane culled by the last pass is still returned, with its id field set to 0.
const ReflectionPlane* GetReflectionPlane(uint32_t id) {
    return id >= 1 && id <= S().planeCount ? &S().planes[id - 1] : nullptr;
}
void ResetReflectionPlanes() { S().planeCount = 0; }

void RenderReflections() {
    State& s = S();
    if (FrameSwitches().reflections == 0 || GetReflectionRenderableCount() == 0) return;
    RedCamera* viewCamera = GetCurrentCamera();
    if (viewCamera == nullptr) return;
    // 2-4: the target, the switches kept, the target bound.
    const bool shadows = AreShadowsEnabled();
    const bool distortion = IsScreenDistortionEnabled();
    float viewport[4];
    GetViewportFractions(viewport);
    RedTexture* keptTarget = GetRenderTarget();
    IDirect3DSurface9* keptDepth = GetDepthStencilTarget();
    // Must come before the first state change, since this return skips the restoring code at the
    // end.
    if (!EnsureTarget()) return;   // nothing changed yet: the pass is skipped
    if (shadows) SetShadowsEnabled(false);
    SetScreenDistortionEnabled(false);
    SetRenderTarget(s.target, s.depth);
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    ClearRenderTarget(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.0f, 0);
    // 5: the local camera.
    RedCamera c = *viewCamera;
    // Scales the scene distances used for fog and the culling far clip when zoom scaling is on;
    // otherwise it is 1.
    const float z = IsZoomScalingScene() ? viewCamera->GetZoom() : 1.0f;
    float n = 0, f = 0, w = 0, h = 0;
    viewCamera->GetViewVolume(&n, &f, &w, &h);
    const float tanX = n > 0.0f ? w / (2.0f * n) : 1.0f, tanY = n > 0.0f ? h / (2.0f * n) : 1.0f;
    const float cFar = std::max(f, GetFarSceneEnd());
    c.SetNearFar(n, cFar);
    // c is a local, so the caller's camera has to be current again before this function returns.
    // GrowReflectionPlaneBounds reads the current camera, so during the gather pass its boxes are
    // measured with this extended far distance.
    SetCurrentCamera(&c);
    // 6: the gather pass.
    s.planeCount = 0;
    SetPrepassBatchLimit(1);
    BeginScene();
    // Runs against the emptied plane table; whatever planes the table holds afterwards are the
    // ones culled and drawn below.
    for (uint32_t i = 0; i < GetReflectionRenderableCount(); ++i)
        if (Renderable* r = GetReflectionRenderable(i)) r->Render(0x100000);
    EndScene();
    SetPrepassBatchLimit(0);
    // 7: cull.
    bool any = false;
    for (uint32_t i = 0; i < s.planeCount; ++i) {
        ReflectionPlane& p = s.planes[i];
        // The box must overlap the screen square and the depth range. One spanning x from 1.2 to
        // 1.5 fails the first test.
        const bool keep = p.boxMin[0] < 1.0f && p.boxMax[0] > -1.0f && p.boxMin[1] < 1.0f && p.boxMax[1] > -1.0f &&
                          p.boxMin[2] < cFar && p.boxMax[2] > n;
        // Culled planes are marked rather than removed, so the others keep the index that matches
        // their id.
        if (!keep) p.id = 0;
        any = any || keep;
    }
    if (any) {
        const Vector3 eye = viewCamera->GetPosition();
        for (uint32_t i = 0; i < s.planeCount; ++i) {
            ReflectionPlane& p = s.planes[i];
            if (p.id == 0) continue;
            RedCamera v = c;
            RedCamera* culling = viewCamera;
            bool clip = false;
            // The view is mirrored only when the eye is on the side the normal points to; from the
            // other side the plane is drawn with the plain view and no clipping.
            if (p.plane.x * eye.x + p.plane.y * eye.y + p.plane.z * eye.z + p.plane.w > 0.0f) {
                // Mirroring reverses the winding of triangles, so culling has to be switched for
                // this branch and back again after the loop.
                SetCullMirror(false);
                // Moves the eye to the far side of the plane: with the plane y = 0, an eye at y =
                // 5 goes to y = -5.
                const Matrix4 mirrored = viewCamera->GetWorldMatrix() * ReflectionMatrixOfPlane(p.plane);
                c.SetMatrix(mirrored);
                clip = true;
                const float x0 = p.boxMin[0], y0 = p.boxMin[1], x1 = p.boxMax[0], y1 = p.boxMax[1];
                const float near = std::max(p.boxMin[2], 0.01f);
                const float farClip = GetNearSceneFarClip() * z;
                // A plane that leaves part of the screen free gets a narrower culling camera aimed
                // at its box. That camera only selects objects; drawing still goes through c, so
                // the picture does not change shape.
                if (x0 > -0.9f || x1 < 0.9f || y0 > -0.9f || y1 < 0.9f) {
                    // The camera looks down its negative Z, so this is the reversed ray through
                    // the box's centre, ready to be the Z row. A box from x = 0 to 1 with tanX = 1
                    // gives x = -0.5.
                    Vector3 dirC = Normalized(Vector3(-(x0 + x1) * 0.5f * tanX, -(y0 + y1) * 0.5f * tanY, 1.0f));
                    Vector3 dirW;
                    D3DXVec3TransformNormal(&dirW, &dirC, &mirrored);
                    Matrix4 m = mirrored;
                    FrameAround(&m, Normalized(dirW));
                    v.SetMatrix(m);
                    // The box's size at the near distance; a full box of width 2 gives 2 * tanX *
                    // near, as in the other branch. The far distance is kept at least 1 beyond
                    // near, so a plane starting at 120 with a far clip of 100 uses 121.
                    v.SetFrustum(near, std::max(farClip, near + 1.0f), (x1 - x0) * tanX * near,
                                 (y1 - y0) * tanY * near);
                } else {
                    v.SetMatrix(mirrored);
                    v.SetFrustum(near, std::max(farClip, near + 1.0f), 2.0f * tanX * near, 2.0f * tanY * near);
                }
                culling = &v;
                SetCurrentCamera(&c);
            } else {
                SetCullMirror(true);
                c.SetMatrix(viewCamera->GetWorldMatrix());
                SetCurrentCamera(&c);
            }
            DrawLayerReflected(2, 0);
            FlushDrawQueueGroups(0);
            // These record what is switched off here, so that only those switches go back on after
            // the draw.
            bool stencilOff = false, shadowsOff = false;
            if (AreStencilShadowsEnabled()) {
                SetStencilShadowsEnabled(false);
                stencilOff = true;
                if (AreShadowsEnabled()) {
                    SetShadowsEnabled(false);
                    shadowsOff = true;
                }
            }
            SetClipPlane(p.plane);
            // The mirrored eye lies behind the plane, and geometry between the two would cover the
            // reflection, so clipping is on for that branch alone.
            SetClipPlaneEnabled(clip);
            const bool farScene = GetFarSceneEnd() > GetFarSceneStart();
            const bool fogWas = IsFogEnabled();
            D3DCOLOR fogColour = 0;
            float fs = 0, fe = 0, ss = 0, se = 0;
            GetFogColor(&fogColour);
            GetFogRange(&fs, &fe);
            GetSecondFogRange(&ss, &se);
            // Without a far scene the fog is replaced for this draw and the saved values put back
            // after it. A far scene start of 80, a near far clip of 100 and a zoom of 2 give fog
            // from 160 to 200.
            if (!farScene) {
                SetFogEnable(true);
                SetFogRange(GetFarSceneStart() * z, GetNearSceneFarClip() * z);
                SetSecondFogRange(0.0f, 0.0f);
                SetFogColor(GetLevelSceneSettings().reflectionFogColor);
            }
            SetPrepassBatchLimit(32);
            BeginScene();
            DrawLayerReflected(0, p.flags);
            // A plane with kPlaneSkyOnly stops after layer 0 and skips terrain, scene objects and
            // layer 3.
            if ((p.flags & kPlaneSkyOnly) == 0) {
                SetInScenePass(true);
                if (!farScene) {
                    DrawTerrain(0x200000);
                    RedSceneManager::DrawScene(0x200000, culling);
                } else {
                    RedSceneManager::DrawScene(0x20200000, culling);
                }
                DrawLayerReflected(3, 0);
            }
            EndScene();
            SetInScenePass(false);
            SetPrepassBatchLimit(0);
            if (!farScene) {
                SetFogEnable(fogWas);
                SetFogRange(fs, fe);
                SetSecondFogRange(ss, se);
                SetFogColor(fogColour);
            }
            if (shadowsOff) SetShadowsEnabled(true);
            if (stencilOff) SetStencilShadowsEnabled(true);
            SetClipPlaneEnabled(false);
        }
        SetCullMirror(true);
    }
    // 10.
    SetRenderTarget(keptTarget, keptDepth);
    // Has to follow the target change, because Direct3D 9 resets the viewport to the whole surface
    // when a render target is set.
    SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    SetCurrentCamera(viewCamera);
    if (shadows) SetShadowsEnabled(true);
    SetScreenDistortionEnabled(distortion);
}

// Null until a pass has made the target and again after ReleaseReflectionTargets, which deletes
// the texture, so a pointer from here must not be held across that call.
RedTexture* GetReflectionTexture() { return S().target; }

// Unlinks the entries without freeing them, and leaves the render targets in place.
void ResetReflectionData() {
    State& s = S();
    while (!s.visible.IsEmpty()) s.visible.Remove(s.visible.First());
    while (!s.all.IsEmpty()) s.all.Remove(s.all.First());
    s.planeCount = 0;
}

// Both surfaces live in Direct3D 9's default pool and must be released before a device reset.
// Clearing the pointers lets EnsureTarget build them again on the next pass.
void ReleaseReflectionTargets() {
    State& s = S();
    if (s.target != nullptr) {
        s.target->Release();
        delete s.target;
        s.target = nullptr;
    }
    if (s.depth != nullptr) {
        s.depth->Release();
        s.depth = nullptr;
    }
}

bool HasReflectionDepthSurface() { return S().depth != nullptr; }

void SetReflectionRegionFactoryHooks(const ReflectionRegionFactoryHooks& hooks) { S().hooks = hooks; }
void CreateReflectionRegionFactory() {
    // Without an installed hook, creating and destroying the factory do nothing.
    if (S().hooks.create != nullptr) S().hooks.create();
}
void DestroyReflectionRegionFactory() {
    if (S().hooks.destroy != nullptr) S().hooks.destroy();
}
