// WalkerAnimationStates: a walker's walk cycle: the current state of its
// animation table (idle, turns, death, the strides between the feet and the
// special attacks), the walk direction, and the blends the states play on:
// the body's and one per leg pair. Events from the movement step choose the
// next state by a fixed table; walking backward plays the forward strides in
// reverse. A state change blends the body in over 0.2 s when the blend flag
// is on and the feet of the two states do not meet.
//
//   WalkerAnimationStates states;
//   states.Bind(cls->animationTable, cls->animationCount, body, bodyMask, cls->blendFlag);
//   states.AddLeg(legBlend, legMask, liftMask);
//   if (states.SendEvent(WalkerAnimationStates::kEventWalkForward)) PoseSkeleton();
//
// Main thread only.
#pragma once

#include <cstdint>

class WalkerAnimation;
class WalkerBlend;

class WalkerAnimationStates {
public:
    static constexpr int kMaxLegs = 8;
    // States.
    static constexpr int kIdle = 0;
    static constexpr int kTurnLeft = 1;
    static constexpr int kTurnRight = 2;
    static constexpr int kDeath = 3;
    static constexpr int kDead = 4;
    static constexpr int kIdleToLeft = 5;
    static constexpr int kIdleToRight = 6;
    static constexpr int kWalkLeftRight = 7;
    static constexpr int kWalkRightLeft = 8;
    static constexpr int kLeftToIdle = 9;
    static constexpr int kRightToIdle = 10;
    static constexpr int kFirstSpecial = 11;
    // Events.
    static constexpr int kEventStop = 0;
    static constexpr int kEventStopBackward = 1;
    static constexpr int kEventWalkForward = 2;
    static constexpr int kEventWalkBackward = 3;
    static constexpr int kEventTurnLeft = 4;
    static constexpr int kEventTurnRight = 5;
    static constexpr int kEventDie = 6;
    // Walk directions.
    static constexpr int kNoWalk = 0;
    static constexpr int kForward = 1;
    static constexpr int kBackward = 2;
    // A foot value of none.
    static constexpr int kNoFoot = -1;
    static constexpr float kFootBlendTime = 0.2f;

    // The table's next state; states of 11 or more answer as idle; an event outside 0..6 keeps the state.
    static int NextState(int current, int event);
    // Feet of a state: 0 both planted, 1 left forward, 2 right forward, -1 none.
    static int StartFoot(int state);
    static int EndFoot(int state);
    static float BlendTime(bool blendFlag, int oldState, int newState);

    void Bind(WalkerAnimation* const* table, int count, WalkerBlend* body, const uint32_t bodyMask[2], bool blendFlag);
    // A leg pair's blend with its leg mask (channel 0) and lift mask (channels 1, 2); false past kMaxLegs.
    bool AddLeg(WalkerBlend* blend, const uint32_t legMask[2], const uint32_t liftMask[2]);
    void ClearLegs() { legCount_ = 0; }

    // The event's next state is started. True when the walker must re-pose its skeleton.
    bool SendEvent(int event);
    // True when the walker must re-pose its skeleton (the state changed).
    bool StartState(int state);

    int GetState() const { return state_; }
    int GetWalkDirection() const { return direction_; }
    void SetWalkDirection(int direction) { direction_ = direction; }
    // The state's animation; null for state 4, an empty entry or a state past the table.
    const WalkerAnimation* GetAnimation(int state) const;
    WalkerBlend* GetBody() const { return body_; }
    int GetLegCount() const { return legCount_; }
    WalkerBlend* GetLeg(int i) const { return i >= 0 && i < legCount_ ? legs_[i].blend : nullptr; }
    bool HasTable() const { return table_ != nullptr && count_ > 0; }

private:
    struct Leg {
        WalkerBlend* blend = nullptr;
        uint32_t legMask[2] = {};
        uint32_t liftMask[2] = {};
    };

    // Channel 0 the leg mask, channels 1 and 2 the lift mask.
    static void RestoreMasks(const Leg& leg);

    WalkerAnimation* const* table_ = nullptr;
    int count_ = 0;
    WalkerBlend* body_ = nullptr;
    uint32_t bodyMask_[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    bool blendFlag_ = false;
    Leg legs_[kMaxLegs];
    int legCount_ = 0;
    int state_ = kIdle;
    int direction_ = kNoWalk;
};
