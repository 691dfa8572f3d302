/*
 * Writes and reads the object part of network updates: state entries, creation records, object
 * references and damage sources. The formats carry no field lengths, so each reader must consume
 * exactly the bits its writer produced, and a failed read leaves the rest of the stream unusable.
 * On a client, ReadObjectCreation goes through ClientCreateObject, which binds a replica to its
 * view slot and stores a record; ClientRecreateObject builds the replica again from that record,
 * and DestroyClientReplica undoes both. The slot arrays for logging and object ids run alongside
 * the view slots. ReadHostLinkCreation reads the same creation record but works without view
 * slots.
 */
#include "Source/net/NetObjectCreation.h"

#include <cmath>

#include "Source/net/BitStream.h"
#include "Source/net/NetClassSerials.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameQueries.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetPoseHistory.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetReplication.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetStaticWorld.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "base/KtlHandled.h"
#include "base/Log.h"

namespace {

// Doubles as the "none" value for weapon serials, which also travel in 8 bits.
constexpr uint32_t kNoClass = 255;
// The highest value of the 3-bit team field, so teams 0 to 6 can be sent.
constexpr int kNoTeam = 7;
constexpr int kPostSlots = 16;
// Static objects' net indices follow the 64 view-slot indices.
constexpr int kStaticNetIndexBase = 64;
uint32_t s_unknownClasses = 0;
// Where each slot's character was last logged (metre steps).
Vector3 s_logged[kViewSlotCount];
// False makes the slot's next character position get logged however little it moved; creating or
// destroying a replica resets it.
bool s_hasLogged[kViewSlotCount] = {};
// The object id each slot's replica took (a remake from the kept record takes it again), and the one a
// remake passes on.
uint32_t s_slotIds[kViewSlotCount] = {};
// Nonzero only while ClientRecreateObject is calling ClientCreateObject.
uint32_t s_remakeId = 0;

// These two kind tests decide which optional fields a creation record holds. The writer asks the
// host's object and the reader its replica, so both must report the same kind or every later field
// is read from the wrong bits.
bool IsSoldierKind(int kind) { return kind == 1 || kind == 4; }
bool IsPostHostKind(int kind) { return kind >= 12 && kind <= 14; }

// The last slot number, 15, is also the answer when no post has this host; ReadObjectCreation
// passes on only 0 to 14.
int PostSlotHostedBy(const GameObject* object) {
    for (int slot = 0; slot < kPostSlots; ++slot) {
        CommandPost* post = CommandPost::Get(slot);
        if (post != nullptr && post->GetHost() == object) return slot;
    }
    return kPostSlots - 1;
}

// The translation goes in last because the D3DX call fills the whole matrix, row 3 included.
Matrix4 PoseOf(const Quaternion& rotation, const Vector3& position) {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &rotation);
    m.Row(3) = position;
    return m;
}

// Guards poses that arrive from the network: a NaN or infinity in any component makes the callers
// fall back to no rotation or to the origin.
bool Finite(const Quaternion& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void LogShownCharacter(int slot, GameObject* replica) {
    const NetObjState* record = GetViewSlotRecord(slot);
    if (record == nullptr || record->characterIndex == 255) return;
    Character* c = Character::Get(record->characterIndex);
    // This machine's own players log their own characters.
    if (c == nullptr || !c->IsHuman() || c->GetIndex() == GetLocalPlayerSlot(0) || c->GetIndex() == GetLocalPlayerSlot(1))
        return;
    const Vector3 at = replica->GetCurrentMatrix().Row(3);
    const Vector3 d = at - s_logged[slot];
    // Compares squared length, so a move of less than one unit since the last logged place is not
    // logged. The place is updated only on logging, so slow movement still adds up to a line.
    if (s_hasLogged[slot] && D3DXVec3LengthSq(&d) < 1.0f) return;
    s_hasLogged[slot] = true;
    s_logged[slot] = at;
    SK_LOG(LOG_INFORM, "character %d at (%.1f, %.1f, %.1f)", static_cast<int>(record->characterIndex), at.x, at.y, at.z);
}

}  // namespace

void WriteEntityClassRef(BitStream& s, const EntityClass* cls) {
    const uint32_t serial = cls != nullptr ? cls->GetSerial() : kNoClass;
    s.WriteBits(serial < kNoClass ? serial : kNoClass, 8);
}

EntityClass* ReadEntityClassRef(BitStream& s, bool* unknown) {
    const uint32_t serial = s.ReadBits(8);
    if (unknown != nullptr) *unknown = false;
    if (serial == kNoClass) return nullptr;
    EntityClass* cls = FindEntityClassBySerial(serial);
    // Serial 255 is a valid "none" and returned above; only a serial that the lookup does not find
    // counts as unknown.
    if (cls == nullptr && unknown != nullptr) *unknown = true;
    return cls;
}

void WriteObjectEntry(BitStream& s, GameObject* object, int viewSlot) {
    WriteObjectEntry(s, object, viewSlot, IsLevelPlacedKind(object->GetObjectKind()) ? GetStaticNetIndex(object) : -1);
}

void WriteObjectEntry(BitStream& s, GameObject* object, int viewSlot, int staticIndex) {
    // The flag picks the index width: a static object costs 1 + 8 bits, a replica 1 + 6.
    s.WriteBool(staticIndex >= 0);
    if (staticIndex >= 0) {
        s.WriteBits(static_cast<uint32_t>(staticIndex), 8);
    } else {
        s.WriteBits(static_cast<uint32_t>(viewSlot), 6);
    }
    object->WriteNetUpdate(s, nullptr);
}

// Shaped like a dynamic entry with the reserved slot number, so ReadObjectEntry meets the end in
// its ordinary path and reads no state after it.
void WriteObjectEntryEnd(BitStream& s) {
    s.WriteBool(false);
    s.WriteBits(kNoViewSlot, 6);
}

NetEntryRead ReadObjectEntry(BitStream& s, uint32_t hostTick) {
    // A stream that runs out without the end marker also ends the list normally.
    if (s.AtEnd()) return NetEntryRead::kEnd;
    if (s.ReadBool()) {
        const int index = static_cast<int>(s.ReadBits(8));
        GameObject* object = GetStaticNetObject(index, false);
        if (object == nullptr) return NetEntryRead::kBroken;
        ClearLevelObjectSkip(kStaticNetIndexBase + index);   // carried: it simulates
        object->ReadNetUpdate(s, nullptr);
        return NetEntryRead::kEntry;
    }
    const int slot = static_cast<int>(s.ReadBits(6));
    if (slot == kNoViewSlot) return NetEntryRead::kEnd;
    GameObject* replica = GetViewSlotObject(slot);
    if (replica == nullptr) return NetEntryRead::kBroken;
    // The slot is stamped with the host's tick and marked as heard before the replica reads its
    // state.
    SetViewSlotTick(slot, hostTick);
    SetNetViewSlotMissed(slot, false);
    replica->ReadNetUpdate(s, nullptr);
    LogShownCharacter(slot, replica);
    return NetEntryRead::kEntry;
}

void WriteObjectCreation(BitStream& s, GameObject* object) {
    WriteEntityClassRef(s, object->GetObjectClass());
    Controllable* c = object->GetControllable();
    Character* owner = c != nullptr ? c->GetCharacter() : nullptr;
    // The owner field has 6 bits, so only character indices 0 to 63 fit; with any other the record
    // says there is no owner.
    const bool hasOwner = owner != nullptr && owner->GetIndex() >= 0 && owner->GetIndex() < 64;
    s.WriteBool(hasOwner);
    if (hasOwner) {
        s.WriteBits(static_cast<uint32_t>(owner->GetIndex()), 6);
        s.WriteBool(true);   // the owner drives it
    }
    Quaternion q;
    const Matrix4& m = object->GetMatrix();
    // Only rotation and translation travel; the reader rebuilds the matrix from these two.
    D3DXQuaternionRotationMatrix(&q, &m);
    WriteNetQuaternion(s, q);
    WriteNetPosition(s, m.Row(3));
    const int kind = object->GetObjectKind();
    // From here the layout depends on the object's kind, in the order character, post slot, team,
    // then the object's own fields. Both creation readers repeat this order.
    if (IsSoldierKind(kind)) WriteCharacterRef(s, owner);
    if (IsPostHostKind(kind)) s.WriteBits(static_cast<uint32_t>(PostSlotHostedBy(object)), 4);
    const int team = object->GetTeam();
    // A team outside 0 to 6 is sent as 7, which the readers turn into team 0: -1 on the host
    // arrives as 0.
    s.WriteBits(team >= 0 && team < kNoTeam ? static_cast<uint32_t>(team) : kNoTeam, 3);
    object->WriteNetCreate(s);
}

GameObject* ReadObjectCreation(BitStream& s, int slot) {
    bool unknown = false;
    EntityClass* cls = ReadEntityClassRef(s, &unknown);
    int owner = -1;
    int controller = -1;
    if (s.ReadBool()) {
        owner = static_cast<int>(s.ReadBits(6));
        if (s.ReadBool()) controller = owner;
    }
    Quaternion rotation(0.0f, 0.0f, 0.0f, 1.0f);
    ReadNetQuaternion(s, &rotation);
    Vector3 position(0.0f, 0.0f, 0.0f);
    ReadNetPosition(s, &position);
    if (cls == nullptr) {
        // The fields that follow depend on the class: nothing more of the update can be followed.
        ++s_unknownClasses;
        SK_LOG(LOG_VERBOSE, "object update: creation record for slot %d names %s; update abandoned", slot,
               unknown ? "an unknown class" : "no class");
        return nullptr;
    }
    // The fields after the position follow the kind of what the class makes: the replica answers it.
    GameObject* replica = ClientCreateObject(slot, cls, owner, controller, rotation, position, nullptr, 0);
    if (replica == nullptr) return nullptr;
    const int kind = replica->GetObjectKind();
    Character* character = IsSoldierKind(kind) ? ReadCharacterRef(s) : nullptr;
    if (IsPostHostKind(kind)) {
        const int post = static_cast<int>(s.ReadBits(4));
        // Slot 15 may mean "no post", so it is not passed on. The slot is set before the replica
        // reads its own creation fields.
        if (post < kPostSlots - 1) SetNextCommandPostSlot(post);
    }
    const uint32_t t = s.ReadBits(3);
    const int team = t == kNoTeam ? 0 : static_cast<int>(t);
    replica->SetTeam(team);
    // A successful ClientCreateObject has just stored this slot's record, which is why the pointer
    // is used without a check. The later fields are added so that a remake gets the real team and
    // character.
    NetObjState record = *GetViewSlotRecord(slot);
    record.team = record.teamCopy = static_cast<uint8_t>(team);
    record.characterIndex = character != nullptr && character->GetIndex() >= 0 && character->GetIndex() < 255
                                ? static_cast<uint8_t>(character->GetIndex())
                                : 255;
    StoreViewSlotRecord(slot, record);
    replica->ReadNetCreate(s);
    return replica;
}

GameObject* ReadHostLinkCreation(BitStream& s, uint32_t hostId, GameObject* kept) {
    bool unknown = false;
    EntityClass* cls = ReadEntityClassRef(s, &unknown);
    // Bits that are not used here are still read, to keep the stream in step with
    // WriteObjectCreation.
    if (s.ReadBool()) {
        s.ReadBits(6);   // the owner: a mirror's replica is not seated from the record
        s.ReadBool();
    }
    Quaternion rotation(0.0f, 0.0f, 0.0f, 1.0f);
    ReadNetQuaternion(s, &rotation);
    Vector3 position(0.0f, 0.0f, 0.0f);
    ReadNetPosition(s, &position);
    if (cls == nullptr || hostId == 0) {
        ++s_unknownClasses;
        SK_LOG(LOG_VERBOSE, "world state: creation record for id %u names %s; state abandoned", hostId,
               unknown ? "an unknown class" : "no class");
        return nullptr;
    }
    // A kept replica of another class is not reused, nor is it deleted here; that stays with the
    // caller. A reused one does not take the record's pose, which serves only to place a new
    // replica.
    GameObject* replica = kept != nullptr && kept->GetClass() == cls ? kept : nullptr;
    if (replica == nullptr) {
        EntityDesc desc;
        desc.placement = PoseOf(Finite(rotation) ? rotation : Quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                                Finite(position) ? position : Vector3(0.0f, 0.0f, 0.0f));
        // The replica takes the main host's handle id.
        KtlHandled::SetNextId(static_cast<int32_t>(hostId));
        Entity* made = cls->CreateObject(desc);
        replica = made != nullptr ? made->AsGameObject() : nullptr;
        if (replica == nullptr) {
            SK_LOG(LOG_WARNING, "world state: class %u made no replica for id %u", cls->GetSerial(), hostId);
            // The class may have made an entity that is not a game object; nothing else refers to
            // it here, so it is deleted. Deleting null does nothing.
            delete made;
            return nullptr;
        }
        replica->Initialize();
        LogReplicaCreated(replica);
    }
    const int kind = replica->GetObjectKind();
    if (IsSoldierKind(kind)) ReadCharacterRef(s);
    if (IsPostHostKind(kind)) s.ReadBits(4);
    const uint32_t t = s.ReadBits(3);
    const int team = t == kNoTeam ? 0 : static_cast<int>(t);
    if (replica->GetTeam() != team) replica->SetTeam(team);
    replica->ReadNetCreate(s);
    return replica;
}

GameObject* ClientCreateObject(int slot, EntityClass* cls, int owner, int controller, const Quaternion& rotation,
                               const Vector3& position, Character* character, int team) {
    if (slot < 0 || slot >= kViewSlotCount || cls == nullptr) return nullptr;
    const Quaternion q = Finite(rotation) ? rotation : Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    const Vector3 p = Finite(position) ? position : Vector3(0.0f, 0.0f, 0.0f);
    const Matrix4 pose = PoseOf(q, p);
    GameObject* replica = GetViewSlotObject(slot);
    const NetObjState* kept = GetViewSlotRecord(slot);
    // Reuse needs the slot's record and the replica itself to agree with the class. Otherwise the
    // slot has been given to a different object, and the old replica leaves before the new one is
    // made.
    if (replica != nullptr && (kept == nullptr || kept->classIndex != cls->GetSerial() || replica->GetClass() != cls)) {
        DestroyClientReplica(slot, false);
        replica = nullptr;
    }
    if (replica == nullptr) {
        EntityDesc desc;
        desc.placement = pose;
        // A remake keeps the id the slot's replica had before and is not logged as a new creation.
        // Slot ids start at 0, which means no id is known, and the object is then treated as new.
        const bool remake = s_remakeId != 0;
        desc.objectId = remake ? s_remakeId : AdoptLevelCopyName(cls, p);
        s_slotIds[slot] = desc.objectId;
        Entity* made = cls->CreateObject(desc);
        replica = made != nullptr ? made->AsGameObject() : nullptr;
        if (replica == nullptr) {
            SK_LOG(LOG_WARNING, "object update: class %u made no replica for slot %d", cls->GetSerial(), slot);
            delete made;
            return nullptr;
        }
        // Team, net index and slot binding are set before Initialize, so code that runs there can
        // already rely on them.
        replica->SetTeam(team);
        replica->SetInterpolationSlot(slot);   // its net index: the replica simulates as the host's object
        BindViewSlotObject(slot, replica);
        replica->Initialize();
        s_hasLogged[slot] = false;
        if (!remake) LogReplicaCreated(replica);
    } else {
        // The host sends a record again until the client is known to have it: the replica stays.
        replica->SetMatrix(pose);
    }
    // Runs for a reused replica as well, so a repeated record restarts the pose history from the
    // record's pose.
    if (NetPoseHistory* h = GetNetPoseHistory(slot)) h->Init(pose, owner, replica->GetObjectKind());
    SetViewSlotTick(slot, NetGetLastHostTickHeard());
    SetNetViewSlotMissed(slot, false);
    NetObjState record;
    record.classIndex = static_cast<uint8_t>(cls->GetSerial());
    // Here 255 stands for "none" where the parameters use -1; ClientRecreateObject converts it
    // back.
    record.firstCharacterSlot = controller >= 0 ? static_cast<uint8_t>(controller) : 255;
    record.secondCharacterSlot = owner >= 0 ? static_cast<uint8_t>(owner) : 255;
    record.characterIndex = character != nullptr && character->GetIndex() >= 0 && character->GetIndex() < 255
                                ? static_cast<uint8_t>(character->GetIndex())
                                : 255;
    record.orientation = q;
    record.position = p;
    record.team = record.teamCopy = static_cast<uint8_t>(team);
    StoreViewSlotRecord(slot, record);
    return replica;
}

GameObject* ClientRecreateObject(int slot) {
    const NetObjState* kept = GetViewSlotRecord(slot);
    if (kept == nullptr) return nullptr;
    // Copied because ClientCreateObject may clear or overwrite the kept record while its values
    // are still needed.
    const NetObjState record = *kept;
    EntityClass* cls = FindEntityClassBySerial(record.classIndex);
    if (cls == nullptr) {
        // A class that can no longer be found would fail on each attempt, so the record is
        // dropped.
        ClearViewSlotRecord(slot);
        return nullptr;
    }
    const int controller = record.firstCharacterSlot == 255 ? -1 : record.firstCharacterSlot;
    const int owner = record.secondCharacterSlot == 255 ? -1 : record.secondCharacterSlot;
    Character* character = record.characterIndex == 255 ? nullptr : Character::Get(record.characterIndex);
    s_remakeId = s_slotIds[slot];
    GameObject* replica =
        ClientCreateObject(slot, cls, owner, controller, record.orientation, record.position, character, record.team);
    // Reset on failure too; a leftover id would be given to the next new replica in any slot.
    s_remakeId = 0;
    if (replica != nullptr) {
        // If the character does not exist at this moment, ClientCreateObject has stored 255.
        // Putting the index back lets a later remake or log line find the character once it
        // exists.
        NetObjState again = *GetViewSlotRecord(slot);
        again.characterIndex = record.characterIndex;
        StoreViewSlotRecord(slot, again);
    }
    return replica;
}

void DestroyClientReplica(int slot, bool gone) {
    // Fetched before the slot is unbound, since the binding is the only way to the replica here.
    // Unbinding first means slot lookups no longer find an object that is about to be deleted.
    GameObject* replica = GetViewSlotObject(slot);
    BindViewSlotObject(slot, nullptr);
    ClearViewSlotRecord(slot);
    SetNetViewSlotMissed(slot, false);
    if (slot >= 0 && slot < kViewSlotCount) s_hasLogged[slot] = false;
    if (replica == nullptr) return;
    // Map markers are cleared only when the host's object is gone; a replica that merely leaves
    // the view keeps them.
    if (gone) {
        LogReplicaDestroyed(replica);
        replica->ClearMapMarkers();
    } else {
        NoteReplicaLeavingView(replica);
    }
    // When the queue does not take the replica it is deleted at once, so callers must not use
    // their pointer after this call.
    if (!QueueEntityDelete(replica)) delete replica;
}

uint32_t GetUnknownClassRecordCount() { return s_unknownClasses; }

void WriteNetObjectRef(BitStream& s, const GameObject* object) {
    const int staticIndex =
        object != nullptr && IsLevelPlacedKind(object->GetObjectKind()) ? GetStaticNetIndex(object) : -1;
    s.WriteBool(staticIndex >= 0);
    if (staticIndex >= 0) {
        s.WriteBits(static_cast<uint32_t>(staticIndex), 8);
        return;
    }
    // Dynamic objects are looked up by handle id. Null, or an object without an update slot, is
    // sent as kNoViewSlot.
    const NetUpdateSlot* slot = object != nullptr ? FindNetUpdateSlot(static_cast<uint32_t>(object->GetHandleId())) : nullptr;
    s.WriteBits(slot != nullptr ? static_cast<uint32_t>(slot->viewSlot) : kNoViewSlot, 6);
}

GameObject* ReadNetObjectRef(BitStream& s) {
    // A world state between host endpoints names the host-world objects, an update a client's twins.
    if (s.ReadBool()) return GetStaticNetObject(static_cast<int>(s.ReadBits(8)), IsHostLinkUpdate());
    return GetViewSlotObject(static_cast<int>(s.ReadBits(6)));
}

void WriteDamageSource(BitStream& s, const NetDamageSource& source) {
    WriteCharacterRef(s, source.author);
    s.WriteBool(source.authorObject != nullptr);
    if (source.authorObject != nullptr) WriteNetObjectRef(s, source.authorObject);
    s.WriteBits(source.weaponSerial < kNoClass ? source.weaponSerial : kNoClass, 8);
    WriteEntityClassRef(s, source.entityClass);
    // A scale of exactly 1 sends just the flag and arrives exact; any other is packed into 16 bits
    // over the range 0 to 10.
    const bool normal = source.scale == 1.0f;
    s.WriteBool(!normal);
    if (!normal) WriteNetFloat(s, source.scale, 0.0f, 10.0f, 16);
}

void ReadDamageSource(BitStream& s, NetDamageSource* source) {
    NetDamageSource r;
    r.author = ReadCharacterRef(s);
    if (s.ReadBool()) r.authorObject = ReadNetObjectRef(s);
    r.weaponSerial = s.ReadBits(8);
    // A weapon serial that this machine does not know becomes "none", so users of the result never
    // look up a missing class.
    if (r.weaponSerial != kNoClass && FindWeaponClassBySerial(r.weaponSerial) == nullptr) r.weaponSerial = kNoClass;
    r.entityClass = ReadEntityClassRef(s, nullptr);
    r.scale = s.ReadBool() ? ReadNetFloat(s, 0.0f, 10.0f, 16) : 1.0f;
    // The team is not sent but worked out here: the author's team first, else the author object's,
    // else the default 0.
    if (r.author != nullptr && r.author->GetTeam() != nullptr) {
        r.authorTeam = r.author->GetTeam()->GetIndex();
    } else if (r.authorObject != nullptr) {
        r.authorTeam = r.authorObject->GetTeam();
    }
    *source = r;
}
