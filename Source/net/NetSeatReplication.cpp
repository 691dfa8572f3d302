/*
 * Carries who sits in an object's seats from host to client and brings the client's seats and
 * character links into line. The stream holds one character reference per replicated seat, without
 * count or seat number, so both sides must walk the same seats in the same order. The occupants
 * and a player's target are also reported as objects the update depends on.
 */
#include "Source/net/NetSeatReplication.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"

namespace {

// Seats of kinds 0 and 1 are not replicated through the list.
bool Replicated(const Controllable& seat) { return seat.GetControlKind() >= Controllable::kControlSeat; }

// None for a kind-4 seat holding itself.
Controllable* OccupantOf(const Controllable& seat) {
    Controllable* o = seat.GetOccupant();
    return o == &seat ? nullptr : o;
}

// The character's links to `object` cleared.
void ClearLinks(Character* c, GameObject& object) {
    if (c == nullptr) return;
    // Links to other objects stay, since the character may already have moved on to one of them.
    if (Controllable* r = c->GetRemoteControlled(); r != nullptr && r->GetEntity() == &object)
        c->SetRemoteControlled(nullptr);
    if (Controllable* v = c->GetVehicle(); v != nullptr && v->GetEntity() == &object) c->SetVehicle(nullptr);
}

// The character's unit leaves the seat it rides or controls elsewhere.
void LeaveOtherSeat(Character* c) {
    Controllable* unit = c->GetUnit();
    // A seat that someone else holds by now is not emptied. The caller ensures that the unit is
    // not null, which would match an empty seat.
    if (Controllable* r = c->GetRemoteControlled(); r != nullptr && r->GetOccupant() == unit) {
        r->OnSeatChange(nullptr);
        c->SetRemoteControlled(nullptr);
    }
    if (Controllable* v = c->GetVehicle(); v != nullptr && v->GetOccupant() == unit) {
        v->OnSeatChange(nullptr);
        c->SetVehicle(nullptr);
    }
}

}  // namespace

void WriteSeatOccupants(BitStream& s, GameObject& object) {
    for (GameObject::SeatList::Iterator it(object.GetSeatList()); it.Get() != nullptr; it.Next()) {
        const Controllable* seat = it.Get();
        if (!Replicated(*seat)) continue;
        const Controllable* o = OccupantOf(*seat);
        WriteCharacterRef(s, o != nullptr ? o->GetCharacter() : nullptr);
    }
}

void ReadSeatOccupants(BitStream& s, GameObject& object) {
    for (GameObject::SeatList::Iterator it(object.GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        if (!Replicated(*seat)) continue;
        Controllable* current = OccupantOf(*seat);
        // Read before any of the skips below, so that the next seat finds its own reference.
        Character* incoming = ReadCharacterRef(s);
        Controllable* unit = incoming != nullptr ? incoming->GetUnit() : nullptr;
        if (incoming != nullptr && unit != nullptr && unit == current) continue;
        if (incoming == nullptr && current == nullptr) continue;
        if (current != nullptr) {
            ClearLinks(current->GetCharacter(), object);
            seat->OnSeatChange(nullptr);
        }
        // A character without a unit leaves the seat empty; a later read can fill it once the unit
        // exists.
        if (unit == nullptr) continue;
        // Must run before the new links are set, or it would empty the seat just taken. If a unit
        // moves from seat A to B and B is read first, A is emptied here, and A's own empty
        // reference then changes nothing.
        LeaveOtherSeat(incoming);
        seat->OnSeatChange(unit);
        if (seat->GetControlKind() == Controllable::kControlRemote)
            incoming->SetRemoteControlled(seat);
        else if (seat->GetControlKind() == Controllable::kControlSeat)
            incoming->SetVehicle(seat);
    }
}

void AddSeatNetDependents(GameObject::NetDependentFn add, GameObject& object, int32_t position, void* user) {
    if (add == nullptr) return;
    const int destination = GetNetDestinationPlayer();
    for (GameObject::SeatList::Iterator it(object.GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        if (!Replicated(*seat)) continue;
        if (Controllable* o = OccupantOf(*seat); o != nullptr && o->GetEntity() != nullptr)
            add(o->GetEntity(), position, user);
        // The target is added only for the player being written to, one position after the
        // occupants.
        if (seat->GetPlayerIndex() >= 0 && seat->GetPlayerIndex() == destination && seat->GetController() != nullptr) {
            if (GameObject* t = seat->GetTarget()) add(t, position + 1, user);
        }
    }
}

void ApplyNetMatrix(GameObject& object, const Matrix4& m) {
    object.SetMatrix(m);
    // Taken out and put back so that the scene adds it with the new matrix; an object outside the
    // scene stays outside.
    if (object.IsInScene()) {
        object.RemoveFromScene();
        object.AddToScene();
    }
}
