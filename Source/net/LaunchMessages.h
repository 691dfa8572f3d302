// The launch and load messages between the host and its players: launch info
// (type 8, one per destination slot: the session's rules, the mission, the
// player set and the destination's host endpoint), load info (type 9: who is
// in the game and who has loaded, the host's tick), and the one-bit launch
// acknowledgement (17) and loaded message (18). Plain records with a writer
// and a reader each; every reader consumes exactly its writer's bits and
// checks what it reads (strings within their buffers, slots below 64).
//
//   LaunchInfo info = MakeLaunchInfo(slot, acknowledged);
//   BitStream s; s.BeginWrite(); WriteLaunchInfo(s, info); s.EndWrite();
//   NetSendMessage(slot, 8, s);
//   ... in.BeginRead(); LaunchInfo got; ReadLaunchInfo(in, &got); ApplyLaunchInfo(got);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/SessionAddress.h"

class BitStream;

constexpr int kLaunchInfoType = 8;
constexpr int kLoadInfoType = 9;
constexpr int kLaunchAckType = 17;
constexpr int kLoadedType = 18;

struct LaunchInfo {
    LaunchInfo() {
        for (int8_t& s : spectating) s = -1;
    }
    bool autoAssign = true;
    bool autoAssignShell = true;
    bool acknowledged = false;
    uint64_t players = 0;
    char missionName[64] = {};
    uint8_t sessionId[8] = {};
    bool heroes = false;
    int32_t heroUnlock = 0;         // 3 bits
    int32_t heroUnlockValue = 0;    // 9 bits
    int32_t heroPlayer = 0;         // 2 bits
    int32_t heroRespawn = 0;        // 2 bits
    int32_t heroRespawnValue = 0;   // 9 bits
    int32_t voteThreshold = 50;     // percent, 8 bits
    bool teamDamage = true;
    bool autoAim = true;
    int32_t spawnInvincibility = 0;   // 8 bits
    bool showNames = true;
    // The endpoint part: false, the 2-bit host endpoint serving the
    // destination (and that endpoint's address when 1 or more); true, the
    // destination's own endpoint b, its slots and their addresses, whether
    // b's state is 2, the endpoints of b's state and their addresses.
    bool servesEndpoint = false;
    int32_t endpoint = 0;
    SessionAddress endpointAddress;
    uint64_t endpointSlots = 0;
    SessionAddress slotAddresses[64];
    bool endpointStateTwo = false;
    uint32_t sameStateEndpoints = 0;   // 3 bits
    SessionAddress endpointAddresses[3];
    int32_t destination = 0;           // the writer's destination slot (not sent)
    uint32_t teamValues[2] = {};
    // Each slot's spectated slot, -1 for none (6 bits: the spectated slot + 1).
    int8_t spectating[64];
};
// The launch info the host sends slot `destination` (its extra slot's and its own bits in the players mask).
LaunchInfo MakeLaunchInfo(int destination, bool acknowledged);
void WriteLaunchInfo(BitStream& s, const LaunchInfo& info);
void ReadLaunchInfo(BitStream& s, LaunchInfo* info);
// A client takes the launch info over: the player count and connected players
// from the mask, the rules, and (unless this machine hosts) the mission name,
// the session id and the endpoint part's addresses (a mission name that is no
// plausible name fails the join with error 8 instead); the team values and the
// spectated slots.
void ApplyLaunchInfo(const LaunchInfo& info);
// 1-63 printable characters that name no folder (no separators, no "..").
bool IsPlausibleMissionName(const char* name);
// The kick-vote threshold in percent (50 by default; 0-100).
int32_t GetNetVoteThreshold();
void SetNetVoteThreshold(int32_t percent);
// The two team values of the last launch info taken over (the host's mission entry's on the host).
uint32_t GetLaunchTeamValue(int team);

struct LoadInfo {
    int32_t playerCount = 0;   // 7 bits: highest slot in use + 1
    uint64_t players = 0;
    uint64_t loaded = 0;
    uint32_t tick = 0;
    int32_t huntScoreLimit = 0;
    int32_t huntScoreLimitShown = 0;
    int32_t assaultScoreLimit = 0;
};
void WriteLoadInfo(BitStream& s, const LoadInfo& info);
void ReadLoadInfo(BitStream& s, LoadInfo* info);
// The game mode's hunt score limits a load info carries (none of this
// system's modes has one: 0 unless a host sent them).
int32_t GetHuntScoreLimit();
int32_t GetHuntScoreLimitShown();
void SetHuntScoreLimits(int32_t limit, int32_t shown);

// Of the `candidates` slots, the one whose last message (`lastSent`, by slot)
// went longest ago, passing over those sent within `resend` seconds; -1 for none.
int PickStalestSlot(uint64_t candidates, const float lastSent[64], float now, float resend);

// Types 17 and 18 (one 0 bit each), queued to the host endpoint.
void SendLaunchSignal(int type);

// The launch messages' module state back to its start (tests).
void ResetLaunchMessages();
