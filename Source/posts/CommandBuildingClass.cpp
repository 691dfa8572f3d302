// CommandBuildingClass: the command building's class reader and factory.
#include <new>

#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/CommandBuildingClass.h"

Entity* CommandBuildingClass::CreateObject(const EntityDesc& desc) {
    auto* object = new (std::nothrow) CommandBuilding(this, desc);
    if (object == nullptr) return nullptr;
    // Registered only once construction is complete, when the command post has already been
    // requested.
    object->RegisterAsStatic();
    object->StartThreads();
    if (!IsMultiplayerClient()) object->CreateAttachedEffects();
    return object;
}

bool CommandBuildingClass::SetProperty(uint32_t nameHash, const char* value) {
    const bool building = EntityBuildingAnimatedClass::SetProperty(nameHash, value);
    const GameModel* model = GetGeometry();
    // Without geometry a null model is passed on; the line still reaches the post's reader.
    const RedModel* redModel = model != nullptr ? model->firstModel : nullptr;
    // One line may serve both parts, so this reader runs even when the building's has returned
    // true.
    const bool post = CommandPostClass::SetProperty(nameHash, value, redModel, 0);
    return building || post;
}
