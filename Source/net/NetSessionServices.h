// What the transport, roles and player table call in the session flow, the
// lobby and online glue, remote administration, replication, hero offers,
// chat, voice routing and the tick loops' bookkeeping. Each is the service's
// own entry point; the network subsystem fills them in as they are built.
//
//   NetOnLobbyDatagram(packet, sender);   // takes the packet
#pragma once

#include <cstdint>

#include "Source/net/NetAddress.h"

class NetPacket;

// The session flow's own entry points (the discovery datagrams, the autonet
// set-up, the online poll) are in NetSessionFlow.h.
// The mission's launch step, run to completion inside the level load.
void RunNetLaunchGame(bool participant);
void CreateNetLoadGame(bool participant);
bool NetHasLoadGame();
bool NetLoadGameComplete();
void CreateNetPostLoadGame(bool host);
void ClearNetPostLoadGames();
// The current lobby of the online service (0: none).
uint64_t GetCurrentLobbyId();
// Automatic team assignment of the session (on unless turned off): the
// working flag, the configured value and the restore at unload.
bool GetAutoAssignTeams();
void SetAutoAssignTeams(bool on);
void SetConfiguredAutoAssignTeams(bool on);
bool GetConfiguredAutoAssignTeams();
void RestoreTeamAutoAssign();

// The three host-endpoint records (kind, flag, counters); a shell load resets
// them to kind 3, flag 1, counters 0.
void ResetHostEndpointRecords();
int GetHostEndpointKind(int endpoint);
void SetHostEndpointKind(int endpoint, int kind);

// The world state and inputs passed between host endpoints (types 13, 14
// and 15): the main host sends them from its send step, the endpoints read
// them in their receive step.
void NetSendEndpointInputs();
void NetSendEndpointWorld();
void NetReceiveEndpointInputs();
void NetReceiveEndpointWorld();

// Remote administration: a type-28 request is valid; the host's receive step
// serves the queued requests.
bool RemoteAdminIsValidRequest(NetPacket* packet);
void RemoteAdminProcessRequests();
// The remote administrators hear a chat line (slot 64: the administrator).
void RemoteAdminLogChat(int slot, const char16_t* text);
// The option commands of the local machine: false when the line is no option line.
bool ExecuteOptionCommand(const char16_t* text, bool fromLocalInput);
void ResetAdminLogins();


// Replication and tick-loop bookkeeping.
void FreeNetObjState(void* state);
void NetRegisterStaticWorld(bool offline);
void ResetFireEvents();
void ResetKickVotes();
// The kick vote as the client sees it (block 7 of the game state fills it):
// the target slot (-1 none), the network time it ends, the votes cast, the
// reason (0..15), and each slot's own voted mark; true when the votes reach
// the needed count (teamSize, votes and needed filled when given). A local
// player (0 or 1) casts its vote, which also sets its mark.
int GetKickVoteTarget();
float GetKickVoteEndTime();
// The vote's end time less the network clock.
float GetKickVoteSecondsLeft();
int GetKickVoteCount();
int GetKickVoteReason();
bool HasPlayerVotedKick(int slot);
void SetPlayerVotedKick(int slot, bool voted);
bool GetKickVoteStatus(int* teamSize, int* votes, int* needed);
void CastKickVote(int voter);
// The network game's show-names setting (the player name labels; on unless the defaults turn it off).
bool GetNetShowNames();
void ResetClientWaitState();
// The network time at which the host first found every player ready after
// the mission (the end-of-mission wait); false while none is recorded.
void NetRecordEndWaitTime(float seconds);
bool GetNetEndWaitTime(float* seconds);
bool NetTeamSelectionHostComplete();
bool NetTeamSelectionClientComplete();
void ClearTeamSelection();
void ClearHostClientUpdates();
void KickHighPingPlayers();
void ResetNetStatistics();
void NetApplyHostBandwidth(bool missionLoad);

// Hero offers: team offer flags 0-2, the per-team counters and the update.
bool GetHeroOfferFlag(int team);
void SetHeroOfferFlag(int team, bool on);
int GetHeroRule();
// Tests and the session set-up: the hero rule (0 none).
void SetHeroRule(int rule);
int GetSecondHeroSetting();
bool GetOfflineHeroSwitch();
int GetTeamHeroCounter(int team);
void UpdateHeroOffers(int team);
void ResetHeroOfferState();

// Chat queues and voice routing.
void ClearChatQueues();
void ConfigureVoiceRouting(int setting);
int GetVoiceSetting();

// Level-load, session and load-finish steps owned by the input, replication,
// mission-rule, world, flag-item and journal code.
void CreatePlayerInputRecords();
void DeletePlayerInputRecords();
void FreeRecordedStateStreams();
void CreateNetObjectList();
void ClearNetObjectList();
void ApplyMissionTeamSides();
void ResetHostEndpointCounters();
void LayoutClientPools();
void DisableJournalUploadsUnlessHosted();
void RunFlagItemClientHook();
void RestartSpaceAssault();
void BuildHostWorld();
void TearDownHostWorld();
// Between the two: leaving the client view stops the scene filing new objects
// (a participant with two worlds draws its client world only).
bool IsHostWorldBuilt();

// The AI random generator (saved and restored around the client view).
uint32_t GetAiRandomSeed();
void SetAiRandomSeed(uint32_t seed);

// The host's reliable events (NetEvents.h): the ring's tail, a leaving slot's
// claims released; the command posts, the doors and the objectives sent to
// the players of `mask` (a joiner's bit), one door's lock state.
uint32_t GetNetEventRingTail();
void AcknowledgeNetEvents(int slot);
void SendAllCommandPostsEvent(uint64_t mask);
void SendDoorStateEvent(uint32_t objectId, uint64_t mask);
void SendDoorStateEvents(uint64_t mask);
void SendObjectiveStateEvent(uint32_t objective, int32_t state, uint64_t mask);
void SendObjectiveStateEvents(uint64_t mask);
// An objective list's news on the host: nothing is queued by them; the
// registry's `SetObjectiveStateOnLists` sends the state event.
void SendObjectiveAddedMessage(uint32_t key, uint32_t target, int32_t team);
void SendObjectiveStateMessage(uint32_t key, int32_t state);
// The post-load roster news about a slot.
void MarkPlayerRosterDirty(int slot);
void ClearPlayerRosterDirty(int slot);
bool IsPlayerRosterDirty(int slot);
// The administration's player log.
void OnAdminPlayerAdded(int slot);
void OnAdminPlayerRemoved(int slot);
// What the calls above did for a slot (tests; the counts start at 0 with a reset).
struct NetSlotServiceCounts {
    uint32_t adminAdded = 0;
    uint32_t adminRemoved = 0;
};
NetSlotServiceCounts GetNetSlotServiceCounts(int slot);
void ResetNetSlotServiceCounts();
// The host's tick history of late-move replay: frees the tick's packets; false when it held none.
bool NetFreeTickHistory(uint32_t tick);
