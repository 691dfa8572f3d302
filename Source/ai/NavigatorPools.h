// The pools "Navigator" and "PathFollower" of the AI's movement.
//
//   GetNavigatorPool().SetLayout(600, size, growth);
#pragma once

#include "base/MemoryPool.h"

MemoryPool& GetNavigatorPool();
MemoryPool& GetPathFollowerPool();
