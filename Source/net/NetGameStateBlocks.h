// The game-state blocks of the per-client game update: global states every
// client converges on, each a block with a 4-bit id, written into a client's
// update while the client has not confirmed the block's last change; the
// section ends with id 0.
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
// Host: no slot in use has an active peer, or the mission-over block is set
// and every served player has confirmed it.
bool IsMissionOverConfirmed();
// Client: a mission-over block with its flag set has been read.
bool HasReceivedMissionOver();
