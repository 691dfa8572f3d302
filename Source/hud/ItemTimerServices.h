// What loose objects ask of the HUD's item timers: a dropped flag (and a
// placed mine) shows the whole seconds left on its timer above it while it is
// listed; StopTimer takes it off again. Items whose class hides the timer, or
// without a finite lifetime, are never listed; nothing is listed on a network
// client.
//
//   ItemTimerDisplay::StartTimer(flag);   // dropped: its seconds show
//   ItemTimerDisplay::StopTimer(flag);    // taken or home
//
// Main thread only.
#pragma once

class EntityItem;

class ItemTimerDisplay {
public:
    static constexpr int kMaxItems = 8;

    static void StartTimer(EntityItem* item);
    static void StopTimer(const EntityItem* item);
    // Mission unload: the list empties.
    static void Clear();
    // The listed items, in order of listing (tests).
    static int GetCount();
    static bool IsListed(const EntityItem* item);
};
