// What a client tells its host each frame it stepped: the client update
// (type 11) with its local players' control histories and request fields, its
// keep-alive form while the host is quiet, and the end-of-mission wait state
// (type 19); and the host's reader, which files every control record into the
// host's control ring and marks late ones for the rewind. The client's own
// 32-tick control ring and the control-record delta code live here too.
//
//   NetRecordLocalControls(tick, i == 0);   // client, per stepped tick
//   NetClientSendUpdate();                  // client, once a frame
//   NetHostReadClientUpdates();             // host, from NetHostReceive
//
// The host accepts controls only for the sender's own slot and its partner;
// every history ends after 32 records or at the stream's end. Main thread only.
#pragma once

#include <cstdint>

class BitStream;
struct ControlRecord;

constexpr int kClientUpdateType = 11;
constexpr int kClientWaitStateType = 19;

// Delta code: 1 same as previous; 0 1 end; 0 0 then the record (axes 7, 7,
// 11, 11 bits, the first word's low 30 bits and its top 2 bits). Null
// `current` writes the end marker. The reader leaves out's second word alone
// and returns false at the end marker.
void WriteControlRecordDelta(BitStream& s, const ControlRecord& previous, const ControlRecord* current);
bool ReadControlRecordDelta(BitStream& s, const ControlRecord& previous, ControlRecord* out);
void QuantizeControlRecord(ControlRecord* record);
// Axes byte-identical and the first word equal (the second word is not compared).
bool ControlRecordsEqual(const ControlRecord& a, const ControlRecord& b);

// Client control ring: local player 0 or 1 at tick mod 32.
ControlRecord* GetClientControls(uint32_t tick, int local);
// Records local player i's controls for `tick` (`later`: not the first tick of its step call).
void NetRecordLocalControls(uint32_t tick, bool later);

void NetClientSendUpdate();
void NetHostReadClientUpdates();
// The body of the full client update NetClientSendUpdate sends: the local
// tick less one as the newest control tick, the host tick heard, the
// object-table acknowledgement of local player 0's slot, the request fields
// and the control histories since the last tick sent.
void WriteClientFullUpdate(BitStream& s);

// Client state: the local tick of the last update sent, the force-keep-alive
// flag the game update sets and the end-of-mission wait byte.
uint32_t GetNetLastTickSent();
void SetNetLastTickSent(uint32_t tick);
void SetNetForceKeepAlive(bool on);
void ResetClientUpdateState();

// Host counters since the last reset: control blocks for a slot the sender
// does not play (read and dropped), type-11 messages discarded unread.
struct NetClientUpdateCounts {
    uint32_t foreignBlocks;
    uint32_t discarded;
    uint32_t read;
};
NetClientUpdateCounts GetNetClientUpdateCounts();
