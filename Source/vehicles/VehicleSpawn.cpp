/*
 * Keeps up to a set number of vehicles alive at one placement for the team that currently holds
 * it. Run is the per-update path: it follows the command post's owner, drops trackers of dead
 * vehicles, ages abandoned ones through CheckAbandoned and calls TrySpawn while there is room.
 * Trackers come from a pool the spawns share, whose capacity is moved by their limits. Properties
 * choose a vehicle class per team and, on a pad, the flyer that brings it. ClearAll empties the
 * shared list and resets the pool's capacity and the countdown state.
 */
#include "Source/vehicles/VehicleSpawn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/soldier/CappedPool.h"
#include "Source/vehicles/EntityCarrier.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/vehicles/VehicleSpawnClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/LevelBoundary.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

constexpr int kPriority = 0;
constexpr int kGroup = 1;
constexpr int kStartTicks = 11;
constexpr int kGathered = 8;

// Shared by the spawns: the constructor and kPropMaxVehicles adjust its capacity, and ClearAll
// sets it back to 0.
CappedPool s_trackerPool("VehicleSpawn::VehicleTracker", sizeof(VehicleSpawn::VehicleTracker));
KtlList<VehicleSpawn> s_spawns;

// The network tick at which the pre-game countdown was last seen running (the start window follows it).
bool s_countdownSeen = false;
uint32_t s_countdownTick = 0;

// Vehicle-class property names by side index (rows) for any team, team 1 and team 2.
constexpr uint32_t kSideNames[9][3] = {
    {0x8CDB433Eu, 0x8CDB433Eu, 0x8CDB433Eu}, {0x6A183212u, 0xDD29EDDCu, 0x2A456B61u},
    {0x7E58741Bu, 0x54D2FC8Bu, 0x07B77F06u}, {0x494A707Fu, 0x24F75004u, 0x61C30279u},
    {0x477791DCu, 0xA2C909C6u, 0x9E973303u}, {0xD118D857u, 0xD92C6CA7u, 0xCAA92A12u},
    {0xFCC25B7Bu, 0xE2C47A79u, 0x9836EDACu}, {0, 0, 0}, {0, 0, 0}};
constexpr int kHistoricalRow = 8;

// Zero entries are skipped, so the empty rows 7 and 8 cannot make a hash of 0 a class property.
bool IsSideName(uint32_t h) {
    for (const auto& row : kSideNames)
        for (uint32_t n : row)
            if (n != 0 && n == h) return true;
    return false;
}

// The explosion a vehicle's class makes at its death (the walker's "explosion", the hover's death explosion).
ExplosionClass* VehicleExplosionOf(GameObject* vehicle) {
    EntityClass* cls = vehicle != nullptr ? vehicle->GetClass() : nullptr;
    if (cls == nullptr) return nullptr;
    if (cls->IsKindOf(EntityWalkerClass::kTypeId)) return static_cast<EntityWalkerClass*>(cls)->explosion;
    if (cls->IsKindOf(EntityHoverClass::kTypeId)) return static_cast<EntityHoverClass*>(cls)->deathExplosion;
    if (cls->IsKindOf(EntityFlyerClass::kTypeId)) return static_cast<EntityFlyerClass*>(cls)->groundExplosion;
    return nullptr;
}

bool IsFlyerHoverOrWalker(const GameObject* o) {
    return o->IsKindOf(HashName("EntityFlyer")) || o->IsKindOf(HashName("EntityHover")) ||
           o->IsKindOf(HashName("EntityWalker"));
}

// Seats of kind kControlSelf are skipped, and so is a container seat whose occupant is the seat
// itself; the first other seat with an occupant settles the answer.
bool AnySeatOccupied(GameObject* vehicle) {
    for (GameObject::SeatList::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        if (seat->GetControlKind() == Controllable::kControlSelf) continue;
        if (seat->GetControlKind() == Controllable::kControlContainer && seat->GetOccupant() == seat) continue;
        if (seat->GetOccupant() != nullptr) return true;
    }
    return false;
}

bool FlyerPoolFull() {
    MemoryPool& pool = EntityFlyer::GetPool();
    return pool.GetCapacity() != 0 && pool.GetInUse() >= pool.GetCapacity();
}

// The hook that Create registers for discarded heap memory. One spawn in the range, or on a level
// heap, is enough to empty the whole list, so that no link into that memory stays behind.
void ForgetSpawnsIn(const void* begin, const void* end) {
    bool gone = false;
    for (KtlList<VehicleSpawn>::Iterator it(s_spawns); it.Get() != nullptr; it.Next()) {
        const void* p = it.Get();
        gone = gone || (p >= begin && p < end) || MemHeapIsLevelHeap(MemHeapOf(p));
    }
    if (gone) VehicleSpawn::ClearAll(false);
}

}  // namespace

// The flyer values that lift a landing spawn point: approach time, sink rate, landing height, forward approach.
void RaiseForFlyer(Matrix4* m, const EntityClass* delivery) {
    if (m == nullptr || delivery == nullptr || !delivery->IsKindOf(EntityFlyerClass::kTypeId)) return;
    const auto* f = static_cast<const EntityFlyerClass*>(delivery);
    const float a = f->landingTime, b = f->sinkRate, c = f->landingHeight, e = 0.0f;
    // The lift is half the landing time times the sink rate, plus the landing height: 4, 5 and 2
    // give 12. It is taken along the matrix's own axes, so a tilted placement lifts along its
    // tilt.
    const Vector3 local(0.0f, 0.5f * a * b + c, -0.5f * a * e);
    m->Row(3) = m->Row(0) * local.x + m->Row(1) * local.y + m->Row(2) * local.z + m->Row(3);
}

void ClearVehicleSpawns() { VehicleSpawn::ClearAll(true); }

MemoryPool& VehicleSpawn::GetTrackerPool() { return s_trackerPool.Pool(); }
int VehicleSpawn::GetSpawnCount() { return static_cast<int>(s_spawns.Count()); }

// Stops and unlinks every spawn without deleting it; a later destructor finds the link unlisted
// and the tracker list empty.
void VehicleSpawn::ClearAll(bool freeTrackers) {
    while (VehicleSpawn* s = s_spawns.FirstObject()) {
        s->Thread::Stop();
        s_spawns.Remove(&s->link_);
        while (VehicleTracker* t = s->trackers_.FirstObject()) {
            if (freeTrackers) s->RemoveTracker(t);
            else s->trackers_.Remove(&t->link);   // their memory goes with the heaps being discarded
        }
    }
    MemoryPool& pool = s_trackerPool.Pool();
    // With trackers still in use the pool's memory is kept and only its capacity is reset.
    if (pool.GetInUse() == 0) pool.Release();
    pool.SetCapacity(0);
    s_countdownSeen = false;
}

// True for the ticks right after the pre-game countdown. It must be called while the countdown
// runs, since that call records the tick; with 100 as the last one seen, ticks up to 110 are
// inside the window. The unsigned difference holds across a counter wrap.
bool VehicleSpawn::InNetStartWindow() {
    if (!IsNetworkGame()) return false;
    if (IsPreGameCountdownActive()) {
        s_countdownSeen = true;
        s_countdownTick = GetNetTickCounter();
        return false;
    }
    return s_countdownSeen && GetNetTickCounter() - s_countdownTick < static_cast<uint32_t>(kStartTicks);
}

VehicleSpawn* VehicleSpawn::Create(VehicleSpawnClass* cls, const EntityDesc& desc) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetSpawnsIn);
    (void)s_hooked;
    return new (std::nothrow) VehicleSpawn(cls, desc);
}

VehicleSpawn::VehicleSpawn(VehicleSpawnClass* cls, const EntityDesc& desc)
    : EntityEx(desc.objectId, cls), placement_(desc.placement), class_(cls), nameHash_(desc.objectId) {
    s_trackerPool.Pool().SetCapacity(s_trackerPool.Pool().GetCapacity() + static_cast<uint32_t>(maxVehicles_));
    Thread::Start(kPriority, kGroup);
    s_spawns.InsertTail(&link_, this);
}

VehicleSpawn::~VehicleSpawn() {
    Thread::Stop();
    while (VehicleTracker* t = trackers_.FirstObject()) RemoveTracker(t);
    if (link_.IsListed()) s_spawns.Remove(&link_);
}

GameObject* VehicleSpawn::GetTrackedVehicle(int i) {
    int n = 0;
    for (KtlList<VehicleTracker>::Iterator it(trackers_); it.Get() != nullptr; it.Next(), ++n)
        if (n == i) return it.Get()->vehicle.Get();
    return nullptr;
}

float VehicleSpawn::GetIdleSeconds(int i) {
    int n = 0;
    for (KtlList<VehicleTracker>::Iterator it(trackers_); it.Get() != nullptr; it.Next(), ++n)
        if (n == i) return it.Get()->idleSeconds;
    return 0.0f;
}

CommandPost* VehicleSpawn::GetPost() const { return Character::GetValidCommandPost(post_); }

// ---- Instance properties ----

void VehicleSpawn::SetInstanceProperty(uint32_t h, const char* value) {
    if (value == nullptr) value = "";
    int32_t n = 0;
    switch (h) {
    case kPropSpawnDelay: ParsePropertyFloat(value, &spawnDelay_); return;
    case kPropDecayTime: ParsePropertyFloat(value, &decayTime_); return;
    case kPropCommandPost:
        post_ = FindCommandPostByHostName(value);
        // Taking a living host's team here keeps Run from seeing a change of owner on its next
        // pass and restarting the delay.
        if (CommandPost* p = GetPost(); p != nullptr && p->GetHost() != nullptr) currentTeam_ = p->GetHost()->GetTeam();
        return;
    case kPropMaxVehicles: {
        if (!ParsePropertyInt(value, &n)) return;
        // Held to 0..64 before it moves the trackers' capacity.
        n = std::clamp(n, 0, kMaxVehiclesLimit);
        MemoryPool& pool = s_trackerPool.Pool();
        // Takes out this spawn's old share and adds the new one: capacity 10 with a limit going
        // from 4 to 6 becomes 12. The min keeps the unsigned subtraction from wrapping below 0.
        const uint32_t others = pool.GetCapacity() - std::min(pool.GetCapacity(), static_cast<uint32_t>(maxVehicles_));
        pool.SetCapacity(others + static_cast<uint32_t>(n));
        maxVehicles_ = n;
        return;
    }
    case kPropTeam:
        if (ParsePropertyInt(value, &n)) currentTeam_ = n;
        return;
    default:
        if (IsSideName(h)) SetVehicleClassProperty(h, value);
        else EntityEx::SetInstanceProperty(h, value);
        return;
    }
}

// Matches the property name against each team's row, chosen by its side index, and stores the
// class for the first team that fits. A team 2 of side 1 answers to 0x6A183212 and 0x2A456B61;
// team 0 answers only to the name in the first column.
void VehicleSpawn::SetVehicleClassProperty(uint32_t h, const char* value) {
    SpawnManager* manager = SpawnManager::Get();
    const bool historical = manager != nullptr && manager->IsHistorical();
    for (int team = 0; team < kTeams; ++team) {
        const Team* t = Team::GetByIndex(team);
        int row = t != nullptr ? std::clamp(t->GetSideId(), 0, 8) : 0;
        if (historical && (team == 1 || team == 2)) row = kHistoricalRow;
        const uint32_t own = team == 1 || team == 2 ? kSideNames[row][team] : 0;
        if (h != kSideNames[row][0] && (own == 0 || h != own)) continue;
        if (kSideNames[row][0] == 0 && own == 0) continue;
        EntityClass* cls = FindEntityClass(HashName(value));
        vehicleClass_[team] = cls;
        deliveryClass_[team] = nullptr;
        deliveryFlag_[team] = 0;
        // On a pad a flyer class delivers itself; other vehicles come with the team's carrier, if
        // it has one, and the flag marks that case. Otherwise the vehicle is placed without a
        // delivery.
        if (cls != nullptr && class_ != nullptr && class_->IsPad()) {
            if (cls->IsKindOf(EntityFlyerClass::kTypeId)) {
                deliveryClass_[team] = cls;
            } else if (t != nullptr && t->GetCarrierClass() != nullptr) {
                deliveryClass_[team] = t->GetCarrierClass();
                deliveryFlag_[team] = 1;
            }
        }
        return;
    }
}

// ---- The task ----

bool VehicleSpawn::Run(float dt) {
    // The timer is put back to one second throughout the window, so the first vehicle comes about
    // a second after it closes at the earliest. With armed_ left set, TrySpawn would load the full
    // delay instead.
    if (InNetStartWindow()) {
        armed_ = false;
        spawnTimer_ = 1.0f;
    }
    if (CommandPost* p = GetPost()) {
        GameObject* host = p->GetHost();
        const int32_t owner = host != nullptr && host->IsAlive() ? host->GetTeam() : 0;
        if (owner != currentTeam_) {
            currentTeam_ = owner;
            spawnTimer_ = spawnDelay_;
        }
    }
    for (KtlList<VehicleTracker>::Iterator it(trackers_); it.Get() != nullptr;) {
        VehicleTracker* t = it.Get();
        // Advances before the tracker can be removed, since RemoveTracker frees the node the
        // iterator stands on.
        it.Next();
        GameObject* v = t->vehicle.Get();
        if (v != nullptr && v->IsAlive()) CheckAbandoned(dt, t);
        else RemoveTracker(t);
    }
    if (static_cast<int32_t>(trackers_.Count()) < maxVehicles_ && GetVehicleClass(currentTeam_) != nullptr) TrySpawn(dt);
    return true;
}

void VehicleSpawn::RemoveTracker(VehicleTracker* t) {
    trackers_.Remove(&t->link);
    // The tracker was built in place in pool memory, so its destructor is called by hand before
    // the block goes back.
    t->~VehicleTracker();
    s_trackerPool.Free(t);
}

// Returns the spawn's own name while no object has it, then the name with 1, 2 and so on added. A
// result of 0 is an unnamed spawn or a failed search, and TrySpawn tells them apart by nameHash_.
uint32_t VehicleSpawn::ChooseVehicleName() {
    if (nameHash_ == 0) return 0;
    if (FindObjectById(nameHash_) == nullptr) return nameHash_;
    const char* base = FindPooledName(nameHash_);
    if (base == nullptr) base = "";
    for (int n = 1; n <= kMaxNameTries; ++n) {
        char name[kNameLength];
        const int written = std::snprintf(name, sizeof name, "%s%d", base, n);
        // A cut-off name would no longer carry its whole number, so the search ends here.
        if (written < 0 || written >= static_cast<int>(sizeof name)) break;
        const uint32_t hash = HashName(name);
        if (FindObjectById(hash) != nullptr) continue;
        InternName(hash, name);
        return hash;
    }
    if (!reportedNames_) {
        SK_LOG(LOG_WARNING, "vehicle spawn \"%s\": every name up to %d is taken, no vehicle is made", base, kMaxNameTries);
        reportedNames_ = true;
    }
    return 0;
}

void VehicleSpawn::DropToGround(Matrix4* m) const {
    const Vector3 up = m->Row(1);
    const Vector3 origin = m->Row(3) + up;
    const Vector3 down = -up;
    // The ray starts one up vector above the point and covers two downwards, so a u of 0.5 keeps
    // the height and 0.75 sinks it by half a vector. A u of 1 or more leaves the point alone.
    const float u = CollisionRayCast(origin, down, 2.0f, nullptr, nullptr, nullptr, 0,
                                     COLLISION_CLASS_STATIC | COLLISION_CLASS_TERRAIN, false);
    if (u < 1.0f) m->Row(3) = origin + down * (2.0f * u);
}

// Makes at most one vehicle per call, once the place is clear and the timer has run out. Tests
// that fail with the timer set to 1 wait a second; the others are tried again on the next call.
void VehicleSpawn::TrySpawn(float dt) {
    EntityClass* vehicleClass = GetVehicleClass(currentTeam_);
    // The clearance box: the placement's axes around the class's geometry bounds.
    const auto* geometryClass = vehicleClass->IsKindOf(EntityGeometryClass::kTypeId) ? static_cast<EntityGeometryClass*>(vehicleClass) : nullptr;
    const GeometryBounds bounds = GetGeometryBounds(geometryClass != nullptr ? geometryClass->GetGeometry() : nullptr);
    RegionRecord box;
    box.matrix = placement_;
    const Vector3 c = bounds.centre;
    // The bounds centre is turned through the placement's axes, and the size becomes half extents:
    // bounds of 6 by 4 by 12 give 3, 2, 6 and a radius of 7.
    box.matrix.Row(3) = placement_.Row(0) * c.x + placement_.Row(1) * c.y + placement_.Row(2) * c.z + placement_.Row(3);
    box.size = (bounds.maximum - bounds.minimum) * 0.5f;
    box.radius = std::sqrt(Dot(box.size, box.size));
    box.shape = REGION_SHAPE_BOX;
    clearance_.InitFromRecord(box);
    for (KtlList<VehicleTracker>::Iterator it(trackers_); it.Get() != nullptr; it.Next()) {
        GameObject* v = it.Get()->vehicle.Get();
        // Leaves before the timer moves, so the delay stands still while a tracked vehicle is in
        // the box.
        if (v != nullptr && clearance_.IntersectsSphere(v->GetBoundCenter(), v->GetBoundRadius())) return;
    }
    EntityClass* delivery = GetDeliveryClass(currentTeam_);
    if (armed_) {
        // A flyer's landing time comes out of the delay: 30 seconds with a landing time of 5 sets
        // the timer to 25.
        float delay = spawnDelay_;
        if (delivery != nullptr && delivery->IsKindOf(EntityFlyerClass::kTypeId))
            delay = std::max(0.0f, delay - static_cast<EntityFlyerClass*>(delivery)->landingTime);
        spawnTimer_ = delay;
        armed_ = false;
    }
    spawnTimer_ -= dt;
    if (spawnTimer_ > 0.0f) return;

    const uint32_t name = ChooseVehicleName();
    if (nameHash_ != 0 && name == 0) return;
    Matrix4 m = placement_;
    DropToGround(&m);
    if (delivery != nullptr) {
        if (IsDeliveredByDropship(currentTeam_) && FlyerPoolFull()) {
            spawnTimer_ = 1.0f;
            return;
        }
        RaiseForFlyer(&m, delivery);
    }
    GameObject* gathered[kGathered];
    // Catches vehicles this spawn does not track, which the earlier loop cannot see.
    if (CollisionGatherInRegion(clearance_, gathered, kGathered, COLLISION_CLASS_VEHICLE) > 0) {
        spawnTimer_ = 1.0f;
        return;
    }
    if (IsMultiplayerClient()) return;
    // The tracker first: a vehicle is made only when it can be tracked (the pool is the spawns' limit).
    void* trackerMemory = s_trackerPool.Allocate();
    if (trackerMemory == nullptr) {
        spawnTimer_ = 1.0f;
        return;
    }
    // The tracker's block stays raw until the tracker is built near the end, so a return added in
    // between must free it, as the failed creation below does.
    EntityDesc desc;
    desc.placement = m;
    desc.objectId = name;
    Entity* made = vehicleClass->CreateObject(desc);
    GameObject* vehicle = made != nullptr ? made->AsGameObject() : nullptr;
    if (vehicle == nullptr) {
        s_trackerPool.Free(trackerMemory);
        return;
    }
    if (!IsNetworkGame() && name != 0) BindAnimatedObject(name, vehicle, vehicle->GetMatrix());

    if (delivery != nullptr) {
        EntityFlyer* flyer = nullptr;
        if (IsDeliveredByDropship(currentTeam_)) {
            EntityDesc carrierDesc;
            carrierDesc.placement = m;
            carrierDesc.placement.Row(3) = m.Row(3) + m.Row(1) * (bounds.maximum.y - bounds.minimum.y);
            Entity* e = delivery->CreateObject(carrierDesc);
            GameObject* o = e != nullptr ? e->AsGameObject() : nullptr;
            if (o != nullptr && o->IsKindOf(HashName("EntityFlyer"))) {
                flyer = static_cast<EntityFlyer*>(o);
                lastDelivery_.Set(flyer);
                flyer->SetTeam(currentTeam_);
                flyer->SetDisguiseTeam(currentTeam_);
                flyer->Initialize();
                if (flyer->IsKindOf(HashName("EntityCarrier"))) static_cast<EntityCarrier*>(flyer)->AttachCargo(vehicle);
                flyer->InitAsFlying();
            }
        } else if (vehicle->IsKindOf(HashName("EntityFlyer"))) {
            flyer = static_cast<EntityFlyer*>(vehicle);
            flyer->InitAsFlying();
        }
        if (flyer != nullptr) flyer->Land();
    }

    const auto* objectClass = vehicleClass->IsKindOf(GameObjectClass::kTypeId) ? static_cast<GameObjectClass*>(vehicleClass) : nullptr;
    const bool neutralWhenEmpty = objectClass != nullptr && (objectClass->classFlags & GameObjectClass::kClassFlagNeutralWhenEmpty) != 0;
    // An empty vehicle of a class flagged neutral when empty is not given the team here, but its
    // spawn team is recorded all the same.
    if (!(neutralWhenEmpty && !AnySeatOccupied(vehicle))) {
        vehicle->SetTeam(currentTeam_);
        vehicle->SetDisguiseTeam(currentTeam_);
    }
    vehicle->SetSpawnTeam(currentTeam_);
    vehicle->Initialize();

    // 3 minus the team gives the opposing one, 2 for 1 and 1 for 2, hence the limit to those
    // teams. With that team's bonus active the new vehicle loses three quarters of its maximum
    // health: 1000 drops to 250.
    if ((currentTeam_ == 1 || currentTeam_ == 2) && IsFlyerHoverOrWalker(vehicle) &&
        BonusManager::IsBonusActive(3 - currentTeam_, kDamagingBonus)) {
        if (ExplosionClass* boom = VehicleExplosionOf(vehicle)) {
            DamageOwner owner;
            boom->Explode(vehicle->GetPosition(), owner);
        }
        vehicle->SetHealth(vehicle->GetHealth() - 0.75f * vehicle->GetMaxHealth(), false);
    }

    auto* t = new (trackerMemory) VehicleTracker();
    t->vehicle.Set(vehicle);
    trackers_.InsertTail(&t->link, t);
    lastTeam_ = currentTeam_;
    armed_ = true;
}

// Ages one tracked vehicle and wears it down once it has been left too long. It also sends off the
// last delivery flyer, which Run reaches only through a living tracked vehicle.
void VehicleSpawn::CheckAbandoned(float dt, VehicleTracker* t) {
    if (EntityFlyer* flyer = static_cast<EntityFlyer*>(lastDelivery_.Get())) {
        if (flyer->GetFlightState() == 0) {
            if (flyer->IsKindOf(HashName("EntityCarrier"))) static_cast<EntityCarrier*>(flyer)->ReleaseCargo(0);
            flyer->TakeOff();
            return;
        }
        if (flyer->GetFlightState() == 2) {
            delete flyer;
            lastDelivery_.Set(nullptr);
        }
    }
    GameObject* vehicle = t->vehicle.Get();
    if (vehicle == nullptr) return;
    CommandPost* post = GetPost();
    // Ageing goes on only outside the level boundary or, with a valid post, for a vehicle of team
    // 0; otherwise the idle time starts over.
    if (!LevelBoundary::IsOutside(vehicle->GetPosition()) && (post == nullptr || vehicle->GetTeam() != 0)) {
        t->idleSeconds = 0.0f;
        return;
    }
    if (AnySeatOccupied(vehicle)) {
        t->idleSeconds = 0.0f;
        return;
    }
    float threshold = abandonTime_;
    if (post != nullptr && post->GetHost() != nullptr && post->GetHost()->IsAlive() && post->IsObjectInRegion(vehicle)) {
        if (GetVehicleClass(lastTeam_) != GetVehicleClass(currentTeam_)) {
            threshold = handoverTime_;
        } else {
            // The class is the same for the last and the current team, so the vehicle is handed
            // over instead of replaced and does not age inside the post's region.
            if (lastTeam_ != currentTeam_) vehicle->SetSpawnTeam(currentTeam_);
            return;
        }
    }
    tickClock_ -= dt;
    // The scan below waits until a second of dt has been taken off; adding 1 instead of setting
    // the clock keeps the remainder.
    if (tickClock_ >= 0.0f) return;
    tickClock_ += 1.0f;
    for (int i = 0; i < Character::GetCapacity(); ++i) {
        Character* c = Character::Get(i);
        if (c == nullptr || c->GetUnit() == nullptr) continue;
        Controllable* held = c->GetRemoteControlled() != nullptr ? c->GetRemoteControlled()
                             : c->GetVehicle() != nullptr    ? c->GetVehicle()
                                                             : c->GetUnit();
        GameObject* o = held != nullptr ? held->GetEntity() : nullptr;
        if (o == nullptr || !o->IsAlive()) continue;
        const Vector3 d = o->GetPosition() - vehicle->GetPosition();
        const float reach = o->GetBoundRadius() + vehicle->GetBoundRadius() + 10.0f;
        // A living object controlled by a character nearby pauses the count without resetting it;
        // radii of 1 and 5 give a reach of 16, compared squared as 256.
        if (Dot(d, d) <= reach * reach) return;
    }
    t->idleSeconds += 1.0f;
    // At 1000 maximum health and a decay time of 20, each counted step deals 50. A decay time of 0
    // or less turns the wear off and keeps the division valid.
    if (t->idleSeconds > threshold && decayTime_ > 0.0f) {
        DamageDesc damage(DamageOwner(), vehicle->GetMaxHealth() / decayTime_);
        vehicle->ApplyDamage(&damage, Damageable::kDamageShieldAndHealth);
    }
}
