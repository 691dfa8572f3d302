// The scene's side of RedModel (Graphics/PC/RedModel.h): drawing a model
// (culling its segments against the current camera, selecting its lights,
// building bone palettes from a bone table) and entering its bones into bone
// tables. The model's data and reader are the device side's.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedSegment.h"
#include "Graphics/PC/RedShadingPose.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/scene/StencilShadows.h"

namespace {

constexpr uint32_t kInterfaceLightFlag = 0x200;

// The palette of a skinned segment: one matrix per bone-map entry (the table's
// owner is the model's skeleton).
void FillPalette(Matrix4* palette, const RedSegment& segment, const ModelSkeleton* skeleton,
                 const BoneMatrixTable* bones, bool paletteMode) {
    const uint8_t* map = segment.GetBoneMap();
    const uint32_t n = segment.GetBoneMapCount();
    if (bones != nullptr && paletteMode) {
        bones->GatherBoneMatrices(palette, map, n);
    } else if (bones != nullptr) {
        bones->GatherSkinMatrices(palette, map, n);
    } else if (skeleton != nullptr) {
        skeleton->FillPaletteFromInverses(palette, map, n);
    } else {
        for (uint32_t k = 0; k < n; ++k) palette[k] = Matrix4::Identity();
    }
}

// D3DXVec3TransformCoord inline: the same sums, and an affine matrix's w of 1
// divides nothing (the same result).
inline Vector3 TransformCoord(const Vector3& v, const Matrix4& m) {
    const float x = v.x, y = v.y, z = v.z;
    const float w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    const float rx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    const float ry = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    const float rz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    return w == 1.0f ? Vector3(rx, ry, rz) : Vector3(rx / w, ry / w, rz / w);
}

}  // namespace

void RedModel::Render(const Matrix4* world, BoneMatrixTable* bones, uint32_t colour, uint32_t flags,
                      RedShadingPose* pose) {
    if (world == nullptr) world = GetIdentityMatrix();
    const RedCamera* camera = GetCurrentCamera();

    // 1. Segments outside the view are not drawn (animated and interface models are not culled).
    bool visible[kMaxSegments];
    bool any = false;
    const float farEnd = GetFarSceneEnd();
    const float farDistance = (flags & kModelFarScene) != 0 && farEnd != 0.0f ? farEnd : -1.0f;
    for (uint32_t i = 0; i < segmentCount_; ++i) {
        const RedSegment& s = *segments_[i];
        bool v = bones != nullptr || s.HasBoneMap() || (flags & kModelInterface) != 0 || camera == nullptr;
        if (!v) {
            const float* box = s.GetBox();
            const Vector3 half((box[3] - box[0]) * 0.5f, (box[4] - box[1]) * 0.5f, (box[5] - box[2]) * 0.5f);
            const Vector3 local(box[0] + half.x, box[1] + half.y, box[2] + half.z);
            v = camera->ClassifySphere(TransformCoord(local, *world),
                                       std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z), farDistance) != -1;
        }
        visible[i] = v;
        any = any || v;
    }
    if (!any) return;

    // 2. Lights.
    if (!IsLightingEnabled()) flags |= kModelUnlit;
    if ((flags & (kModelUnlit | kModelKeepLights)) == 0) {
        if ((flags & kModelInterface) != 0) {
            SetCurrentLightSet(GetInterfaceLightSet());
            flags |= kInterfaceLightFlag;
        } else {
            const Vector3 centre = TransformCoord(sphereCentre_, *world);
            SetCurrentLightSet(SelectLightsForObject(Vector4(centre.x, centre.y, centre.z, sphereRadius_), 4,
                                                     (flags & kModelNoRegions) != 0,
                                                     (modelFlags_ & kHasVertexColor1) != 0, noProjector_ != 0));
        }
    }

    // 3. View depth of the model's origin.
    float depth = 0.0f;
    if (camera != nullptr) {
        const Vector3 d = world->Row(3) - camera->GetPosition();
        const float along = -D3DXVec3Dot(&camera->GetWorldMatrix().Row(2), &d);
        depth = (along > 0.0f ? along : 0.0f) - camera->GetNear();
    }

    // 4. The segments' world matrix, in the pool unless the caller's outlives the flush.
    const Matrix4* segmentWorld = (flags & kModelWorldInPool) != 0 ? world : CopyMatrixToPool(*world);

    // 5. Per-draw cache of attachment-bone world matrices.
    const Matrix4* boneCache[ModelSkeleton::kMaxBones];
    if (bones != nullptr) {
        std::fill(std::begin(boneCache), std::end(boneCache), nullptr);
        bones->SetOwner(skeleton_);
    }

    // 6. The segments (alpha 0 draws none; the shadow below still is drawn).
    if ((colour >> 24) != 0) {
        for (uint32_t i = 0; i < segmentCount_; ++i) {
            if (!visible[i]) continue;
            RedSegment& s = *segments_[i];
            RedShadingState* state = nullptr;
            if (pose != nullptr) {
                state = pose->FindState(s.GetName());
                if (state == nullptr) state = pose->GetStateForShader(s.GetShaderTypeHash());
            }
            if (s.HasBoneMap()) {
                Matrix4* palette = AllocateMatrices(s.GetBoneMapCount());
                if (palette == nullptr) continue;
                FillPalette(palette, s, skeleton_, bones, paletteMode_ != 0);
                s.Render(segmentWorld, palette, s.GetBoneMapCount(), flags, colour, state);
            } else if (bones != nullptr) {
                const uint32_t b = s.GetAttachmentBone() < ModelSkeleton::kMaxBones ? s.GetAttachmentBone() : 0;
                if (boneCache[b] == nullptr) boneCache[b] = CopyMatrixToPool(bones->GetBoneMatrix(b) * *world);
                s.Render(boneCache[b], nullptr, 0, flags & ~kModelWorldInPool, colour, state);
            } else {
                s.Render(segmentWorld, nullptr, 0, flags, colour, state);
            }
        }
    }

    // 7. The stencil shadow.
    if (HasStencilShadow() && (flags & kModelStencilShadow) != 0 && (flags & (kModelFarScene | kModelReflection)) == 0) {
        bool capped = sphereRadius_ + 0.5f > depth;
        if (!capped && camera != nullptr) {
            const RedDirectionalLight* light = GetShadowLight();
            const Vector3 direction = light != nullptr ? light->direction_ : Vector3(0, -1, 0);
            const float v = -D3DXVec3Dot(&camera->GetWorldMatrix().Row(2), &direction);
            capped = sphereRadius_ + 0.5f - GetStencilShadowExtrusion() * v > depth;
        }
        SetStencilShadowCapped(capped);
        stencilShadow_->Draw(segmentWorld, bones != nullptr ? boneCache : nullptr, bones, sphereRadius_ + 30.0f > depth);
    }
}

int RedModel::CollectBoneMatrices(BoneMatrixTable& table) const {
    return skeleton_ != nullptr ? skeleton_->AddBonesToTable(table) : 0;
}
