// Stand-in for the foley collider until game sound is built: it records the contact selections and owns no effect.
#include "Source/gamesound/FoleyFXCollider.h"

FoleyFX* FoleyFXCollider::GetFoleyFX(uint32_t typeId) const {
    return current_ != nullptr && current_->GetTypeId() == typeId ? current_ : nullptr;
}

void FoleyFXCollider::SelectForContact(uint32_t otherClass, FoleyFXCollidee* collidee, const Vector3& position) {
    lastClass_ = otherClass;
    lastCollidee_ = collidee;
    lastPosition_ = position;
    ++selections_;
}
