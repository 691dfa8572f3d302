/*
 * Decides when a tip appears and how often, as a state machine driven by Step. A tip waits out its
 * delay, shows, pauses, waits for its situation to end, rests and then waits again, until its
 * limit finishes it. SetState makes the regular changes and sends the HUD its show and hide
 * events; Acknowledge and Cancel force the state and timer and let Step do the rest. Until Init
 * has supplied a definition, the other calls do nothing.
 */
#include "Source/objects/ToolTips.h"

#include <cmath>

#include "Source/hud/HudGameEventServices.h"

namespace {

// Hold, delay, show, rest after lapse, rest when blocked, pause, limit, priority, text id.
const ToolTipDef kToolTipTable[kToolTipRows] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0.5f, 10, 8, 60, 15, 2, 4, 128, 0xF25A2919u},
    {0.5f, 28, 10, 60, 5, 2, 2, 128, 0x85ACEFCBu},
    {0.5f, 2, 10, 60, 5, 6, 1, 128, 0xB1E55713u},
    {0.5f, 40, 10, 120, 5, 6, 2, 128, 0x595C091Au},
    {0.5f, 0, 2, 1, 1, 0, 255, 129, 0xB946B816u},
    {0.5f, 10, 10, 60, 5, 2, 2, 128, 0x7FBF4CA3u},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0xFA611CDAu},
    {0.5f, 0, 8, 40, 5, 10, 4, 128, 0x6BDE2E1Eu},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x64BCC6D2u},
    {0.5f, 1, 8, 10, 5, 2, 4, 128, 0x7F5DC765u},
    {0.5f, 1, 8, 40, 5, 2, 4, 128, 0x053D95E9u},
    {0.5f, 0, 8, 2, 1, 2, 4, 128, 0xAF053ED5u},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x47EA53D7u},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x2D6BC8B7u},
    {2, 0, 8, 40, 5, 2, 4, 128, 0x26F400E8u},
    {2, 0, 8, 40, 5, 2, 4, 128, 0x65218E7Cu},
    {2, 0, 8, 40, 5, 2, 4, 128, 0xA7192EDCu},
    {0.5f, 5, 8, 40, 6, 2, 1, 128, 0x05190EE9u},
    {0.5f, 6, 8, 40, 6, 2, 2, 128, 0x0CD0DCF2u},
    {0.5f, 7, 8, 40, 6, 2, 4, 128, 0xDEA48E20u},
    {0.5f, 8, 8, 40, 20, 2, 4, 128, 0x6613607Du},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x59183222u},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x54182A43u},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x531828B0u},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x5818308Fu},
    {5, 0, 5, 5, 1, 2, 10, 128, 0x3FC32EDCu},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x57182EFCu},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x56182D69u},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0x55182BD6u},
    {0.5f, 0, 8, 40, 5, 2, 4, 129, 0xE1CEEBCEu},
    {0.5f, 0, 8, 40, 5, 2, 4, 128, 0xDD8201FFu},
};

// A definition time that is not finite counts as 0.
float Seconds(float t) { return std::isfinite(t) ? t : 0.0f; }

}  // namespace

const ToolTipDef* GetToolTipDef(int tip) { return tip >= 0 && tip < kToolTipRows ? &kToolTipTable[tip] : nullptr; }

void ToolTipState::Init(int view, const ToolTipDef* definition) {
    view_ = static_cast<uint8_t>(view < 0 ? 0 : view > 255 ? 255 : view);
    definition_ = definition;
    if (definition == nullptr) return;
    hold_ = Seconds(definition->hold);
    // The 0 is replaced in SetState by the definition's delay.
    SetState(kWaiting, 0.0f);
}

void ToolTipState::SetShownCount(int count) {
    if (!SetUp()) return;
    shownCount_ = static_cast<uint8_t>(count < 0 ? 0 : count > 255 ? 255 : count);
    // With a limit of 2, a count of 1 sends the tip back to waiting and a count of 2 finishes it.
    SetState(shownCount_ < definition_->limit ? kWaiting : kFinished, 0.0f);
}

bool ToolTipState::SetState(int32_t state, float timer) {
    // Tested against the old state, so it must come before the assignment: any change away from a
    // showing tip hides it, unless Acknowledge asked for quiet.
    if (state_ == kShowing && !quiet_) FireToolTipHudEvent(view_, false, 0);
    state_ = state;
    timer_ = timer;
    // Pausing and waiting take their time from the definition, whatever the caller passed; the
    // other states keep the given timer.
    if (definition_ != nullptr) {
        if (state == kShowing) FireToolTipHudEvent(view_, true, definition_->textId);
        else if (state == kPausing) timer_ = Seconds(definition_->pause);
        else if (state == kWaiting) timer_ = Seconds(definition_->delay);
    }
    return state_ == kShowing;
}

bool ToolTipState::Step(float dt, bool mayShow) {
    if (!SetUp() || !std::isfinite(dt)) return false;
    const ToolTipDef& d = *definition_;
    situationTime_ -= dt;
    switch (state_) {
        case kWaiting:
            // The delay runs only while the situation holds and keeps its progress across
            // interruptions. The test below is strict, so a tip with delay 0 does not show before
            // the situation has arisen: its timer stays at exactly 0 until then.
            if (situationTime_ > 0.0f) timer_ -= dt;
            if (timer_ < 0.0f) {
                if (mayShow) return SetState(kShowing, Seconds(d.showTime));
                // A blocked tip starts over: the first real row rests 15 s and then needs its full
                // delay of 10 s again.
                SetState(kResting, Seconds(d.restWhenBlocked));
            }
            return false;
        case kShowing:
            timer_ -= dt;
            if (timer_ <= 0.0f) SetState(kPausing, 0.0f);
            return false;
        case kPausing:
            timer_ -= dt;
            if (timer_ <= 0.0f) {
                if (d.limit != kToolTipUnlimited) {
                    // A showing is counted at the end of its pause, not when it appears. The count
                    // stops at 255 because one more would wrap the byte to 0.
                    if (shownCount_ < 255) ++shownCount_;
                    if (shownCount_ >= d.limit) {
                        SetState(kFinished, 0.0f);
                        return false;
                    }
                }
                SetState(kWaitingForLapse, 0.0f);
            }
            return false;
        case kWaitingForLapse:
            // A tip is not repeated within one unbroken situation; the rest begins only when that
            // has ended.
            if (situationTime_ <= 0.0f) SetState(kResting, Seconds(d.restAfterLapse));
            return false;
        case kResting:
            timer_ -= dt;
            if (timer_ <= 0.0f) SetState(kWaiting, 0.0f);
            return false;
        default:
            return false;
    }
}

void ToolTipState::Acknowledge() {
    if (!SetUp()) return;
    quiet_ = state_ != kShowing;   // the hide event only for a tip that was showing
    state_ = kShowing;             // without the show event
    timer_ = 0.0f;
    // One second is more than the zeroed timer holds, so this step moves the tip from showing to
    // pausing. A tip that never appeared thus still counts as shown once the pause is over.
    Step(1.0f, false);
    quiet_ = false;
}

void ToolTipState::Cancel(bool countIt) {
    if (!SetUp() || (state_ != kShowing && state_ != kPausing)) return;
    const uint8_t before = shownCount_;
    // Hides the tip if it is still showing; the negative timer then makes the step below end the
    // pause at once.
    SetState(kPausing, 0.0f);
    timer_ = -1.0f;
    Step(1.0f, false);
    // The step has already counted the showing, so the old count is put back afterwards.
    if (!countIt) shownCount_ = before;
}

void ToolTipState::Refresh() {
    if (!SetUp()) return;
    if (state_ == kShowing) timer_ = Seconds(definition_->showTime);
    else if (state_ == kResting) {
        // Set directly, because SetState would load the full delay. With the timer at 0, the next
        // step in which the situation holds can show the tip.
        state_ = kWaiting;
        timer_ = 0.0f;
    }
}
