/*
 * Owns the single StatIconDisplay; creating deletes the previous one first, and Get returns null
 * when none exists.
 */
#include "Source/hud/StatIconDisplay.h"

#include <new>

namespace {
StatIconDisplay* s_statIcons = nullptr;
}

StatIconDisplay* StatIconDisplay::Get() { return s_statIcons; }

void CreateStatIconDisplay() {
    DestroyStatIconDisplay();
    s_statIcons = new (std::nothrow) StatIconDisplay;
}

void DestroyStatIconDisplay() {
    delete s_statIcons;
    s_statIcons = nullptr;
}
