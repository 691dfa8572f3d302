// The HUD's list of mission objectives (kind, team, text), in order.
//
//   for (int i = 0; i < ObjectiveList::Count(); ++i) if (const Objective* o = ObjectiveList::Get(i)) ...
#pragma once

#include <cstdint>

struct Objective {
    int32_t kind;
    int32_t team;
    const char16_t* text;
};

class ObjectiveList {
public:
    static int Count();
    static const Objective* Get(int index);
    // Appends an objective (the text must outlive the list) / empties the list.
    static void Add(const Objective& objective);
    static void Clear();
};
