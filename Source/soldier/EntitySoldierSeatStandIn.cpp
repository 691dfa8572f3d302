// Stand-in for the soldier's side of boarding, leaving and remote control until vehicles are built: the seat takes the soldier as its occupant and the character sits in it (the soldier plays no boarding animation and keeps its own matrix); leaving undoes that and stands the soldier up; ending remote control lets the remote unit go.
#include "Source/objects/Character.h"
#include "Source/soldier/EntitySoldier.h"

void EntitySoldier::EnterSeat(Controllable* seat) {
    if (seat == nullptr || seat == this || seat->GetOccupant() == this) return;
    Controllable* current = seat->GetOccupant();
    if (current != nullptr && !current->ChangeSeat(true)) current->LeaveVehicle(true, true);
    seat->OnSeatChange(this);
    if (Character* c = GetCharacter()) c->SetVehicle(seat);
}

bool EntitySoldier::LeaveVehicle(bool, bool) {
    Character* c = GetCharacter();
    Controllable* seat = c != nullptr ? c->GetVehicle() : nullptr;
    if (seat == nullptr) return false;
    if (seat->GetOccupant() == this) seat->OnSeatChange(nullptr);
    c->SetVehicle(nullptr);
    if (state_ == SoldierState::Seated || state_ == SoldierState::SeatedVisible) SetState(SoldierState::Stand);
    return true;
}

bool EntitySoldier::EndRemoteControl() {
    Character* c = GetCharacter();
    if (c == nullptr || c->GetRemoteControlled() == nullptr) return false;
    c->SetRemoteControlled(nullptr);
    return true;
}
