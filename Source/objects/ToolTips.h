// Tool-tip sequencing: the table of the 31 tips (row 0 all zero) and the
// state each view's tool-tip display keeps per tip: how long a request keeps
// the tip's situation alive, its delay, its time on screen, its pause before
// it is counted, its rests, and its career limit.
//
//   ToolTipState tip;
//   tip.Init(view, GetToolTipDef(7));   // waiting, timer = the delay
//   tip.SetShownCount(countFromProfile);
//   tip.Request();                       // the situation arose (situation time = hold)
//   if (tip.Step(dt, noOtherTipShown)) ...   // true when this step put it on screen
//
// Showing fires the view's "player%d.tooltips" HUD event with the tip's text
// id; leaving the screen fires "player%d.tooltips.disable". Main thread only.
#pragma once

#include <cstdint>

struct ToolTipDef {
    float hold;              // seconds one request keeps the situation alive
    float delay;             // seconds of live situation before the tip shows
    float showTime;          // seconds on screen
    float restAfterLapse;    // rest once the situation lapsed after a showing
    float restWhenBlocked;   // rest when due while another tip held the screen
    float pause;             // seconds between the end of a showing and its count
    uint8_t limit;           // showings over a career; 255 unlimited
    uint8_t priority;        // a due tip of higher priority may take the screen from a pausing one
    uint32_t textId;         // NameHash of the tip's text key
};

constexpr int kToolTipRows = 32;
constexpr uint8_t kToolTipUnlimited = 255;

// The row of tip 1..31 (row 0 for 0); null outside 0..31.
const ToolTipDef* GetToolTipDef(int tip);

class ToolTipState {
public:
    enum State : int32_t {
        kNotSetUp = 0,
        kFinished = 1,
        kWaiting = 2,
        kShowing = 3,
        kPausing = 4,
        kWaitingForLapse = 5,
        kResting = 6,
    };

    void Init(int view, const ToolTipDef* definition);
    void SetShownCount(int count);   // held to 0..255
    // The situation arose: it stays alive for the definition's hold.
    void Request() { situationTime_ = hold_; }
    bool Step(float dt, bool mayShow);
    void Acknowledge();
    void Cancel(bool countIt);
    void Refresh();
    // Every transition: the text leaves the screen when it was showing, the
    // new state and timer, the text shown in state 3; true when now showing.
    bool SetState(int32_t state, float timer);

    int32_t GetState() const { return state_; }
    float GetTimer() const { return timer_; }
    float GetSituationTime() const { return situationTime_; }
    uint8_t GetShownCount() const { return shownCount_; }
    const ToolTipDef* GetDefinition() const { return definition_; }
    int GetView() const { return view_; }

private:
    bool SetUp() const { return state_ != kNotSetUp && definition_ != nullptr; }

    float situationTime_ = 0.0f;
    float hold_ = 2.0f;
    int32_t state_ = kNotSetUp;
    uint8_t view_ = 0;
    const ToolTipDef* definition_ = nullptr;
    float timer_ = 0.0f;
    uint8_t shownCount_ = 0;
    bool quiet_ = false;   // Acknowledge of a tip not showing: no hide event
};
