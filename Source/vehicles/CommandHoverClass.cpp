/*
 * Joins the hover's and the command post's class data in one class. Objects it creates are
 * CommandHovers, and each property line passes through both readers.
 */
#include "Source/vehicles/CommandHoverClass.h"

#include "Graphics/PC/RedModel.h"
#include "Source/objects/GameModel.h"
#include "Source/vehicles/CommandHover.h"

CommandHoverClass::CommandHoverClass(uint32_t labelHash) : EntityHoverClass(labelHash) {
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
}

CommandHoverClass::CommandHoverClass(CommandHoverClass* base, uint32_t typeNameHash)
    : EntityHoverClass(base, typeNameHash), CommandPostClass(*base) {
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
}

Entity* CommandHoverClass::CreateObject(const EntityDesc& desc) { return CommandHover::Create(this, desc); }

bool CommandHoverClass::SetProperty(uint32_t nameHash, const char* value) {
    // Both results are stored before the || so that a line the hover accepts still reaches the
    // post.
    const bool hover = EntityHoverClass::SetProperty(nameHash, value);
    // Read after the hover's reader, so a geometry set by this line is already seen.
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    const bool post = CommandPostClass::SetProperty(nameHash, value, model, 0);
    return hover || post;
}
