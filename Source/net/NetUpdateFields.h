// Small pieces the tick and update messages share: the control-axis
// quantisers, the host's pacing of per-client updates by measured round trips
// (which also gives every player's ping), the two player-information fields
// of the per-client game update (the nearest players' controls and a
// round-robin of ping and link figures), the pre-game timing reply's body
// and the save area of the settings a hosted lobby may change.
//
//   if (ExpireUnansweredUpdates(slot)) { NetSendClientGameUpdate(slot); RecordUpdateSent(slot); }
//   OnUpdateEchoed(slot, heardTick);            // host, from the client update
//   WriteNearbyControls(s, slot); WriteLinkFigures(s, slot);   // host, for slot
//   ReadNearbyControls(s); ReadLinkFigures(s);                  // client
//
// Readers check every slot and count they read and stop at the stream's end.
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;
class GameObject;
struct ControlRecord;
struct Vector3;

// Axes 0 and 1: 7 bits over [-1, 1]; axes 2 and 3: 11 bits over [-16, 16].
// The readers give a finite value inside the range.
void WriteAxis7(BitStream& s, float value);
float ReadAxis7(BitStream& s);
void QuantizeAxis7(float& value);
void WriteAxis11(BitStream& s, float value);
float ReadAxis11(BitStream& s);
void QuantizeAxis11(float& value);

// Update pacing (host, per slot).
void RecordUpdateSent(int slot);
// `tick` is the newest host tick the client reports having heard.
void OnUpdateEchoed(int slot, uint32_t tick);
// Counts updates unanswered past the round trip as lost; true while fewer than
// the slot's window are unanswered (another update may go).
bool ExpireUnansweredUpdates(int slot);

// Ping and link figures, one slot per update, round robin (host writes for `destination`).
void WriteLinkFigures(BitStream& s, int destination);
void ReadLinkFigures(BitStream& s);

// The controls of the five players nearest the destination's view, then the
// destination's own slot as the end. The client keeps them per slot.
void WriteNearbyControls(BitStream& s, int destination);
void ReadNearbyControls(BitStream& s);
// The last controls the host reported for a slot (bit 30 of the word: the slot is a player's machine).
const ControlRecord* GetNearbyControls(int slot);
void ResetNearbyControls();

// The pre-game timing reply's body (type 10): the start count, the player
// count and the names of the active slots. A reader keeps the start count
// only when this machine is no network participant.
void WritePreGameInfo(BitStream& s);
// False for a player count above 64 (nothing after it is read).
bool ReadPreGameInfo(BitStream& s);
// A name the last pre-game info carried: at most 31 bytes, no control characters ("" when none).
const char* GetPreGameName(int slot);

// The update of one of this machine's own players on a single world: not
// sent; when the player's pending object table carries the current host
// tick it counts as acknowledged, then the packets are freed.
void FreeClientUpdateStream(BitStream& stream);

// The objects each player aimed at lately (three per slot, RememberRecentTarget
// in NetControllerServices.h): true when one of the update destination's
// slots aimed at `object` within the last 10 s.
bool IsRecentTarget(GameObject* object);
void ResetRecentTargets();

// The client's replicas in view slots (GetViewSlotObject) on `team`, other
// than `exclude`, closer to `position` than `radius`: at most `capacity` of
// them into `out`, in slot order. Returns their count.
int FindNearbyTeamObjects(const Vector3& position, float radius, GameObject** out, int capacity,
                          const GameObject* exclude, int team);

// The settings a hosted lobby may change, to a save area and back.
void SaveNetGameSettings();
void RestoreNetGameSettings();
