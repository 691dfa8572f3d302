/*
 * Plays groups of animation slots, where a slot ties an animation to a named object. Groups own
 * consecutive ranges of one shared slot table, filled by Add and AddSlot and given their objects
 * by BindObject. RunAll steps the playing groups: each slot advances its own time, places its
 * object and then lets the hierarchy move the children. Times received from a network host wait in
 * the slots until ApplyPendingCorrections moves the objects there. Two copies of the play state
 * exist, and SelectWorld swaps which one the other methods work on.
 */
#include "Source/world/PAAnimationGroup.h"

#include <cmath>
#include <utility>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionObject.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimation.h"
#include "Source/world/PAHierarchy.h"

namespace {

PAAnimationGroup s_groups[PAAnimationGroup::kMaxGroups];
int s_count = 0;
PAAnimationGroup::Slot s_slots[PAAnimationGroup::kMaxSlots];
int s_slotCount = 0;
int s_world = 0;   // the copy in use

}  // namespace

PAAnimationGroup* PAAnimationGroup::Find(uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    for (int i = 0; i < s_count; ++i)
        if (s_groups[i].name_ == nameHash) return &s_groups[i];
    return nullptr;
}

PAAnimationGroup* PAAnimationGroup::Add(uint32_t nameHash, int slots) {
    if (nameHash == 0 || s_count >= kMaxGroups || Find(nameHash) != nullptr) return nullptr;
    // Checked before a group is taken, so a refused request leaves both tables as they were.
    if (slots < 0 || slots > kMaxSlots - s_slotCount) return nullptr;
    PAAnimationGroup& g = s_groups[s_count++];
    g = PAAnimationGroup();
    g.name_ = nameHash;
    g.first_ = static_cast<uint8_t>(s_slotCount);
    // The slots start unnamed. AddSlot accepts them because this group is now the last one.
    for (int i = 0; i < slots; ++i) g.AddSlot(0, 0);
    return &g;
}

bool PAAnimationGroup::AddSlot(uint32_t animationHash, uint32_t objectHash) {
    // Slots of one group lie together: only the group added last takes more.
    if (s_slotCount >= kMaxSlots || this != &s_groups[s_count - 1]) return false;
    if (count_ == 0) first_ = static_cast<uint8_t>(s_slotCount);
    Slot& s = s_slots[s_slotCount++];
    s = Slot();
    s.animation = animationHash;
    s.object = objectHash;
    ++count_;
    return true;
}

int PAAnimationGroup::GetCount() { return s_count; }

PAAnimationGroup* PAAnimationGroup::Get(int index) { return index >= 0 && index < s_count ? &s_groups[index] : nullptr; }

void PAAnimationGroup::ClearAll() {
    for (PAAnimationGroup& g : s_groups) g = PAAnimationGroup();
    for (Slot& s : s_slots) s = Slot();
    s_count = 0;
    s_slotCount = 0;
    // The play state is blank in both copies now, so the selection can return to 0 without a swap.
    s_world = 0;
}

// The copy in use lies in the plain fields; the other waits beside it.
void PAAnimationGroup::SelectWorld(int copy) {
    copy = copy != 0 ? 1 : 0;
    // Selecting the copy already in use must do nothing, as a swap would bring in the other one's
    // state.
    if (copy == s_world) return;
    s_world = copy;
    for (int i = 0; i < s_count; ++i) std::swap(s_groups[i].playing_, s_groups[i].otherPlaying_);
    for (int i = 0; i < s_slotCount; ++i) {
        // Bound object and time are kept per copy; the base matrix is not swapped and serves both.
        std::swap(s_slots[i].bound, s_slots[i].otherBound);
        std::swap(s_slots[i].time, s_slots[i].otherTime);
    }
}

int PAAnimationGroup::GetSelectedWorld() { return s_world; }

void PAAnimationGroup::BindObject(uint32_t objectHash, CollisionObject* object, const Matrix4& matrix) {
    if (objectHash == 0 || object == nullptr) return;
    bool bound = false;
    for (int i = 0; i < s_slotCount; ++i)
        if (s_slots[i].object == objectHash) {
            // Several slots can name the same object, so the search goes on after a match. This
            // binds the copy in use; otherBound is untouched.
            s_slots[i].bound = object;
            s_slots[i].base = matrix;
            bound = true;
        }
    // A bound static object moves: it joins the animated class.
    if (bound && object->IsRegistered() && object->GetCollisionClass() == COLLISION_CLASS_STATIC) {
        object->Unregister();
        // If the animated class does not take the object it goes back to static, rather than
        // staying unregistered after the call above.
        if (!object->RegisterAsAnimated()) object->RegisterAsStatic();
    }
}

void PAAnimationGroup::UnbindObject(const CollisionObject* object) {
    if (object == nullptr) return;
    for (int i = 0; i < s_slotCount; ++i) {
        if (s_slots[i].bound == object) s_slots[i].bound = nullptr;
        // The waiting copy is cleared too, or a later SelectWorld would bring back a pointer to an
        // object that is gone.
        if (s_slots[i].otherBound == object) s_slots[i].otherBound = nullptr;
    }
}

void PAAnimationGroup::RebindObject(uint32_t objectHash, CollisionObject* object) {
    if (objectHash == 0) return;
    // Base and time stay, so the new object carries on where the old one was; a null object leaves
    // the slot unbound.
    for (int i = 0; i < s_slotCount; ++i)
        if (s_slots[i].object == objectHash) s_slots[i].bound = object;
}

void PAAnimationGroup::RunAll(float dt) {
    for (int i = 0; i < s_count; ++i) s_groups[i].Run(dt);
}

void PAAnimationGroup::Run(float dt) {
    if (!playing_) return;
    bool stop = false;
    for (int i = 0; i < count_; ++i) {
        Slot& s = s_slots[first_ + i];
        const PAAnimation* a = PAAnimation::Find(s.animation);
        // A slot without its animation or object is passed over and its time stands still.
        if (a == nullptr || s.bound == nullptr) continue;
        // Held while a team owns the object: it starts again from where it stands.
        if ((flags_ & kHoldWhileTeamed) != 0 && GetAnimatedObjectTeam(*s.bound) != 0) {
            s.time = 0.0f;
            s.base = s.bound->GetMatrix();
            continue;
        }
        float step = dt;
        // A stop time of 0 or less means no limit. With stop time 2, slot time 1.95 and dt 0.1,
        // the step is cut to 0.05 and the group stops after this pass. One slot reaching the limit
        // is enough to stop the whole group.
        if (stopTime_ > 0.0f) {
            if (stopTime_ <= s.time) {
                stop = true;
                continue;
            }
            if (stopTime_ < s.time + dt) {
                step = stopTime_ - s.time;
                stop = true;
            }
        }
        if (s.bound->IsCollisionEnabled()) {
            // Evaluation starts from the current matrix because relative animations move on from
            // it; absolute ones overwrite it.
            Matrix4 m = s.bound->GetMatrix();
            EvaluateAnimation(*a, step, s.time, s.base, m);
            PlaceAnimatedObject(*s.bound, m);
        }
        // Runs even when the object's collision is off and its own step was skipped.
        if ((flags_ & kNoHierarchy) == 0) PAHierarchy::MoveChildren(s.object);
    }
    // Every slot takes its last step before the group stops.
    if (stop) playing_ = false;
}

void PAAnimationGroup::SetTime(float seconds) {
    // Sets the times alone; the objects move at the next Run.
    for (int i = 0; i < count_; ++i) s_slots[first_ + i].time = seconds;
}

float PAAnimationGroup::GetSlotTime(int slot) const {
    return slot >= 0 && slot < count_ ? s_slots[first_ + slot].time : 0.0f;
}

void PAAnimationGroup::SetSlotTime(int slot, float seconds) {
    if (slot >= 0 && slot < count_) s_slots[first_ + slot].time = seconds;
}

void PAAnimationGroup::SetPendingSlotTime(int slot, float seconds) {
    // A time that is not finite is dropped here, before it can reach the slot. A second call
    // before the corrections are applied replaces the first.
    if (slot < 0 || slot >= count_ || !std::isfinite(seconds)) return;
    Slot& s = s_slots[first_ + slot];
    s.hasPending = true;
    s.pendingTime = seconds;
}

void PAAnimationGroup::ApplyPendingCorrections() {
    for (int g = 0; g < s_count; ++g) {
        const PAAnimationGroup& group = s_groups[g];
        for (int i = 0; i < group.count_; ++i) {
            Slot& s = s_slots[group.first_ + i];
            if (!s.hasPending) continue;
            // Cleared before the cases split, so a correction is used once whichever way it is
            // taken.
            s.hasPending = false;
            const PAAnimation* a = PAAnimation::Find(s.animation);
            // A relative animation's object came with the host's matrix: only its time is taken.
            if (a == nullptr || a->IsRelative() || s.bound == nullptr || !s.bound->IsCollisionEnabled()) {
                s.time = s.pendingTime;
                continue;
            }
            float dt = s.pendingTime - s.time;
            const float d = a->GetDuration();
            if (a->IsLooping() && d > 0.0f && std::isfinite(d)) {
                // A loop takes the shorter way round: with duration 10, time 9.5 and pending 0.5
                // the difference -9 becomes +1, which wraps to 0.5. A non-looping animation uses
                // the plain difference.
                dt = std::fmod(dt, d);
                if (dt > 0.5f * d) dt -= d;
                if (dt < -0.5f * d) dt += d;
            }
            Matrix4 m = s.bound->GetMatrix();
            // Only absolute animations get here, so the matrix follows from the base and the
            // corrected time.
            EvaluateAnimation(*a, dt, s.time, s.base, m);
            PlaceAnimatedObject(*s.bound, m);
        }
    }
}

const PAAnimationGroup::Slot* PAAnimationGroup::GetSlot(int slot) const {
    // Points into the shared slot table, whose entries ClearAll resets in place.
    return slot >= 0 && slot < count_ ? &s_slots[first_ + slot] : nullptr;
}

void PAAnimationGroup::CaptureStartPoint() {
    ++captures_;
    for (int i = 0; i < count_; ++i) {
        Slot& s = s_slots[first_ + i];
        // The object's present place becomes the base that later steps are measured from; the
        // slot's time is left alone, and an unbound slot keeps its old base.
        if (s.bound != nullptr) s.base = s.bound->GetMatrix();
    }
}
