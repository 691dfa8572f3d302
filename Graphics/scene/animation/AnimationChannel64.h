// AnimationChannel64: the 64-joint twin of AnimationChannel32
// (AnimationChannelTwin.h has the interface), with GetRootMotion for callers
// that move their object by the animation's root.
//
//   AnimationChannel64 channel;
//   channel.SetTarget(&matrices64);
//   channel.looping = true;
//   channel.Play(walk, 30.0f);
//   channel.Advance(dt);
//   Vector3 moved; channel.GetRootMotion(&moved);   // across the loop's wrap
#pragma once

#include "Graphics/scene/animation/AnimationChannelTwin.h"

class AnimationChannel64 final : public AnimationChannelTwin<64> {};
