// AnimationChannel32: an animation channel for skeletons of up to 32 joints
// and animations of up to 32 channels (AnimationChannelTwin.h has the whole
// interface; AnimationChannel64 is its 64-joint twin).
//
//   AnimationChannel32 channel;
//   channel.SetTarget(&matrices);
//   channel.Play(RedAnimation::FindAnimation(bank, "idle"), 30.0f);
//   channel.Advance(GetFrameStep());
#pragma once

#include "Graphics/scene/animation/AnimationChannelTwin.h"

class AnimationChannel32 final : public AnimationChannelTwin<32> {};
