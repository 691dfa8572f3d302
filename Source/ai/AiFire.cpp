/*
 * Passes word of a shot to the AI units seated in its target and keeps a running record of the
 * outcome. The call counter rises before any check, the warning counter once the target proves
 * hostile, the last one per controller told. A call that stops early therefore shows in the first
 * alone.
 */
#include "Source/ai/AiFireServices.h"

#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/KtlList.h"

namespace {
IncomingFireRecord s_record;
constexpr int32_t kIncomingFire = 3;
}  // namespace

void WarnTargetOfIncomingFire(GameObject* target, Controllable* owner, uint32_t) {
    ++s_record.calls;
    if (owner == nullptr) return;
    if (target == nullptr) target = owner->GetTarget();   // a stale reference yields null
    GameObject* shooter = owner->GetEntity();
    Character* character = owner->GetCharacter();
    if (target == nullptr || shooter == nullptr || character == nullptr) return;
    // Only a negative relation counts as hostile; 0 or more ends the call with no warning counted.
    if (GameObject::GetTeamRelationRow(shooter->GetTeam(), target->GetTeam()) >= 0) return;
    ++s_record.warnings;
    s_record.lastTarget = target;
    s_record.lastOwner = owner;
    const Vector3 from = shooter->GetMatrix().Row(3);
    for (KtlList<Controllable>::Iterator it(target->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        Character* rider = seat->GetCharacter();
        // The rider's own unit takes the message; the seat itself does when it has no rider or the
        // rider has no unit.
        Controllable* unit = rider != nullptr && rider->GetControllable() != nullptr ? rider->GetControllable() : seat;
        UnitController* ai = UnitController::Cast(unit->GetController());
        if (ai == nullptr || unit->GetPlayerIndex() >= 0) continue;
        UnitMessage m;
        UnitMessage::InitWithPosition(m, kIncomingFire, from);
        m.character = character;
        m.extra = 1;
        ai->HandleMessage(m);
        ++s_record.warned;
    }
}

const IncomingFireRecord& GetIncomingFireRecord() { return s_record; }
void ResetIncomingFireRecord() { s_record = IncomingFireRecord(); }
