/*
 * Runs the walk cycle as a table-driven state machine. SendEvent turns an event into a state
 * through NextState, and StartState plays that state's animation on the body blend and on each leg
 * blend. BlendTime compares the feet of the old and new states to choose the body's blend-in. Bind
 * and AddLeg must supply the table, blends and masks first; only the table and blend pointers are
 * kept, so those objects must outlive their use here.
 */
#include "Source/vehicles/WalkerAnimationStates.h"

#include "Source/vehicles/WalkerAnimation.h"
#include "Source/vehicles/WalkerBlend.h"

namespace {

constexpr int kEvents = 7;
// Rows are current states, columns are events. Walking forward from idle runs 0, 5, 7, 8, 7, 8 and
// so on; a stop in 7 gives 10, and another stop gives 0. Rows 3 and 4 answer 4 to every event, so
// no event leads out of death.
constexpr int kNext[11][kEvents] = {
    {0, 0, 5, 9, 1, 2, 3},     {0, 0, 5, 9, 0, 0, 3},     {0, 0, 5, 10, 0, 0, 3}, {4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4},     {9, 0, 7, 10, 9, 9, 3},    {10, 0, 8, 9, 10, 10, 3}, {10, 5, 8, 8, 10, 10, 3},
    {9, 6, 7, 7, 9, 9, 3},     {0, 5, 5, 8, 1, 2, 3},     {0, 6, 5, 7, 1, 2, 3},
};
constexpr int kStartFoot[11] = {0, 0, 0, 0, -1, 0, 0, 1, 2, 1, 2};
constexpr int kEndFoot[11] = {-1, 0, 0, -1, -1, 1, 2, 2, 1, 0, 0};

void PlayNothing(WalkerBlend* blend) {
    if (blend == nullptr) return;
    blend->activeChannels = 0;
    blend->duration = 0.0f;
    blend->time = 0.0f;
}

}  // namespace

int WalkerAnimationStates::NextState(int current, int event) {
    if (current < 0) return current;
    if (event < 0 || event >= kEvents) return current;
    return kNext[current >= kFirstSpecial ? 0 : current][event];
}

int WalkerAnimationStates::StartFoot(int state) {
    if (state >= kFirstSpecial) return 0;
    return state >= 0 ? kStartFoot[state] : kNoFoot;
}

int WalkerAnimationStates::EndFoot(int state) {
    if (state >= kFirstSpecial) return 0;
    return state >= 0 ? kEndFoot[state] : kNoFoot;
}

// Idle has no end foot, so 0 to 5 blends for 0.2 s; 7 ends and 8 starts on foot 2, so that step
// needs no blend.
float WalkerAnimationStates::BlendTime(bool blendFlag, int oldState, int newState) {
    if (!blendFlag || oldState == newState) return 0.0f;
    const int end = EndFoot(oldState);
    const int start = StartFoot(newState);
    return end == kNoFoot || start == kNoFoot || end != start ? kFootBlendTime : 0.0f;
}

void WalkerAnimationStates::Bind(WalkerAnimation* const* table, int count, WalkerBlend* body, const uint32_t bodyMask[2],
                                 bool blendFlag) {
    table_ = table;
    count_ = table != nullptr && count > 0 ? count : 0;
    body_ = body;
    bodyMask_[0] = bodyMask[0];
    bodyMask_[1] = bodyMask[1];
    blendFlag_ = blendFlag;
    if (body_ == nullptr) return;
    body_->SetBlending(blendFlag);
    for (int c = 0; c < WalkerBlend::kChannels; ++c) body_->SetMask(c, bodyMask_);
}

bool WalkerAnimationStates::AddLeg(WalkerBlend* blend, const uint32_t legMask[2], const uint32_t liftMask[2]) {
    if (legCount_ >= kMaxLegs || blend == nullptr) return false;
    Leg& leg = legs_[legCount_++];
    leg.blend = blend;
    leg.legMask[0] = legMask[0];
    leg.legMask[1] = legMask[1];
    leg.liftMask[0] = liftMask[0];
    leg.liftMask[1] = liftMask[1];
    RestoreMasks(leg);
    return true;
}

void WalkerAnimationStates::RestoreMasks(const Leg& leg) {
    leg.blend->SetMask(0, leg.legMask);
    leg.blend->SetMask(1, leg.liftMask);
    leg.blend->SetMask(2, leg.liftMask);
}

const WalkerAnimation* WalkerAnimationStates::GetAnimation(int state) const {
    return table_ != nullptr && state >= 0 && state < count_ ? table_[state] : nullptr;
}

bool WalkerAnimationStates::SendEvent(int event) {
    // Backward strides have their own way to idle: in state 7 a plain stop gives 10, but event 1
    // gives 5. The direction is updated before StartState because that reads it to choose reversed
    // play.
    if (event == kEventStop && direction_ == kBackward) event = kEventStopBackward;
    if (event == kEventWalkForward) direction_ = kForward;
    if (event == kEventWalkBackward) direction_ = kBackward;
    return StartState(NextState(state_, event));
}

bool WalkerAnimationStates::StartState(int n) {
    if (n < 0) return false;
    // Only states 5 to 10 keep a walk direction. Clearing it before it is read below makes turns,
    // idle, death and specials play forward.
    if (n < kIdleToLeft || n > kRightToIdle) direction_ = kNoWalk;
    if (n == kDead) {
        state_ = n;
        return false;
    }
    const bool reversed = direction_ == kBackward;
    const WalkerAnimation* animation = GetAnimation(n);
    if (animation != nullptr) {
        // state_ must still hold the old state here, for BlendTime and for the weight test below.
        // Legs get a blend time of 0, so only the body blends in.
        animation->Start(body_, 0.0f, BlendTime(blendFlag_, state_, n), false, reversed);
        for (int i = 0; i < legCount_; ++i) animation->Start(legs_[i].blend, 0.0f, 0.0f, false, reversed);
    } else {
        // An empty entry or no table: the blends play nothing, so the state ends at the next step.
        PlayNothing(body_);
        for (int i = 0; i < legCount_; ++i) PlayNothing(legs_[i].blend);
    }
    bool repose = false;
    // Restarting the same state leaves weights and masks as they are and asks for no new pose.
    if (n != state_) {
        if (body_ != nullptr) {
            body_->SetWeight(0, state_ != kIdle ? 1.0f : 0.0f);
            body_->SetWeight(1, 0.0f);
            body_->SetWeight(2, 0.0f);
            for (int c = 0; c < WalkerBlend::kChannels; ++c) body_->SetMask(c, bodyMask_);
        }
        for (int i = 0; i < legCount_; ++i) RestoreMasks(legs_[i]);
        repose = true;
    }
    state_ = n;
    return repose;
}
