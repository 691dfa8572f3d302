// The game-state blocks of the per-client game update: global states every
// client converges on, each a block with a 4-bit id, written into a client's
// update while the client has not confirmed the block's last change; the
// section ends with id 0. Ids: 1 view targets, 2 team scores, 3 hero state
// (teams 0-2), 4 map markers, 5 mission over with the statistics, 6 the
// destination's statistics, 7 the kick vote (every update while it runs),
// 8 the next mission, 9 the mission clock, 10 every character's team (from a
// destination's first update on). Blocks 5 and 8 change only once
// every player confirmed their last change.
//
//   WriteGameStateBlocks(stream);   // host, for GetNetDestinationPlayer()
//   ReadGameStateBlocks(stream);    // client
//
// Main thread only.
#pragma once

class BitStream;

void WriteGameStateBlocks(BitStream& stream);
void ReadGameStateBlocks(BitStream& stream);
// Network shutdown: every block and received flag to its initial value.
void ResetGameStateBlocks();
// A slot left: the host forgets what the slot confirmed; a client forgets the
// slot the blocks remember when it is this one (-1 none).
void ResetPlayerGameStateBlocks(int slot);
void ForgetGameStateBlockSlot(int slot);
int GetGameStateBlockSlot();
void SetGameStateBlockSlot(int slot);
// Host: no slot in use has an active peer, or the mission-over (next-mission)
// block is set and every served player has confirmed it.
bool IsMissionOverConfirmed();
bool IsNextMissionConfirmed();
// Client: a mission-over block with its flag set (a next-mission block) has been read.
bool HasReceivedMissionOver();
bool HasReceivedNextMission();
// The next mission's name the last next-mission block named (up to 63 characters).
const char* GetReceivedNextMissionName();
