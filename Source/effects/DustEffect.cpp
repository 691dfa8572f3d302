/*
 * Enters one volume into the scene and the shared volume list, then decides at each render whether
 * and how strongly it is drawn. The class supplies the radius, so it must be ready before a volume
 * is constructed. Render skips reflection passes, turns camera depth into an alpha and leaves the
 * draw to DrawDust.
 */
#include "Source/effects/DustEffect.h"

#include <algorithm>

#include "Graphics/scene/RedCamera.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/PatchPlacement.h"
#include "Source/objects/EntityDesc.h"

namespace {

constexpr uint32_t kReflectionPass = 0x200000u;

}  // namespace

DustEffect::DustEffect(DustEffectClass* cls, const EntityDesc& desc)
    : RedSceneObject(this), world_(UprightPlacement(desc.placement.Row(1), cls->GetSettings().heightScale,
                                                    desc.placement.Row(3))),
      class_(cls) {
    SetCenter(desc.placement.Row(3));
    SetRadius(cls->GetBoundingRadius());
    AddToScene();
    DustEffectList().InsertTail(&volumeLink, this);
}

DustEffect::~DustEffect() = default;

EntityClass* DustEffect::GetClass() { return class_; }
const EntityClass* DustEffect::GetClass() const { return class_; }

// The near ramp is tested first and wins where the two overlap. Near 50 and far 1000 give 0.3 at b
// = 80 and 0.5 at b = 900.
float DustEffect::DistanceAlpha(float b, float nearDistance, float farDistance) {
    if (nearDistance > b || b > farDistance) return 0.0f;
    if (nearDistance > 0.0f && b < nearDistance + 100.0f) return (b - nearDistance) * 0.01f;
    return std::min(1.0f, (farDistance - b) * 0.005f);
}

void DustEffect::Render(int, float, uint32_t passFlags) {
    const RedCamera* camera = GetCurrentCamera();
    if ((passFlags & kReflectionPass) != 0 || camera == nullptr) return;
    const DustEffectClass::Settings& s = class_->GetSettings();
    if (s.cameraDistance > 0.0f) {
        world_.Row(3) = camera->GetPosition();
        world_._44 = 1.0f;
        SetCenter(world_.Row(3));
    }
    const Matrix4& view = camera->GetWorldMatrix();
    // Row 2 points backwards, so depth ahead is positive: a centre 200 ahead with radius 50 gives
    // b = 250.
    const float b = Dot(view.Row(3) - world_.Row(3), view.Row(2)) + class_->GetBoundingRadius();
    const float e = DistanceAlpha(b, s.nearDistance, s.farDistance);
    if (e > 0.0f) DrawDust(class_, e, world_);
}
