/*
 * Steps each view through cover, hold and uncover, and turns the time left into overlay settings
 * for that view. Begin fills a record and applies its first step at once; Update then counts the
 * timers down through UpdateRecord, which calls ApplyKind for the picture and ClearOverlay at the
 * end. The records are separate per view, but both share one callback slot, so the latest Begin
 * decides what is called.
 */
#include "Source/effects/ScreenTransition.h"

#include <cmath>

#include "Graphics/scene/RenderViews.h"
#include "base/RandomGenerator.h"

namespace {

struct TransitionState {
    ScreenTransition::Record records[ScreenTransition::kViews];
    ScreenTransition::Callback callback = nullptr;
    void* argument = nullptr;
};

TransitionState s_state;
// The counters and last kinds lie outside TransitionState, so Create and Destroy leave them as
// they are.
uint32_t s_fades[ScreenTransition::kViews] = {};
uint32_t s_begun = 0;
int s_lastKinds[2] = {};

bool IsView(int view) { return view >= 0 && view < ScreenTransition::kViews; }

float Duration(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

// One draw of the shared generator: the kind from the first step, the state two steps on.
int RandomWipe() {
    const uint32_t s = g_GameRandom.GetState();
    const int kind = 3 + static_cast<int>((RandomGenerator::Step(s) >> 16) & 3u);
    // The combined constants advance the state by two steps at once, though only the first step's
    // bits 16 and 17 choose the kind.
    g_GameRandom.SetState(s * RandomGenerator::kMultiplier2 + RandomGenerator::kIncrement2);
    return kind;
}

// p 1 gives 0, p 0 gives 255, and p 0.5 gives 255 - 127 = 128.
uint32_t CoverAlpha(float p) { return static_cast<uint32_t>(255 - static_cast<int>(p * 255.0f)) & 0xFFu; }

// p: 1 not covered, 0 fully covered.
void ApplyKind(int view, int kind, float p) {
    if (kind < 1 || kind > 6) return;
    p = std::fmin(std::fmax(p, 0.0f), 1.0f);
    SetViewTransitionOffset(view, 0.0f);
    switch (kind) {
        case 1:
            SetViewTransitionColor(view, (CoverAlpha(p) << 24) | 0x00FFFFFFu);
            // Each kind also resets the overlay it does not use, so a different kind on the way
            // out leaves nothing of the way in.
            SetViewOverlayColor(view, 0);
            break;
        case 2:
            SetViewTransitionColor(view, 0);
            SetViewOverlayColor(view, CoverAlpha(p) << 24);
            SetViewOverlayRect(view, 0.0f, 0.0f, 1.0f, 1.0f);
            break;
        default:
            SetViewTransitionColor(view, 0);
            SetViewOverlayColor(view, 0xFF000000u);
            // At p 0.25 kind 3 blackens 0 to 0.75 and kind 4 blackens 0.25 to 1. When uncovering,
            // p rises and the black draws back to the edge it came from.
            if (kind == 3) SetViewOverlayRect(view, 0.0f, 0.0f, 1.0f - p, 1.0f);
            if (kind == 4) SetViewOverlayRect(view, p, 0.0f, 1.0f, 1.0f);
            if (kind == 5) SetViewOverlayRect(view, 0.0f, 0.0f, 1.0f, 1.0f - p);
            if (kind == 6) SetViewOverlayRect(view, 0.0f, p, 1.0f, 1.0f);
            break;
    }
}

void ClearOverlay(int view) {
    SetViewTransitionOffset(view, 0.0f);
    SetViewTransitionColor(view, 0);
    SetViewOverlayColor(view, 0);
    SetViewOverlayRect(view, 0.0f, 0.0f, 1.0f, 1.0f);
}

void UpdateRecord(int view, float dt) {
    ScreenTransition::Record& r = s_state.records[view];
    r.timer -= dt;
    if (r.state == ScreenTransition::kIdle) return;
    // The phases are tested in sequence, so one with zero duration is passed within the same call.
    // Time overshot in a phase is dropped: the next timer starts at its full duration.
    if (r.state == ScreenTransition::kCover) {
        if (r.timer > 0.0f) {
            ApplyKind(view, r.coverKind, r.timer / r.cover);
            return;
        }
        r.state = ScreenTransition::kHold;
        r.timer = r.hold;
    }
    if (r.state == ScreenTransition::kHold) {
        if (r.timer > 0.0f) {
            ApplyKind(view, r.coverKind, 0.0f);
            return;
        }
        r.state = ScreenTransition::kUncover;
        r.timer = r.uncover;
    }
    if (r.timer > 0.0f) {
        ApplyKind(view, r.uncoverKind, 1.0f - r.timer / r.uncover);
        return;
    }
    r.state = ScreenTransition::kIdle;
    ClearOverlay(view);
    if (s_state.callback != nullptr) {
        const ScreenTransition::Callback callback = s_state.callback;
        void* argument = s_state.argument;
        // The slot is emptied before the call, so a callback that starts another transition keeps
        // the new callback it sets.
        s_state.callback = nullptr;
        s_state.argument = nullptr;
        callback(argument);
    }
}

}  // namespace

void CreateScreenTransition() { ScreenTransition::Create(); }
void DestroyScreenTransition() { ScreenTransition::Destroy(); }

void ScreenTransition::Create() { s_state = TransitionState{}; }

void ScreenTransition::Destroy() {
    for (int view = 0; view < kViews; ++view)
        if (s_state.records[view].state != kIdle) ClearOverlay(view);
    s_state = TransitionState{};
}

void ScreenTransition::Begin(float cover, float hold, int view, float uncover, int coverKind, int uncoverKind,
                             Callback callback, void* argument) {
    if (!IsView(view)) return;
    ++s_begun;
    s_lastKinds[0] = coverKind;
    s_lastKinds[1] = uncoverKind;
    Record& r = s_state.records[view];
    r.state = kCover;
    r.cover = Duration(cover);
    r.hold = Duration(hold);
    r.uncover = Duration(uncover);
    r.timer = r.cover;
    // Replaces a callback still waiting on the other view as well, even with null, as BeginFade
    // passes.
    s_state.callback = callback;
    s_state.argument = argument;
    r.coverKind = coverKind == 7 ? RandomWipe() : coverKind;
    r.uncoverKind = uncoverKind == 7 ? RandomWipe() : uncoverKind;
    // A zero step shows the first state without waiting for Update. If all durations are 0, the
    // transition ends and the callback runs inside Begin.
    UpdateRecord(view, 0.0f);
}

void ScreenTransition::BeginFade(int view) {
    if (!IsView(view)) return;
    ++s_fades[view];
    Begin(0.0f, 0.0f, view, 0.3f, 1, 1, nullptr, nullptr);
}

void ScreenTransition::Update(float dt) {
    // A NaN timer would fail the test against 0 and cut the phase short; an infinite step would
    // end it or keep it from ending.
    if (!std::isfinite(dt)) return;
    for (int view = 0; view < kViews; ++view) UpdateRecord(view, dt);
}

const ScreenTransition::Record* ScreenTransition::GetRecord(int view) {
    // Points into the live state, so the caller sees later changes to the record.
    return IsView(view) ? &s_state.records[view] : nullptr;
}

uint32_t ScreenTransition::GetFadeCount(int view) { return IsView(view) ? s_fades[view] : 0; }
uint32_t ScreenTransition::GetBeginCount() { return s_begun; }

void ScreenTransition::GetLastKinds(int* coverKind, int* uncoverKind) {
    if (coverKind != nullptr) *coverKind = s_lastKinds[0];
    if (uncoverKind != nullptr) *uncoverKind = s_lastKinds[1];
}
