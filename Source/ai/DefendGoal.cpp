/*
 * Builds a kDefend command from the goal's stored target_ and passes it with the character to
 * Order.
 */
#include "Source/ai/DefendGoal.h"

#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace AI {

void DefendGoal::AssignOrders(Character* c) {
    UnitCommand command;
    UnitCommand::InitFromOrder(command, UnitCommand::kDefend, target_);
    Order(c, command);
}

}  // namespace AI
