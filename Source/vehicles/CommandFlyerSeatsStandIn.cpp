// Stand-in for the command flyers until vehicles are built: no flyer is built, so a flyer offers a seat only when a test or tool names one for it; a seat with an occupant is not free; no command post is switched off.
#include "Source/vehicles/CommandFlyerSeats.h"

#include "Source/objects/Controllable.h"

namespace {
struct Offer {
    GameObject* flyer;
    Controllable* seat;
};
constexpr int kMaxOffers = 8;
Offer s_offers[kMaxOffers] = {};

Offer* Find(GameObject* flyer) {
    for (Offer& o : s_offers)
        if (flyer != nullptr && o.flyer == flyer) return &o;
    return nullptr;
}
}  // namespace

bool CommandFlyerCanTakeAboard(GameObject* flyer, GameObject* unit) {
    const Offer* o = Find(flyer);
    return o != nullptr && unit != nullptr && o->seat != nullptr && o->seat->GetOccupant() == nullptr;
}

Controllable* CommandFlyerGetSpawnSeat(GameObject* flyer) {
    const Offer* o = Find(flyer);
    return o != nullptr ? o->seat : nullptr;
}

void SetCommandFlyerSpawnSeat(GameObject* flyer, Controllable* seat) {
    if (Offer* o = Find(flyer)) {
        o->seat = seat;
        if (seat == nullptr) o->flyer = nullptr;
        return;
    }
    if (seat == nullptr) return;
    for (Offer& o : s_offers) {
        if (o.flyer != nullptr) continue;
        o = {flyer, seat};
        return;
    }
}

bool CommandFlyerIsPostOff(GameObject*) { return false; }
