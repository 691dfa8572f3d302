/*
 * Places one grass patch in the scene and draws it depth-sorted. The constructor fixes the ground
 * frame first, since blade filtering and the bound both use it; Render then only reads what was
 * settled there.
 */
#include "Source/effects/GrassPatch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "Graphics/scene/RedSceneManager.h"
#include "Source/effects/GrassGround.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/objects/EntityDesc.h"

GrassPatch::GrassPatch(GrassPatchClass* cls, const EntityDesc& desc)
    : RedSceneObject(this), world_(GrassGroundPlacement(cls->GetHalfExtents(), desc.placement)), class_(cls) {
    const int count = cls->GetBladeCount();
    drawn_ = count;
    if (count > 0) {
        // If this allocation fails, the patch keeps the class's full blade set, uncut by
        // buildings.
        std::unique_ptr<uint32_t[]> kept(new (std::nothrow) uint32_t[static_cast<size_t>(count)]);
        if (kept != nullptr) {
            const int n = GrassBladesClearOfBuildings(cls->GetBlades(), count, world_, kept.get());
            if (n < count) {
                own_ = cls->CreateSubsetRenderable(kept.get(), n);
                // Without the subset nothing is drawn, rather than blades poking through a floor.
                drawn_ = own_ != nullptr ? n : 0;
            }
        }
    }
    // A sheared frame (a slope) stretches the bound by its longest axis.
    float stretch = 1.0f;
    // A slope of 0.75 along x gives row 0 as (1, 0.75, 0), length 1.25, so the radius grows by a
    // quarter.
    for (int r = 0; r < 3; ++r) stretch = std::max(stretch, std::sqrt(Dot(world_.Row(r), world_.Row(r))));
    SetCenter(Transform(cls->GetBoundCentre(), world_));
    SetRadius(cls->GetBoundingRadius() * stretch);
    AddToScene();
    GrassPatchList().InsertTail(&patchLink, this);
}

GrassPatch::~GrassPatch() = default;

EntityClass* GrassPatch::GetClass() { return class_; }
const EntityClass* GrassPatch::GetClass() const { return class_; }

void GrassPatch::Render(int, float, uint32_t passFlags) {
    if (drawn_ == 0) return;
    // Outside the sorted pass the patch only queues itself.
    if (!IsDrawingSortedObjects()) {
        QueueDepthSorted(this);
        return;
    }
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    RenderGrassPatch(class_, class_->GetSettings().drawDistance, world_, white, passFlags, own_);
}
