// UnitAgentTarget: an agent's target: the object it fights or watches, its
// last known position, and whether the unit sees it now.
//
//   target.Update(agentOwner);          // each think
//   if (GameObject* t = target.GetObject()) control.LookAtObject(t);
//
// Main thread only.
#pragma once

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;
class UnitController;

class UnitAgentTarget {
public:
    // The think step's target choice and vision bookkeeping.
    void Update(UnitController* owner);
    void Set(GameObject* object);
    void Clear();
    GameObject* GetObject();
    bool HasLastKnownPosition() const { return hasLastKnown_; }
    const Vector3& GetLastKnownPosition() const { return lastKnown_; }
    bool IsSeen() const { return seen_; }
    uint32_t GetUpdateCount() const { return updates_; }

private:
    KtlHandleRef<GameObject> object_;
    Vector3 lastKnown_{0.0f, 0.0f, 0.0f};
    bool hasLastKnown_ = false;
    bool seen_ = false;
    uint32_t updates_ = 0;
};
