// Reliable game events: the host queues one record per happening in a ring of
// 128 and writes the unconfirmed batch of every player into each of that
// player's game updates until the player's heard tick passes the batch; a
// client applies each batch once (its 6-bit sequence unwrapped against the
// last one applied). Kinds 0-13; the senders are in NetEventSenders.cpp, the
// game messages (kind 0) in NetGameMessages.cpp, debris (3, 4) in NetDebrisEvents.cpp.
//
//   if (NetEvent* e = QueueNetEvent()) { e->kind = kNetEventDoorState; e->objectId = id; }
//   WriteNetEvents(stream, slot);   // host, inside the game update
//   ReadNetEvents(stream);          // client
//
// A full ring refuses the event (null, counted). The ring goes with the level
// (ResetNetEvents at load; references held by handle). Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
class EntityGeometryClass;
class Weapon;

inline constexpr int kNetEventRingSize = 128;
inline constexpr uint64_t kAllNetPlayers = ~0ull;

enum NetEventKind : uint32_t {
    kNetEventGameMessage = 0,
    kNetEventPostState = 1,
    kNetEventAllPosts = 2,
    kNetEventChunkCluster = 3,
    kNetEventChunk = 4,
    kNetEventTowAttach = 5,
    kNetEventTowRelease = 6,
    kNetEventEndGame = 7,
    kNetEventShowMessage = 8,
    kNetEventVoiceOver = 9,
    kNetEventDoorState = 10,
    kNetEventObjectiveAdd = 11,
    kNetEventObjectiveState = 12,
    kNetEventSpawnTime = 13,
    kNetEventKindCount = 14,
};

struct NetEvent {
    uint32_t kind = 0;
    uint64_t pending = 0;
    // Kind 0: the message kind, characters A and B (indices), class serials (255 none), post and team (-1 none).
    int32_t message = 0;
    int32_t characterA = -1;
    int32_t characterB = -1;
    uint32_t entityClass = 255;
    uint32_t weaponClass = 255;
    int32_t post = -1;
    int32_t team = -1;
    // Kinds 1, 2, 8, 9, 10, 12, 13: posts' teams and alive bits, text or sound key and team mask,
    // object or objective id, the one flag, objective state; kind 11 also the two objective values.
    uint32_t words[2] = {};
    uint32_t key = 0;
    uint32_t teamMask = 0;
    uint32_t objectId = 0;
    uint32_t values[2] = {};
    uint32_t state = 0;
    bool flag = false;
    // Kinds 5 and 6: the cable's source and target, the firing weapon's seat and index (-1 unknown).
    mutable KtlHandleRef<GameObject> source;   // Get drops a stale reference
    mutable KtlHandleRef<GameObject> target;
    int32_t seat = -1;
    int32_t weapon = -1;
    uint32_t attachPoint = 0;
    Vector3 direction = {0.0f, 0.0f, 1.0f};
    Vector3 position = {0.0f, 0.0f, 0.0f};
    // Kinds 3 and 4: the debris cluster's owner index (-1: the sender had none), the piece's slot, the class.
    int32_t debrisOwner = -1;
    int32_t debrisSlot = -1;
    const EntityGeometryClass* debrisClass = nullptr;
};

// The next ring record with the pending bits of every slot in use (the caller narrows
// them and fills the payload); null when the ring holds 127 unretired records.
NetEvent* QueueNetEvent();
void RetireNetEvents(uint32_t index);
uint32_t GetNetEventRingHead();
uint32_t GetNetEventRingTail();
const NetEvent* GetNetEventRecord(uint32_t index);
// Events refused for a full ring since the level load.
uint32_t GetRefusedNetEventCount();
// Level load: ring empty, the client's last applied sequence 0 (the players' batches reset with their records).
void ResetNetEvents();

// A kind's payload (after its 4-bit kind) for `destination`; the reader fills the scratch record.
void WriteNetEventPayload(BitStream& s, const NetEvent& e, int destination);
// False for a kind without a reader (nothing after it can be read).
bool ReadNetEventPayload(BitStream& s, uint32_t kind, NetEvent* e);
void ApplyNetEvent(const NetEvent& e);
// The client's last applied batch sequence (tests).
uint32_t GetLastAppliedNetEventBatch();

// The seat and weapon index of `weapon` on `object` (false when it has none of them).
bool FindSeatWeapon(GameObject* object, const Weapon* weapon, int32_t* seat, int32_t* index);
Weapon* GetSeatWeapon(GameObject* object, int32_t seat, int32_t index);

// Debris (kinds 3 and 4, NetDebrisEvents.cpp): the payload read or written at the host's current
// clusters, and the client's cluster rebuilt or piece re-created. A reader that cannot follow the
// payload (a class serial it does not know) answers false.
void WriteDebrisEventPayload(BitStream& s, const NetEvent& e);
bool ReadDebrisEventPayload(BitStream& s, uint32_t kind, NetEvent* e);
void ApplyDebrisEvent(const NetEvent& e);

// Game messages (kind 0): the line built and posted on every local player's display.
void ApplyGameMessageEvent(const NetEvent& e);
