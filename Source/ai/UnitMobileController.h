// UnitMobileController: the AI's controller of a unit that moves on its own
// (soldiers, walking and rolling units). Controllers live in the pool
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

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static uint32_t GetPoolInUse();
};
