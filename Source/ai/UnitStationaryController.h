// UnitStationaryController: the controller of a unit in a fixed seat
// (remote terminals, mounted turrets, passenger seats): mission commands
// become waiting; a building's seat looks around less widely.
//
//   if (auto* ai = new (std::nothrow) UnitStationaryController(seat)) seat->SetController(ai, true);
//
// Main thread only.
#pragma once

#include <cstddef>
#include <new>

#include "Source/ai/UnitController.h"

class UnitStationaryController : public UnitController {
public:
    static constexpr uint32_t kTypeId = HashName("UnitStationaryController");

    explicit UnitStationaryController(Controllable* controllable);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitController::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitStationaryController"; }
    void StartCommand() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateFromPool(size); }
    static void operator delete(void* memory) { FreeToPool(memory); }
};
