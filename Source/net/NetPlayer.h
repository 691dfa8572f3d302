// One of the 64 player records of a session: identity (network name, online
// id, team, the partner slot sharing a machine), the per-player state of the
// tick loops, replication, statistics and administration, and its two
// replication object tables.
//
//   NetPlayer& p = GetNetPlayer(3);
//   p.ResetForLoad(true);   // every level load
//   p.Clear(3);             // the player left
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct NetObjectTable;

class NetPlayer {
public:
    NetPlayer();
    // The fields reset on every level load; a shell load also resets identity.
    void ResetForLoad(bool missionLoad);
    // A player left: tables returned, online id 0, name kept as the previous
    // name, the shell-load fields reset and the name cleared.
    void Clear(int slot);

    NetObjectTable* currentObjects_ = nullptr;
    NetObjectTable* previousObjects_ = nullptr;
    int32_t tableAckMode_ = 0;
    int32_t tableAckTick_ = -1;
    // Reliable events: batch start, batch end, batch sequence, the host tick it was first sent (-1 none).
    int32_t eventBatch_[4] = {0, 0, 1, -1};
    uint32_t lastObjectWriteTick_ = 0;
    uint32_t nextUpdateTick_ = 0;
    uint32_t hostTickHeard_ = 0;
    uint32_t lastControlTick_ = 0;
    int32_t linkFigureCursor_ = 0;
    uint32_t spawnTick_ = 0;
    int32_t fireCursor_ = 0;
    int32_t lagIndex_ = 0;
    int32_t lagSamples_[20] = {};
    int32_t lagClientTicks_[20] = {};
    float lagOffset_ = 0.0f;
    float lagDeviation_ = 2.0f;
    char name_[32] = {};
    char previousName_[32] = {};
    int32_t assignedEndpoint_ = -1;
    int32_t endpointChoice_ = 0;
    uint8_t sessionBytes_[2] = {};
    uint32_t updateCount_ = 0;
    uint32_t missedControls_ = 0;
    uint32_t lostCount_ = 0;
    uint32_t sentCount_ = 0;
    int32_t voteWord_ = 0;
    float voteValue_ = -1.0f;
    uint8_t hadHeroTurn_ = 0;
    uint8_t leaving_ = 0;
    int32_t partnerSlot_ = -1;
    int32_t primarySlot_ = -1;
    uint8_t onTeam1_ = 1;
    uint8_t spectateOwnTeam_ = 0;
    int32_t teamOrder_ = -1;
    int32_t spectatedSlot_ = -1;
    uint64_t onlineId_ = 0;
    uint8_t starvation_[64] = {};
    int32_t flag_ = 1;
    int32_t words_[2] = {};
    float floats_[2] = {};
    float interval_ = 0.25f;
    float value_ = 0.0f;
    int32_t statusWord_ = 0;
    int32_t value2_ = 0;
    uint8_t bytes_[2] = {};
    int32_t words2_[2] = {};
    float nextHeartbeat_ = 0.0f;
    uint8_t waitState_ = 0;
    uint32_t lastResetTick_ = 0;
    int32_t chatWord_ = 0;
    Vector3 vectorObject_ = {0.0f, 0.0f, 0.0f};
    Vector3 direction_ = {1.0f, 0.0f, 0.0f};
    // Slot services: the host tick the slot joined at, its peer status word
    // and its in-game flag.
    uint32_t joinTick_ = 0;
    uint32_t peerStatusWord_ = 0;
    uint8_t inGame_ = 0;
    // A new target is pending for a spectator (UpdateSpectators).
    bool spectatePending_ = false;
    // Update pacing: updates that may be unanswered at once (1 or 2), the
    // host tick and time of up to two unanswered updates (tick 0: free), the
    // smoothed round trip and its deviation in seconds, updates in flight.
    int32_t updateWindow_ = 1;
    uint32_t echoTick_[2] = {};
    float echoTime_[2] = {};
    float rttAverage_ = 0.0f;
    float rttDeviation_ = 0.0f;
    int32_t inFlight_ = 0;
    // Player requests: the last spawn and suicide counters seen, the chosen
    // team, class and post, and the kick announced (its removal time).
    uint8_t spawnCounter_ = 0;
    uint8_t suicideCounter_ = 0;
    int32_t chosenTeam_ = 0;
    bool teamAssigned_ = false;
    bool spawnPending_ = false;
    int32_t chosenClass_ = 0;
    int32_t chosenPost_ = -1;
    bool kickPending_ = false;
    float kickTime_ = -1.0f;
    // The view-preference bit of the player's last client update.
    uint8_t viewPreference_ = 0;
    // The character's spawn state as its life cycle reports it: a selection made and not yet spawned at, and
    // ready to spawn.
    bool awaitingSpawn_ = false;
    bool readyToSpawn_ = false;

    // The records of slots 0-63 (GetNetPlayer's table) and, cleared on each
    // call, the record of slots outside.
    static NetPlayer table_[64];
    static NetPlayer& Scratch();

private:
    void ResetShellFields(int slot);
};

// Slot 0-63; slots outside give a scratch record that nothing else reads.
// Inline: the displays read the watched slot every frame.
inline NetPlayer& GetNetPlayer(int slot) {
    return slot >= 0 && slot < 64 ? NetPlayer::table_[slot] : NetPlayer::Scratch();
}
