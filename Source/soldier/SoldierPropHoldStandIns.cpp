// Stand-in for the soldier's held-by-prop state until it is built: a seized active soldier leaves its collision list for the animated one, and the hold moves it to the given matrix (no held flag, hold animation or view switch yet).
#include "Source/soldier/SoldierUpdateServices.h"

#include "Source/soldier/EntitySoldier.h"

bool SeizeSoldierForProp(GameObject* object, bool) {
    if (object == nullptr || !object->IsKindOf(EntitySoldier::kTypeId) || !object->IsActive()) return false;
    if (object->IsRegistered()) object->Unregister();
    object->RegisterAsAnimated();
    return true;
}

void HoldSoldierForProp(GameObject* object, const Matrix4& matrix, int32_t, float) {
    if (object != nullptr) object->SetMatrix(matrix);
}
