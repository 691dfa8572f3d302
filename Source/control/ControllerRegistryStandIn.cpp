// Stand-in for the controller registry until controllers are built: it records which controllers are registered (at most 1,024); UpdateControllers runs none.
#include "Source/control/ControllerRegistry.h"

namespace {

constexpr uint32_t kMaxControllers = 1024;
Controller* s_registered[kMaxControllers];
uint32_t s_count = 0;

// Linear search over the used part of the array; -1 when absent. Null is never stored, so it is
// never found.
int32_t IndexOf(const Controller* controller) {
    for (uint32_t i = 0; i < s_count; ++i)
        if (s_registered[i] == controller) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

// Only the count is reset; old pointers stay in the array but are not read again.
void ControllerRegistry::Create() { s_count = 0; }
void ControllerRegistry::Clear() { s_count = 0; }

void ControllerRegistry::Register(Controller* controller) {
    // When the array is full the controller is dropped silently, and IsRegistered then reports
    // false for it.
    if (controller == nullptr || IndexOf(controller) >= 0 || s_count >= kMaxControllers) return;
    s_registered[s_count++] = controller;
}

void ControllerRegistry::Unregister(Controller* controller) {
    const int32_t i = IndexOf(controller);
    if (i < 0) return;
    // Shifts the rest down to keep registration order: removing A from A, B, C leaves B, C.
    for (uint32_t j = static_cast<uint32_t>(i) + 1; j < s_count; ++j) s_registered[j - 1] = s_registered[j];
    --s_count;
}

bool ControllerRegistry::IsRegistered(const Controller* controller) { return IndexOf(controller) >= 0; }

uint32_t ControllerRegistry::GetCount() { return s_count; }

void UpdateControllers(float) {}
