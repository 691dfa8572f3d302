// Stand-in for the agent target record until the AI's target choice and vision are built: no threat is
// noticed, so the record keeps what it was given while that object lives, remembers where it was and counts
// it seen while its aim point is in sight of the unit's eye.
#include "Source/ai/UnitAgentTarget.h"

#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/GameObject.h"

void UnitAgentTarget::Update(UnitController* owner) {
    ++updates_;
    GameObject* o = object_.Get();
    seen_ = false;
    if (o == nullptr) return;
    lastKnown_ = o->GetMatrix().Row(3);
    hasLastKnown_ = true;
    GameObject* self = owner != nullptr ? owner->GetControlledObject() : nullptr;
    seen_ = self != nullptr && IsPointVisibleFrom(self, GetTargetAimPoint(self, o), o);
}

void UnitAgentTarget::Set(GameObject* object) {
    object_.Set(object);
    if (object != nullptr) {
        lastKnown_ = object->GetMatrix().Row(3);
        hasLastKnown_ = true;
    }
}

void UnitAgentTarget::Clear() {
    object_.Clear();
    hasLastKnown_ = false;
    seen_ = false;
}

GameObject* UnitAgentTarget::GetObject() { return object_.Get(); }
