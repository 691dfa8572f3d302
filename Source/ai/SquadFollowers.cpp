/*
 * Walks from an object through its controller to the agent it runs now; a null at any step falls
 * through to kNoSquadFollower.
 */
#include "Source/ai/SquadFollowers.h"

#include "Source/ai/UnitController.h"
#include "Source/ai/UnitFollowAgent.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

int32_t GetSquadFollowerKind(GameObject* object) {
    Controllable* c = object != nullptr ? object->GetControllable() : nullptr;
    UnitController* ai = c != nullptr ? UnitController::Cast(c->GetController()) : nullptr;
    UnitAgent* agent = ai != nullptr ? ai->GetAgent() : nullptr;
    if (agent == nullptr || !agent->IsKindOf(UnitFollowAgent::kTypeId)) return kNoSquadFollower;
    // The IsKindOf test above has to come first, since static_cast checks nothing by itself.
    auto* follow = static_cast<UnitFollowAgent*>(agent);
    if (follow->IsFinished() || follow->GetLeader() == nullptr) return kNoSquadFollower;
    return follow->IsCloseFollow() ? kCloseSquadFollower : kLooseSquadFollower;
}
