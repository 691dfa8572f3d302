// Cloth memory budget of a mission, from the free bytes of the "Runtime" heap.
#pragma once

#include <cstdint>

// x = freeBytes - 0x20800; when x > 0x8000: a = min(0x20000, x),
// b = min(0x40000, a + (x - a) / 2), true; otherwise false (cloth off).
bool ComputeClothBudget(int64_t freeBytes, uint32_t* first, uint32_t* second);
// Applies the budget of the "Runtime" heap's free bytes to the cloth
// simulation (ConfigureClothMemory, SetClothEnabled); cloth is off when
// there is no budget (mission start).
void ApplyClothBudget();
