// EntityBuildingArmedDynamicClass: the dynamic armed building's factory.
#include "Source/net/NetRoles.h"
#include "Source/posts/EntityBuildingArmedDynamic.h"

Entity* EntityBuildingArmedDynamicClass::CreateObject(const EntityDesc& desc) {
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    // This uses the class's own pool-backed operator new. On null the constructor does not run, so
    // nothing has been registered or started when the function returns.
    auto* building = new (std::nothrow) EntityBuildingArmedDynamic(this, desc);
    if (building == nullptr) return nullptr;
    building->RegisterAsStatic();
    if (!IsMultiplayerClient()) building->CreateAttachedEffects();
    building->StartThreads();
    return building;
}
