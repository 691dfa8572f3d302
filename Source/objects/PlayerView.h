// PlayerView: the per-player-slot record that binds a player to the
// Trackable he watches and keeps his first-person choice. 64 records (one per
// slot) in a host table and a client-view table; the current table is the
// host's unless the network code selects the client view.
//
//   SetPlayerViewTarget(soldier, 0);            // player 0 watches the soldier
//   if (GetPlayerView(0)->IsFirstPerson()) ...
//   ClearPlayerViewTargets();                   // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

class Character;
class Trackable;

class PlayerView {
public:
    static constexpr int32_t kCount = 64;

    PlayerView();
    ~PlayerView();
    PlayerView(const PlayerView&) = delete;
    PlayerView& operator=(const PlayerView&) = delete;

    Trackable* GetTarget() const { return target_; }
    void SetTarget(Trackable* target) { target_ = target; }
    // The class's forced mode (1 never, 2 always) wins over the player's flag.
    bool IsFirstPerson() const;
    // Ignored while the target's class forces a mode; else stored and the target told.
    void SetFirstPerson(int32_t playerIndex, bool firstPerson);
    bool GetFirstPersonFlag() const { return firstPerson_; }
    // The slot's player spectates (the network's player table keeps it in step).
    bool IsSpectating() const { return spectating_; }
    void SetSpectating(bool on) { spectating_ = on; }

private:
    KtlList<PlayerView>::Node link_{this};
    Trackable* target_ = nullptr;
    bool firstPerson_ = false;
    bool secondFlag_ = false;
    bool spectating_ = false;
};

// The record of a player slot in the current table; null outside 0..63.
PlayerView* GetPlayerView(int32_t playerIndex);
// Whether the slot's current record is first person (false outside 0..63).
bool IsFirstPersonView(int32_t playerIndex);
// The same record of the host or the client-view table.
PlayerView* GetHostPlayerView(int32_t playerIndex);
PlayerView* GetClientViewPlayerView(int32_t playerIndex);
void SetPlayerViewTarget(Trackable* trackable, int32_t playerIndex);
// The same binding without first-person notices; the camera manager blends to it (its death camera,
// turning to `killer` when given).
void SetPlayerViewTargetBlended(Trackable* trackable, int32_t playerIndex, float seconds, Character* killer = nullptr);
// No effect in a shared world.
void SelectClientViewPlayerViews();
void SelectHostPlayerViews();
// Every record of both tables gets a null target (level unload).
void ClearPlayerViewTargets();
// The network subsystem's further hook; does nothing.
void PlayerViewNetHook();
