// The client's log lines of named replicas: "replica: NAME (LABEL) created"
// when it makes the replica of a named object (from a creation record, or
// the client-world copy of a level object) and "replica: NAME destroyed"
// when the host's destruction reaches it ("replica: NAME rebuilt" when a
// destroyed building stands again). LABEL is the class label the
// class derives from ("hover", "armedbuilding"). A replica from a creation
// record takes the name of the client's own level copy of that object (same
// class, within 4 m of the record's position, where it was noted when the
// copy is gone: a client deletes its flags when its load ends), and a copy
// still there is deleted: the host's object is shown instead. A named replica
// that leaves the client's view leaves its name behind in the same way.
//
//   NoteClientLevelCopy(hover);                            // level load, on a client
//   desc.objectId = AdoptLevelCopyName(cls, position);     // replica creation
//   LogReplicaCreated(replica);                            // nothing for an unnamed object
//
// A named vehicle's replicated state, on the host as it is written and on a
// client as it is read, logs once per change: "net state: NAME WHAT VALUE
// sent" on the host, "... read" on the client ("net state: fly1 flight 2
// read"), so the two logs can be laid side by side.
//
//   NoteNetState(this, "flight", flightState_, true);      // in the write
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class EntityClass;
class GameObject;

// The pooled instance name, null for an unnamed object.
const char* NetObjectName(const GameObject* object);
// The label of the class's root ("?" when unknown).
const char* NetClassLabel(const EntityClass* cls);
void LogReplicaCreated(const GameObject* replica);
void LogReplicaDestroyed(const GameObject* replica);
void LogReplicaRebuilt(const GameObject* replica);
// Logs `value` when it differs from the last one noted for (object, what, sent); unnamed objects are skipped.
// `what` is a string literal (its address keys the entry).
void NoteNetState(const GameObject* object, const char* what, uint32_t value, bool sent);

// The client's named level objects that the host replicates by creation records.
void NoteClientLevelCopy(GameObject* object);
// A named replica deleted because its object left this client's view (the host still has it): the replica
// the host makes for it later takes the name again, as from a level copy that is gone.
void NoteReplicaLeavingView(const GameObject* replica);
void ClearClientLevelCopies();
// The object id of the nearest noted copy of `cls` near `position` (0: none); a live copy is deleted.
uint32_t AdoptLevelCopyName(const EntityClass* cls, const Vector3& position);
