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

// A character reference's index widths by tag (WriteCharacterRef).
constexpr int kCharacterIndexBits[4] = {0, 4, 6, 8};

// The seat `current` (null: empty) is taken by `incoming`'s unit or left (incoming null); not both null.
[[gnu::noinline]] void TakeSeat(GameObject* object, Controllable* seat, int32_t index, Controllable* current,
                                Character* incoming) {
    if (incoming == nullptr) {
        ReleaseLinks(current, object);
        seat->OnSeatChange(nullptr);
        LogOccupant(object, index, nullptr);
        return;
    }
    Controllable* unit = incoming->GetUnit();
    if (unit == current) return;
    if (current != nullptr) {
        ReleaseLinks(current, object);
        seat->OnSeatChange(nullptr);
    }
    // A character whose unit has no replica here yet takes the seat once the unit comes.
    if (unit == nullptr) {
        if (current != nullptr) LogOccupant(object, index, nullptr);
        return;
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

}  // namespace

void seat_net::ReadOccupant(BitStream& stream, GameObject* object, Controllable* seat, int32_t index,
                            Controllable* current, uint32_t tag) {
    Character* incoming =
        tag != 0 ? GetCharacter(static_cast<int32_t>(stream.ReadBits(kCharacterIndexBits[tag & 3u]))) : nullptr;
    if (incoming != nullptr || current != nullptr) TakeSeat(object, seat, index, current, incoming);
}

void AddSeatNetDependents(GameObject::NetDependentFn add, GameObject* object, int32_t position, void* user) {
    if (add == nullptr) return;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        if (!seat_net::TakesPart(seat)) continue;
        if (Controllable* occupant = seat_net::OccupantOf(seat); occupant != nullptr && occupant->GetEntity() != nullptr)
            add(occupant->GetEntity(), position, user);
        if (seat->GetPlayerIndex() < 0 || seat->GetPlayerIndex() != GetNetDestinationPlayer() || seat->GetController() == nullptr)
            continue;
        if (GameObject* second = seat->SecondTarget().Get()) add(second, position + 1, user);
        else seat->SecondTarget().Clear();
    }
}

void ApplyNetMatrix(GameObject* object, const Matrix4& matrix) {
    if (!object->IsInScene()) {
        object->SetMatrix(matrix);
        return;
    }
    // Out of the tree while the matrix moves it (no refile on the way), then filed once from the root.
    object->RemoveFromScene();
    object->SetMatrix(matrix);
    object->AddToScene();
}
