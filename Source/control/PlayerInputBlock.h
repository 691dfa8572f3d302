// The player input block mask: one bit per player; a set bit keeps the player
// controller from applying that player's input. The spawn display writes 0
// (a class change at a post) and all ones (Ok).
//
//   PlayerInputBlockMask() = ~0u;
//
// Main thread only.
#pragma once

#include <cstdint>

uint32_t& PlayerInputBlockMask();
