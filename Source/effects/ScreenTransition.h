// ScreenTransition: the full-screen transitions of a view (0 or 1): a
// dissolve from the frozen copy of the view, a fade through black and four
// black wipes. A transition covers, holds and uncovers, each phase with its
// own duration; the way in and the way out each have a kind. It draws
// nothing itself: every step sets the view's transition overlay and overlay
// quad (RenderViews.h), which the renderer draws over the finished view.
//
//   ScreenTransition::BeginFade(0);                                  // dissolve over 0.3 s
//   ScreenTransition::Begin(1.0f, 0.0001f, 0, 0.0f, 2, 2, Done, me); // to black, then Done(me)
//   ScreenTransition::Update(realDt);                                 // every frame
//
// Kinds: 0 nothing, 1 dissolve, 2 fade through black, 3..6 wipes from the
// left, right, top and bottom, 7 one of 3..6 drawn at Begin. Main thread only.
#pragma once

#include <cstdint>

class ScreenTransition {
public:
    static constexpr int kViews = 2;
    enum State : uint32_t { kIdle = 0, kCover = 1, kHold = 2, kUncover = 3 };
    using Callback = void (*)(void*);

    struct Record {
        uint32_t state = kIdle;
        float timer = 0.0f;   // seconds left in the phase
        float cover = 0.0f, hold = 0.0f, uncover = 0.0f;
        int coverKind = 0, uncoverKind = 0;
    };

    // The global instance, all fields 0 (level load); Destroy also takes a
    // running transition's overlay off the views.
    static void Create();
    static void Destroy();

    // Restarts the view's record from the cover phase; durations that are not
    // finite or below 0 read as 0. The callback (null: none) replaces the shared
    // one and is called once, by whichever record ends first. Views other than
    // 0 and 1 change nothing.
    static void Begin(float cover, float hold, int view, float uncover, int coverKind, int uncoverKind,
                      Callback callback, void* argument);
    // Dissolve from the frozen copy into the live view over 0.3 s.
    static void BeginFade(int view);
    // Records 0 then 1.
    static void Update(float dt);

    static const Record* GetRecord(int view);
    // The fades and transitions begun since start-up, and the kinds the last
    // Begin was given (before 7 is drawn; tests).
    static uint32_t GetFadeCount(int view);
    static uint32_t GetBeginCount();
    static void GetLastKinds(int* coverKind, int* uncoverKind);
};
