/*
 * Resolves a walker's clip names against a list of animation banks and starts the resulting clip
 * on a blend. Construction looks up the clips and measures the first one's duration and root
 * speed. Starting copies those values into the blend first and then sets up channel 0 from the
 * blend's time and direction, so that order matters.
 */
#include "Source/vehicles/WalkerAnimation.h"

#include <cstring>

#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/vehicles/WalkerBlend.h"
#include "base/NameHash.h"

// Banks are searched in array order and the first match wins, so an earlier bank overrides later
// ones; null banks are skipped.
const Animation* FindWalkerAnimation(const RedAnimation* const* banks, int bankCount, uint32_t crcName) {
    if (banks == nullptr) return nullptr;
    for (int i = 0; i < bankCount; ++i) {
        if (banks[i] == nullptr) continue;
        if (const Animation* a = AnimationSet::Find(banks[i]->GetAnimationSet(), crcName)) return a;
    }
    return nullptr;
}

const Animation* FindWalkerAnimation(const RedAnimation* const* banks, const char* const* bankNames, int bankCount,
                                     const char* name) {
    if (banks == nullptr || name == nullptr) return nullptr;
    for (int i = 0; i < bankCount; ++i) {
        if (banks[i] == nullptr) continue;
        if (const Animation* a = RedAnimation::FindClip(banks[i], bankNames != nullptr ? bankNames[i] : nullptr, name))
            return a;
    }
    return nullptr;
}

// Takes up to three names separated by spaces and ignores the rest. The three count as variants
// only if all are found; otherwise the first alone is kept, even when it is null and a later one
// was found.
WalkerAnimation::WalkerAnimation(const RedAnimation* const* banks, const char* const* bankNames, int bankCount,
                                 const char* names, bool looping)
    : looping_(looping) {
    const Animation* found[3] = {};
    int count = 0;
    const char* p = names != nullptr ? names : "";
    while (count < 3) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        const char* end = std::strchr(p, ' ');
        const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        // The strict comparison leaves room for the terminator. A longer name is not looked up but
        // still uses up its position, so the names after it keep theirs.
        if (length < kNameLength) {
            char name[kNameLength];
            std::memcpy(name, p, length);
            name[length] = '\0';
            found[count] = FindWalkerAnimation(banks, bankNames, bankCount, name);
        }
        ++count;
        p += length;
    }
    if (found[0] != nullptr && found[1] != nullptr && found[2] != nullptr) {
        hasVariants_ = true;
        for (int i = 0; i < 3; ++i) animations_[i] = found[i];
    } else {
        animations_[0] = found[0];
    }
    Measure();
}

void WalkerAnimation::Measure() {
    const Animation* a = animations_[0];
    const int n = a != nullptr ? a->frameCount : 0;
    // With fewer than two frames there is no interval to measure, and the division below would
    // have a zero duration.
    if (n <= 1) return;
    // Frames bound intervals: 31 frames span 30 frame times.
    duration_ = static_cast<float>(n - 1) * kFrameTime;
    if (a->channelCount == 0) return;
    Vector3 first, last;
    SampleChannelPosition(a->channels[0], &first, 0);
    SampleChannelPosition(a->channels[0], &last, n - 1);
    // Net z travel of the first channel from first to last frame, per unit of duration; movement
    // in x and y is left out.
    rootSpeed_ = (last.z - first.z) / duration_;
}

// Returns false when there is nothing to play. With a blend but no clip, direction, looping and
// fade values are still written, while the channel count and duration become 0.
bool WalkerAnimation::StartBlend(WalkerBlend* blend, float a, float b, bool reversed) const {
    if (blend == nullptr) return false;
    blend->time = a;
    blend->rootSpeed = reversed ? -rootSpeed_ : rootSpeed_;
    if (blend->reversed != reversed) blend->ToggleDirection();
    blend->looping = looping_;
    blend->blendDuration = b;
    // A blend time of zero or less counts as already complete, so the new state applies in full at
    // once.
    blend->blendProgress = b > 0.0f ? 0.0f : 1.0f;
    blend->blendFactor = b > 0.0f ? 0.0f : 1.0f;
    if (animations_[0] == nullptr) {
        blend->activeChannels = 0;
        blend->duration = 0.0f;
        return false;
    }
    blend->duration = duration_;
    // Reversed playback measures the start offset from the end: a duration of 2 with an offset of
    // 0.5 starts at 1.5.
    if (reversed) blend->time = duration_ - a;
    blend->activeChannels = 1;
    return true;
}

void WalkerAnimation::StartChannel(WalkerBlend* blend, int channel, const Animation* animation, bool c) const {
    WalkerBlendUnit* unit = blend->GetUnit(channel);
    if (unit == nullptr) return;
    unit->evaluate = c;
    unit->channel.reversed = blend->reversed;
    unit->channel.looping = looping_;
    unit->channel.Play(animation, 30.0f);
    const int n = animation != nullptr ? animation->frameCount : 0;
    // Converts seconds into a fraction of the clip at 30 frames per second: time 0.5 in a 31-frame
    // clip gives 30 * 0.5 / 30 = 0.5. Clips of one frame or none start at 0, which avoids dividing
    // by zero.
    unit->channel.SetPosition(n > 1 ? 30.0f * blend->time / static_cast<float>(n - 1) : 0.0f);
    unit->channel.Advance(0.0f);
}

void WalkerAnimation::Start(WalkerBlend* blend, float a, float b, bool c, bool reversed) const {
    if (StartBlend(blend, a, b, reversed)) StartChannel(blend, 0, animations_[0], c);
}
