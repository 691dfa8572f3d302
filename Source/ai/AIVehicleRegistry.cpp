/*
 * Keeps the vehicles that AI units may board, offers them to nearby units in turns, and calls AI
 * soldiers into a vehicle's seats or sends them out. Update moves the phase on, collects the due
 * vehicles and sweeps each: IsOfferable filters, SweepOrder ranks the units found and OfferTo
 * sends the message. There is one list for the host and one for the client's view; adding,
 * removing, searching and sweeping work on the active one, while Reset and the level discard hook
 * treat both. Entries are handles that can go stale, and walks over a list drop those they meet.
 * The seat functions further down do not use the lists: AIOfferVehicleSeats picks between filling
 * and emptying by whether a seat lacks a controller.
 */
#include "Source/ai/AIVehicleRegistry.h"

#include <algorithm>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/script/GameEventServices.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/vehicles/CommandFlyerSeats.h"
#include "Source/vehicles/EntityFlyer.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

using Entry = KtlHandleRef<GameObject>;

// The entries in use are the first count ones, packed without gaps and in no particular order.
struct List {
    Entry entries[AIVehicleRegistry::kCapacity];
    int32_t count = 0;
    int32_t added = 0;   // kept as the lists keep it; nothing reads it
};

// Both lists live for the whole process.
List s_host;
List s_clientView;
List* s_active = &s_host;
int32_t s_phase = 0;
int32_t s_offers = 0;

constexpr float kMaxSweepSpeed = 3.0f;
constexpr float kFreeRadius = 2.0f;
constexpr uint32_t kSweepRelations = 6;   // neutral or friendly
constexpr uint32_t kFriends = 4;
constexpr float kSearchAhead = 15.000001f;
constexpr float kSearchRadius = 50.0f;
constexpr int32_t kMessageOffer = 1;
constexpr int32_t kMessageGetIn = 19;
constexpr int32_t kMessageGetOut = 20;
constexpr int32_t kChatterNoRoom = 30;
constexpr int32_t kChatterCalled = 28;
constexpr int32_t kChatterSendOut = 31;
constexpr int32_t kChatterLeaving = 32;
constexpr uint32_t kTextGetIn = 0xF00699ADu;
constexpr uint32_t kTextGetOut = 0x7E3C4096u;
constexpr uint32_t kCommandColour = 0xFF20DFDFu;   // red 32, green 223, blue 223

// Drops the entry at i: the last one takes its place.
void DropAt(List& l, int32_t i) {
    // The index must be below count. If it is the last entry, it is copied onto itself and then
    // cleared, so the freed slot holds no handle in either case.
    l.entries[i] = l.entries[--l.count];
    l.entries[l.count].Clear();
}

// The live object of entry i, dropping stale entries until one lives (null: none left at i).
GameObject* LiveAt(List& l, int32_t i) {
    // The last entry moves into slot i, so the same index is tested again. This can shorten the
    // list, and callers must compare their index with count anew on each turn.
    while (i < l.count) {
        if (GameObject* o = l.entries[i].Get()) return o;
        DropAt(l, i);
    }
    return nullptr;
}

// Vehicles in a level heap that goes leave both lists with it.
void OnLevelDiscard(const void* begin, const void* end) {
    // Compares the stored addresses without resolving the handles, and moves on only when nothing
    // was dropped, since a drop puts an unchecked entry at the same index.
    for (List* l : {&s_host, &s_clientView})
        for (int32_t i = 0; i < l->count;)
            if (LiesInSpan(l->entries[i].StoredObject(), begin, end)) DropAt(*l, i);
            else ++i;
}

void HookLevelDiscard() {
    // The static's initialiser registers the hook on the first call and never again, so Add can
    // call this each time.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    (void)s_hooked;
}

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

// The sweep's order: missing units last; about a flyer, flag carriers after the others; then nearer first.
struct SweepOrder {
    // Distances are taken from this point, the swept vehicle's position.
    Vector3 at;
    bool flyer;
    bool operator()(GameObject* a, GameObject* b) const {
        // Two missing units compare as equal, which std::sort needs for a valid order.
        if (a == nullptr || b == nullptr) return a != nullptr;
        if (flyer) {
            const bool fa = a->GetCarriedFlag() != nullptr, fb = b->GetCarriedFlag() != nullptr;
            // For a flyer this outranks distance: a flag carrier 5 m away comes after a unit
            // without a flag 40 m away.
            if (fa != fb) return fb;
        }
        const Vector3 da = PositionOf(a) - at, db = PositionOf(b) - at;
        return D3DXVec3LengthSq(&da) < D3DXVec3LengthSq(&db);
    }
};

bool IsBuilding(const GameObject* o) { return o->IsKindOf(EntityBuilding::kTypeId); }

// Whether the registry offers the vehicle at all this time.
bool IsOfferable(GameObject* v) {
    if (!v->IsAlive() || v->IsDestroyedState()) return false;
    if (v->IsKindOf(EntityBuildingArmed::kTypeId) && static_cast<EntityBuildingArmed*>(v)->GetInstanceFlag()) return false;
    if (CommandFlyerIsPostOff(v) || AreAllVehicleSeatsTaken(v)) return false;
    const Vector3& velocity = v->GetVelocity();
    // Compared as squares: a velocity of (2, 0, 2) gives 8, under the limit of 9, while (3, 0, 1)
    // gives 10 and is too fast.
    if (D3DXVec3LengthSq(&velocity) > kMaxSweepSpeed * kMaxSweepSpeed) return false;
    if (IsBuilding(v)) return true;   // buildings neither plan nor move: no size class
    const Vector3 at = PositionOf(v);
    // The vehicle stands on the very point being tested, so its own obstacle is left out;
    // otherwise it would find its place taken by itself.
    const ObstacleExclusion own(GetUnitVehicleObstacle(v));
    return IsPointFree(at, 1u, kFreeRadius, nullptr, own) && IsUnitPointFree(at, v);
}

// The local player's team as the holding test takes it.
int32_t LocalSideTeam() { return IsLocalPlayersTeam(1) ? 1 : 2; }

// Offers the vehicle to the unit's AI seats (the answers are ignored).
void OfferTo(GameObject* v, GameObject* unit) {
    const float now = GetMissionTime();
    // The second field of four bits in the team word: 0x231 gives 2. Zero skips the relation test
    // below.
    const int32_t homeTeam = static_cast<int32_t>((v->GetTeamWord() >> 8) & 0xFu);
    for (KtlList<Controllable>::Iterator it(unit->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        const Character* c = seat->GetCharacter();
        // A character whose hold time still lies ahead gets no offer; the unit's other seats are
        // still looked at.
        if (c != nullptr && c->GetVehicleHoldTime() > now) continue;
        const ControllableClass* cls = seat->GetControllableClass();
        // Only seats with a controller and a class that sets flagD are considered.
        if (seat->GetController() == nullptr || cls == nullptr || !cls->flagD) continue;
        if (homeTeam != 0 && GameObject::GetTeamRelationRow(homeTeam, unit->GetTeam()) != 1) {
            const Controllable* pilot = v->GetSeatList().FirstObject();
            const Controllable* occupant = pilot != nullptr ? pilot->GetOccupant() : nullptr;
            // When the home team's relation to the unit is not 1, the first seat must be of the
            // vehicle kind and have an occupant with a player index. This depends only on the
            // vehicle and the unit, so a failure ends the offer for the remaining seats too.
            if (pilot == nullptr || !pilot->IsVehicleKind() || occupant == nullptr || occupant->GetPlayerIndex() < 0)
                return;
        }
        // A controller that does not cast to a unit controller gets no message.
        if (UnitController* ai = UnitController::Cast(seat->GetController())) {
            UnitMessage m;
            UnitMessage::Init(m, kMessageOffer, v);
            ai->HandleMessage(m);
        }
    }
}

void Sweep(GameObject* v) {
    if (!IsOfferable(v)) return;
    const Vector3 at = PositionOf(v);
    GameObject* units[AIVehicleRegistry::kMaxUnits];
    const int32_t n =
        TeamUnitRegistry::FindNearUnit(at, units, AIVehicleRegistry::GetNotifyRadius(), AIVehicleRegistry::kMaxUnits, v, kSweepRelations);
    // Units are offered the vehicle in this order, so the nearest hears of it first.
    if (n > 1) std::sort(units, units + n, SweepOrder{at, v->IsKindOf(EntityFlyer::kTypeId)});
    const bool holding = v->IsWaiting();
    const int32_t localTeam = holding ? LocalSideTeam() : 0;
    for (int32_t i = 0; i < n; ++i) {
        GameObject* unit = units[i];
        if (unit == nullptr) continue;
        // While the vehicle waits, only units whose relation to the local player's team is
        // negative get the offer.
        if (holding && GameObject::GetTeamRelationRow(localTeam, unit->GetTeam()) >= 0) continue;
        OfferTo(v, unit);
    }
}

Character* CharacterOf(GameObject* vehicle) {
    Controllable* c = vehicle->GetControllable();
    return c != nullptr ? c->GetCharacter() : nullptr;
}

void PostToPilot(Character* pilotCharacter, uint32_t textHash) {
    // Each local player is compared with the pilot, so a pilot who is not a local player sees no
    // text.
    for (int local = 0; local < GetLocalPlayerCount(); ++local)
        if (pilotCharacter != nullptr && GetLocalPlayerCharacter(local) == pilotCharacter)
            PostToMessageDisplay(local, Localize(textHash), kCommandColour);
}

// An AI soldier that may be called into a seat.
UnitController* CandidateController(GameObject* o) {
    Controllable* c = o != nullptr ? o->GetControllable() : nullptr;
    GameObject* entity = c != nullptr ? c->GetEntity() : nullptr;
    // The entity must be a soldier itself, so a unit whose entity is a vehicle is no candidate,
    // whoever controls it.
    if (entity == nullptr || !entity->IsKindOf(EntitySoldier::kTypeId)) return nullptr;
    return UnitController::Cast(c->GetController());
}

}  // namespace

// Empties both lists, whichever is active, and goes back to the host list and the default radius.
// The phase and the offer count carry on.
void AIVehicleRegistry::Reset() {
    for (List* l : {&s_host, &s_clientView}) {
        for (int32_t i = 0; i < l->count; ++i) l->entries[i].Clear();
        l->count = 0;
        l->added = 0;
    }
    s_active = &s_host;
    SetNotifyRadius(kDefaultNotifyRadius);
}

void AIVehicleRegistry::UseHostList() { s_active = &s_host; }
void AIVehicleRegistry::UseClientViewList() { s_active = &s_clientView; }
bool AIVehicleRegistry::IsClientViewListActive() { return s_active == &s_clientView; }

void AIVehicleRegistry::Add(GameObject* vehicle) {
    if (vehicle == nullptr) return;
    HookLevelDiscard();
    List& l = *s_active;
    // Looking for a duplicate also drops the stale entries on the way. A new vehicle walks the
    // whole list, so dead entries make room before the capacity is tested.
    for (int32_t i = 0; i < l.count; ++i)
        if (LiveAt(l, i) == vehicle) return;
    ++l.added;
    if (l.count >= kCapacity) {
        SK_LOG(LOG_INFORM, "ai vehicle registry full (%d): a vehicle is not registered", kCapacity);
        return;
    }
    l.entries[l.count++].Set(vehicle);
}

// Searches the active list only, and drops stale entries met before the vehicle is found.
void AIVehicleRegistry::Remove(GameObject* vehicle) {
    if (vehicle == nullptr) return;
    List& l = *s_active;
    for (int32_t i = 0; i < l.count;) {
        if (l.entries[i].StoredObject() == vehicle) {   // also an entry gone stale with it
            DropAt(l, i);
            --l.added;
            return;
        }
        // The index stays put after a drop, because the entry moved into the slot has not been
        // looked at.
        if (l.entries[i].Get() == nullptr) DropAt(l, i);
        else ++i;
    }
}

// This is not a pure query: stale entries it meets are removed from the active list.
bool AIVehicleRegistry::Contains(const GameObject* vehicle) {
    List& l = *s_active;
    for (int32_t i = 0; vehicle != nullptr && i < l.count; ++i)
        if (LiveAt(l, i) == vehicle) return true;
    return false;
}

int32_t AIVehicleRegistry::GetCount() { return s_active->count; }

// Writes up to max vehicles in list order, not by distance. The distance includes height, and a
// vehicle exactly at the radius is left out.
int32_t AIVehicleRegistry::FindNear(const Vector3& point, float radius, GameObject** out, int32_t max) {
    if (out == nullptr) return 0;
    List& l = *s_active;
    int32_t n = 0;
    for (int32_t i = 0; i < l.count && n < max; ++i) {
        GameObject* v = LiveAt(l, i);
        // Null means that no live entry is left at or after i, so the walk can end.
        if (v == nullptr) break;
        const Vector3 d = PositionOf(v) - point;
        if (D3DXVec3LengthSq(&d) < radius * radius) out[n++] = v;
    }
    return n;
}

void AIVehicleRegistry::SetNotifyRadius(float radius) { SetAIVehicleNotifyRadius(radius); }
float AIVehicleRegistry::GetNotifyRadius() { return GetAIMissionSettings().vehicleNotifyRadius; }
int32_t AIVehicleRegistry::GetPhase() { return s_phase; }

void AIVehicleRegistry::Update() {
    s_phase = s_phase == kPhases - 1 ? 0 : s_phase + 1;
    // The due vehicles first: an offer may make or delete objects.
    List& l = *s_active;
    // Holds handles rather than pointers, so a vehicle deleted by an earlier offer in the same
    // update resolves to null below and is skipped. Being static, the array stays off the stack.
    static Entry s_due[kCapacity];
    int32_t due = 0;
    for (int32_t i = 0; i < l.count; ++i) {
        if (LiveAt(l, i) == nullptr) break;
        const uint32_t key = static_cast<uint32_t>(l.entries[i].StoredId());
        // The stored id picks the turn, not the place in the list, so a vehicle keeps its turn
        // when drops move entries about. A vehicle comes up once in a full cycle of kPhases
        // updates.
        if (static_cast<int32_t>(key % (kPhases - 1)) == s_phase) s_due[due++] = l.entries[i];
    }
    for (int32_t i = 0; i < due; ++i) {
        if (GameObject* v = s_due[i].Get()) Sweep(v);
        // Cleared after use, so the static array holds no handles between updates.
        s_due[i].Clear();
    }
}

void AIVehicleRegistryStep() { AIVehicleRegistry::Update(); }

// A null object, or one without any control seat, counts as full, so IsOfferable turns it down.
// Occupants count here, not controllers.
bool AreAllVehicleSeatsTaken(GameObject* object) {
    if (object == nullptr) return true;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetControlKind() == Controllable::kControlSeat && it.Get()->GetOccupant() == nullptr) return false;
    return true;
}

void AIPickupRequest::Init(Character* requester, GameObject* o) {
    character = requester;
    state = kWaiting;
    time = GetMissionTime();
    object.Set(o);
}

void AIPickupRequest::Update() {
    // Once picked up, the request stays as it is until Init starts it again.
    if (state != kWaiting || character == nullptr) return;
    Controllable* vehicle = character->GetVehicle();
    if (vehicle == nullptr) return;
    state = kPickedUp;
    // Whatever vehicle the character is now in replaces the requested object, even if it is a
    // different one.
    object.Set(vehicle->GetEntity());   // null (handle id 0) without an entity
}

bool IsFollowOrHoldCommand(int32_t kind) { return kind == UnitCommand::kFollow || kind == UnitCommand::kHold; }

void AIOfferVehicleSeats(GameObject* vehicle, Controllable* pilot) {
    if (vehicle == nullptr) return;
    // Counted before the seat test, so calls for vehicles with a single seat are included.
    ++s_offers;
    if (vehicle->GetSeatList().Count() <= 1) return;
    Character* pilotCharacter = pilot != nullptr ? pilot->GetCharacter() : nullptr;
    for (KtlList<Controllable>::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetController() == nullptr) {
            AIFillVehicleSeats(vehicle, pilotCharacter);
            return;
        }
    AIEmptyVehicleSeats(vehicle, pilotCharacter);
}

int32_t GetAIVehicleSeatOfferCount() { return s_offers; }

void AIFillVehicleSeats(GameObject* vehicle, Character* pilotCharacter) {
    if (vehicle == nullptr || IsMultiplayerClient()) return;
    // The low four bits of the team word: 0x231 gives 1.
    const int32_t team = static_cast<int32_t>(vehicle->GetTeamWord() & 0xFu);
    // Never more bots than seats without a controller (the claims count one place more).
    int32_t open = 0;
    for (KtlList<Controllable>::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetController() == nullptr) ++open;
    // Both limits apply: 3 free claims but 2 open seats allow 2 soldiers.
    const int32_t free = std::min(ClaimRegistry::FreePlaces(vehicle, team, ClaimRegistry::kSeat), open);
    if (free <= 0) {
        // No claim left but seats no player holds: the bot on its way says it comes.
        if (vehicle->GetClaimPlaces(team, ClaimRegistry::kSeat) - ClaimRegistry::CountPlayerOccupants(vehicle) <= 0)
            return;
        // The line is delayed by 0.2 to 0.6 s, and nothing is said when no claimer is found.
        if (GameObject* claimer = ClaimRegistry::GetFirstClaimerOn(vehicle, ClaimRegistry::kSeat))
            PlayUnitChatter(kChatterNoRoom, claimer, nullptr, vehicle, GetMissionTime() + AIRandomRange(0.2f, 0.6f));
        return;
    }
    const Matrix4& m = vehicle->GetMatrix();
    const Vector3 forward = m.Row(2);
    const Vector3 at = m.Row(3);
    struct Candidate {
        GameObject* unit;
        float score;
    };
    GameObject* near[AIVehicleRegistry::kMaxUnits];
    // Centred 15 m ahead of the vehicle, so a 50 m radius covers about 65 m in front but only 35 m
    // behind.
    int32_t n = TeamUnitRegistry::FindNearUnit(at + forward * kSearchAhead, near, kSearchRadius,
                                               AIVehicleRegistry::kMaxUnits, vehicle, kFriends);
    for (int32_t i = 0; i < n;)
        if (CandidateController(near[i]) == nullptr) near[i] = near[--n];
        else ++i;
    Controllable* own = vehicle->GetControllable();
    GameObject* target = own != nullptr ? own->GetTarget() : nullptr;
    Candidate candidates[AIVehicleRegistry::kMaxUnits];
    for (int32_t i = 0; i < n; ++i) {
        const Vector3 d = PositionOf(near[i]) - at;
        const float l = D3DXVec3Length(&d);
        float score = 0.0f;
        // The lowest score is asked first, and distance weighs less in front. At 20 m a soldier
        // straight ahead scores 0.5 * 20 = 10, one beside 30 and one behind 50, so a soldier 50 m
        // ahead, at 25, is asked before one 20 m to the side. The vehicle's current target keeps 0
        // and comes first.
        if (near[i] != target && l > 0.0f) score = (1.5f - D3DXVec3Dot(&forward, &d) / l) * l;
        candidates[i] = {near[i], score};
    }
    std::sort(candidates, candidates + n, [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    int32_t accepted = 0;
    for (int32_t i = 0; i < n && accepted < free; ++i) {
        UnitMessage msg;
        UnitMessage::Init(msg, kMessageGetIn, vehicle);
        // Only an answer of 1 uses up a place; after any other answer the next candidate is asked.
        if (CandidateController(candidates[i].unit)->HandleMessage(msg) == 1) ++accepted;
    }
    // If nobody accepted, there is no chatter, event or text.
    if (accepted == 0) return;
    PlayUnitChatter(kChatterCalled, FindPlayerSeatUnit(vehicle), nullptr, vehicle);
    FireCharacterIssueAICommand(CharacterOf(vehicle), kMessageGetIn);
    PostToPilot(pilotCharacter, kTextGetIn);
}

void AIEmptyVehicleSeats(GameObject* vehicle, Character* pilotCharacter) {
    if (vehicle == nullptr) return;
    // Spoken before the messages go out, while the AI rider it refers to is still in its seat.
    PlayUnitChatter(kChatterSendOut, FindPlayerSeatUnit(vehicle), nullptr, FindAISeatUnit(vehicle));
    const bool client = IsMultiplayerClient();
    // Unlike filling, this also runs on a multiplayer client, where only the command event is left
    // out. The event and the pilot's text come once for each AI rider, not once for the vehicle.
    for (KtlList<Controllable>::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        UnitController* ai = UnitController::Cast(seat->GetController());
        if (ai == nullptr) continue;
        UnitMessage msg;
        UnitMessage::Init(msg, kMessageGetOut, vehicle);
        ai->HandleMessage(msg);
        const Character* c = seat->GetCharacter();
        Controllable* soldier = c != nullptr ? c->GetUnit() : nullptr;
        PlayUnitChatter(kChatterLeaving, soldier != nullptr ? soldier->GetEntity() : nullptr, nullptr, vehicle,
                        GetMissionTime() + AIRandomRange(0.5f, 1.2f));
        if (!client) FireCharacterIssueAICommand(CharacterOf(vehicle), kMessageGetOut);
        PostToPilot(pilotCharacter, kTextGetOut);
    }
}
