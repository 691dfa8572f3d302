/*
 * Decides which shadow casters matter to the current view and draws a model's stencil shadow
 * parts. SetupShadowCasterPlanes stores the light direction, the near-plane centre and diagonal,
 * and the culling planes in file-level state, and ClassifyShadowCaster reads them, so the setup
 * has to run for a view before its casters are tested. RedStencilShadow::Draw uses none of that
 * state: it fetches the light again, then gives each part a world matrix or bone palette and sends
 * it to the draw queue or to its shadow volume.
 */
#include "Graphics/scene/StencilShadows.h"

#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShadowVolume.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"

namespace {

bool s_enabled = true;
uint32_t s_draws = 0;

// A pyramid has five corners, so its outline seen from any direction has at most five edges, and
// each outline edge gives one plane.
constexpr int kMaxCasterPlanes = 5;
ShadowCasterPlane s_planes[kMaxCasterPlanes];
int s_planeCount = 0;
Vector3 s_light(0.0f, -1.0f, 0.0f);
Vector3 s_nearCentre(0.0f, 0.0f, 0.0f);
float s_nearDiagonal = 0.0f;

Vector3 ShadowLightDirection() {
    const RedDirectionalLight* light = GetDefaultLight(0);
    return light != nullptr ? light->direction_ : Vector3(0.0f, -1.0f, 0.0f);
}

}  // namespace

bool AreStencilShadowsEnabled() {
    return s_enabled && GetVideoSettings().shadowDetail == 2 && GetGpuFeatures().pixelShaderLevel != 0;
}
void SetStencilShadowsEnabled(bool on) { s_enabled = on; }
bool GetStencilShadowSwitch() { return s_enabled; }

int GetShadowCasterPlaneCount() { return s_planeCount; }
const ShadowCasterPlane& GetShadowCasterPlane(int i) { return s_planes[i]; }

void SetupShadowCasterPlanes(RedCamera* camera) {
    s_planeCount = 0;
    if (camera == nullptr) return;
    s_light = ShadowLightDirection();
    float nearDistance, farDistance, width, height;
    camera->GetViewVolume(&nearDistance, &farDistance, &width, &height);
    const Matrix4& world = camera->GetWorldMatrix();
    const Vector3 eye = world.Row(3);
    s_nearCentre = eye - world.Row(2) * nearDistance;
    // The full diagonal, not half of it, serves as the radius around the near centre, so the
    // near-plane test errs towards answering 2.
    s_nearDiagonal = std::sqrt(width * width + height * height);

    // The pyramid in view space: apex at the eye, base the far rectangle.
    const float sx = camera->GetScaleX(), sy = camera->GetScaleY();
    Vector3 lightView;
    D3DXVec3TransformNormal(&lightView, &s_light, &camera->GetViewMatrix());
    enum { kRight, kLeft, kTop, kBottom, kBase };
    // Outward face normals in view space, where the camera looks along -z. They are not unit
    // length, which is harmless because only the sign of the dot product is used.
    const Vector3 normals[5] = {{1, 0, sx}, {-1, 0, sx}, {0, 1, sy}, {0, -1, sy}, {0, 0, -1}};
    bool facing[5];
    for (int f = 0; f < 5; ++f) facing[f] = Dot(normals[f], lightView) < 0.0f;
    auto corner = [&](float x, float y) {
        return Transform(Vector3(x * farDistance * sx, y * farDistance * sy, -farDistance), world);
    };
    const Vector3 rt = corner(1, 1), rb = corner(1, -1), lb = corner(-1, -1), lt = corner(-1, 1);
    const Vector3 inside = (eye + rt + rb + lb + lt) * 0.2f;
    auto plane = [&](const Vector3& p, const Vector3& q) {
        // The plane holds both the edge and the light direction. An edge parallel to the light
        // gives a zero cross product and adds no plane.
        Vector3 n = Normalized(Cross(q - p, s_light));
        if (D3DXVec3LengthSq(&n) == 0.0f || s_planeCount == kMaxCasterPlanes) return;
        // The mean of the five corners lies inside the pyramid, so this turns the normal outwards:
        // points inside give n·p + d <= 0.
        if (Dot(n, inside - p) > 0.0f) n = -n;
        s_planes[s_planeCount++] = {n, -Dot(n, p)};
    };
    // Side edges (apex to far corner), then base edges.
    if (facing[kRight] != facing[kTop]) plane(eye, rt);
    if (facing[kRight] != facing[kBottom]) plane(eye, rb);
    if (s_planeCount < 2 && facing[kLeft] != facing[kBottom]) plane(eye, lb);
    if (s_planeCount < 2 && facing[kLeft] != facing[kTop]) plane(eye, lt);
    if (facing[kTop] != facing[kBase]) plane(lt, rt);
    if (facing[kRight] != facing[kBase]) plane(rt, rb);
    if (facing[kBottom] != facing[kBase]) plane(rb, lb);
    if (s_planeCount <= 4 && facing[kLeft] != facing[kBase]) plane(lb, lt);
}

// Finds the squared distance from the near centre to the caster's path, a segment of length b
// along the light, which must be a unit vector. With light (0,-1,0) and toNear (3,-5,0), h is 5
// and q is 34: b = 10 passes the near centre and gives 34 - 25 = 9, while b = 2 ends before it and
// gives 34 - 20 + 4 = 18.
int ClassifyShadowCaster(const Vector3& c, float r, float b) {
    const Vector3 toNear = s_nearCentre - c;
    const float h = Dot(s_light, toNear);
    const float q = D3DXVec3LengthSq(&toNear);
    const float R = (s_nearDiagonal + r) * (s_nearDiagonal + r);
    bool inside;
    if (h > 0.0f && b > h) inside = R > q - h * h;
    else if (h > 0.0f) inside = R > q - 2.0f * b * h + b * b;
    else inside = q < R;
    if (inside) return 2;
    // The planes run parallel to the light, so moving along the light does not change the distance
    // to them. A sphere wholly outside one plane therefore casts its shadow outside it too.
    for (int i = 0; i < s_planeCount; ++i)
        if (r < Dot(s_planes[i].normal, c) + s_planes[i].d) return 0;
    return 1;
}

uint32_t CountStencilShadowDraws() { return s_draws; }
void ResetStencilShadowDrawCount() { s_draws = 0; }

void RedStencilShadow::Draw(const Matrix4* world, const Matrix4** boneCache, const BoneMatrixTable* pose, bool) {
    ++s_draws;
    if (!AreStencilShadowsEnabled()) return;
    if (world == nullptr) world = GetIdentityMatrix();
    const Vector3 light = ShadowLightDirection();
    ShadowVolume::SetLightOffsets(light * 0.1f, light * (GetStencilShadowExtrusion() + 0.1f));
    const ModelSkeleton* skeleton = model_ != nullptr ? model_->GetSkeleton() : nullptr;

    for (KtlList<StencilShadowPart>::Iterator it(parts_); StencilShadowPart* part = it.Get(); it.Next()) {
        const Matrix4* M = world;
        Matrix4 local[128];
        Matrix4* palette = nullptr;
        const uint32_t n = part->boneMapCount;
        if (n != 0) {
            palette = part->volume != nullptr ? local : AllocateMatrices(n);
            if (palette == nullptr) continue;
            // The palette source falls back in order: the pose, by the part's bone space, then the
            // skeleton's own matrices, then identity.
            if (pose != nullptr && part->boneSpace != 0) pose->GatherBoneMatrices(palette, part->boneMap, n);
            else if (pose != nullptr) pose->GatherSkinMatrices(palette, part->boneMap, n);
            else if (skeleton != nullptr) skeleton->FillPaletteFromInverses(palette, part->boneMap, n);
            else
                for (uint32_t k = 0; k < n; ++k) palette[k] = Matrix4::Identity();
        } else if (pose != nullptr) {
            const uint32_t b = part->attachmentBone < ModelSkeleton::kMaxBones ? part->attachmentBone : 0;
            if (boneCache != nullptr && boneCache[b] != nullptr) {
                M = boneCache[b];
            } else {
                // The product is a temporary, so it is copied to the pool before its address is
                // kept. The cache entry lets later parts on the same bone reuse it.
                M = CopyMatrixToPool(pose->GetBoneMatrix(b) * *world);
                if (M == nullptr) continue;
                if (boneCache != nullptr) boneCache[b] = M;
            }
        }
        if (part->primitive != nullptr && part->gpuShader != nullptr)
            SubmitPrimitive(part->primitive, part->gpuShader, M, 0xFFFFFFFFu, 0, palette, palette != nullptr ? n : 0,
                            nullptr);
        else if (part->volume != nullptr)
            part->volume->Draw(part->volumeShader, *M, palette, palette != nullptr ? static_cast<int>(n) : 0, 4);
    }
}
