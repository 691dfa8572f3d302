// Fire events (NetFireServices.h): the host's ring of the shots it made, the
// game update's section of those near each client's view, the client's own
// shots made from them; and the simulation's step flags.
#include "Source/net/NetFireServices.h"

#include <algorithm>
#include <cmath>

#include "Source/net/BitStream.h"
#include "Source/net/NetClassSerials.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponTowCable.h"
#include "base/DepthSortHeap.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr int kCandidates = 64;
constexpr float kReachSquared = 22500.0f;   // 150 units
constexpr float kSentinel = 1000000.0f;

// A ring: once it is full, each new shot overwrites the oldest.
FireEventRecord s_ring[kFireEventRingSize];
// Counts the shots since the last reset and also fixes the slot: the next one goes to s_queued
// modulo the ring size.
uint32_t s_queued = 0;
uint32_t s_dropped = 0;
bool s_replaying = false;
bool s_newest = true;
bool s_paused = false;
uint32_t s_activity = 0;
bool s_prediction = false;
bool s_markerSounds = true;
// Shots written to each destination and those left out as beyond its reach; shots a client read.
uint32_t s_sent[kNetPlayerSlots] = {};
uint32_t s_beyond[kNetPlayerSlots] = {};
uint32_t s_read = 0;

// The slot the next shot will fill, and so the end, not included, of what a destination has still
// to look at.
uint32_t Head() { return s_queued % kFireEventRingSize; }

// Empties the whole ring whatever range is given, since records hold pointers to classes and
// weapons. The players' cursors must go back together with s_queued, or they would point at slots
// of the emptied ring as if shots were waiting there.
void DropRingIn(const void*, const void*) {
    for (FireEventRecord& r : s_ring) r = FireEventRecord{};
    s_queued = 0;
    for (int i = 0; i < kNetPlayerSlots; ++i) GetNetPlayer(i).fireCursor_ = 0;
}

// Fits a serial into 8 bits with 255 as "none": 254 stays 254, while -1 and 300 both become 255.
uint32_t SerialWord(int32_t serial) { return serial >= 0 && serial < 255 ? static_cast<uint32_t>(serial) : 255u; }

// Both marks are negative, which a squared distance cannot be, so one d < 0 test covers them.
constexpr float kNotForDestination = -1.0f;
constexpr float kBeyondReach = -2.0f;

// The shot's closest approach to the viewer within the ordnance's reach, squared; kNotForDestination, or
// kBeyondReach past 150 units.
float Relevance(FireEventRecord& r, int destination, const Vector3& viewer) {
    if (r.kind != 0 || r.ordnanceClass == nullptr) return kNotForDestination;
    r.firingObject.Get();   // a stale firing object is dropped
    const Character* shooter = r.shooter >= 0 ? Character::Get(r.shooter) : nullptr;
    if (shooter != nullptr && shooter->IsHuman()) {
        const int slot = shooter->GetPlayerIndex();
        // A player's own shot is not sent back to the shooter's slot or to that slot's primary
        // slot.
        if (slot == destination || GetPrimarySlot(slot) == destination) return kNotForDestination;
    }
    const float range = std::max(r.ordnanceClass->GetRange(), 0.0f);
    const Vector3 toViewer = viewer - r.position;
    // Distance along the path to the point nearest the viewer, held between the muzzle and the
    // range; this needs a direction of length 1. For a shot from the origin along x with range
    // 100, a viewer at (50, 30, 0) gives t = 50 and 900 squared, which is sent. A viewer at (300,
    // 0, 0) gives t = 100 and 40,000, which is beyond reach.
    const float t = std::clamp(toViewer.x * r.direction.x + toViewer.y * r.direction.y + toViewer.z * r.direction.z,
                               0.0f, range);
    const Vector3 point = r.position + r.direction * t;
    const Vector3 d = viewer - point;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    return squared <= kReachSquared ? squared : kBeyondReach;
}

// ReadFireEvents must read these fields in the same order and widths; a change here needs the same
// change there. The leading true bit announces an event, and the three bits after it are its kind.
void WriteEvent(BitStream& s, FireEventRecord& r) {
    s.WriteBool(true);
    s.WriteBits(0, 3);
    WriteNetPosition(s, r.position);
    WriteDirection(s, r.direction);
    WriteNetFloat(s, r.charge, 0.0f, 1.0f, 10);
    GameObject* firing = r.firingObject.Get();
    s.WriteBool(firing != nullptr);
    if (firing != nullptr) WriteNetObjectRef(s, firing);
    WriteCharacterRef(s, r.shooter >= 0 ? Character::Get(r.shooter) : nullptr);
    GameObject* credited = r.credited.Get();
    s.WriteBool(credited != nullptr);
    if (credited != nullptr) WriteNetObjectRef(s, credited);
    // The usual scale of 1 costs a single bit.
    s.WriteBool(r.scale != 1.0f);
    if (r.scale != 1.0f) WriteNetFloat(s, r.scale, 0.0f, 10.0f, 16);
    s.WriteBits(SerialWord(r.ordnanceSerial), 8);
    s.WriteBits(SerialWord(r.weaponSerial), 8);
    s.WriteBits(SerialWord(r.entitySerial), 8);
    GameObject* second = r.second.Get();
    // 63 stands for no object, being the largest value six bits hold.
    s.WriteBits(static_cast<uint32_t>(second != nullptr ? GetClientObjectSlot(second) : 63), 6);
    int32_t seat = -1, index = -1;
    // The weapon pointer may have outlived its weapon, so it is checked against the live ones
    // before the seat search. The limits of 8 and 4 are what the 3-bit and 2-bit fields can carry;
    // anything beyond is sent as unknown.
    const bool known = GetLiveWeaponClass(r.weapon) != nullptr && FindSeatWeapon(firing, r.weapon, &seat, &index) &&
                       seat < 8 && index < 4;
    s.WriteBool(known);
    if (!known) return;
    s.WriteBits(static_cast<uint32_t>(seat), 3);
    s.WriteBits(static_cast<uint32_t>(index), 2);
}

}  // namespace

void QueueFireEvent(const OrdnanceClass* ordnanceClass, const OrdnanceDesc& desc) {
    // A static initialiser runs once, so the hook is registered with the first shot and not again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropRingIn);
    (void)s_hooked;
    FireEventRecord& r = s_ring[Head()];
    r = FireEventRecord{};
    r.ordnanceClass = ordnanceClass;
    r.position = desc.position;
    r.direction = desc.direction;
    r.charge = desc.charge;
    r.ownerHandleId = static_cast<int32_t>(desc.ownerHandleId);
    r.firingObject.Set(desc.owner);
    // The shooter is kept as an index and looked up again when the shot is written; -1 means none.
    r.shooter = desc.damageOwner.character != nullptr ? desc.damageOwner.character->GetIndex() : -1;
    DamageOwner owner = desc.damageOwner;
    r.credited.Set(owner.GetAttackingObject());
    r.scale = desc.damageOwner.scale;
    r.ordnanceSerial = ordnanceClass != nullptr ? static_cast<int32_t>(ordnanceClass->GetSerial()) : -1;
    r.weaponSerial = GetLiveWeaponClassSerial(desc.weapon);
    // The source must be null or point to a GameObjectClass: the cast has no way to check it.
    const auto* entityClass = static_cast<const GameObjectClass*>(desc.damageOwner.source);
    r.entitySerial = entityClass != nullptr ? static_cast<int32_t>(entityClass->GetSerial()) : -1;
    r.second.Set(desc.target);
    r.weapon = desc.weapon;
    // Counted last, because Head names the slot being filled until this moves it on.
    ++s_queued;
}

uint32_t GetQueuedFireEventCount() { return s_queued; }

const FireEventRecord* GetQueuedFireEvent(int age) {
    if (age < 0 || static_cast<uint32_t>(age) >= s_queued || age >= kFireEventRingSize) return nullptr;
    // Age 0 is the newest: with five shots queued it is slot 4 and age 4 is slot 0, given a ring
    // of more than five. Ages the ring no longer holds were refused above.
    return &s_ring[(s_queued - 1u - static_cast<uint32_t>(age)) % kFireEventRingSize];
}

void ResetFireEvents() {
    DropRingIn(nullptr, nullptr);
    for (int i = 0; i < kNetPlayerSlots; ++i) s_sent[i] = s_beyond[i] = 0;
    s_read = 0;
}

// A destination out of range reports zero for both counts.
uint32_t GetFireEventsSent(int destination, uint32_t* beyondReach) {
    const bool valid = destination >= 0 && destination < kNetPlayerSlots;
    if (beyondReach != nullptr) *beyondReach = valid ? s_beyond[destination] : 0;
    return valid ? s_sent[destination] : 0;
}
uint32_t GetFireEventsRead() { return s_read; }

uint32_t GetDroppedFireEventCount() { return s_dropped; }

void WriteFireEvents(BitStream& s, int destination) {
    if (destination < 0 || destination >= kNetPlayerSlots) {
        // Even here the closing bit goes out, so the reader finds an empty section and stays in
        // step.
        s.WriteBool(false);
        return;
    }
    NetPlayer& p = GetNetPlayer(destination);
    Vector3 viewer, direction;
    GetNetDestinationView(destination, &viewer, &direction);
    // One entry more than the heap's stated capacity is set aside for it.
    DepthSortHeap::Entry entries[kCandidates + 1];
    DepthSortHeap heap(kSentinel, kCandidates, entries);
    const uint32_t head = Head();
    // Looks at the shots queued since this destination's last update; a cursor equal to the head
    // means there are none.
    for (uint32_t i = static_cast<uint32_t>(p.fireCursor_) % kFireEventRingSize; i != head;
         i = (i + 1) % kFireEventRingSize) {
        const float d = Relevance(s_ring[i], destination, viewer);
        if (d == kBeyondReach) ++s_beyond[destination];
        // Own shots and those out of reach are passed over for good, as the cursor moves past them
        // below.
        if (d < 0.0f) continue;
        // Once the heap takes no more, the remaining shots of this round are not considered for
        // this destination.
        if (!heap.Push(-d, i)) break;
    }
    // A destination not heard from for over half a second gets a budget of 0, so the loop below
    // stops before its first event.
    const bool quiet = GetNetTime() - NetGetPeerLastHeard(destination) > 0.5f;
    const int budget = quiet ? 0 : NetGetUpdateSizeLimit() - 8;
    while (heap.count > 0) {
        // Counts the bytes of the whole stream, earlier sections included. It is tested before an
        // event and not after, so the last one written may run past the budget.
        if (s.GetWrittenBytes() >= budget) break;
        WriteEvent(s, s_ring[heap.TopValue(0)]);
        ++s_sent[destination];
        heap.Pop();
    }
    // Moved to the head even if the budget cut the list short: shots left out are skipped, not
    // sent late, so old shots don't pile up.
    p.fireCursor_ = static_cast<int32_t>(head);
    s.WriteBool(false);
}

// Reads an event in full before judging it, so one that is dropped leaves the stream at the start
// of the next.
void ReadFireEvents(BitStream& s) {
    while (!s.ReadPastEnd() && s.ReadBool()) {
        if (s.ReadBits(3) != 0) continue;   // only kind 0 has a body
        OrdnanceDesc desc;
        ReadNetPosition(s, &desc.position);
        ReadDirection(s, &desc.direction);
        desc.charge = ReadNetFloat(s, 0.0f, 1.0f, 10);
        GameObject* firing = s.ReadBool() ? ReadNetObjectRef(s) : nullptr;
        Character* shooter = ReadCharacterRef(s);
        GameObject* credited = s.ReadBool() ? ReadNetObjectRef(s) : nullptr;
        const float scale = s.ReadBool() ? ReadNetFloat(s, 0.0f, 10.0f, 16) : 1.0f;
        const uint32_t ordnanceSerial = s.ReadBits(8);
        const uint32_t weaponSerial = s.ReadBits(8);
        const uint32_t entitySerial = s.ReadBits(8);
        // WriteEvent sends 63 here when there is no target.
        GameObject* second = GetViewSlotObject(static_cast<int>(s.ReadBits(6)));
        int32_t seat = -1, index = -1;
        if (s.ReadBool()) {
            seat = static_cast<int32_t>(s.ReadBits(3));
            index = static_cast<int32_t>(s.ReadBits(2));
        }
        // Values read past the end are not real data, so the event is given up before anything is
        // created from it.
        if (s.ReadPastEnd()) return;
        OrdnanceClass* cls = FindOrdnanceClassBySerial(ordnanceSerial);
        const WeaponClass* weaponClass = weaponSerial < 255 ? FindWeaponClassBySerial(weaponSerial) : nullptr;
        const EntityClass* entityClass = entitySerial < 255 ? FindEntityClassBySerial(entitySerial) : nullptr;
        // An unknown class drops the event; a seat or weapon beyond the firing object's leaves the weapon unknown.
        if (cls == nullptr || (weaponSerial < 255 && weaponClass == nullptr)) {
            ++s_dropped;
            SK_LOG(LOG_VERBOSE, "fire event dropped: ordnance class %u, weapon class %u unknown", ordnanceSerial,
                   weaponSerial);
            continue;
        }
        Weapon* weapon = GetSeatWeapon(firing, seat, index);
        // A tow cable shot is made only if the seat's weapon is found, is a tow cable and has no
        // cable out. Others are skipped without counting as read or dropped.
        if (weaponClass != nullptr && weaponClass->IsKindOf(WeaponTowCableClass::kTypeId) &&
            (weapon == nullptr || !weapon->IsKindOf(WeaponTowCable::kTypeId) ||
             static_cast<WeaponTowCable*>(weapon)->HasCable()))
            continue;
        // The shooter's team comes first, then the credited object's, then 0.
        int32_t team = shooter != nullptr ? shooter->GetTeamIndex() : (credited != nullptr ? credited->GetTeam() : 0);
        desc.owner = firing;
        desc.ownerHandleId = firing != nullptr ? firing->GetHandleId() : 0;
        // The host's damage source is the attacking object's class as a GameObjectClass.
        const void* source = entityClass != nullptr && entityClass->IsKindOf(GameObjectClass::kTypeId)
                                 ? static_cast<const void*>(static_cast<const GameObjectClass*>(entityClass))
                                 : nullptr;
        desc.damageOwner = DamageOwner(shooter, credited, team, source, weapon, scale);
        desc.target = second;
        desc.weapon = weapon;
        ++s_read;
        // The shot is made while the section is still being read, so a later event in the same
        // update already meets its effects.
        cls->CreateOrdnance(desc);
    }
}

// Plain stored values: in this code only the setters change them. Before any call the state is not
// replaying, on the newest step and not paused.
bool NetIsReplayingTicks() { return s_replaying; }
void SetNetReplayingTicks(bool replaying) { s_replaying = replaying; }
bool NetIsNewestStep() { return s_newest; }
void SetNetNewestStep(bool newest) { s_newest = newest; }
bool NetIsPaused() { return s_paused; }
void SetNetPaused(bool paused) { s_paused = paused; }
// The count only goes up, so a changed value shows that there was activity in between.
void NetBumpActivity() { ++s_activity; }
uint32_t GetNetActivityCount() { return s_activity; }
bool NetClientShotPrediction() { return s_prediction; }
void SetNetClientShotPrediction(bool on) { s_prediction = on; }
bool NetShotSoundsFromMarker() { return s_markerSounds; }
void SetNetShotSoundsFromMarker(bool on) { s_markerSounds = on; }
