/*
 * Keeps a flag as its goal and orders the teammate who carries it to take it to a position. The
 * constructor settles flag and position; each Update then checks that the flag is still listed,
 * enrols its carrier and gives the order. Without a flag only the base goal's update runs.
 */
#include "Source/ai/CTFGoal.h"

#include "Source/posts/FlagItem.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace AI {

// Compares pointers without reading through the argument, so a flag that is already gone can be
// tested.
bool CTFGoal::IsListed(const FlagItem* flag) {
    if (flag == nullptr) return false;
    for (int i = 0; i < FlagItem::GetCount(); ++i)
        if (FlagItem::Get(i) == flag) return true;
    return false;
}

FlagItem* CTFGoal::FindFlag(int32_t team, bool same) {
    for (int i = 0; i < FlagItem::GetCount(); ++i) {
        FlagItem* f = FlagItem::Get(i);
        // With same false, team 1 skips its own flag and gets the first of another team.
        if (f != nullptr && (f->GetTeam() == team) == same) return f;
    }
    return nullptr;
}

CTFGoal::CTFGoal(float weight, int32_t team, UnitOrder* target) : AIGoal(weight, team) {
    // The target's object when it is a live flag, else the first flag of another team.
    GameObject* named = target != nullptr ? target->object.Get() : nullptr;
    flag_ = named != nullptr && named->IsAlive() && named->IsKindOf(FlagItem::kTypeId) ? static_cast<FlagItem*>(named)
                                                                                       : FindFlag(team, false);
    if (target != nullptr) {
        Vector3 p;
        if (target->targetKind == UnitOrder::kPositionObject) position_ = target->position;
        else if (target->GetPosition(&p)) position_ = p;
    }
}

FlagItem* CTFGoal::GetFlag() {
    // Once cleared, the flag stays null; no replacement is sought.
    if (!IsListed(flag_)) flag_ = nullptr;
    return flag_;
}

void CTFGoal::Update() {
    if (FlagItem* flag = GetFlag()) {
        Character* carrier = flag->GetCarrier();
        UnitController* unit = carrier != nullptr && carrier->GetTeamIndex() == GetTeam() ? ControllerOf(carrier)
                                                                                         : nullptr;
        // A pending command or an unfinished flag order is left alone, so the carrier isn't given
        // the same order at each update.
        if (unit != nullptr && !unit->IsCommandPending() &&
            (unit->GetCurrentCommand().kind != UnitCommand::kFlagOffence || unit->IsAgentFinished())) {
            AddMember(carrier);
            AssignOrders(carrier);
        }
    }
    AIGoal::Update();
}

void CTFGoal::AssignOrders(Character* c) {
    FlagItem* flag = GetFlag();
    if (flag == nullptr) return;
    UnitCommand command;
    UnitCommand::Init(command, UnitCommand::kFlagOffence, position_, nullptr, nullptr);
    command.targetC.Set(flag);
    command.parameter = 4;
    Order(c, command);
}

}  // namespace AI
