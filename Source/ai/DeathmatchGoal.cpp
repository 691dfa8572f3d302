/*
 * Builds a kDeathmatch command with a zero position and two null arguments, then passes it with
 * the character to Order.
 */
#include "Source/ai/DeathmatchGoal.h"

#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace AI {

void DeathmatchGoal::AssignOrders(Character* c) {
    UnitCommand command;
    UnitCommand::Init(command, UnitCommand::kDeathmatch, Vector3(0, 0, 0), nullptr, nullptr);
    Order(c, command);
}

}  // namespace AI
