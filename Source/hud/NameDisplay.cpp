/*
 * Draws player names over characters and vehicles, with one thread object per view that owns a
 * label for each player slot. Each step hides all the labels, finds the entity the view looks
 * from, then walks the player slots and shows a label again only if its player passes the team,
 * disguise, targeting and projection tests. InitViews makes and starts the threads, Clear stops
 * and deletes them, and the shared s_views table links both to PlaceLabels and the label readers.
 * Nothing is remembered between steps except what the labels themselves hold.
 */
#include "Source/hud/NameDisplay.h"

#include <algorithm>
#include <new>

#include "Source/control/CameraManager.h"
#include "Source/hud/SceneLabel.h"
#include "Source/net/NetFriendServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/Team.h"
#include "base/NameHash.h"
#include "base/Thread.h"

namespace {

class NameDisplayThread : public Thread {
public:
    explicit NameDisplayThread(int view) : view_(view) {}
    bool Run(float dt) override;
    void SetUpLabels() {
        for (SceneLabel& l : labels_) l.SetUp(view_);
    }
    // Must be given the same view the labels were set up with, which is why the view number is
    // kept for the object's whole life.
    void Release() {
        for (SceneLabel& l : labels_) l.Release(view_);
    }
    SceneLabel& LabelAt(int i) { return labels_[i]; }

private:
    int view_;
    SceneLabel labels_[NameDisplay::kLabels];
};

// Owns the threads. A null entry means the view has no name labels, and the functions below all
// check for it.
NameDisplayThread* s_views[NameDisplay::kMaxViews] = {};

GameObject* EntityOf(Controllable* c) { return c != nullptr ? c->GetEntity() : nullptr; }

// Whether seats that come before the character's seat in its vehicle's seat list are vehicle seats (a passenger).
bool SitsBehindASeat(const Character& h) {
    Controllable* seat = h.GetVehicle();
    GameObject* vehicle = EntityOf(seat);
    if (vehicle == nullptr) return false;
    // With seats A and B in the list, both of vehicle kind, a character in A ends the loop at once
    // and gets false, while one in B passes A first and gets true. A seat that is not in the list
    // has the whole list searched.
    for (GameObject::SeatList::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr && it.Get() != seat; it.Next())
        if (it.Get()->IsVehicleKind()) return true;
    return false;
}

bool NameDisplayThread::Run(float) {
    // Hiding everything first lets each early return and continue below simply leave; a label
    // stays visible only if this step reaches Show for it.
    for (SceneLabel& l : labels_) l.Hide();
    CameraManager* cameras = GetCameraManager();
    const ViewCamera* view = cameras != nullptr ? cameras->GetViewCamera(view_) : nullptr;
    if (view == nullptr) return true;
    // The viewer: the view's player, or the slot it spectates.
    const int ownSlot = GetLocalPlayerSlot(view_);
    // A negative slot means the player is not spectating, and the view's own slot is used instead.
    const int spectated = GetSpectatedSlot(ownSlot);
    const bool spectating = spectated >= 0;
    Character* own = Character::GetActive(spectating ? spectated : ownSlot);
    Controllable* ownControlled = own != nullptr ? own->GetControllable() : nullptr;
    // The vehicle goes before the unit, so a seated viewer is compared and skipped as the vehicle
    // he rides in.
    GameObject* viewer = own != nullptr ? EntityOf(own->GetVehicle() != nullptr ? own->GetVehicle() : own->GetUnit()) : nullptr;
    const Character* followed = nullptr;
    // Fallback for a view without a character entity: the chase camera's target becomes the
    // viewer. The followed character stays null when that target is not a Controllable.
    if (viewer == nullptr && cameras->IsChaseCameraCurrent(view_)) {
        if (Trackable* t = cameras->GetChaseTarget(view_)) {
            viewer = t->GetEntity();
            if (const auto* c = dynamic_cast<const Controllable*>(t)) followed = c->GetCharacter();
        }
    }
    if (viewer == nullptr) return true;
    // Two split views outside a network game give max(2, 0) = 2 slots; a network game covers at
    // least kNetPlayerSlots. The cap at kLabels keeps labels_[i] in range.
    const int slots = std::min(NameDisplay::kLabels, std::max(cameras->GetViewCount(), IsNetworkGame() ? kNetPlayerSlots : 0));
    for (int i = 0; i < slots; ++i) {
        if (i == ownSlot) continue;
        Character* h = Character::GetActive(i);
        if (h == nullptr || h->GetIndex() < 0) continue;
        Controllable* c = h->GetVehicle() != nullptr ? h->GetVehicle() : h->GetUnit();
        if (c == nullptr || c->GetPlayerIndex() < 0) continue;
        GameObject* e = c->GetEntity();
        if (e == nullptr || !e->IsCollisionEnabled()) continue;
        // An enemy shows only while targeted (or followed); a disguised one not at all.
        if (viewer->GetTeam() == viewer->GetDisguiseTeam() && e->GetTeam() != viewer->GetTeam()) {
            // Reached only when the viewer wears no disguise. A disguised viewer skips this whole
            // block, so enemies are not held back from him.
            if (e->GetTeam() != e->GetDisguiseTeam()) continue;
            // Without an own character, or when following one by chase camera, only the followed
            // enemy passes. A spectator watching an active character takes neither branch, so
            // undisguised enemies pass without being targeted.
            if (own == nullptr || followed != nullptr) {
                if (h != followed) continue;
            } else if (!spectating) {
                GameObject* target = ownControlled != nullptr ? ownControlled->GetAutoAimTarget(ownControlled->GetWeaponChannel()) : nullptr;
                // The aim may rest on the vehicle or on the unit inside it; either counts as
                // targeting this player.
                if (target == nullptr || (target != e && target != EntityOf(h->GetUnit()))) continue;
            }
        }
        // Also drops the spectated character, whom the ownSlot test does not catch, and anyone
        // riding in the viewer's own vehicle, since they share its entity.
        if (e == viewer) continue;
        Vector3 at = e->GetPosition();
        // In a network game the entity is placed by its interpolated matrix, so the label takes
        // its position from there; row 3 holds the translation.
        if (IsNetworkGame() && e->GetInterpolationSlot() >= 0) {
            Matrix4 shown;
            GetInterpolatedMatrix(e->GetInterpolationSlot(), &shown);
            at = shown.Row(3);
        }
        // The height grows with the entity: a bound radius of 2 puts the label 2.4 units above its
        // position.
        const Vector3 point = at + Vector3(0.0f, 1.0f, 0.0f) * (1.2f * e->GetBoundRadius());
        const float nearLimit = e->IsKindOf(HashName("EntityFlyer")) ? NameDisplay::kFlyerNearLimit : NameDisplay::kNearLimit;
        float x, y;
        int alpha;
        if (!ProjectSceneLabel(view->renderCamera, point, nearLimit, &x, &y, &alpha)) continue;
        uint32_t colour = 0xFFFFFFFFu;
        if (own != nullptr) {
            if (const Team* team = Team::GetByIndex(own->GetTeamIndex())) colour = team->GetTeamColor(h->GetTeamIndex());
            // The friend colour replaces the team colour only for players on the viewer's own
            // team; a friend on the other side keeps the team colour.
            if (IsNetworkGame() && h->GetTeamIndex() == own->GetTeamIndex() && IsPlayerOnFriendList(i))
                colour = NameDisplay::kFriendColour;
        } else if (const Team* team = Team::GetByIndex(h->GetTeamIndex())) {
            colour = team->GetTeamColor(viewer->GetTeam());
        }
        // Occupants of one vehicle share its entity and so project to the same point; the shift
        // keeps a passenger's name off the first one. An anchor of 0.50, 0.30 becomes 0.51, 0.34.
        if (SitsBehindASeat(*h)) {
            x += 0.01f;
            y += 0.04f;
        }
        labels_[i].Show(x, y, h->GetName(), colour, alpha);
    }
    return true;
}

}  // namespace

void NameDisplay::InitViews(int viewCount) {
    if (!(viewCount >= 2 || (viewCount == 1 && IsNetworkGame() && GetNetShowNames()))) return;
    for (int v = 0; v < kMaxViews && v < viewCount; ++v) {
        // A second call keeps an existing thread and sets its labels up again. If the allocation
        // fails, that view goes without names.
        if (s_views[v] == nullptr) s_views[v] = new (std::nothrow) NameDisplayThread(v);
        if (s_views[v] == nullptr) continue;
        s_views[v]->SetUpLabels();
        s_views[v]->Start(0, 0);
    }
}

void NameDisplay::PlaceLabels() {
    // Run ignores its time argument, so passing zero places the labels just as a normal frame
    // does.
    for (NameDisplayThread* d : s_views)
        if (d != nullptr) d->Run(0.0f);
}

void NameDisplay::Clear() {
    // Taken by reference so that the table entry itself is nulled, which makes a second Clear
    // harmless. The thread is stopped before its labels are released and it is deleted.
    for (NameDisplayThread*& d : s_views) {
        if (d == nullptr) continue;
        d->Stop();
        d->Release();
        delete d;
        d = nullptr;
    }
}

bool NameDisplay::IsRunning(int view) {
    return view >= 0 && view < kMaxViews && s_views[view] != nullptr && s_views[view]->IsRunning();
}

namespace {
// One null covers a bad view, a view without a thread and a bad label number; the readers below
// turn it into hidden, null text, colour 0 or anchor 0, 0.
SceneLabel* LabelOf(int view, int label) {
    NameDisplayThread* d = view >= 0 && view < NameDisplay::kMaxViews ? s_views[view] : nullptr;
    return d != nullptr && label >= 0 && label < NameDisplay::kLabels ? &d->LabelAt(label) : nullptr;
}
}  // namespace

bool NameDisplay::IsLabelShown(int view, int label) {
    const SceneLabel* l = LabelOf(view, label);
    return l != nullptr && l->group.IsVisible();
}

const char16_t* NameDisplay::GetLabelText(int view, int label) {
    const SceneLabel* l = LabelOf(view, label);
    return l != nullptr ? l->text.GetText() : nullptr;
}

uint32_t NameDisplay::GetLabelColour(int view, int label) {
    const SceneLabel* l = LabelOf(view, label);
    return l != nullptr ? l->text.GetColor() : 0u;
}

void NameDisplay::GetLabelAnchor(int view, int label, float* x, float* y) {
    const SceneLabel* l = LabelOf(view, label);
    *x = l != nullptr ? l->group.GetAnchorX() : 0.0f;
    *y = l != nullptr ? l->group.GetAnchorY() : 0.0f;
}
