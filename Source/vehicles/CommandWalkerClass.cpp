/*
 * Joins the walker's and the command post's class data in one class whose objects are
 * CommandWalkers. Root classes set the walker defaults, and property lines then pass through both
 * readers.
 */
#include "Source/vehicles/CommandWalkerClass.h"

#include <cfloat>

#include "Graphics/PC/RedModel.h"
#include "Source/objects/GameModel.h"
#include "Source/vehicles/CommandWalker.h"

CommandWalkerClass::CommandWalkerClass(uint32_t labelHash) : EntityWalkerClass(labelHash) {
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
    seizeThreshold = FLT_MAX;
    throttleConstant = 10.0f;
}

// The seize threshold and throttle constant are not set again here; they are left to the base
// walker class's copy.
CommandWalkerClass::CommandWalkerClass(CommandWalkerClass* base, uint32_t typeNameHash)
    : EntityWalkerClass(base, typeNameHash), CommandPostClass(*base) {
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
}

Entity* CommandWalkerClass::CreateObject(const EntityDesc& desc) { return CommandWalker::Create(this, desc); }

bool CommandWalkerClass::SetProperty(uint32_t nameHash, const char* value) {
    // Stored first, so the || below cannot keep an accepted line from the post's reader.
    const bool walker = EntityWalkerClass::SetProperty(nameHash, value);
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    const bool post = CommandPostClass::SetProperty(nameHash, value, model, 0);
    return walker || post;
}
