#include "Source/collision/TerrainContacts.h"

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionPairGuardLocal.h"

bool CollideObjectWithTerrain(CollisionObject* object, CollisionObject* terrain, ContactPlanes* planes) {
    if (object == nullptr || object->GetModel() == nullptr) return false;
    CollisionModel* model = object->GetModel();
    CollisionMask remaining = model->GetKindMask(COLLISION_CLASS_TERRAIN);
    CollisionPairGuard guard(object, terrain);
    bool any = false;
    for (int n = 0; n < CollisionModel::kMaxBodies && !remaining.IsEmpty(); ++n) {
        // A response may run other pair tests: the pair rows are set anew each time.
        model->BuildPairMatrix(remaining, CollisionMask().Set(-1));
        CollisionContact* found = model->CollideTerrain(object, object->GetMatrix(), object->GetPose());
        if (guard.IsGone() || found == nullptr) break;
        remaining.ClearBit(found->body);   // the next call goes on with the later bodies
        CollisionContact contact = *found;
        if (object->OnCollision(contact, terrain, planes)) any = true;
        if (guard.IsGone() || object->GetModel() != model) break;
    }
    return any;
}
