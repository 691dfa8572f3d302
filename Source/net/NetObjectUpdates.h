// The object section of the per-client game update: the host ranks the
// objects around the destination's view, gives the dynamic ones view slots,
// lists the slots emptied and the objects new to the client (with their
// creation records) and writes as many object states as the update's budget
// allows, most relevant first; the client mirrors it with its replicas.
// A slot's removal and a new object's record travel in every update until
// the client reports having applied an update that carried them (the host
// tick heard of its client update), so a lost update loses neither.
//
//   WriteObjectUpdates(stream, slot);    // host, inside WriteGameUpdate
//   if (!ReadObjectUpdates(stream)) ...  // client; false: the rest of the update cannot be followed
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetHostEndpoints.h"   // IsHostLinkUpdate
#include "platform/d3d9/D3DXMath.h"

class GameObject;

constexpr int kNetCandidateLimit = 512;
constexpr float kNetRelevanceRange = 2000.0f;
constexpr float kNetLargeRadius = 1000.0f;

// Host: up to limit objects of the net object list near the view position.
int SelectRelevantObjects(const Vector3& viewPosition, GameObject** out, int limit);
// Host: the updates written between these two (one frame's, while no object
// moves, comes or goes) rank from the objects' facts gathered once at the
// first; outside a round each update gathers its own.
void BeginObjectUpdateRound();
void EndObjectUpdateRound();
// The object's view slot for the destination of the update being written, 63 when none.
int GetClientObjectSlot(const GameObject* object);
// The destination's view: its view target's matrix, else the position and direction its client reported.
void GetNetDestinationView(int slot, Vector3* position, Vector3* direction);
int GetObjectSlotBits();
// Host: the view slot the destination's table gives the object, 63 when none (outside an update too).
int GetHostViewSlot(int player, const GameObject* object);
// Host: the destination's slot table starts empty (a join, a leave, a level load).
void ResetHostViewSlots(int player);
void ResetObjectUpdates();

// Client: object updates read whose section could not be followed to its end.
uint32_t GetAbandonedObjectUpdateCount();
