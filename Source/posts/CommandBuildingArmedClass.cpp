// CommandBuildingArmedClass: the armed command building's class reader and factory.
#include <new>

#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/CommandBuildingClass.h"

Entity* CommandBuildingArmedClass::CreateObject(const EntityDesc& desc) {
    auto* object = new (std::nothrow) CommandBuildingArmed(this, desc);
    // A failed allocation returns before any registration, so there is nothing to undo.
    if (object == nullptr) return nullptr;
    object->RegisterAsStatic();
    object->StartThreads();
    // Here the effects come after the threads have started; a client attaches none at this point.
    if (!IsMultiplayerClient()) object->CreateAttachedEffects();
    return object;
}

bool CommandBuildingArmedClass::SetProperty(uint32_t nameHash, const char* value) {
    const bool building = EntityBuildingArmedClass::SetProperty(nameHash, value);
    const GameModel* model = GetGeometry();
    const RedModel* redModel = model != nullptr ? model->firstModel : nullptr;
    // Both readers see every line, and the result is true when either of them took it.
    const bool post = CommandPostClass::SetProperty(nameHash, value, redModel, 0);
    return building || post;
}
