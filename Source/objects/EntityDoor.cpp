/*
 * Runs a door as a small state machine on one position, 0 shut to 1 open. Run decides each frame
 * whether the door is wanted open, moves the position, plays sounds, sets the portal and poses the
 * skeleton. Render may draw a position between two steps in a network game, then puts the stepped
 * pose back. The two share flags_ and the smoothing fields: Render sets kDrawn, and Run reads it
 * to start a new smoothing span.
 */
#include "Source/objects/EntityDoor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDoorClass.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"
#include "base/StringPool.h"

namespace {

constexpr uint64_t kAllPlayers = ~0ull;

// A unit among the objects whose sphere reaches within `radius` of `at`.
bool UnitWithin(const Vector3& at, float radius) {
    GameObject* near[EntityDoor::kMaxNear];
    // At most kMaxNear objects are gathered, so the array cannot overflow; each one's class is
    // tested again here.
    const int n = CollisionGatherInRadius(at, near, radius, EntityDoor::kMaxNear, nullptr, COLLISION_CLASS_UNIT);
    for (int i = 0; i < n; ++i)
        if (near[i] != nullptr && near[i]->GetCollisionClass() == COLLISION_CLASS_UNIT) return true;
    return false;
}

}  // namespace

EntityDoor::EntityDoor(EntityDoorClass* cls, const EntityDesc& desc) : EntityProp(cls, desc), doorClass_(cls) {
    DropShadowProxy();
    // Rest points are taken once, in model space; WantsOpen moves them to the world with the
    // current matrix and skips slots whose bone is 0.
    for (int i = 0; i < EntityDoorClass::kTriggers; ++i) triggerAt_[i] = RestBonePoint(cls->triggers[i].bone);
    const AnimSkeleton* skeleton = cls->bank != nullptr ? cls->bank->GetSkeleton() : nullptr;
    // Without a skeleton that binds, posed_ stays false: PoseAt does nothing and Render draws
    // without bones, while the position and sounds still work.
    posed_ = skeleton != nullptr && matrices_.Bind(skeleton, &pose_);
    if (posed_) {
        pose_.SetMatrices(&matrices_);
        pose_.SetBindPose();
        channel_.SetTarget(&matrices_);
        channel_.Play(cls->animation, 30.0f);
    }
    PoseAt(0.0f);
    RegisterDoor(this);
}

EntityDoor::~EntityDoor() {
    // The door leaves the registry and its task is stopped before the pose members that Run uses
    // are destroyed.
    UnregisterDoor(this);
    Thread::Stop();
    channel_.Reset();
}

void EntityDoor::PoseAt(float position) {
    if (!posed_) return;
    if (channel_.GetAnimation() != nullptr) {
        channel_.SetPosition(position);
        channel_.RefreshRootOffset();
        pose_.SampleChannel(channel_, true);
    }
    // Runs even without an animation, so the bind pose still reaches bones_. The identity root
    // keeps the bones in model space.
    matrices_.Compute(Matrix4::Identity());
    bones_.AddBones(matrices_);
}

void EntityDoor::SetOpenPosition(float position) {
    position_ = std::clamp(position, 0.0f, 1.0f);
    PoseAt(position_);
}

void EntityDoor::SetLocked(bool locked, bool send) {
    if (locked) flags_ |= kLocked;
    else flags_ &= static_cast<uint8_t>(~kLocked);
    // The flag is changed first; the event call passes the object id and the player mask, not the
    // new state.
    if (send && IsNetworkGame()) SendDoorStateEvent(GetObjectId(), kAllPlayers);
}

void EntityDoor::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return;
    switch (nameHash) {
        case kInstOpenPosition: {
            float p = 0.0f;
            if (ParsePropertyFloat(value, &p)) SetOpenPosition(p);   // held to 0..1
            return;
        }
        case kInstLocked:
        case kInstHeldOpen: {
            int32_t v = 0;
            if (!ParsePropertyInt(value, &v)) return;
            if (nameHash == kInstLocked) {
                SetLocked(v != 0, true);
            } else if (v != 0) {
                flags_ |= kHeldOpen;
            } else {
                flags_ &= static_cast<uint8_t>(~kHeldOpen);
            }
            return;
        }
        default: EntityProp::SetInstanceProperty(nameHash, value);
    }
}

bool EntityDoor::WantsOpen() {
    bool wanted = IsHeldOpen();
    for (int i = 0; i < EntityDoorClass::kTriggers && !wanted; ++i) {
        const EntityDoorClass::Trigger& t = doorClass_->triggers[i];
        if (t.bone == 0) continue;
        wanted = UnitWithin(Transform(triggerAt_[i], matrix_), t.radius);
    }
    return wanted;
}

bool EntityDoor::IsBlocked() { return UnitWithin(GetBoundCenter(), GetBoundRadius()); }

void EntityDoor::RestartSmoothing(float step) {
    // Must run before position_ moves, as the base is the position the smoothing starts from.
    smoothBase_ = position_;
    smoothStep_ = step;
    flags_ &= static_cast<uint8_t>(~kDrawn);
}

bool EntityDoor::Run(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // 1. The portal the door stands in, looked for once.
    if (portalSearch_ && portal_ == nullptr) {
        if (pvs::Manager* m = pvs::PeekManager()) {
            const Vector3 c = GetBoundCenter();
            portal_ = m->FindNearestPortal(Vector4(c.x, c.y, c.z, GetBoundRadius()), kPortalReach);
        }
        // Cleared even when there is no manager or no portal in reach, so the search is not
        // repeated every frame.
        portalSearch_ = false;
    }
    // 2.
    timeSinceTrigger_ = std::min(timeSinceTrigger_ + dt, kMaxTriggerTime);
    // 3. One frame in four outside network games.
    const uint8_t counter = static_cast<uint8_t>((flags_ & kCounter) >> 5);
    bool wanted = (flags_ & kWanted) != 0;
    if (IsNetworkGame() || counter == 0) wanted = WantsOpen();
    flags_ = static_cast<uint8_t>((flags_ & ~(kCounter | kWanted)) | (((counter + 1) & 3) << 5) | (wanted ? kWanted : 0));
    // 4. A one-frame or missing animation swings at once.
    const Animation* a = doorClass_->animation;
    // The step is a share of the whole swing at 30 frames a second: 31 frames span 30 intervals,
    // so dt = 0.1 gives 0.1 and a full swing takes one second.
    const float step = a != nullptr && a->frameCount > 1 ? dt * 30.0f / static_cast<float>(a->frameCount - 1) : 1.0f;

    const float before = position_;
    // Read before the flags change below, so that a change of direction plays its sound once and
    // restarts the smoothing.
    const bool opening = IsOpening();
    const bool drawn = (flags_ & kDrawn) != 0;
    if (!wanted) {
        // 5. Closing, unless a unit stands in the door.
        if (opening || drawn) RestartSmoothing(step);
        else smoothStep_ += step;
        if (position_ > 0.0f && IsBlocked()) {
            // A blocked door keeps its position and its kOpening flag, so the close sound waits
            // for the first step that really closes.
            smoothStep_ = 0.0f;
        } else {
            position_ = std::max(position_ - step, 0.0f);
            if (opening) {
                doorClass_->closeSound.Play(&GetPosition(), nullptr);
                flags_ &= static_cast<uint8_t>(~kOpening);
            }
        }
    } else if (!IsLocked()) {
        // 6. Opening.
        if (opening && !drawn) smoothStep_ += step;
        else RestartSmoothing(step);
        position_ = std::min(position_ + step, 1.0f);
        if (!opening) {
            doorClass_->openSound.Play(&GetPosition(), nullptr);
            flags_ |= kOpening;
        }
    } else if (timeSinceTrigger_ > kLockedRepeat) {
        // 7. Refused.
        doorClass_->lockedSound.Play(&GetPosition(), nullptr);
    }
    // True only when the position leaves or reaches an end, so a resting door logs nothing.
    if ((before < 1.0f) != (position_ < 1.0f) || (before > 0.0f) != (position_ > 0.0f)) {
        const char* name = FindPooledName(GetObjectId());
        if (position_ >= 1.0f) SK_LOG(LOG_INFORM, "door %s: open", name != nullptr ? name : "-");
        else if (position_ <= 0.0f) SK_LOG(LOG_INFORM, "door %s: closed", name != nullptr ? name : "-");
    }
    // 8.
    if (portal_ != nullptr) portal_->SetOpen(position_ > 0.0f);
    // 9.
    if (IsOpening() || position_ < before) PoseAt(position_);
    // 10.
    if (wanted) timeSinceTrigger_ = 0.0f;
    return true;
}

void EntityDoor::Render(int level, float alpha, uint32_t passFlags) {
    uint32_t flags = LightingFlags(passFlags);
    ComputeObjectShadow(nullptr, GetGeometry(), level, &flags, nullptr);
    bool smoothed = false;
    if (IsNetworkGame() && !IsLocked()) {
        const float toward = IsOpening() ? 1.0f : -1.0f;
        // The accumulated step has no sign, so the direction comes from kOpening; the clamp keeps
        // the drawn position within the swing.
        const float drawnAt = std::clamp(smoothBase_ + GetNetTickFraction() * smoothStep_ * toward, 0.0f, 1.0f);
        if (drawnAt != position_) {
            PoseAt(drawnAt);
            smoothed = true;
        }
    }
    RenderModel(level, alpha, flags, posed_ ? &bones_ : nullptr, 0xFFFFFFFFu);
    // Puts the stepped pose back, as GetPose hands out the same bones_ to other callers.
    if (smoothed) PoseAt(position_);
    flags_ |= kDrawn;
}
