/*
 * Owns the parts of an animation bank and answers lookups in them. A part handed in through a Take
 * method stays until the destructor destroys it. The queries accept a bank whose parts are still
 * absent and answer null or 0 then.
 */
#include "Graphics/scene/animation/RedAnimation.h"

#include <cstdio>

#include "Graphics/scene/animation/AnimationEventTable.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/SkeletonFile.h"
#include "base/NameHash.h"

RedAnimation::~RedAnimation() {
    SkeletonFile::Destroy(skeleton_);
    AnimationSet::Destroy(animations_);
    AnimationEventTable::Destroy(events_);
}

AnimSkeleton* RedAnimation::GetSkeleton() const { return skeleton_ != nullptr ? &skeleton_->GetSkeleton() : nullptr; }

int RedAnimation::GetJointSetCount() const { return skeleton_ != nullptr ? skeleton_->GetJointSetCount() : 0; }

const AnimJointSet* RedAnimation::GetJointSet(int i) const {
    return skeleton_ != nullptr ? skeleton_->GetJointSet(i) : nullptr;
}

const Animation* RedAnimation::FindAnimation(const RedAnimation* bank, const char* name) {
    if (bank == nullptr || bank->animations_ == nullptr || name == nullptr) return nullptr;
    return AnimationSet::Find(bank->animations_, HashNameCrc(name));
}

const Animation* RedAnimation::FindClip(const RedAnimation* bank, const char* bankName, const char* clip) {
    // The bare name wins: a bank holding both "walk" and "tst_walker_walk" gives "walk".
    if (const Animation* a = FindAnimation(bank, clip)) return a;
    if (bankName == nullptr || clip == nullptr) return nullptr;
    char prefixed[160];
    const int n = std::snprintf(prefixed, sizeof prefixed, "%s_%s", bankName, clip);
    // snprintf returns the length it wanted to write, so 160 or more means the name was cut; a cut
    // name would hash differently and is not looked up.
    return n > 0 && n < static_cast<int>(sizeof prefixed) ? FindAnimation(bank, prefixed) : nullptr;
}

bool RedAnimation::TakeSkeleton(SkeletonFile* skeleton) {
    // On false the caller still owns what it passed.
    if (skeleton_ != nullptr || skeleton == nullptr) return false;
    skeleton_ = skeleton;
    return true;
}

bool RedAnimation::TakeAnimations(AnimationSet* animations) {
    if (animations_ != nullptr || animations == nullptr) return false;
    animations_ = animations;
    return true;
}

bool RedAnimation::TakeEvents(AnimationEventTable* events) {
    if (events_ != nullptr || events == nullptr) return false;
    events_ = events;
    return true;
}
