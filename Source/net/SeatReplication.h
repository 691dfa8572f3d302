// What every seated class's replication shares: who sits in which seat of the
// object's seat list (seats of control kinds 0 and 1 take no part; a kind-4
// seat holding itself counts as empty), the dependents its seats add to a
// player's update, and the way a reader puts a received world matrix on an
// object (out of the scene, the matrix set, back in: filed in the tree once,
// its visibility following). A client logs each change of a named object's seat
// ("replica: character C in tower1 seat I", "replica: tower1 seat I empty"; I
// counts every seat of the list, as the host's "character C boards" line).
//
//   WriteSeatOccupants(stream, vehicle);          // host, in the vehicle's update
//   ReadSeatOccupants(stream, vehicle);           // client: seats taken and left as the host's
//   AddSeatNetDependents(add, vehicle, position, user);
//   ApplyNetMatrix(vehicle, received);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace seat_net {
// A seat of control kind 0 or 1 takes no part.
inline bool TakesPart(const Controllable* seat) {
    return seat->GetControlKind() != Controllable::kControlNone && seat->GetControlKind() != Controllable::kControlSelf;
}
// The seat's occupant; none for a kind-4 seat holding itself.
inline Controllable* OccupantOf(const Controllable* seat) {
    Controllable* occupant = seat->GetOccupant();
    return occupant == seat && seat->GetControlKind() == Controllable::kControlContainer ? nullptr : occupant;
}
// The tag of a character reference (WriteCharacterRef): 0 for none, else the width of the index that follows.
constexpr int kCharacterTagBits = 2;
// A seat read with a character, or occupied before: the rest of its reference, then the seat taken or left.
void ReadOccupant(BitStream& stream, GameObject* object, Controllable* seat, int32_t index, Controllable* current,
                  uint32_t tag);
}  // namespace seat_net

// Inline walks: an empty seat on both sides is only its tag. The list is walked to its sentinel by
// address (the sentinel's object lies on a line of its own); a null object ends the walk, as it ends the
// list's iterator.
inline void WriteSeatOccupants(BitStream& stream, GameObject* object) {
    GameObject::SeatList& seats = object->GetSeatList();
    for (const auto* node = seats.First(); node != seats.Head() && node->object != nullptr; node = node->next) {
        const Controllable* seat = node->object;
        if (!seat_net::TakesPart(seat)) continue;
        const Controllable* occupant = seat_net::OccupantOf(seat);
        const Character* c = occupant != nullptr ? occupant->GetCharacter() : nullptr;
        // No character: WriteCharacterRef's none tag.
        if (c != nullptr) [[unlikely]] WriteCharacterRef(stream, c);
        else stream.WriteBits(0, seat_net::kCharacterTagBits);
    }
}
inline void ReadSeatOccupants(BitStream& stream, GameObject* object) {
    GameObject::SeatList& seats = object->GetSeatList();
    int32_t index = 0;
    for (auto* node = seats.First(); node != seats.Head() && node->object != nullptr; node = node->next, ++index) {
        Controllable* seat = node->object;
        if (!seat_net::TakesPart(seat)) continue;
        Controllable* current = seat_net::OccupantOf(seat);
        const uint32_t tag = stream.ReadBits(seat_net::kCharacterTagBits);
        if (tag != 0 || current != nullptr) [[unlikely]]
            seat_net::ReadOccupant(stream, object, seat, index, current, tag);
    }
}
void AddSeatNetDependents(GameObject::NetDependentFn add, GameObject* object, int32_t position, void* user);
void ApplyNetMatrix(GameObject* object, const Matrix4& matrix);
