/*
 * Gives members the leader as a follow command, and runs the base goal's update while the shared
 * activity switch reports the goal on.
 */
#include "Source/ai/FollowGoal.h"

#include "Source/ai/DestroyGoal.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace AI {

void FollowGoal::Update() {
    if (DestroyGoal::FollowTargetActivity(*this, target_)) AIGoal::Update();
}

void FollowGoal::AssignOrders(Character* c) {
    GameObject* leader = target_.GetObject();
    // With no leader to name, the member gets no command from this call.
    if (leader == nullptr) return;
    UnitCommand command;
    UnitCommand::Init(command, UnitCommand::kFollow, Vector3(0, 0, 0), leader, nullptr);
    command.parameter = 1;
    Order(c, command);
}

}  // namespace AI
