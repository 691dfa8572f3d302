// The seat replication helpers (SeatReplication.h).
#include "Source/net/SeatReplication.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "base/KtlList.h"
#include "base/Log.h"

namespace {

bool TakesPart(const Controllable* seat) {
    return seat->GetControlKind() != Controllable::kControlNone && seat->GetControlKind() != Controllable::kControlSelf;
}

// None for a kind-4 seat holding itself.
Controllable* OccupantOf(const Controllable* seat) {
    Controllable* occupant = seat->GetOccupant();
    return occupant == seat && seat->GetControlKind() == Controllable::kControlContainer ? nullptr : occupant;
}

bool IsOf(const Controllable* controlled, const GameObject* object) {
    return controlled != nullptr && controlled->GetEntity() == object;
}

// The occupant's character lets go of the object it rode or steered.
void ReleaseLinks(Controllable* occupant, const GameObject* object) {
    Character* c = occupant->GetCharacter();
    if (c == nullptr) return;
    if (IsOf(c->GetRemoteControlled(), object)) c->SetRemoteControlled(nullptr);
    if (IsOf(c->GetVehicle(), object)) c->SetVehicle(nullptr);
}

// "replica: character C in NAME seat I" or "replica: NAME seat I empty" of a named object (I counts every seat).
void LogOccupant(const GameObject* object, int32_t index, const Character* occupant) {
    const char* name = NetObjectName(object);
    if (name == nullptr) return;
    if (occupant != nullptr)
        SK_LOG(LOG_INFORM, "replica: character %d in %s seat %d", static_cast<int>(occupant->GetIndex()), name,
               static_cast<int>(index));
    else
        SK_LOG(LOG_INFORM, "replica: %s seat %d empty", name, static_cast<int>(index));
}

}  // namespace

void WriteSeatOccupants(BitStream& stream, GameObject* object) {
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        const Controllable* seat = it.Get();
        if (!TakesPart(seat)) continue;
        const Controllable* occupant = OccupantOf(seat);
        WriteCharacterRef(stream, occupant != nullptr ? occupant->GetCharacter() : nullptr);
    }
}

void ReadSeatOccupants(BitStream& stream, GameObject* object) {
    int32_t index = -1;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        ++index;
        if (!TakesPart(seat)) continue;
        Controllable* current = OccupantOf(seat);
        Character* incoming = ReadCharacterRef(stream);
        if (incoming == nullptr) {
            if (current == nullptr) continue;
            ReleaseLinks(current, object);
            seat->OnSeatChange(nullptr);
            LogOccupant(object, index, nullptr);
            continue;
        }
        Controllable* unit = incoming->GetUnit();
        if (unit == current) continue;
        if (current != nullptr) {
            ReleaseLinks(current, object);
            seat->OnSeatChange(nullptr);
        }
        // A character whose unit has no replica here yet takes the seat once the unit comes.
        if (unit == nullptr) {
            if (current != nullptr) LogOccupant(object, index, nullptr);
            continue;
        }
        // What the unit rode or steered before lets it go.
        if (Controllable* r = incoming->GetRemoteControlled(); r != nullptr && r->GetOccupant() == unit) {
            r->OnSeatChange(nullptr);
            incoming->SetRemoteControlled(nullptr);
        }
        if (Controllable* v = incoming->GetVehicle(); v != nullptr && v->GetOccupant() == unit) {
            v->OnSeatChange(nullptr);
            incoming->SetVehicle(nullptr);
        }
        seat->OnSeatChange(unit);
        if (seat->GetControlKind() == Controllable::kControlRemote) incoming->SetRemoteControlled(seat);
        // Both boarded kinds are the character's vehicle, as boarding makes them on the host.
        if (seat->GetControlKind() == Controllable::kControlSeat ||
            seat->GetControlKind() == Controllable::kControlContainer)
            incoming->SetVehicle(seat);
        LogOccupant(object, index, incoming);
    }
}

void AddSeatNetDependents(GameObject::NetDependentFn add, GameObject* object, int32_t position, void* user) {
    if (add == nullptr) return;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        if (!TakesPart(seat)) continue;
        if (Controllable* occupant = OccupantOf(seat); occupant != nullptr && occupant->GetEntity() != nullptr)
            add(occupant->GetEntity(), position, user);
        if (seat->GetPlayerIndex() < 0 || seat->GetPlayerIndex() != GetNetDestinationPlayer() || seat->GetController() == nullptr)
            continue;
        if (GameObject* second = seat->SecondTarget().Get()) add(second, position + 1, user);
        else seat->SecondTarget().Clear();
    }
}

void ApplyNetMatrix(GameObject* object, const Matrix4& matrix) {
    object->SetMatrix(matrix);
    if (object->IsInScene()) {
        object->RemoveFromScene();
        object->AddToScene();
    }
}
