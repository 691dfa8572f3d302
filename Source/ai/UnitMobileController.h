// UnitMobileController: the controller of a unit that moves on its own
// (soldiers, hover vehicles, walkers, the robot units). Every command kind
// but the dispenser companion has a state. Controllers live in the pool
// "UnitController": `new (std::nothrow)` answers null when it is full.
//
//   if (auto* ai = new (std::nothrow) UnitMobileController(soldier)) soldier->SetController(ai, true);
//
// Main thread only.
#pragma once

#include <cstddef>
#include <new>

#include "Source/ai/UnitController.h"

class UnitMobileController : public UnitController {
public:
    static constexpr uint32_t kTypeId = HashName("UnitMobileController");

    explicit UnitMobileController(Controllable* controllable) : UnitController(controllable) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitController::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitMobileController"; }
    void StartCommand() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateFromPool(size); }
    static void operator delete(void* memory) { FreeToPool(memory); }
};
