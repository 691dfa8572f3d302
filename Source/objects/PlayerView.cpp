/*
 * Keeps two tables of view records and a pointer to the current one, which GetPlayerView and so
 * both target setters go through. Binding detaches the old trackable, stores the new one and
 * attaches it; after that the camera follows when the slot belongs to a local player. A target
 * whose class forces a mode overrides the stored first-person flag and blocks changes to it. Each
 * record links itself into one shared list, so clearing the targets reaches both tables whichever
 * is current.
 */
#include "Source/objects/PlayerView.h"

#include "Source/control/CameraServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/Trackable.h"

namespace {

// Every view record, both tables; constructed before the first record links itself.
KtlList<PlayerView>& AllViews() {
    // Its construction ends inside the first record's constructor, so at exit it is destroyed
    // after both tables and their destructors can still unlink.
    static KtlList<PlayerView> s_views;
    return s_views;
}

PlayerView s_hostViews[PlayerView::kCount];
PlayerView s_clientViews[PlayerView::kCount];
PlayerView* s_current = s_hostViews;

bool ValidSlot(int32_t playerIndex) { return playerIndex >= 0 && playerIndex < PlayerView::kCount; }

int32_t ForcedMode(const Trackable* target) {
    const Controllable* c = target != nullptr ? target->GetControllable() : nullptr;
    const ControllableClass* cls = c != nullptr ? c->GetControllableClass() : nullptr;
    // No target, a target that is no controllable and a missing class all read as 0, which forces
    // nothing.
    const int32_t mode = cls != nullptr ? cls->firstPersonMode : 0;
    return mode == 1 || mode == 2 ? mode : 0;
}

// Binds the record of `playerIndex` to `trackable`; yields the record (null for a bad index).
PlayerView* Bind(Trackable* trackable, int32_t playerIndex, bool notify) {
    PlayerView* view = GetPlayerView(playerIndex);
    if (view == nullptr) return nullptr;
    Trackable* old = view->GetTarget();
    if (old != nullptr && old->GetView() != nullptr) {
        // Asked before SetTarget, because the answer depends on the class of the target still
        // bound.
        if (notify && view->IsFirstPerson()) old->OnFirstPersonChanged(playerIndex, false);
        // A target that names another record as its view is not told to detach, so that record's
        // binding stays.
        if (old->GetView() == view) old->OnViewAttached(view, false);
    }
    view->SetTarget(trackable);
    if (trackable != nullptr) trackable->OnViewAttached(view, true);
    return view;
}

}  // namespace

PlayerView::PlayerView() { AllViews().InsertTail(&link_); }

PlayerView::~PlayerView() { AllViews().Remove(&link_); }

bool PlayerView::IsFirstPerson() const {
    switch (ForcedMode(target_)) {
        case 1:
            return false;
        case 2:
            return true;
        default:
            return firstPerson_;
    }
}

void PlayerView::SetFirstPerson(int32_t playerIndex, bool firstPerson) {
    if (ForcedMode(target_) != 0) return;
    firstPerson_ = firstPerson;
    if (target_ != nullptr) target_->OnFirstPersonChanged(playerIndex, firstPerson);
}

PlayerView* GetPlayerView(int32_t playerIndex) { return ValidSlot(playerIndex) ? &s_current[playerIndex] : nullptr; }
bool IsFirstPersonView(int32_t playerIndex) {
    const PlayerView* v = GetPlayerView(playerIndex);
    return v != nullptr && v->IsFirstPerson();
}
PlayerView* GetHostPlayerView(int32_t playerIndex) {
    return ValidSlot(playerIndex) ? &s_hostViews[playerIndex] : nullptr;
}
PlayerView* GetClientViewPlayerView(int32_t playerIndex) {
    return ValidSlot(playerIndex) ? &s_clientViews[playerIndex] : nullptr;
}

void SetPlayerViewTarget(Trackable* trackable, int32_t playerIndex) {
    PlayerView* view = Bind(trackable, playerIndex, true);
    if (view == nullptr) return;
    const int32_t local = GetLocalPlayerIndex(playerIndex);
    if (local >= 0 && Controllable::PresentsLocalPlayers()) {
        SetCameraViewTarget(trackable, local);
    }
    // With a null target no class forces a mode, so the flag really is cleared and the next target
    // starts without it.
    if (trackable == nullptr) view->SetFirstPerson(playerIndex, false);
    if (trackable != nullptr && view->IsFirstPerson()) trackable->OnFirstPersonChanged(playerIndex, true);
}

void SetPlayerViewTargetBlended(Trackable* trackable, int32_t playerIndex, float, Character* killer) {
    if (Bind(trackable, playerIndex, false) == nullptr) return;
    const int32_t local = GetLocalPlayerIndex(playerIndex);
    if (local >= 0 && Controllable::PresentsLocalPlayers()) {
        SetCameraViewTargetBlended(trackable, local, killer);
    }
}

void SelectClientViewPlayerViews() {
    if (!IsSingleWorldNet()) s_current = s_clientViews;
}

void SelectHostPlayerViews() {
    if (!IsSingleWorldNet()) s_current = s_hostViews;
}

void ClearPlayerViewTargets() {
    // Only the pointers are dropped: no trackable is told, and the first-person flags keep their
    // values.
    for (KtlList<PlayerView>::Iterator it(AllViews()); it.Get() != nullptr; it.Next()) it.Get()->SetTarget(nullptr);
}

void PlayerViewNetHook() {}
