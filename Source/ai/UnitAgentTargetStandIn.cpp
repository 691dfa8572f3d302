// Stand-in for the agent target record until the AI's target choice and vision are built: no threat is
// noticed, so the record keeps what it was given while that object lives and remembers where it was.
#include "Source/ai/UnitAgentTarget.h"

#include "Source/objects/GameObject.h"

void UnitAgentTarget::Update(UnitController*) {
    ++updates_;
    GameObject* o = object_.Get();
    seen_ = false;
    if (o == nullptr) return;
    lastKnown_ = o->GetMatrix().Row(3);
    hasLastKnown_ = true;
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
