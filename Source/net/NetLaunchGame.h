// The launch step, run to completion inside the level load of a network
// mission: the host sends each player a launch info (the rules, the mission
// and the player set) every 0.2 s, at most eight an update, until every
// player's launch acknowledgement came or 15 s passed, then keeps sending
// for 0.5 s so the players learn they were heard. A client acknowledges at
// once and at every launch info, and is done when one says it was heard,
// after 5 s, or when the first game update arrives.
//
//   RunNetLaunchGame(IsNetParticipant());   // blocks the level load until done
//
// Main thread only.
#pragma once

#include "Source/net/NetSessionSteps.h"

class CNetLaunchGame : public NetLaunchGame {
public:
    explicit CNetLaunchGame(bool host);
    void Update() override;
    bool IsDone() override { return done_; }

    bool IsAllAcknowledged() const { return allAcknowledged_; }
    bool IsAcknowledged(int slot) const { return slot >= 0 && slot < 64 && acknowledged_[slot]; }

private:
    void SendLaunchInfos(float now);
    bool EveryActiveSlotAcknowledged() const;

    bool host_ = false;
    bool done_ = false;
    bool allAcknowledged_ = false;
    float finish_ = 0.0f;
    float start_ = 0.0f;
    bool acknowledged_[64] = {};
    float lastSent_[64] = {};
};

NetLaunchGame* CreateNetLaunchGame(bool host);
