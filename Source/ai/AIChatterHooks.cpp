/*
 * Supplies the functions through which unit chatter asks about the game world, and registers them
 * in one UnitChatterHooks. The questions about objects follow pointers from object to controllable
 * to controller or character, and a missing link yields null, false, 0 or -1 according to the
 * function.
 */
#include "Source/ai/AIChatterHooks.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/UnitController.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "base/NameHash.h"

namespace {

GameObject* LocalPlayerUnit() {
    for (int32_t i = 0; i < Character::GetCapacity(); ++i) {
        Character* c = Character::Get(i);
        if (c == nullptr || c->GetPlayerIndex() != 0) continue;
        Controllable* unit = c->GetUnit();
        // The first character with player index 0 decides: if it has no unit the answer is null,
        // and the search does not go on.
        return unit != nullptr ? unit->GetEntity() : nullptr;
    }
    return nullptr;
}

bool IsSteered(GameObject* speaker) {
    Controllable* unit = speaker != nullptr ? speaker->GetControllable() : nullptr;
    Controller* c = unit != nullptr ? unit->GetController() : nullptr;
    if (c == nullptr) return false;
    if (c->IsKindOf(HashName("PlayerController"))) return true;
    if (!c->IsKindOf(UnitController::kTypeId)) return false;
    // The cast relies on the kind check above. An AI at level 2 counts as steering in a flyer but
    // not on foot, where it needs level 3.
    return speaker->IsKindOf(HashName("EntityFlyer")) || static_cast<UnitController*>(c)->GetAILevel() >= 3;
}

// The object the speaker's character drives or controls remotely, unless the speaker is its own controllable.
GameObject* DrivenObject(GameObject* speaker) {
    Controllable* unit = speaker != nullptr ? speaker->GetControllable() : nullptr;
    if (unit == nullptr || unit->GetControlKind() == Controllable::kControlSelf) return nullptr;
    Controllable* other = unit->GetOtherControlled();
    return other != nullptr ? other->GetEntity() : nullptr;
}

// A soldier aiming through its zoom is subject kind 5, else a prone one 6.
int32_t SoldierKind(const GameObject* subject) {
    if (subject == nullptr || !subject->IsKindOf(EntitySoldier::kTypeId)) return 0;
    const auto* soldier = static_cast<const EntitySoldier*>(subject);
    // Zoom is tested first, so a prone soldier who is zoomed gives 5.
    if (soldier->IsZoomed()) return 5;
    return soldier->GetState() == SoldierState::Prone ? 6 : 0;
}

// The alert level of the subject's character while an AI unit controller steers it (negative: none).
float AlertValue(const GameObject* subject) {
    const Controllable* unit = subject != nullptr ? subject->GetControllable() : nullptr;
    const Controller* c = unit != nullptr ? unit->GetController() : nullptr;
    // The value for none is negative because 0 can be a real alert level.
    if (c == nullptr || !c->IsKindOf(UnitController::kTypeId) || unit->GetCharacter() == nullptr) return -1.0f;
    return unit->GetCharacter()->GetAlertLevel();
}

}  // namespace

void InstallAIChatterHooks() {
    UnitChatterHooks hooks;
    hooks.randomInt = &AIRandomInt;
    hooks.localPlayerUnit = &LocalPlayerUnit;
    hooks.isSteered = &IsSteered;
    hooks.drivenObject = &DrivenObject;
    hooks.soldierKind = &SoldierKind;
    hooks.aiValue = &AlertValue;
    SetUnitChatterHooks(hooks);
}
