// What loose objects ask of the HUD's item timers: a dropped flag (and a
// placed mine) shows the whole seconds left on its timer above it while it is
// listed; StopTimer takes it off again. Items whose class hides the timer,
// without a finite lifetime or owned by another view's player are not listed
// for a view; nothing is listed on a network client. Each view's display
// thread (started by InitViews at mission start) draws the labels: blue
// "%d" of the seconds left, faded from 20 units, gone from 84.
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

    static constexpr int kMaxViews = 2;
    static constexpr uint32_t kFont = 0x46F060D5u;
    static constexpr uint32_t kColour = 0x0043A7F2u;

    static void StartTimer(EntityItem* item);
    static void StopTimer(const EntityItem* item);
    // Mission start: each view's labels set up and its thread started (priority 0, group 0).
    static void InitViews(int viewCount);
    // Each view's step at once: its labels placed from its camera (what its thread does every frame).
    static void PlaceLabels();
    // The mission is over: every label hidden.
    static void HideAll();
    // Mission unload: the threads stop, the labels' resources go, the lists empty.
    static void Clear();
    // View 0's listed items, in order of listing, and its labels (tests).
    static int GetCount();
    static bool IsListed(const EntityItem* item);
    static bool IsLabelShown(int view, int label);
    static const char16_t* GetLabelText(int view, int label);
    static uint32_t GetLabelColour(int view, int label);
};
