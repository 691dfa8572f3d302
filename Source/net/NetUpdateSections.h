// The sections of the tick messages that belong to replication, events,
// player status, chat, the level animations and the debug journals: the
// client update (type 11) carries the client chat and the journal section,
// the per-client game update (type 12) the roster, object updates, capture
// and spawn status, animations, events, host chat, fire events and the
// journal acknowledgement. Each writer has a reader that consumes its bits.
//
//   WritePlayerRosterSection(s, slot);  ...  ReadPlayerRosterSection(s);
//
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;

void WriteClientChat(BitStream& s);
void ReadClientChat(BitStream& s, int slot);
void NetWriteJournalSection(BitStream& s);
void NetReadJournalSection(BitStream& s, int slot);

void WritePlayerRosterSection(BitStream& s, int destination);
void ReadPlayerRosterSection(BitStream& s);
void WriteObjectUpdates(BitStream& s, int destination);
// False when the section could not be followed to its end (the rest of the update is not read).
bool ReadObjectUpdates(BitStream& s);
// The object-table acknowledgement of a client update (host): applied to the
// player's tables, or read and dropped.
void ReadObjectSlotAck(BitStream& s, int player);
void ReadObjectSlotAckNone(BitStream& s);
void WriteCaptureStatus(BitStream& s, int slot);
void ReadCaptureStatus(BitStream& s, int slot);
void WriteSpawnStatus(BitStream& s, int destination);
void ReadSpawnStatus(BitStream& s);
void WriteLevelAnimationSection(BitStream& s, int destination);
void ReadLevelAnimationSection(BitStream& s);
void WriteNetEvents(BitStream& s, int destination);
void ReadNetEvents(BitStream& s);
// The destination's next line, repeated in each update until the destination reports a host tick at or after the
// first that carried it; with untilConfirmed false (heartbeats) a line counts as delivered once written.
void WriteHostChat(BitStream& s, int destination, bool untilConfirmed = true);
void ReadHostChat(BitStream& s);
void WriteFireEvents(BitStream& s, int destination);
void ReadFireEvents(BitStream& s);
void NetWriteJournalAck(BitStream& s, int destination);
void NetReadJournalAck(BitStream& s);
// The host's control journal: the controls a host tick runs with, per tick.
void NetJournalControls(uint32_t tick);
// The near-object listing the console asks for, written by the host's send
// and the client's receive step every frame (nothing unless asked).
void NetDumpNearObjects();
