// WalkerAnimation: one state of a walker's walk cycle: an animation of the
// walker's banks, or its three variants (base, "_leftup", "_rightup") when all
// three exist, with the root speed and duration of the base. Start plays it
// on a WalkerBlend (channel 0 only; WalkerAnimationIdle also plays the
// variants on channels 1 and 2).
//
//   const RedAnimation* banks[] = {FindRedAnimation(HashName("tst_walker"))};
//   const char* names[] = {"tst_walker"};
//   WalkerAnimation walk(banks, names, 1, "walk_leftfoot_rightfoot walk_leftfoot_rightfoot_leftup ...", true);
//   walk.Start(blend, 0.0f, 0.2f, false, false);   // from time 0, blending in over 0.2 s
//
// Main thread only.
#pragma once

#include <cstdint>

class RedAnimation;
class WalkerBlend;
struct Animation;

// The first animation of that CRC name over the banks in order; null when none has it.
const Animation* FindWalkerAnimation(const RedAnimation* const* banks, int bankCount, uint32_t crcName);
// By name over the banks in order: in each bank the name itself, else "<bank name>_<name>" as the level builder
// stores clips (bankNames may be null: plain names only).
const Animation* FindWalkerAnimation(const RedAnimation* const* banks, const char* const* bankNames, int bankCount,
                                     const char* name);

class WalkerAnimation {
public:
    static constexpr float kFrameTime = 0.033333335f;
    static constexpr int kNameLength = 64;

    // From a list of up to three names split at spaces; a name longer than kNameLength - 1 is not found.
    WalkerAnimation(const RedAnimation* const* banks, const char* const* bankNames, int bankCount, const char* names,
                    bool looping);
    virtual ~WalkerAnimation() = default;
    WalkerAnimation(const WalkerAnimation&) = delete;
    WalkerAnimation& operator=(const WalkerAnimation&) = delete;

    // Plays on the blend from time a (seconds), blending in over b seconds, with evaluate flag c.
    virtual void Start(WalkerBlend* blend, float a, float b, bool c, bool reversed) const;

    bool HasVariants() const { return hasVariants_; }
    bool IsLooping() const { return looping_; }
    const Animation* GetAnimation(int i = 0) const { return i >= 0 && i < 3 ? animations_[i] : nullptr; }
    float GetRootSpeed() const { return rootSpeed_; }
    float GetDuration() const { return duration_; }

protected:
    // The blend's common set-up; false (no channel active) without an animation.
    bool StartBlend(WalkerBlend* blend, float a, float b, bool reversed) const;
    void StartChannel(WalkerBlend* blend, int channel, const Animation* animation, bool c) const;

private:
    void Measure();

    bool hasVariants_ = false;
    bool looping_ = false;
    const Animation* animations_[3] = {};
    float rootSpeed_ = 0.0f;
    float duration_ = 0.0f;
};
