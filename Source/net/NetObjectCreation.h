// The pieces of a game update's object section: an object entry (a static
// level object by its static index or a replica by its view slot, then the
// object's state), the creation record from which a client builds a replica,
// object references any message names an object by, and the damage-source
// record object states carry. The client's side makes replicas from the
// records and keeps each slot's record to make the replica again.
//
//   WriteObjectCreation(s, object);                  // host, after a new slot's 6 bits
//   GameObject* replica = ReadObjectCreation(s, 5);  // client; null: the update is abandoned
//   WriteObjectEntry(s, object, slot); ... WriteObjectEntryEnd(s);
//   while (ReadObjectEntry(s, hostTick) == NetEntryRead::kEntry) ...
//
// Every index read is checked against its table and every float read is
// finite; a record naming no known class abandons the rest of the update.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BitStream;
class Character;
class EntityClass;
class GameObject;
struct NetObjState;

// 8 bits: the class serial, 255 none (a serial above 254 travels as none).
void WriteEntityClassRef(BitStream& s, const EntityClass* cls);
// Null for none; *unknown is set when a serial names no class.
EntityClass* ReadEntityClassRef(BitStream& s, bool* unknown);

// Dynamic objects travel with the view slot the section gave them.
void WriteObjectEntry(BitStream& s, GameObject* object, int viewSlot);
// The same with the object's static index already found (-1: a dynamic object).
void WriteObjectEntry(BitStream& s, GameObject* object, int viewSlot, int staticIndex);
void WriteObjectEntryEnd(BitStream& s);
enum class NetEntryRead { kEntry, kEnd, kBroken };
// kBroken: the entry names a static index or slot with no object (its state cannot be followed).
NetEntryRead ReadObjectEntry(BitStream& s, uint32_t hostTick);

void WriteObjectCreation(BitStream& s, GameObject* object);
GameObject* ReadObjectCreation(BitStream& s, int slot);
// A state mirror's reading of the record of the main host's object `hostId`: `kept` (its replica so far) when it
// is of the record's class, else a new replica made with the host's handle id. Null when the record names no
// class or the class made none (the rest of the world state cannot be followed).
GameObject* ReadHostLinkCreation(BitStream& s, uint32_t hostId, GameObject* kept);
// Makes (or, for a slot holding a replica of the same class, reuses) the
// slot's replica and keeps its creation record. Null when the class made none.
GameObject* ClientCreateObject(int slot, EntityClass* cls, int owner, int controller, const Quaternion& rotation,
                               const Vector3& position, Character* character, int team);
// The replica again from the slot's kept record; null without one.
GameObject* ClientRecreateObject(int slot);
// Unbinds the slot's replica and deletes it at the frame's end; gone: the host object no longer exists.
void DestroyClientReplica(int slot, bool gone);
// Creation records naming no class since the process started.
uint32_t GetUnknownClassRecordCount();

void WriteNetObjectRef(BitStream& s, const GameObject* object);
GameObject* ReadNetObjectRef(BitStream& s);

struct NetDamageSource {
    Character* author = nullptr;
    GameObject* authorObject = nullptr;
    int32_t authorTeam = 0;
    EntityClass* entityClass = nullptr;
    uint32_t weaponSerial = 255;   // 255: none
    float scale = 1.0f;
};
void WriteDamageSource(BitStream& s, const NetDamageSource& source);
void ReadDamageSource(BitStream& s, NetDamageSource* source);
