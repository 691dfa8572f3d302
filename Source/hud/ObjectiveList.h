// What other code reads of the HUD's objectives: those of the first local
// player's objective list (HudObjectiveList.h), in the order added, each
// with its state ("kind": 1 added, 2 active, 3 complete), team and shown text.
//
//   for (int i = 0; i < ObjectiveList::Count(); ++i) if (const Objective* o = ObjectiveList::Get(i)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

struct Objective {
    int32_t kind;
    int32_t team;
    const char16_t* text;
};

class ObjectiveList {
public:
    // 0 without a list.
    static int Count();
    // The objective at index, valid until the next Get; null past the count.
    static const Objective* Get(int index);
};
