// What a command flyer offers soldiers spawning at its post: a free passenger seat while it flies. A seat a test
// or tool names for an object comes first.
#include "Source/vehicles/CommandFlyerSeats.h"

#include "Source/objects/Controllable.h"
#include "Source/vehicles/CommandFlyer.h"

namespace {

// An entry is free while its flyer is null.
struct Offer {
    GameObject* flyer;
    Controllable* seat;
};
constexpr int kMaxOffers = 8;
Offer s_offers[kMaxOffers] = {};

// The null test matters because free entries hold a null flyer, so a null argument would otherwise
// match one of them.
Offer* Find(GameObject* flyer) {
    for (Offer& o : s_offers)
        if (flyer != nullptr && o.flyer == flyer) return &o;
    return nullptr;
}

CommandFlyer* AsCommandFlyer(GameObject* object) {
    return object != nullptr && object->IsKindOf(CommandFlyer::kTypeId) ? static_cast<CommandFlyer*>(object) : nullptr;
}

}  // namespace

// A named seat is returned at once, without checking the object's kind or whether it has landed.
Controllable* CommandFlyerGetSpawnSeat(GameObject* flyer) {
    if (const Offer* o = Find(flyer)) return o->seat;
    const CommandFlyer* f = AsCommandFlyer(flyer);
    return f != nullptr && !f->IsLanded() ? f->FindSpawnSeat() : nullptr;
}

bool CommandFlyerCanTakeAboard(GameObject* flyer, GameObject* unit) {
    // Occupancy is tested here because a named seat may already have a rider.
    const Controllable* seat = CommandFlyerGetSpawnSeat(flyer);
    return unit != nullptr && seat != nullptr && seat->GetOccupant() == nullptr;
}

void SetCommandFlyerSpawnSeat(GameObject* flyer, Controllable* seat) {
    if (Offer* o = Find(flyer)) {
        o->seat = seat;
        if (seat == nullptr) o->flyer = nullptr;
        return;
    }
    if (seat == nullptr) return;
    // Eight entries fit; with all of them taken, a ninth object's seat is dropped without notice.
    for (Offer& o : s_offers) {
        if (o.flyer != nullptr) continue;
        o = {flyer, seat};
        return;
    }
}

bool CommandFlyerIsPostOff(GameObject* flyer) {
    const CommandFlyer* f = AsCommandFlyer(flyer);
    return f != nullptr && f->HasTakenOff();
}
