// A host lobby of the tests' own in the session's pointer (g_netHostGame):
// its figures set by the test, its updates and leaves counted, and, when
// given a flag, the flag raised when whoever owns it deletes it.
//
//   FakeHostLobby lobby;            // or: g_netHostGame = new FakeHostLobby(&deleted);
//   lobby.confirmed = 4; lobby.canLaunch = true;
#pragma once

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
    int GetConfirmedSlot(int) override { return -1; }
    const char* GetPlayerName(int) override { return nullptr; }
    int GetPlayerTeam(int) override { return 0; }
    bool CanLaunch() override { return canLaunch; }
    bool IsHeld() override { return false; }
    bool IsLeaveDone() override { return false; }
    void BootPlayer(int) override {}
    void SendNow() override {}
    void QueueStateToAll() override {}

    // Leaves of every fake, for a test that lets the code under test delete its lobby.
    static inline int leaves = 0;
    int updates = 0;
    int revision = 0;
    int confirmed = 0;
    bool canLaunch = false;

private:
    bool* deleted_;
};
