/*
 * Ties a followed object to the player views and decides whether its player sees it in first
 * person. OnViewAttached keeps the current view in view_, which the visibility test and
 * UpdateFirstPerson then read. The decision itself is made in WantsFirstPerson from forced modes,
 * network flags or the profile that ToggleFirstPerson changes. A toggle does not touch the view,
 * so UpdateFirstPerson has to run afterwards to carry it over.
 */
#include "Source/objects/Trackable.h"

#include <cfloat>

#include "Source/control/CameraServices.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kEntityFlyerType = HashName("EntityFlyer");

bool IsFlyer(const GameObject* entity) { return entity != nullptr && entity->IsKindOf(kEntityFlyerType); }

// The class's forced first-person mode (1 never, 2 always), else 0.
int32_t ForcedMode(Trackable* trackable) {
    Controllable* c = trackable != nullptr ? trackable->GetControllable() : nullptr;
    const ControllableClass* cls = c != nullptr ? c->GetControllableClass() : nullptr;
    return cls != nullptr ? cls->firstPersonMode : 0;
}

}  // namespace

Trackable::Trackable() {
    for (float& f : probeFractions_) f = FLT_MAX;
}

Trackable::~Trackable() {
    Detach();
    DropCameraTrackable(this);
}

void Trackable::ComputeViewMatrix(Matrix4* out) {
    GameObject* entity = GetEntity();
    Controllable* controllable = GetControllable();
    if (entity == nullptr || controllable == nullptr || out == nullptr) return;
    // The aim direction goes in negated, so the frame's forward axis points from the target back
    // to the eye and whatever is aimed at has negative depth. The entity's second row serves as
    // the up hint.
    MakeFrameFromForward(out, -controllable->GetAimDirection(), entity->GetCurrentMatrix().Row(1),
                         controllable->GetAimOrigin());
}

bool Trackable::IsVisibleTo(int32_t playerIndex) {
    if (view_ == nullptr || !view_->IsFirstPerson()) return true;
    // Hidden only while the current camera view is this player's own; another local player's view
    // still draws the model.
    return GetLocalPlayerIndex(playerIndex) != GetCurrentCameraView();
}

// A detach counts only when it comes from the view held now. If view B attaches before view A lets
// go, A's late detach leaves B in place.
void Trackable::OnViewAttached(PlayerView* view, bool attached) {
    if (attached)
        view_ = view;
    else if (view_ == view)
        view_ = nullptr;
}

void Trackable::OnFirstPersonChanged(int32_t playerIndex, bool firstPerson) {
    const int32_t local = GetLocalPlayerIndex(playerIndex);
    if (local >= 0 && Controllable::PresentsLocalPlayers()) ResetFirstPersonModel(local, firstPerson);
}

void Trackable::BecomeViewOf(int32_t playerIndex) { SetPlayerViewTarget(this, playerIndex); }

void Trackable::BecomeViewOfBlended(int32_t playerIndex, float seconds, Character* killer) {
    SetPlayerViewTargetBlended(this, playerIndex, seconds, killer);
}

void Trackable::Detach() {
    for (int32_t i = 0; i < PlayerView::kCount; ++i) {
        PlayerView* views[2] = {GetHostPlayerView(i), GetClientViewPlayerView(i)};
        for (PlayerView* v : views)
            if (v != nullptr && v->GetTarget() == this) v->SetTarget(nullptr);
    }
    view_ = nullptr;
}

// The first rule that applies wins: the class's forced mode, then the trackable's own third-person
// and first-person overrides, then the player's choice.
bool Trackable::WantsFirstPerson(int32_t playerIndex) {
    switch (ForcedMode(this)) {
        case 1:
            return false;
        case 2:
            return true;
        default:
            break;
    }
    if (ForcesThirdPerson()) return false;
    if (ForcesFirstPerson()) return true;
    if (playerIndex < 0) return false;
    // Here the flag kept per network player decides. A participant in a single-world game that is
    // not a dedicated server goes on to the local checks instead, so its own player follows the
    // profile.
    if (IsNetworkGame() && !IsMultiplayerClient() && !(IsNetParticipant() && IsSingleWorldNet() && !IsDedicatedServer()))
        return GetNetPlayerFirstPerson(playerIndex);
    const int32_t local = GetLocalPlayerIndex(playerIndex);
    if (local < 0) return IsNetworkGame() && IsNetParticipant() && GetNetPlayerFirstPerson(playerIndex);
    // Profile 0 is the only one consulted, so further local players get third person unless a
    // forced mode applied above.
    if (local != 0) return false;
    const PlayerProfile* profile = GetProfile(0);
    if (profile == nullptr) return false;
    return IsFlyer(GetEntity()) ? profile->GetFlyerFirstPerson() : profile->GetFirstPerson();
}

void Trackable::UpdateFirstPerson(int32_t playerIndex) {
    if (view_ == nullptr) return;
    const bool wanted = WantsFirstPerson(playerIndex);
    // SetFirstPerson is called only on a change, so this can run repeatedly without switching the
    // view again.
    if (wanted != view_->IsFirstPerson()) view_->SetFirstPerson(playerIndex, wanted);
}

bool Trackable::ToggleFirstPerson(int32_t playerIndex) {
    // A false result can mean either that the flag is now off or that nothing was changed.
    if (GetLocalPlayerIndex(playerIndex) != 0) return false;
    PlayerProfile* profile = GetProfile(0);
    if (profile == nullptr) return false;
    if (IsFlyer(GetEntity())) {
        profile->SetFlyerFirstPerson(!profile->GetFlyerFirstPerson());
        return profile->GetFlyerFirstPerson();
    }
    profile->SetFirstPerson(!profile->GetFirstPerson());
    return profile->GetFirstPerson();
}
