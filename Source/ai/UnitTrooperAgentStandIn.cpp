// Stand-in for the trooper agent until its helpers (patrol, mines, repair, snipe, escort) are built: it goes
// to its post, holds there once within reach and finishes when the post is gone.
#include "Source/ai/UnitTrooperAgent.h"

#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/world/RedRegion.h"
#include "base/Log.h"

// Gives null when the command has no post left or the allocation fails.
UnitAgent* NewUnitTrooperAgent(UnitController* owner, UnitCommand& command) {
    if (command.GetHolderPost() == nullptr) return nullptr;
    return new (std::nothrow) UnitTrooperAgent(owner, command.holder);
}

// Beginning in kStart leaves the choice between travelling and holding to EnterState, which tests
// the post first.
UnitTrooperAgent::UnitTrooperAgent(UnitController* owner, const UnitCommand::Holder& post)
    : UnitAgent(owner), post_(post) {
    SetStates(kStart, kStart);
}

// Matching the host guards against a slot that has since passed to another post.
CommandPost* UnitTrooperAgent::GetPost() {
    GameObject* host = post_.host.Get();
    CommandPost* p = host != nullptr ? CommandPost::Get(post_.postSlot) : nullptr;
    return p != nullptr && p->GetHost() == host ? p : nullptr;
}

// A false result has already asked for kFinished, so callers do nothing more in that call.
bool UnitTrooperAgent::CheckPost() {
    if (GetPost() != nullptr) return true;
    SetNextState(kFinished);
    return false;
}

bool UnitTrooperAgent::AtPost(const Vector3& offset) { return IsWithinReach(GetUnitObject(), GetPost(), offset); }

// The start state only chooses where to go next, the trip fixes the goal and orders the move, and
// holding cancels the route that is left.
void UnitTrooperAgent::EnterState() {
    if (GetState() == kFinished || !CheckPost()) return;
    CommandPost* post = GetPost();
    switch (GetState()) {
    case kStart:
        SetNextState(AtPost(Vector3(0, 0, 0)) ? kPatrol : kGoToPost);
        break;
    case kGoToPost: {
        GameObject* self = GetUnitObject();
        startPoint_ = self != nullptr ? self->GetMatrix().Row(3) : Vector3(0, 0, 0);
        goalPoint_ = GetCommandPostPosition(post);
        // The random offset is drawn once per entry and stored, so that Think tests arrival with
        // the same offset the move was ordered with.
        goalOffset_ = RedRegion::RandomOffset(post->GetCaptureRegion());
        goalTime_ = GetMissionTime();
        GetControl().MoveTo(goalPoint_ + goalOffset_);
        break;
    }
    case kPatrol: {
        // Arrival is judged by reach, so the route may still be running and has to be stopped for
        // the unit to hold.
        GetControl().StopNavigation();
        const Controllable* c = GetOwner()->GetControllable();
        const Character* character = c != nullptr ? c->GetCharacter() : nullptr;
        SK_LOG(LOG_INFORM, "character %d at post %s", character != nullptr ? character->GetIndex() : -1,
               post->GetName());
        break;
    }
    default:
        break;
    }
}

void UnitTrooperAgent::Think(float) {
    if (!CheckPost()) return;
    GetTarget().Update();
    switch (GetState()) {
    case kGoToPost:
        if (AtPost(goalOffset_)) SetNextState(kPatrol);
        else SetPosture(0);
        break;
    case kPatrol:
        SetPostureLookAt(0, goalPoint_);
        break;
    default:
        break;
    }
}

int UnitTrooperAgent::HandleMessage(UnitMessage& m) {
    // Returning 0 here keeps these kinds from the base class while the squad is engaged.
    if (GetState() == kGoToPost && IsSquadEngaged() && (m.kind == 2 || m.kind == 3 || m.kind == 5 || m.kind == 6))
        return 0;
    return UnitAgent::HandleMessage(m);
}
