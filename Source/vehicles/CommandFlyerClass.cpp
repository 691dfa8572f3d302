/*
 * Combines a flyer class and a command post class into one, feeds both from the same property
 * lines, and creates the flyers. Both constructors clear the neutral-when-empty flag after the
 * flyer part is set up.
 */
#include "Source/vehicles/CommandFlyerClass.h"

#include "Graphics/PC/RedModel.h"
#include "Source/objects/GameModel.h"
#include "Source/vehicles/CommandFlyer.h"

CommandFlyerClass::CommandFlyerClass(uint32_t labelHash) : EntityFlyerClass(labelHash) {
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
}

CommandFlyerClass::CommandFlyerClass(CommandFlyerClass* base, uint32_t typeNameHash)
    : EntityFlyerClass(base, typeNameHash), CommandPostClass(*base) {
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
}

Entity* CommandFlyerClass::CreateObject(const EntityDesc& desc) {
    PrepareFlyingCollisionModel();
    return CommandFlyer::Create(this, desc);
}

bool CommandFlyerClass::SetProperty(uint32_t nameHash, const char* value) {
    const bool flyer = EntityFlyerClass::SetProperty(nameHash, value);
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    // Runs after the flyer's reader, so it sees geometry that this line may have set. Storing both
    // results first keeps the || from skipping a reader.
    const bool post = CommandPostClass::SetProperty(nameHash, value, model, 0);
    return flyer || post;
}
