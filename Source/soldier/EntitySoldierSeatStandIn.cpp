// Stand-in for the soldier's side of boarding until vehicles are built: the seat takes the soldier as its occupant and the character sits in it; the soldier plays no boarding animation and keeps its own matrix.
#include "Source/objects/Character.h"
#include "Source/soldier/EntitySoldier.h"

void EntitySoldier::EnterSeat(Controllable* seat) {
    if (seat == nullptr || seat == this || seat->GetOccupant() == this) return;
    Controllable* current = seat->GetOccupant();
    if (current != nullptr && !current->ChangeSeat(true)) current->LeaveVehicle(true, true);
    seat->OnSeatChange(this);
    if (Character* c = GetCharacter()) c->SetVehicle(seat);
}
