// UnitFlyController: the controller of a flyer. Mission commands (kinds 8 to
// 12) run the flying agent; the first one waits 4 s on the ground first.
//
//   if (auto* ai = new (std::nothrow) UnitFlyController(flyer)) flyer->SetController(ai, true);
//
// Main thread only.
#pragma once

#include <cstddef>
#include <new>

#include "Source/ai/UnitController.h"

class UnitFlyController : public UnitController {
public:
    static constexpr uint32_t kTypeId = HashName("UnitFlyController");

    explicit UnitFlyController(Controllable* controllable) : UnitController(controllable) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitController::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitFlyController"; }
    void StartCommand() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateFromPool(size); }
    static void operator delete(void* memory) { FreeToPool(memory); }
};
