// CommandBuildingAnimatedArmedClass: the armed animated command building's class reader and factory.
#include <new>

#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/CommandBuildingClass.h"

Entity* CommandBuildingAnimatedArmedClass::CreateObject(const EntityDesc& desc) {
    auto* object = new (std::nothrow) CommandBuildingAnimatedArmed(this, desc);
    if (object == nullptr) return nullptr;
    object->RegisterAsStatic();
    // Effects are attached before the threads start, and on a multiplayer client not at all here.
    if (!IsMultiplayerClient()) object->CreateAttachedEffects();
    object->StartThreads();
    return object;
}

bool CommandBuildingAnimatedArmedClass::SetProperty(uint32_t nameHash, const char* value) {
    const bool building = EntityBuildingAnimatedArmedClass::SetProperty(nameHash, value);
    // Fetched after the building's reader has run, so a model set by this very line is the one the
    // post's reader gets.
    const GameModel* model = GetGeometry();
    const RedModel* redModel = model != nullptr ? model->firstModel : nullptr;
    // Kept as a separate call: inside the || it would be skipped whenever the building took the
    // line.
    const bool post = CommandPostClass::SetProperty(nameHash, value, redModel, 0);
    return building || post;
}
