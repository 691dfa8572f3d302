/*
 * Holds the one change-class display; creating replaces an earlier one, and a failed allocation
 * leaves the pointer null.
 */
#include "Source/hud/ChangeClassDisplay.h"

#include <new>

namespace {
ChangeClassDisplay* s_display = nullptr;
}

void CreateChangeClassDisplay() {
    DestroyChangeClassDisplay();
    s_display = new (std::nothrow) ChangeClassDisplay;
}

void DestroyChangeClassDisplay() {
    delete s_display;
    s_display = nullptr;
}

bool HasChangeClassDisplay() { return s_display != nullptr; }
