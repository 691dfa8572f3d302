// Stand-in for the Rollgard class until the unit is built: it reads the model, the animation set with each state's
// animation and length, the ball's radius and the fold and unfold times, and creates no units.
#include "Source/vehicles/EntityRollgardClass.h"

#include <algorithm>
#include <cstring>

#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kRootBone = 0x48FAD19Fu;

// The unit's state table, first column (next state on the stop command).
constexpr int32_t kSuccessor[EntityRollgardClass::kStateCount] = {0, 0, 0, 4, 4, 9, 10, 10, 9, 0, 0, 12, 13, 0};

// Keeps state numbers inside the tables; SetAnimation ignores others and the getters return a
// fallback.
bool ValidState(int32_t s) { return s >= 0 && s < EntityRollgardClass::kStateCount; }

}  // namespace

EntityRollgardClass::EntityRollgardClass(uint32_t labelHash) : GameObjectClass(labelHash) {}

// A derived class begins with its parent's tables and times, so it needs no animation line of its
// own. The set and its animations are shared by pointer.
EntityRollgardClass::EntityRollgardClass(EntityRollgardClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash) {
    // Without a parent the members keep their initial values.
    if (base == nullptr) return;
    animationSet_ = base->animationSet_;
    std::copy(std::begin(base->animations_), std::end(base->animations_), animations_);
    std::copy(std::begin(base->durations_), std::end(base->durations_), durations_);
    std::copy(std::begin(base->rates_), std::end(base->rates_), rates_);
    rootBone_ = base->rootBone_;
    ballRadius_ = base->ballRadius_;
    unfoldTime_ = base->unfoldTime_;
    foldTime_ = base->foldTime_;
}

EntityClass* EntityRollgardClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

bool EntityRollgardClass::SetProperty(uint32_t nameHash, const char* value) {
    switch (nameHash) {
        // The line counts as handled even when no set is found, so the base reader doesn't get it
        // as well.
        case kPropLoadAnimations: LoadAnimations(value); return true;
        case kPropBallRadius: ParsePropertyFloat(value, &ballRadius_); return true;
        case kPropUnfoldTime: ParsePropertyFloat(value, &unfoldTime_); return true;
        case kPropFoldTime: ParsePropertyFloat(value, &foldTime_); return true;
        default: return GameObjectClass::SetProperty(nameHash, value);
    }
}

// Works from the lengths LoadAnimations stored, so it has to follow the load, which resets the
// rates to 1.
void EntityRollgardClass::Finish() {
    GameObjectClass::Finish();
    // The fold and unfold animations play in the class's times.
    if (unfoldTime_ > 0.0f && durations_[13] > 0.0f) rates_[13] = durations_[13] / unfoldTime_;
    // A 1 s fold with a fold time of 0.5 plays at rate 2. A zero time or a missing animation keeps
    // the rate and avoids a division by zero.
    if (foldTime_ > 0.0f && durations_[11] > 0.0f) rates_[11] = durations_[11] / foldTime_;
}

bool EntityRollgardClass::LoadAnimations(const char* name) {
    if (name == nullptr || name[0] == 0) return false;
    const RedAnimation* set = FindRedAnimation(HashName(name));
    // Nothing has been written yet, so an unknown name leaves the earlier set and tables in place.
    if (set == nullptr) return false;
    // SetAnimation searches animationSet_, so this must come before the loop.
    animationSet_ = set;
    // The position in the list is the state number, and Finish relies on 11 being the fold and 13
    // the unfold. The null entries clear states 4 and 6.
    static const char* const kNames[kStateCount] = {
        "idle",  "turnl", "turnr", "death01", nullptr, "idle_to_leftfoot", nullptr, "walk_leftfoot_rightfoot",
        "walk_rightfoot_leftfoot", "leftfoot_to_idle", "rightfoot_to_idle", "fold", "roll", "unfold"};
    for (int32_t s = 0; s < kStateCount; ++s) SetAnimation(s, kNames[s]);
    AnimSkeleton* skeleton = set->GetSkeleton();
    // Without a skeleton this is -1, so the test for an index above 0 below also covers the null
    // pointer.
    rootBone_ = skeleton != nullptr ? skeleton->FindJoint(kRootBone) : -1;
    // The root moves with the animations (and about the ball while rolled up).
    if (rootBone_ > 0) skeleton->SetJointTranslates(rootBone_, true);
    return true;
}

void EntityRollgardClass::SetAnimation(int32_t state, const char* name) {
    if (!ValidState(state)) return;
    const Animation* a = name != nullptr && animationSet_ != nullptr ? RedAnimation::FindAnimation(animationSet_, name) : nullptr;
    // An unknown name stores null and a length of 0, replacing what an earlier set left there.
    animations_[state] = a;
    rates_[state] = 1.0f;
    // The length counts gaps between frames: 16 frames give 15 / 30 = 0.5 s, and fewer than 2 give
    // 0.
    durations_[state] = a != nullptr && a->frameCount >= 2 ? static_cast<float>(a->frameCount - 1) * 0.033333335f : 0.0f;
}

const AnimSkeleton* EntityRollgardClass::GetSkeleton() const {
    return animationSet_ != nullptr ? animationSet_->GetSkeleton() : nullptr;
}

const Animation* EntityRollgardClass::GetStateAnimation(int32_t state) const {
    return ValidState(state) ? animations_[state] : nullptr;
}

float EntityRollgardClass::GetStateDuration(int32_t state) const { return ValidState(state) ? durations_[state] : 0.0f; }

// A state outside the table plays at normal speed.
float EntityRollgardClass::GetStateRate(int32_t state) const { return ValidState(state) ? rates_[state] : 1.0f; }

int32_t EntityRollgardClass::GetSuccessorState(int32_t state) { return ValidState(state) ? kSuccessor[state] : state; }
