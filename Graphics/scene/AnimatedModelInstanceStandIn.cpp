// Stand-in for attached animated models until model animation is built: an instance keeps its skeleton and the three
// names its reader was given; Setup only marks it set up (no animation or model is looked up, nothing draws).
#include "Graphics/scene/AnimatedModelInstance.h"

#include "base/NameHash.h"

namespace {
int s_live = 0;
}

AnimatedModelInstance::AnimatedModelInstance(AnimSkeleton* skeleton) : skeleton_(skeleton) { ++s_live; }

AnimatedModelInstance::~AnimatedModelInstance() { --s_live; }

void AnimatedModelInstance::SetModelName(const char* name) { model_ = HashName(name); }
void AnimatedModelInstance::SetBoneName(const char* name) { bone_ = HashNameCrc(name); }
void AnimatedModelInstance::SetAnimationName(const char* name) { animation_ = HashName(name); }
void AnimatedModelInstance::Setup() { setUp_ = true; }

int AnimatedModelInstance::GetLiveCount() { return s_live; }
