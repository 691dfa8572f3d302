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
//   ApplyReadMatrix(*vehicle, read);            // only when every value read is finite
//
// Main thread only.
#pragma once

#include <emmintrin.h>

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
// A matrix read: applied (ApplyNetMatrix) only when every value is finite; true when applied.
inline bool ApplyReadMatrix(GameObject& object, const Matrix4& m) {
    // v * 0 is 0 for a finite v and NaN otherwise: the rows' products summed column by column, the fourth
    // column (not looked at) masked off, then one test of the three axes and the position together.
    const __m128 zero = _mm_setzero_ps();
    const __m128 a = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m.m[0]), zero), _mm_mul_ps(_mm_loadu_ps(m.m[1]), zero));
    const __m128 b = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m.m[2]), zero), _mm_mul_ps(_mm_loadu_ps(m.m[3]), zero));
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_and_ps(_mm_add_ps(a, b), xyz), zero)) != 0xF) [[unlikely]]
        return false;
    ApplyNetMatrix(&object, m);
    return true;
}
