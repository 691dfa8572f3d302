// A client's players' requests to the host (spawn choice, target, view
// position while unitless, suicide, kick votes), carried in every client
// update until the host has acknowledged a control tick at or after the
// change; the host acts on a spawn or suicide request only when its counter
// changes. The host's kick machinery: votes by team, kicks announced and
// carried out 2 s later, the ping limit.
//
//   SetSpawnRequest(0, 2, 1, post);    // client: team 2, class 1 at post
//   WriteSpawnRequests(s);             // client update
//   ReadSpawnRequests(s, senderSlot);  // host
//   UpdateKickVote();                  // host, each send step
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetSessionServices.h"

class BitStream;
class CommandPost;

// Client requests (local player 0 or 1).
void SetSpawnRequest(int local, int team, int classIndex, CommandPost* post);
void CancelSpawnRequest(int local);
void SetSpectateRequest(int local, bool on);
void SetAutoTeamRequest(int local, bool on);
void RequestSuicide(int local);
void StartKickVote(int target, int reason, int voter);
// The control tick the host reports having (the game update's header).
void SetNetAcknowledgedControlTick(uint32_t tick);

// The kick vote as the client sees it, and the vote cast: NetSessionServices.h.
void SetClientKickVote(int target, int reason, uint32_t deadlineTick, int votes);

// Client update fields (client writes; host reads for the sender's slot and its partner).
void WriteSpawnRequests(BitStream& s);
void ReadSpawnRequests(BitStream& s, int slot);
void WriteTargetRequests(BitStream& s);
void ReadTargetRequests(BitStream& s, int slot);
void WriteKickVote(BitStream& s);
void ReadKickVote(BitStream& s, int slot);
void WriteViewPosition(BitStream& s);
void ReadViewPosition(BitStream& s, int slot);
void WriteSuicideRequests(BitStream& s);
void ReadSuicideRequests(BitStream& s, int slot);
// A listening host's own players: their requests are decided at once, as
// the host would decide them from a client update, and count as
// acknowledged (each goes once).
void ApplyOwnPlayerRequests();

// Host.
void RequestKickPlayer(int slot);
// One step of removing the player a slot variable names (-1 once done).
void ProcessKick(int* slotVariable);
void UpdateKickVote();
// The host's running vote: target (-1 none) and the slots that voted.
int GetHostKickVoteTarget();
uint64_t GetHostKickVoteMask();
// The slot a kick request is removing (-1 none).
int GetPendingBootSlot();
// The running vote's target, reason, end tick and voters; false while none runs.
bool GetHostKickVote(int* target, int* reason, uint32_t* deadline, uint64_t* voted);
void KickHighPingPlayers();
void SetPlayerAwardsEnabled(bool on);
// Every request and vote back to none (network reset, level load).
void ResetKickState();
void ResetPlayerRequests();
