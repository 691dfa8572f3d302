/*
 * Carries reliable game events from the host to the clients through one ring that all players
 * share. QueueNetEvent takes a record and marks the slots that must confirm it; WriteNetEvents
 * repeats a player's open batch, clears that player's bits once it is confirmed and lets
 * RetireNetEvents move the tail. On a client, ReadNetEvents decodes each payload into a scratch
 * record and passes it to ApplyNetEvent if the batch is new. Head and tail are common, but batch
 * bounds and sequence lie in each NetPlayer and index this ring, so the two must be reset
 * together.
 */
#include "Source/net/NetEvents.h"

#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/gamesound/VoiceOverManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/OrdnanceTowCable.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponTowCable.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

// Works as a mask only while the ring size is a power of two: index 127 steps to 128 & 127 = 0.
constexpr uint32_t kRingMask = kNetEventRingSize - 1;
constexpr int kPosts = 16;
constexpr uint32_t kCommandBuildingKind = 11;
constexpr uint32_t kShellState = HashName("shell");
// The batch fields of a player record: first event, one past the last, sequence, first-sent tick.
enum { kBatchStart = 0, kBatchEnd = 1, kBatchSequence = 2, kBatchTick = 3 };

NetEvent s_ring[kNetEventRingSize];
// New records go in at the head and the oldest unretired one is at the tail. Equal values mean an
// empty ring, which is why one slot always stays free.
uint32_t s_head = 0;
uint32_t s_tail = 0;
uint32_t s_refused = 0;
// Client side: the full, unwrapped sequence, of which the wire carries the low six bits.
uint32_t s_lastApplied = 0;

uint32_t Next(uint32_t i) { return (i + 1) & kRingMask; }

// Records hold their objects by handle; the level's heaps going empties the ring all the same.
void DropRingIn(const void*, const void*) {
    // The address range is ignored and the whole ring cleared. Assigning fresh records also lets
    // go of the object handles they held.
    for (NetEvent& e : s_ring) e = NetEvent{};
    s_head = s_tail = 0;
}

void HookLevelDiscard() {
    // A static initialiser runs once, so the hook is registered a single time however often this
    // is called. Both QueueNetEvent and ResetNetEvents call it, so it is in place before the first
    // record exists.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropRingIn);
    (void)s_hooked;
}

// The confirmed tick: the newest host tick the player's client updates report (-1 before any).
int32_t ConfirmedTick(const NetPlayer& p) {
    return p.hostTickHeard_ != 0 ? static_cast<int32_t>(p.hostTickHeard_) : -1;
}

void WritePostRef(BitStream& s, int32_t post) {
    // An index outside 0-15 becomes a single false bit, which the reader turns back into -1;
    // without the test it would be cut to four bits and name another post.
    s.WriteBool(post >= 0 && post < kPosts);
    if (post >= 0 && post < kPosts) s.WriteBits(static_cast<uint32_t>(post), 4);
}
int32_t ReadPostRef(BitStream& s) { return s.ReadBool() ? static_cast<int32_t>(s.ReadBits(4)) : -1; }

void WriteTeamIndex(BitStream& s, int32_t team) { WriteTeamRef(s, team >= 0 ? Team::GetByIndex(team) : nullptr); }
int32_t ReadTeamIndex(BitStream& s) {
    const Team* t = ReadTeamRef(s);
    return t != nullptr ? t->GetIndex() : -1;
}

void WriteCharacterIndex(BitStream& s, int32_t index) { WriteCharacterRef(s, index >= 0 ? Character::Get(index) : nullptr); }
int32_t ReadCharacterIndex(BitStream& s) {
    const Character* c = ReadCharacterRef(s);
    return c != nullptr ? c->GetIndex() : -1;
}

// Clamped because the field has eight bits: serial 256 would otherwise be cut to 0 and name a
// different class.
uint32_t ClassSerial(uint32_t serial) { return serial < 255 ? serial : 255u; }

int ObjectSlot(KtlHandleRef<GameObject>& ref) {
    const GameObject* o = ref.Get();
    // The handle is resolved each time the event is written, so a resend uses the object's slot of
    // that moment; 63, the top of the six-bit field, goes out once the object is gone.
    return o != nullptr ? GetClientObjectSlot(o) : 63;
}

void WriteSeatWeapon(BitStream& s, const NetEvent& e) {
    // The limits match the field widths, three bits for the seat and two for the weapon. Anything
    // outside them, including -1, is sent as one false bit.
    const bool known = e.seat >= 0 && e.seat < 8 && e.weapon >= 0 && e.weapon < 4;
    s.WriteBool(known);
    if (!known) return;
    s.WriteBits(static_cast<uint32_t>(e.seat), 3);
    s.WriteBits(static_cast<uint32_t>(e.weapon), 2);
}
void ReadSeatWeapon(BitStream& s, NetEvent* e) {
    e->seat = e->weapon = -1;
    if (!s.ReadBool()) return;
    e->seat = static_cast<int32_t>(s.ReadBits(3));
    e->weapon = static_cast<int32_t>(s.ReadBits(2));
}

void SetFromSlot(KtlHandleRef<GameObject>* ref, uint32_t slot) { ref->Set(GetViewSlotObject(static_cast<int>(slot))); }

// A post's host object takes the team (and disguise team) and the alive state.
void ApplyPostState(GameObject* host, int32_t team, bool alive) {
    if (host == nullptr) return;
    host->SetTeam(team);
    host->SetDisguiseTeam(team);
    // Only a change of state acts, so a post that is already alive or already destroyed does not
    // go through Revive or OnDestroyed again.
    if (alive && !host->IsAlive()) {
        host->Revive();
    } else if (!alive && host->IsAlive()) {
        // The alive flag is cleared first, so that whatever runs from OnDestroyed finds the object
        // no longer flagged as alive.
        host->SetDamageFlags(host->GetDamageFlags() & ~Damageable::kFlagAlive);
        host->OnDestroyed();
    }
}

void ApplyTowAttach(const NetEvent& e) {
    GameObject* source = e.source.Get();
    GameObject* target = e.target.Get();
    Weapon* w = GetSeatWeapon(source, e.seat, e.weapon);
    if (source == nullptr || w == nullptr || !w->IsKindOf(WeaponTowCable::kTypeId)) return;
    // Target and body come from the wire: a cable only on a wrap body of a walker that is there.
    const int32_t body = static_cast<int32_t>(e.attachPoint);
    OrdnanceClass* cls = w->GetClass() != nullptr ? w->GetClass()->ordnanceClass : nullptr;
    if (cls == nullptr || !cls->IsKindOf(OrdnanceTowCableClass::kTypeId) || !OrdnanceTowCable::IsWrapBody(target, body))
        return;
    auto* weapon = static_cast<WeaponTowCable*>(w);
    // The weapon lets go of any cable it still has before the new one is recorded by SetCableOut.
    weapon->ReleaseCable();
    const Controllable* controllable = source->GetControllable();
    Character* character = controllable != nullptr ? controllable->GetCharacter() : nullptr;
    OrdnanceDesc desc;
    desc.position = e.position;
    desc.direction = e.direction;
    desc.owner = source;
    desc.ownerHandleId = source->GetHandleId();
    // With no character in the seat, the damage is credited to the source object's own team.
    desc.damageOwner = DamageOwner(character, source, character != nullptr ? character->GetTeamIndex() : source->GetTeam(),
                                   nullptr, w);
    desc.weapon = w;
    Ordnance* shot = cls->CreateOrdnance(desc);
    if (shot == nullptr) return;
    // The cast rests on the class test above: an OrdnanceTowCableClass is what created the shot.
    auto* cable = static_cast<OrdnanceTowCable*>(shot);
    weapon->SetCableOut(cable);
    cable->AttachTo(target, body, e.position);
}

void ApplyTowRelease(const NetEvent& e) {
    Weapon* w = GetSeatWeapon(e.source.Get(), e.seat, e.weapon);
    if (w != nullptr && w->IsKindOf(WeaponTowCable::kTypeId)) static_cast<WeaponTowCable*>(w)->ReleaseCable();
}

}  // namespace

NetEvent* QueueNetEvent() {
    HookLevelDiscard();
    // Some records lose their last bit without a retire call, through a narrowing mask or
    // AcknowledgeNetEvents. Collecting them here keeps them from making the ring look full.
    RetireNetEvents(s_tail);
    if (Next(s_head) == s_tail) {
        ++s_refused;
        SK_LOG(LOG_VERBOSE, "net event refused: %d events unconfirmed", kNetEventRingSize - 1);
        return nullptr;
    }
    NetEvent& e = s_ring[s_head];
    e = NetEvent{};
    // Only slots in use at this moment are marked; a player who joins later is not owed this
    // event.
    for (int i = 0; i < kNetPlayerSlots; ++i)
        if (IsPlayerSlotInUse(i, false)) e.pending |= uint64_t{1} << i;
    // The record is in the ring before the caller has filled it in, so the payload must be
    // complete before the next WriteNetEvents.
    s_head = Next(s_head);
    return &e;
}

void RetireNetEvents(uint32_t index) {
    // The tail moves only when the freed record is the oldest, then runs over every confirmed one
    // behind it. With records 5 and 6 confirmed and 7 not, a call for 5 moves the tail from 5 to
    // 7; a call for 6 while 5 is still pending does nothing.
    if ((index & kRingMask) != s_tail) return;
    while (s_tail != s_head && s_ring[s_tail].pending == 0) s_tail = Next(s_tail);
}

uint32_t GetNetEventRingHead() { return s_head; }
uint32_t GetNetEventRingTail() { return s_tail; }
// The pointer leads into the ring itself, so its contents change when the slot is reused or the
// ring is emptied.
const NetEvent* GetNetEventRecord(uint32_t index) { return &s_ring[index & kRingMask]; }
uint32_t GetRefusedNetEventCount() { return s_refused; }
uint32_t GetLastAppliedNetEventBatch() { return s_lastApplied; }

void ResetNetEvents() {
    HookLevelDiscard();
    DropRingIn(nullptr, nullptr);
    s_refused = 0;
    s_lastApplied = 0;
}

void AcknowledgeNetEvents(int slot) {
    if (slot < 0 || slot >= kNetPlayerSlots) return;
    // Clears the slot's bit in every queued record but leaves the tail alone; the next
    // QueueNetEvent retires what this has freed. Records still waiting for a slot that no longer
    // confirms would hold the tail in place until the ring refused new events.
    for (uint32_t i = s_tail; i != s_head; i = Next(i)) s_ring[i].pending &= ~(uint64_t{1} << slot);
}

void WriteNetEvents(BitStream& s, int destination) {
    if (destination < 0 || destination >= kNetPlayerSlots) {
        // The reader takes one presence bit in any case, so even an invalid destination has to
        // write it.
        s.WriteBool(false);
        return;
    }
    NetPlayer& p = GetNetPlayer(destination);
    int32_t* b = p.eventBatch_;
    const uint64_t bit = uint64_t{1} << destination;
    const int32_t confirmed = ConfirmedTick(p);
    // The batch is confirmed when the heard tick reaches the tick it was first sent at: opened at
    // 500, it is repeated while the player reports 499 and closed at 500. Both sides are compared
    // unsigned because ticks are stored in signed fields where -1 is kept for none.
    if (confirmed != -1 && b[kBatchTick] != -1 &&
        static_cast<uint32_t>(confirmed) >= static_cast<uint32_t>(b[kBatchTick])) {
        for (uint32_t i = static_cast<uint32_t>(b[kBatchStart]) & kRingMask;
             i != (static_cast<uint32_t>(b[kBatchEnd]) & kRingMask); i = Next(i)) {
            s_ring[i].pending &= ~bit;
            if (s_ring[i].pending == 0) RetireNetEvents(i);
        }
        // The next batch starts where this one ended, and the new sequence number tells the client
        // that its contents are new.
        b[kBatchStart] = b[kBatchEnd];
        b[kBatchTick] = -1;
        ++b[kBatchSequence];
    }
    // The end is fixed when the batch opens. If events 10 to 12 are in flight, one queued at 13
    // waits for the next batch; added to the open one, it would be missed by a client that has
    // already applied that sequence. This can follow directly on the confirmation above, in the
    // same call.
    if (b[kBatchTick] == -1 && static_cast<uint32_t>(b[kBatchStart]) != s_head) {
        b[kBatchTick] = static_cast<int32_t>(GetNetHostTick());
        b[kBatchEnd] = static_cast<int32_t>(s_head);
    }
    if (b[kBatchTick] == -1 || b[kBatchEnd] == b[kBatchStart]) {
        s.WriteBool(false);
        return;
    }
    s.WriteBool(true);
    s.WriteBits(static_cast<uint32_t>(b[kBatchSequence]) & 63u, 6);
    for (uint32_t i = static_cast<uint32_t>(b[kBatchStart]) & kRingMask;
         i != (static_cast<uint32_t>(b[kBatchEnd]) & kRingMask); i = Next(i)) {
        const NetEvent& e = s_ring[i];
        // Events addressed to other players are passed over. A batch may therefore hold nothing
        // for this player, yet it is still sent and confirmed so that its start moves on.
        if ((e.pending & bit) == 0) continue;
        s.WriteBool(true);
        // Four bits leave room for kinds 0 to 15; a new kind needs a case in the payload writer,
        // the payload reader and ApplyNetEvent.
        s.WriteBits(e.kind, 4);
        WriteNetEventPayload(s, e, destination);
    }
    // Ends the list, as the reader goes on for as long as it finds a true bit.
    s.WriteBool(false);
}

void ReadNetEvents(BitStream& s) {
    if (!s.ReadBool()) return;
    const uint32_t received = s.ReadBits(6);
    if (s.ReadPastEnd()) return;
    constexpr uint32_t d = 64, half = 32;
    // Puts the six received bits on top of the last applied sequence, then moves by 64 if that
    // lands nearer. With 62 applied, a received 1 gives v = 1; v + 64 = 65 is 3 ahead, so it
    // becomes 65 and is new. With 65 applied, a received 63 gives 127, and 127 - 64 = 63 is 2
    // behind, so it is an old batch.
    const uint32_t v = received | (s_lastApplied & ~63u);
    uint32_t sequence = v;
    if (s_lastApplied - (v - d) < half) sequence = v - d;
    else if ((v + d) - s_lastApplied < half) sequence = v + d;
    // Strictly greater: the host repeats a batch until it is confirmed, and a repeat must not play
    // its events twice.
    const bool fresh = sequence > s_lastApplied;
    if (fresh) s_lastApplied = sequence;
    while (!s.ReadPastEnd() && s.ReadBool()) {
        const uint32_t kind = s.ReadBits(4);
        NetEvent e;
        e.kind = kind;
        // No event carries its length, so after a payload that cannot be decoded the start of the
        // next one is unknown. The payload reader can return true on a stream that has run out,
        // hence the second test.
        if (!ReadNetEventPayload(s, kind, &e) || s.ReadPastEnd()) {
            SK_LOG(LOG_VERBOSE, "net events: kind %u cannot be read, the rest of the section is dropped", kind);
            return;
        }
        // Events of an old batch are decoded all the same, because the stream must end up behind
        // the section for whatever is read next.
        if (fresh) ApplyNetEvent(e);
    }
}

// Order and width of the fields must mirror ReadNetEventPayload case by case; a difference of one
// bit shifts everything that follows in the update.
void WriteNetEventPayload(BitStream& s, const NetEvent& e, int) {
    switch (e.kind) {
        case kNetEventGameMessage:
            s.WriteBits(static_cast<uint32_t>(e.message) & 15u, 4);
            WriteCharacterIndex(s, e.characterA);
            WriteCharacterIndex(s, e.characterB);
            s.WriteBits(ClassSerial(e.entityClass), 8);
            s.WriteBits(ClassSerial(e.weaponClass), 8);
            WritePostRef(s, e.post);
            WriteTeamIndex(s, e.team);
            return;
        case kNetEventPostState:
            WritePostRef(s, e.post);
            WriteTeamIndex(s, e.team);
            s.WriteBool(e.flag);
            return;
        case kNetEventAllPosts:
            s.WriteBits(e.words[0], 32);
            s.WriteBits(e.words[1] & 0xFFFFu, 16);
            return;
        case kNetEventTowAttach:
            WriteDirection(s, e.direction);
            s.WriteBits(static_cast<uint32_t>(ObjectSlot(e.source)), 6);
            s.WriteBits(static_cast<uint32_t>(ObjectSlot(e.target)), 6);
            WriteSeatWeapon(s, e);
            s.WriteBits(e.attachPoint & 127u, 7);
            WriteNetPosition(s, e.position);
            return;
        case kNetEventTowRelease:
            s.WriteBits(static_cast<uint32_t>(ObjectSlot(e.source)), 6);
            WriteSeatWeapon(s, e);
            return;
        case kNetEventEndGame:
            WriteTeamIndex(s, e.team);
            return;
        case kNetEventShowMessage:
        case kNetEventVoiceOver:
            s.WriteBits(e.key, 32);
            // Only mask bits 0 to 2 travel: a mask of 0xFFFFFFFF arrives as 7.
            s.WriteBits(e.teamMask & 7u, 3);
            return;
        case kNetEventDoorState:
            s.WriteBits(e.objectId, 32);
            s.WriteBool(e.flag);
            return;
        case kNetEventObjectiveAdd:
            s.WriteBits(e.objectId, 32);
            s.WriteBits(e.values[0], 32);
            s.WriteBits(e.values[1], 32);
            s.WriteBits(e.state & 255u, 8);
            return;
        case kNetEventObjectiveState:
            s.WriteBits(e.objectId, 32);
            s.WriteBits(e.state & 255u, 8);
            return;
        case kNetEventSpawnTime:
            s.WriteBits(static_cast<uint32_t>(e.characterA) & 127u, 7);
            s.WriteBool(e.flag);
            return;
        case kNetEventChunkCluster:
        case kNetEventChunk:
            WriteDebrisEventPayload(s, e);
            return;
        default:
            return;
    }
}

bool ReadNetEventPayload(BitStream& s, uint32_t kind, NetEvent* e) {
    switch (kind) {
        case kNetEventGameMessage:
            e->message = static_cast<int32_t>(s.ReadBits(4));
            e->characterA = ReadCharacterIndex(s);
            e->characterB = ReadCharacterIndex(s);
            e->entityClass = s.ReadBits(8);
            e->weaponClass = s.ReadBits(8);
            e->post = ReadPostRef(s);
            e->team = ReadTeamIndex(s);
            return true;
        case kNetEventPostState:
            e->post = ReadPostRef(s);
            // Taken as the plain three-bit number, so no team arrives as 7 here and not as the -1
            // of ReadTeamIndex; ApplyNetEvent turns both away.
            e->team = static_cast<int32_t>(s.ReadBits(3));
            e->flag = s.ReadBool();
            return true;
        case kNetEventAllPosts:
            e->words[0] = s.ReadBits(32);
            e->words[1] = s.ReadBits(16);
            return true;
        case kNetEventTowAttach: {
            ReadDirection(s, &e->direction);
            // The slot is turned into an object at once, through the client's view slots as they
            // are while this update is read.
            SetFromSlot(&e->source, s.ReadBits(6));
            SetFromSlot(&e->target, s.ReadBits(6));
            ReadSeatWeapon(s, e);
            e->attachPoint = s.ReadBits(7);
            ReadNetPosition(s, &e->position);
            return true;
        }
        case kNetEventTowRelease:
            SetFromSlot(&e->source, s.ReadBits(6));
            ReadSeatWeapon(s, e);
            return true;
        case kNetEventEndGame:
            e->team = ReadTeamIndex(s);
            return true;
        case kNetEventShowMessage:
        case kNetEventVoiceOver:
            e->key = s.ReadBits(32);
            e->teamMask = s.ReadBits(3);
            return true;
        case kNetEventDoorState:
            e->objectId = s.ReadBits(32);
            e->flag = s.ReadBool();
            return true;
        case kNetEventObjectiveAdd:
            e->objectId = s.ReadBits(32);
            e->values[0] = s.ReadBits(32);
            e->values[1] = s.ReadBits(32);
            e->state = s.ReadBits(8);
            return true;
        case kNetEventObjectiveState:
            e->objectId = s.ReadBits(32);
            e->state = s.ReadBits(8);
            return true;
        case kNetEventSpawnTime:
            e->characterA = static_cast<int32_t>(s.ReadBits(7));
            e->flag = s.ReadBool();
            return true;
        case kNetEventChunkCluster:
        case kNetEventChunk:
            return ReadDebrisEventPayload(s, kind, e);
        default:
            // A kind above 13 has no reader.
            return false;
    }
}

void ApplyNetEvent(const NetEvent& e) {
    switch (e.kind) {
        case kNetEventGameMessage:
            ApplyGameMessageEvent(e);
            return;
        case kNetEventPostState: {
            // Team 7 (none) is skipped: the post keeps its team.
            CommandPost* post = e.post >= 0 ? CommandPost::Get(e.post) : nullptr;
            if (post == nullptr || e.team < 0 || e.team >= 7) return;
            SK_LOG(LOG_INFORM, "command post %s: team %d from the host", post->GetName(), e.team);
            ApplyPostState(post->GetHost(), e.team, e.flag);
            return;
        }
        case kNetEventAllPosts:
            for (int i = 0; i < kPosts; ++i) {
                CommandPost* post = CommandPost::Get(i);
                GameObject* host = post != nullptr ? post->GetHost() : nullptr;
                // The sender leaves the bits of such posts at zero. Without this test they would
                // be put on team 0 and destroyed.
                if (host == nullptr || static_cast<uint32_t>(host->GetObjectKind()) != kCommandBuildingKind) continue;
                ApplyPostState(host, static_cast<int32_t>((e.words[0] >> (2 * i)) & 3u), ((e.words[1] >> i) & 1u) != 0);
            }
            return;
        case kNetEventTowAttach:
            ApplyTowAttach(e);
            return;
        case kNetEventTowRelease:
            ApplyTowRelease(e);
            return;
        case kNetEventEndGame:
            GameState::SetState(kShellState);
            return;
        case kNetEventShowMessage:
            ShowMessageTextToTeams(e.key, e.teamMask, nullptr);
            return;
        case kNetEventVoiceOver:
            PlayTeamVoiceOver(e.key, e.teamMask);
            return;
        case kNetEventDoorState:
            ApplyDoorLockEvent(e.objectId, e.flag);
            return;
        case kNetEventObjectiveAdd:
            // The objective is added before its state is set, so that the lists have an entry for
            // the state to go to.
            AddObjectiveToLists(e.objectId, e.values[0], static_cast<int32_t>(e.values[1]));
            SetObjectiveStateOnLists(e.objectId, static_cast<int32_t>(e.state));
            return;
        case kNetEventObjectiveState:
            SetObjectiveStateOnLists(e.objectId, static_cast<int32_t>(e.state));
            return;
        case kNetEventChunkCluster:
        case kNetEventChunk:
            ApplyDebrisEvent(e);
            return;
        case kNetEventSpawnTime: {
            // A slot of 64 or more names no player character.
            Character* c = e.characterA < kNetPlayerSlots ? Character::Get(e.characterA) : nullptr;
            if (c == nullptr) return;
            const float now = GetNetTime();
            // Spawn time on the client's own clock. True starts the protection time afresh from
            // now; false dates the spawn just beyond it: with a protection time of 5 and now at
            // 200, it becomes 194.9, and 5.1 have passed.
            c->spawnTime = e.flag ? now : now - static_cast<float>(DamageRules::GetSpawnProtectionTime()) - 0.1f;
            return;
        }
        default:
            return;
    }
}

bool FindSeatWeapon(GameObject* object, const Weapon* weapon, int32_t* seat, int32_t* index) {
    if (object == nullptr || weapon == nullptr) return false;
    int32_t s = 0;
    // Seats are numbered by their place in the object's list, so the pair names the same weapon on
    // both sides only if their lists have the same order. On false the outputs are left untouched,
    // and callers rely on the -1 the record starts with.
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next(), ++s) {
        Controllable* c = it.Get();
        for (int32_t w = 0; w < c->GetWeaponCount(); ++w) {
            if (c->GetWeapon(w) != weapon) continue;
            *seat = s;
            *index = w;
            return true;
        }
    }
    return false;
}

Weapon* GetSeatWeapon(GameObject* object, int32_t seat, int32_t index) {
    // A weapon that could not be named arrives as -1 and ends here, as does an object that did not
    // resolve.
    if (object == nullptr || seat < 0 || index < 0) return nullptr;
    int32_t s = 0;
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next(), ++s) {
        if (s != seat) continue;
        Controllable* c = it.Get();
        // The index comes from the wire and is checked against this seat's own weapon count before
        // use.
        return index < c->GetWeaponCount() ? c->GetWeapon(index) : nullptr;
    }
    return nullptr;
}
