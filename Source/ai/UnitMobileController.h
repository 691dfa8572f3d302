// UnitMobileController: the AI's controller of a unit that moves on its own
// (soldiers, walking and rolling units).
//
//   soldier->SetController(new UnitMobileController(soldier), true);
//
// Main thread only.
#pragma once

#include "Source/ai/UnitController.h"

class UnitMobileController : public UnitController {
public:
    static constexpr uint32_t kTypeId = HashName("UnitMobileController");

    explicit UnitMobileController(Controllable* controllable) : UnitController(controllable) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitController::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitMobileController"; }
};
