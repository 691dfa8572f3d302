/*
 * Runs the turret seats of a building as one packed set: Make fills it and links each turret into
 * the owner's seat list, and the other methods loop over the first count_ entries. Start and Stop
 * use running_ to ignore repeated calls, while Kill and Release stop the threads whatever it says.
 * Release needs the same owner as Make, since it unlinks from that owner's list.
 */
#include "Source/posts/BuildingTurrets.h"

#include <new>

#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"

void BuildingTurrets::Make(GameObject* owner, MountedTurretClass* const (&classes)[kMaxTurrets],
                           BoneMatrixTable* bones) {
    for (int s = 0; s < kMaxTurrets; ++s) {
        MountedTurretClass* tc = classes[s];
        if (tc == nullptr) continue;
        auto* t = new (std::nothrow) MountedTurret(owner, tc, bones);
        if (t == nullptr) continue;   // the pool is full: the seat is left out
        // Packed without gaps, with the seat kept beside it: classes in slots 2 and 5 give turrets
        // 0 and 1 with seats 2 and 5.
        turrets_[count_] = t;
        seats_[count_] = s;
        ++count_;
        owner->GetSeatList().InsertHead(&t->GetSeatLink(), static_cast<Controllable*>(t));
    }
}

void BuildingTurrets::Release(GameObject* owner) {
    for (int i = 0; i < count_; ++i) {
        MountedTurret* t = turrets_[i];
        // The threads stop and the link leaves the list before the delete, so neither can refer to
        // freed memory.
        t->StopThreads();
        if (t->GetSeatLink().IsListed()) owner->GetSeatList().Remove(&t->GetSeatLink());
        delete t;
        turrets_[i] = nullptr;
    }
    count_ = 0;
    running_ = false;
}

void BuildingTurrets::Initialize() {
    for (int i = 0; i < count_; ++i) turrets_[i]->Initialize();
}

void BuildingTurrets::Start() {
    if (running_) return;
    for (int i = 0; i < count_; ++i) turrets_[i]->StartThreads();
    running_ = true;
}

void BuildingTurrets::Stop() {
    if (!running_) return;
    for (int i = 0; i < count_; ++i) turrets_[i]->StopThreads();
    running_ = false;
}

void BuildingTurrets::Kill() {
    for (int i = 0; i < count_; ++i) {
        // Death is handled before the threads are stopped; the turrets stay in the set and in the
        // seat list until Release.
        turrets_[i]->HandleDeath();
        turrets_[i]->StopThreads();
    }
    running_ = false;
}

void BuildingTurrets::Reseat() {
    if (IsMultiplayerClient()) return;
    for (int i = 0; i < count_; ++i) {
        Controllable* c = turrets_[i];
        const int32_t kind = c->GetControlKind();
        if (kind == Controllable::kControlSelf ||
            (kind == Controllable::kControlContainer && (c->GetOccupant() == c || c->GetOccupant() == nullptr)))
            c->OnSeatChange(c);
    }
}

MountedTurret* BuildingTurrets::GetLocalRiderTurret(bool spectated) const {
    const int32_t watched = spectated ? GetSpectatedSlot(GetLocalPlayerSlot(0)) : -1;
    for (int i = 0; i < count_; ++i) {
        MountedTurret* t = turrets_[i];
        if (t->IsSelfControlledKind()) continue;
        const Controllable* rider = t->GetOccupant();
        const int32_t player = rider != nullptr ? rider->GetPlayerIndex() : -1;
        // watched is -1 when nobody is spectated and player is -1 without a rider; the player >= 0
        // test keeps the two from matching.
        if (player >= 0 && (GetLocalPlayerIndex(player) >= 0 || player == watched)) return t;
    }
    return nullptr;
}

bool BuildingTurrets::IsVisibleToRiders(bool spectated) const {
    MountedTurret* local = GetLocalRiderTurret(spectated);
    if (local == nullptr) return true;
    for (int i = 0; i < count_; ++i)
        if (const int32_t player = turrets_[i]->GetPlayerIndex(); player >= 0 && !local->IsVisibleTo(player))
            return false;
    return true;
}

void BuildingTurrets::BeginRender(BoneMatrixTable* bones) {
    // renderBones_ keeps one matrix per turret for EndRender to hand back, so the two calls must
    // come in pairs, with no Make or Release between.
    for (int i = 0; i < count_; ++i) turrets_[i]->UpdateOwnerBones(0.0f, bones, &renderBones_[i]);
}

void BuildingTurrets::EndRender() {
    for (int i = 0; i < count_; ++i) turrets_[i]->SetBoneMatrix(renderBones_[i]);
}

bool ReadTurretSeatProperty(MountedTurretClass* (&classes)[BuildingTurrets::kMaxTurrets],
                            bool (&owned)[BuildingTurrets::kMaxTurrets], uint32_t ownerLabel, RedModel* model,
                            int32_t* selected, uint32_t nameHash, const char* value) {
    if (nameHash == EntityBuildingArmedClass::kPropTurretSeat) {
        int32_t seat = EntityBuildingArmedClass::SeatOfWord(value);
        if (seat >= 0 && classes[seat] == nullptr) {
            classes[seat] = new (std::nothrow) MountedTurretClass(ownerLabel);
            // Set only for a class made here; one already in the slot keeps its flag.
            owned[seat] = classes[seat] != nullptr;
            // When no class could be made the selection is cleared, so the keys that follow are
            // not taken here.
            if (classes[seat] == nullptr) seat = -1;
        }
        *selected = seat;
        return true;
    }
    const int32_t seat = *selected;
    return seat >= 0 && seat < BuildingTurrets::kMaxTurrets && classes[seat] != nullptr &&
           classes[seat]->SetProperty(nameHash, value, model);
}
