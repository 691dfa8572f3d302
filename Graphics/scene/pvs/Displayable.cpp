/*
 * Keeps a moving object filed under the sector that holds its bounding sphere. Update skips the
 * search while the object stays within its slack, then tries the current sector's neighbours, and
 * only then asks the manager. An object that no sector claims goes to the manager's default
 * sector.
 */
#include "Graphics/scene/pvs/Displayable.h"

#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Sector.h"
#include "base/RandomGenerator.h"

namespace pvs {

namespace {

// The tracking's own draws: visibility work never moves the game's generator.
RandomGenerator s_trackingRandom(0x5EC70125u);

}  // namespace

DynDisplayable::~DynDisplayable() {
    if (sector_ != nullptr) sector_->Forget(this);
    sector_ = nullptr;
}

void DynDisplayable::SetSector(Sector* sector) {
    sector_ = sector;
    // A distance moved is never below 0, so -1 forces a search at the next Update.
    slack_ = -1.0f;
}

void DynDisplayable::Update(Manager* manager) {
    if (manager == nullptr) return;
    Vector4 sphere;
    GetBoundingSphere(&sphere);
    const Vector3 c{sphere.x, sphere.y, sphere.z};
    const Vector3 delta = lastPosition_ - c;
    const float moved = D3DXVec3Length(&delta);
    Sector* current = sector_ != nullptr ? sector_ : manager->GetDefaultSector();
    Sector* outside = manager->GetDefaultSector();

    bool lost = false;
    // The outside sector holds nothing by geometry: a member there is looked up again.
    if (s_trackingRandom.NextInt() % 10 == 3) lost = !current->Contains(sphere);
    // With a slack of 2, a move of 1.5 ends here. lastPosition_ stays as it was, so small moves
    // add up until they exceed the slack.
    if (!lost && slack_ >= moved) return;

    Sector* candidate = lost ? nullptr : current->FindNeighbour(sphere, lastPosition_, &slack_);
    if (!lost) {
        const bool currentHolds = current == outside || current->Contains(sphere);
        const bool candidateHolds = candidate == current || (candidate != nullptr && candidate->Contains(sphere));
        lost = !currentHolds || !candidateHolds;
    }
    if (lost) {
        candidate = manager->FindSector(sphere);
        slack_ = -1.0f;
    }
    if (candidate == nullptr) candidate = outside;
    if (candidate != current || sector_ == nullptr) {
        // SetSector resets slack_, so the value found by the search is kept across the move and
        // put back.
        const float keep = slack_;
        if (sector_ != nullptr) sector_->RemoveDynamic(this);
        candidate->AddDynamic(this);
        slack_ = keep;
    }
    lastPosition_ = c;
}

void BaseCamera::GetBoundingSphere(Vector4* out) const {
    Vector3 p;
    GetPosition(&p);
    *out = {p.x, p.y, p.z, 4.0f};
}

}  // namespace pvs
