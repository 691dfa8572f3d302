#include "Source/net/NetClientTwins.h"

#include "Source/net/NetHostServices.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"

GameObject* NetMakeClientTwin(GameObject* object) {
    if (object == nullptr) return nullptr;
    if (IsSingleWorldNet()) {
        if (!IsNetParticipant()) {
            object->StopThreads();
            NetBeginClientView();
            object->StartThreads();
            NetEndClientView();
            LogReplicaCreated(object);
        }
        return nullptr;
    }
    GameObjectClass* cls = object->GetObjectClass();
    if (cls == nullptr) return nullptr;
    object->RemoveFromScene();
    EntityDesc desc;
    desc.placement = object->GetMatrix();
    NetBeginClientView();
    GameObject* twin = static_cast<GameObject*>(cls->CreateObject(desc));
    if (twin != nullptr) {
        twin->Initialize();
        twin->CreateAttachedEffects();
    }
    NetEndClientView();
    if (twin != nullptr) LogReplicaCreated(object);
    return twin;
}
