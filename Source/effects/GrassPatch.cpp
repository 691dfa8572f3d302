#include "Source/effects/GrassPatch.h"

#include "Graphics/scene/RedSceneManager.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/effects/PatchPlacement.h"
#include "Source/objects/EntityDesc.h"

GrassPatch::GrassPatch(GrassPatchClass* cls, const EntityDesc& desc)
    : RedSceneObject(this), world_(UprightPlacement(desc.placement.Row(1), 1.0f, desc.placement.Row(3))),
      class_(cls) {
    SetCenter(Transform(cls->GetBoundCentre(), world_));
    SetRadius(cls->GetBoundingRadius());
    AddToScene();
    GrassPatchList().InsertTail(&patchLink, this);
}

GrassPatch::~GrassPatch() = default;

EntityClass* GrassPatch::GetClass() { return class_; }
const EntityClass* GrassPatch::GetClass() const { return class_; }

void GrassPatch::Render(int, float, uint32_t passFlags) {
    if (!IsDrawingSortedObjects()) {
        QueueDepthSorted(this);
        return;
    }
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    RenderGrassPatch(class_, class_->GetSettings().drawDistance, world_, white, passFlags);
}
