// The player name labels: in split views, and in a network game with the
// show-names setting on, each view draws the display names of the other
// players' soldiers and vehicles above them (64 labels, one per player
// slot): friends always, enemies only while the player's weapon targets them
// (or, without an own character, the one the chase camera follows). A label
// fades from 20 units (350 for a flyer) and is gone from 84; a passenger
// seated behind a vehicle's first seat has his label set off to the lower
// right.
//
//   NameDisplay::InitViews(viewCount);   // mission start: the labels and threads
//   NameDisplay::Clear();                // unload
//
// Main thread only.
#pragma once

#include <cstdint>

class NameDisplay {
public:
    static constexpr int kLabels = 64;
    static constexpr int kMaxViews = 2;
    static constexpr uint32_t kFont = 0x46F060D5u;
    static constexpr uint32_t kFriendColour = 0xFF10F9CAu;
    static constexpr float kNearLimit = 20.0f;
    static constexpr float kFlyerNearLimit = 350.0f;

    // Only with two or more views, or one view in a network game showing
    // names: each view's labels set up and its thread started (priority 0, group 0).
    static void InitViews(int viewCount);
    // Each view's step at once (what its thread does every frame).
    static void PlaceLabels();
    // Unload: the threads stop, the labels' resources go.
    static void Clear();
    static bool IsRunning(int view);
    static bool IsLabelShown(int view, int label);
    static const char16_t* GetLabelText(int view, int label);
    static uint32_t GetLabelColour(int view, int label);
    // The label's anchor in the view (0..1 each way).
    static void GetLabelAnchor(int view, int label, float* x, float* y);
};
