/*
 * Runs a soldier's waiting time as a loop: the decide state chooses between a small action and the
 * cover hint, and both lead back to it. Entering the action state picks one action and sets two
 * clocks, the mission time at which it ends and a countdown that ends the state a little later.
 * The update fills the gap between the two with a faint motion. While the unit sits in the hint,
 * the cover helper is stepped as a nested machine, and its finish brings the next decision.
 */
#include "Source/ai/IdleHelper.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr int32_t kChatterGesture2 = 20;
constexpr int32_t kChatterGesture1 = 19;
constexpr int32_t kChatterGlance = 21;

GameObject* ObjectOf(Character* c) {
    Controllable* now = c != nullptr ? c->GetControllable() : nullptr;
    return now != nullptr ? now->GetEntity() : nullptr;
}

// The nearest other character's object that is not hostile to the unit.
GameObject* NearestComrade(GameObject* unit) {
    GameObject* best = nullptr;
    float bestSq = 0.0f;
    const Vector3 at = unit->GetMatrix().Row(3);
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        GameObject* o = ObjectOf(Character::Get(i));
        // Characters without an object, the unit itself and hostile objects are passed over, so
        // the result is null when nobody else is left.
        if (o == nullptr || o == unit || unit->GetTeamRelation(o) < 0) continue;
        const Vector3 d = o->GetMatrix().Row(3) - at;
        const float sq = D3DXVec3Dot(&d, &d);
        if (best == nullptr || sq < bestSq) {
            best = o;
            bestSq = sq;
        }
    }
    return best;
}

}  // namespace

IdleHelper::IdleHelper(UnitAgent* agent) : agent_(agent), cover_(agent), idleTimer_(AIRandomRange(1.0f, 5.0f)) {}

void IdleHelper::Start(int32_t mode, BaseHint* hint) {
    mode_ = mode;
    hint_ = hint;
    idleTimer_ = 0.0f;
    actionEnd_ = 0.0f;
    // The transitions run at once, so the helper may already be in an action or in the hint when
    // Start returns. Mode -1 is odd too; what rules out sitting in that case is a null hint.
    SetNextState(kDecide);
    ApplyTransitions();
}

void IdleHelper::Finish() {
    cover_.Finish();
    HelperFsm::Finish();
}

void IdleHelper::PickIdleAction() {
    const float a = AIRandomRange(0.5f, 2.0f), b = AIRandomRange(1.0f, 4.0f), c = AIRandomRange(0.5f, 2.0f);
    const int32_t k = AIRandomInt(0, 15);
    AIUnitControl& control = agent_->GetControl();
    GameObject* unit = agent_->GetUnitObject();
    float duration = a + b + c;
    // Values of k up to 5 lean, to one side for 0 to 2 and to the other for 3 to 5; 6 and 7
    // gesture; 8 to 11 glance at the order's character or target; higher ones glance at the
    // nearest comrade. A glance that finds nobody still takes its full duration, as a plain pause.
    if (k <= 5) {
        control.Lean(a, b, k <= 2, c);
    } else if (k == 6 || k == 7) {
        control.SetGesture(k == 6 ? 2 : 1);
        PlayUnitChatter(k == 6 ? kChatterGesture2 : kChatterGesture1, unit, nullptr, nullptr);
        duration = kGestureTime;
    } else {
        GameObject* other = nullptr;
        if (k <= 11) {
            UnitController* owner = agent_->GetOwner();
            const UnitCommand& order = owner->GetCurrentCommand();
            other = order.character != nullptr ? ObjectOf(order.character) : const_cast<UnitCommand&>(order).targetA.Get();
        } else if (unit != nullptr) {
            other = NearestComrade(unit);
        }
        if (other != nullptr && other != unit) {
            control.LookAtObject(other);
            PlayUnitChatter(kChatterGlance, unit, nullptr, other);
        }
    }
    const float now = GetMissionTime();
    actionEnd_ = now + duration;
    // The countdown outlasts the action by 0.5 to 2 s. With a, b and c of 1, 2 and 1 the action
    // ends after 4 s and the state after 4.5 to 6 s.
    idleTimer_ = duration + AIRandomRange(0.5f, 2.0f);
}

void IdleHelper::EnterState() {
    GameObject* unit = agent_->GetUnitObject();
    switch (GetState()) {
    case kDecide:
        if (unit == nullptr || !unit->IsKindOf(kSoldier)) {
            SetNextState(kNotSoldier);
        } else if (agent_->GetOwner()->GetAILevel() < kMinAILevel) {
            // Below the minimum level the unit stays in this state without acting, and the level
            // is looked at again once the 2 s run out.
            idleTimer_ = 2.0f;
        } else if ((mode_ & 1) != 0) {
            SetNextState(hint_ != nullptr && AIRandomInt(0, 100) > 40 ? kSitInHint : kAction);
        }
        break;
    case kAction: PickIdleAction(); break;
    case kSitInHint:
        if (hint_ == nullptr || !cover_.TakeHint(CoverHelper::kNearest, hint_)) SetNextState(kDecide);
        break;
    default: break;
    }
}

void IdleHelper::ExitState() {
    if (GetState() == kSitInHint) cover_.ExitState();
    // Fsm::Finish comes through here as well, so a helper stopped in the middle of a gesture drops
    // it.
    if (GetState() == kAction) agent_->GetControl().SetGesture(0);
}

void IdleHelper::UpdateState(float dt) {
    AIUnitControl& control = agent_->GetControl();
    control.SetPostureMode(0);
    switch (GetState()) {
    case kDecide:
    case kAction: {
        idleTimer_ -= dt;
        if (GetState() == kAction) {
            const float now = GetMissionTime();
            float motion = 0.0f;
            if (now >= actionEnd_) {
                const float t = idleTimer_;
                motion = std::fabs((std::cos(t / 5.0f * 0.3f) + std::sin(t / 5.0f)) * 0.2f);
                const float since = now - actionEnd_;
                // Fades the motion in over two seconds so that it doesn't start with a jerk. With
                // 1 s left on the countdown the formula gives about 0.24; half a second after the
                // action's end that is scaled by 0.25 to about 0.06.
                if (since < 2.0f) motion *= since * 0.5f;
            }
            control.SetIdleMotion(motion);
        }
        if (idleTimer_ < 0.0f) SetNextState(kDecide);
        break;
    }
    case kSitInHint:
        cover_.Step(dt, false);
        if (cover_.IsFinished()) SetNextState(kDecide);
        break;
    case kNotSoldier: agent_->SetPosture(0); break;
    default: break;
    }
}
