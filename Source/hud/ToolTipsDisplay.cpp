/*
 * Keeps one tool-tip display per view, at most four, and steps their tip records so that one tip
 * at a time holds the screen. Requests and dismissals from game code are noted in the HUD record
 * and passed on to the displays; the per-frame step then decides which record may show. A display
 * loads its modes and shown counts from the profile when it is made and writes the counts back
 * after a step or a dismissal. The array is filled from index 0 without gaps, so the count bounds
 * the loops over it.
 */
#include "Source/hud/ToolTipsDisplay.h"

#include <algorithm>
#include <new>

#include "Source/core/MissionSession.h"
#include "Source/core/ProfileServices.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetRoles.h"

namespace {

constexpr int kMaxViews = 4;

struct Displays {
    ToolTipsDisplayThread* views[kMaxViews] = {};
    int count = 0;
};
Displays s_displays;

bool IsTip(int tip) { return tip >= 1 && tip < kToolTipRows; }

// A pausing tip still holds the screen, until it ends or a due tip of higher priority cancels it.
bool OnScreen(const ToolTipState& r) {
    return r.GetState() == ToolTipState::kShowing || r.GetState() == ToolTipState::kPausing;
}

}  // namespace

ToolTipsDisplayThread::ToolTipsDisplayThread(int playerIndex)
    : player_(static_cast<uint8_t>(std::clamp(playerIndex, 0, 255))) {}

void ToolTipsDisplayThread::Init() {
    for (int i = 0; i < kToolTipRows; ++i) records_[i].Init(player_, GetToolTipDef(i));
    uint8_t counts[kToolTipRows];
    bool allOn = false, allOff = false;
    // counts is read only when this call succeeds; otherwise it holds no values.
    const bool profile = GetProfileToolTips(player_, counts, &allOn, &allOff);
    alwaysOn_ = allOn;
    // Always-on wins when the profile has both flags set.
    off_ = !allOn && allOff;
    const bool counted = profile && !alwaysOn_ && !off_;
    for (int i = 0; i < kToolTipRows; ++i)
        records_[i].SetShownCount(counted ? std::min<int>(counts[i], GetToolTipDef(i)->limit) : 0);
}

bool ToolTipsDisplayThread::Run(float dt) {
    // Leaving here steps no record, so timers and situation times stand still and go on from the
    // same values afterwards.
    if (IsNetworkGame() || off_ || IsDemoMode() || IsGamePaused() || IsTextPopupOpen()) return true;
    if (const SpawnDisplay* spawn = SpawnDisplay::GetInstance())
        if (spawn->GetState() == SpawnDisplay::kClassChange) return true;
    // The record on screen as the frame begins; 0 can mean none because record 0 is never stepped.
    int s = 0;
    for (int i = 1; i < kToolTipRows && s == 0; ++i)
        if (OnScreen(records_[i])) s = i;
    int pre = 0;
    if (s != 0 && records_[s].GetState() == ToolTipState::kPausing) {
        for (int i = 1; i < kToolTipRows; ++i) {
            const ToolTipState& r = records_[i];
            // Due means that this step would run the timer below zero while the situation still
            // lasts. With dt 0.1, a timer of 0.05 and a situation time of 0.5 leave -0.05 and 0.4,
            // so the tip is due.
            const bool due = r.GetState() == ToolTipState::kWaiting && r.GetSituationTime() - dt > 0.0f &&
                             r.GetTimer() - dt < 0.0f;
            // The comparison is strict, so among equal priorities the lowest tip number wins.
            if (due && (pre == 0 || r.GetDefinition()->priority > records_[pre].GetDefinition()->priority)) pre = i;
        }
        if (pre != 0 && records_[pre].GetDefinition()->priority > records_[s].GetDefinition()->priority) {
            // The lingering tip is cancelled before the new one is stepped with leave to show.
            records_[s].Cancel(false);
            records_[pre].Step(dt, true);
        } else {
            // Back to 0, so that the loop below steps this record like the others.
            pre = 0;
        }
    }
    // The holder steps before the rest, so a tip that ends here frees the screen for another in
    // the same frame.
    if (s != 0) records_[s].Step(dt, false);
    bool held = (s != 0 && OnScreen(records_[s])) || (pre != 0 && OnScreen(records_[pre]));
    for (int i = 1; i < kToolTipRows; ++i) {
        // These two have had their step; a second one would count dt twice.
        if (i == s || i == pre) continue;
        records_[i].Step(dt, !held);
        held = held || OnScreen(records_[i]);
    }
    StoreCounts();
    return true;
}

void ToolTipsDisplayThread::Request(int tip) {
    if (IsTip(tip) && !IsNetworkGame() && defaultBindings_) records_[tip].Request();
}

void ToolTipsDisplayThread::KeepTip5() { records_[5].Refresh(); }

void ToolTipsDisplayThread::Dismiss(int tip) {
    // A done tip stays done: its count never passes its limit.
    if (!IsTip(tip) || IsNetworkGame() || records_[tip].GetState() == ToolTipState::kFinished) return;
    records_[tip].Acknowledge();
    StoreCounts();
}

void ToolTipsDisplayThread::DismissAll() {
    if (IsNetworkGame()) return;
    for (int i = 1; i < kToolTipRows; ++i) records_[i].Cancel(true);
    StoreCounts();
}

bool ToolTipsDisplayThread::CanShow(int tip) const {
    if (!IsTip(tip) || off_) return false;
    if (alwaysOn_) return true;
    const ToolTipState& r = records_[tip];
    return r.GetDefinition()->limit == kToolTipUnlimited || r.GetShownCount() < r.GetDefinition()->limit;
}

void ToolTipsDisplayThread::SetModes(bool alwaysOn, bool off) {
    alwaysOn_ = alwaysOn;
    off_ = off;
}

void ToolTipsDisplayThread::StoreCounts() {
    if (alwaysOn_ || off_) return;
    uint8_t counts[kToolTipRows];
    // The row is read first so that entry 0, which the loop skips, is written back as it was.
    if (!GetProfileToolTips(player_, counts, nullptr, nullptr)) return;
    for (int i = 1; i < kToolTipRows; ++i) counts[i] = records_[i].GetShownCount();
    StoreProfileToolTipCounts(player_, counts);
}

ToolTipsDisplayThread* GetToolTipsDisplay(int view) {
    return view >= 0 && view < s_displays.count ? s_displays.views[view] : nullptr;
}

// ---- the mission's displays (PlayerHudServices.h) ----

void CreateToolTipsDisplayArray(int views) {
    // A repeated call replaces the old displays instead of leaking them.
    DestroyToolTipsDisplayArray();
    const int n = std::clamp(views, 0, kMaxViews);
    for (int v = 0; v < n; ++v) {
        ToolTipsDisplayThread* d = new (std::nothrow) ToolTipsDisplayThread(v);
        // After a failed allocation the displays already made stay in use, and the count covers
        // just those.
        if (d == nullptr) break;
        d->Init();
        s_displays.views[s_displays.count++] = d;
    }
}

void DestroyToolTipsDisplayArray() {
    for (ToolTipsDisplayThread*& d : s_displays.views) {
        delete d;
        d = nullptr;
    }
    s_displays.count = 0;
}

int GetToolTipsDisplayCount() { return s_displays.count; }

const ToolTipState* GetToolTipsDisplayTip(int view, int tip) {
    const ToolTipsDisplayThread* d = GetToolTipsDisplay(view);
    return d != nullptr && tip >= 0 && tip < kToolTipRows ? &d->Record(tip) : nullptr;
}

void UpdateToolTipsDisplays(float dt) {
    for (int v = 0; v < s_displays.count; ++v) s_displays.views[v]->Run(dt);
}

// ---- the game's entry points (PlayerHudServices.h) ----

void ToolTipsDisplay::RequestTip(int32_t tip) {
    if (!IsTip(tip)) return;
    // Noted even when no display exists or the display turns the request down.
    NotePlayerHudRecord().tipsRequested |= 1u << tip;
    for (int v = 0; v < s_displays.count; ++v) s_displays.views[v]->Request(tip);
}

void ToolTipsDisplay::MarkTipDone(int32_t tip) {
    if (tip >= 0 && tip < kToolTipRows) ++NotePlayerHudRecord().tipsDone[tip];
    for (int v = 0; v < s_displays.count; ++v) s_displays.views[v]->Dismiss(tip);
}

void ToolTipsDisplay::ResetAllTips() {
    PlayerHudRecord& record = NotePlayerHudRecord();
    ++record.tipResets;
    record.tipsRequested = 0;
    for (uint32_t& done : record.tipsDone) done = 0;
    for (int v = 0; v < s_displays.count; ++v) s_displays.views[v]->DismissAll();
}

bool ToolTipsDisplay::CanShowTip(int32_t tip) {
    if (!IsTip(tip)) return false;
    const ToolTipsDisplayThread* d = GetToolTipsDisplay(0);
    // With no display for view 0, a valid tip counts as showable.
    return d == nullptr || d->CanShow(tip);
}

void ToolTipsDisplay::KeepTip5() {
    for (int v = 0; v < s_displays.count; ++v) s_displays.views[v]->KeepTip5();
}

void ToolTipsDisplay::TurnOff() {
    // Every display is off before the first event goes out.
    for (int v = 0; v < s_displays.count; ++v) s_displays.views[v]->SetModes(false, true);
    for (int v = 0; v < s_displays.count; ++v) FireToolTipHudEvent(v, false, 0);
}

void ToolTipsDisplay::TurnOn(bool alwaysOn) {
    if (ToolTipsDisplayThread* d = GetToolTipsDisplay(0)) d->SetModes(alwaysOn, false);
}

void ShowToolTip(int local, int tip) {
    PlayerHudRecord& record = NotePlayerHudRecord();
    ++record.tipCount;
    record.lastTip = tip;
    if (ToolTipsDisplayThread* d = GetToolTipsDisplay(local)) d->Request(tip);
}

void MarkToolTipDone(int32_t playerIndex, int32_t tip) {
    if (tip >= 0 && tip < kToolTipRows) ++NotePlayerHudRecord().tipsDone[tip];
    // Outside network games, the only games whose tips step, player n plays in view n.
    if (ToolTipsDisplayThread* d = GetToolTipsDisplay(playerIndex)) d->Dismiss(tip);
}

void SetToolTipsDefaultMouseTable(int local, bool isDefault) {
    NotePlayerHudRecord().defaultMouseTable = isDefault;
    if (ToolTipsDisplayThread* d = GetToolTipsDisplay(local)) d->SetDefaultBindings(isDefault);
}
