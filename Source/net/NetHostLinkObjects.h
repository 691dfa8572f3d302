// The object section of a world state passed between host endpoints (with
// the host-link mode on, NetHostEndpoints.h). The main host lists every
// registered object of its net object list, soldiers first: a level object by
// its static index, any other by its handle id (16 bits) and its creation
// record, each followed by its state and a check value; a 0 bit and 16 zero
// bits end the section. A state mirror reads the states into its host-world
// objects: a level object's own, any other's replica, kept under the main
// host's handle id (made with that id when it has none yet); a replica that a
// whole world state no longer lists goes.
//
//   SetHostLinkUpdate(true);
//   WriteHostLinkObjects(stream);                // main host, the world part
//   if (!ReadHostLinkObjects(stream)) ...        // state mirror; false: the rest cannot be followed
//   GameObject* flyer = GetHostLinkReplica(id);  // the mirror's replica of the host's object
//
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;
class GameObject;

// Kinds a world state lists (the rest are never replicated to a mirror).
bool IsHostLinkListedKind(int kind);
void WriteHostLinkObjects(BitStream& s);
bool ReadHostLinkObjects(BitStream& s);
// The mirror's replica of the main host's object with this handle id (16 bits); null when it has none.
GameObject* GetHostLinkReplica(uint32_t hostId);
int GetHostLinkReplicaCount();
// Forgets the replicas (they go with the level's heaps).
void ForgetHostLinkReplicas();
