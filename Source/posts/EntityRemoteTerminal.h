// EntityRemoteTerminal: a console through which a soldier takes a remote unit
// over. The terminal answers which unit a soldier may take from it.
//
//   terminal->SetRemoteUnit(droid);
//   if (terminal->CanTakeRemoteUnit(soldier)) soldier->BeginRemoteControl(terminal->GetRemoteUnit());
//
// Main thread only.
#pragma once

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

class Controllable;
class GameObjectClass;

class EntityRemoteTerminal : public GameObject {
    SK_ENTITY_TYPE(EntityRemoteTerminal, GameObject)

    EntityRemoteTerminal(GameObjectClass* cls, const EntityDesc& desc);

    // The unit the terminal controls (null once it is gone).
    GameObject* GetRemoteUnit() { return remoteUnit_.Get(); }
    void SetRemoteUnit(GameObject* unit) { remoteUnit_.Set(unit); }
    // The object the terminal controls: its remote unit.
    GameObject* GetLinkedObject() { return GetRemoteUnit(); }
    // The soldier may take the remote unit (its CanRemoteControl of the unit).
    bool CanTakeRemoteUnit(Controllable* soldier);

private:
    KtlHandleRef<GameObject> remoteUnit_;
};
