// Controller: what steers one Controllable. A PlayerController reads a local
// player's control record, an AI UnitController thinks for a bot; both write
// the controllable's inputs every frame (UpdateControllers).
//
//   controllable->SetController(new PlayerController(controllable), false);   // registers it
//   controllable->ClearController();   // unregisters, OnDetach, deletes
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/NameHash.h"

class Controllable;

class Controller {
public:
    static constexpr uint32_t kTypeId = HashName("Controller");

    explicit Controller(Controllable* controllable) : controllable_(controllable) {}
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "Controller"; }
    virtual ~Controller() = default;
    // The controllable lets the controller go (before it is deleted).
    virtual void OnDetach() {}

    Controllable* GetControllable() const { return controllable_; }
    // The two values of the prop area the controlled soldier stands in (0.8 and 1.0 without one).
    void SetAreaValues(float value0, float value1) {
        areaValues_[0] = value0;
        areaValues_[1] = value1;
    }
    float GetAreaValue(int index) const { return index == 0 || index == 1 ? areaValues_[index] : 0.0f; }

private:
    Controllable* controllable_;
    float areaValues_[2] = {0.8f, 1.0f};
};
