// A host lobby of the tests' own in the session's pointer (g_netHostGame):
// its figures set by the test, its updates and leaves counted, and, when
// given a flag, the flag raised when whoever owns it deletes it.
//
//   FakeHostLobby lobby;            // or: g_netHostGame = new FakeHostLobby(&deleted);
//   lobby.confirmed = 4; lobby.canLaunch = true;
//   lobby.slots = {0, 3}; lobby.confirmed = 2;   // rows of slots 0 and 3, named by the player table
#pragma once

#include <vector>

#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionSteps.h"

class FakeHostLobby : public NetHostGame {
public:
    explicit FakeHostLobby(bool* deleted = nullptr) : deleted_(deleted) {}
    ~FakeHostLobby() override {
        if (deleted_ != nullptr) *deleted_ = true;
    }
    void BeginLeave() override { ++leaves; }
    void Update() override { ++updates; }
    int GetRevision() override { return revision; }
    int GetConfirmedCount() override { return confirmed; }
    // The listed slots' names and teams are the player table's.
    int GetConfirmedSlot(int n) override { return n >= 0 && n < static_cast<int>(slots.size()) ? slots[n] : -1; }
    const char* GetPlayerName(int slot) override { return slots.empty() || slot < 0 ? nullptr : GetNetPlayerName(slot); }
    int GetPlayerTeam(int slot) override { return slots.empty() || slot < 0 ? 0 : GetNetPlayerTeam(slot); }
    bool CanLaunch() override { return canLaunch; }
    bool IsHeld() override { return false; }
    bool IsLeaveDone() override { return false; }
    void BootPlayer(int slot) override { booted.push_back(slot); }
    void SendNow() override {}
    void QueueStateToAll() override { ++stateQueues; }

    // Leaves of every fake, for a test that lets the code under test delete its lobby.
    static inline int leaves = 0;
    int updates = 0;
    int revision = 0;
    int confirmed = 0;
    bool canLaunch = false;
    std::vector<int> slots;
    std::vector<int> booted;
    int stateQueues = 0;

private:
    bool* deleted_;
};
