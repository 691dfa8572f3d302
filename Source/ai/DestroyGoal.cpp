#include "Source/ai/DestroyGoal.h"

#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace AI {

void DestroyGoal::AssignOrders(Character* c) {
    UnitCommand command;
    UnitCommand::InitFromOrder(command, UnitCommand::kDestroy, target_);
    Order(c, command);
}

bool DestroyGoal::FollowTargetActivity(AIGoal& goal, UnitOrder& target) {
    if (target.targetKind == UnitOrder::kObject) {
        GameObject* o = target.object.Get();   // a stale reference is cleared
        // The object lives (its handle) while its active bit (the flag word's alive bit) may be clear.
        if (o != nullptr) {
            if (goal.IsEnabled() && !o->IsAlive()) {
                goal.SetEnabled(false);
                return false;
            }
            if (!goal.IsEnabled() && o->IsAlive()) goal.SetEnabled(true);
        }
    }
    return goal.IsEnabled();
}

void DestroyGoal::Update() {
    if (FollowTargetActivity(*this, target_)) AIGoal::Update();
}

}  // namespace AI
