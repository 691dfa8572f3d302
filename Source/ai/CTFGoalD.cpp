/*
 * Orders each member to defend the spot where the flag picked at construction stands when the
 * order is made.
 */
#include "Source/ai/CTFGoalD.h"

#include "Source/ai/CTFGoal.h"
#include "Source/posts/FlagItem.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace AI {

CTFGoalD::CTFGoalD(float weight, int32_t team, UnitOrder*) : AIGoal(weight, team), flag_(CTFGoal::FindFlag(team, true)) {}

void CTFGoalD::AssignOrders(Character* c) {
    // The list is checked before the pointer is used; after a miss, no later call gives an order.
    if (!CTFGoal::IsListed(flag_)) {
        flag_ = nullptr;
        return;
    }
    UnitOrder order = UnitOrder::FromPosition(flag_->GetPosition());
    UnitCommand command;
    UnitCommand::InitFromOrder(command, UnitCommand::kDefend, order);
    Order(c, command);
}

}  // namespace AI
