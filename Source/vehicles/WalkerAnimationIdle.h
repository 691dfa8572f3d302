// WalkerAnimationIdle: a walk-cycle state whose three variants (base,
// "_leftup", "_rightup") all play, on channels 0 to 2 of the blend, so a leg
// pair can lean toward the raised foot by weight (WalkerAnimation.h).
//
//   WalkerAnimationIdle idle(banks, names, 1, "idle idle_leftup idle_rightup", false);
//   idle.Start(blend, 0.0f, 0.0f, false, false);   // 3 active channels when all three were found
//
// Main thread only.
#pragma once

#include "Source/vehicles/WalkerAnimation.h"

class WalkerAnimationIdle : public WalkerAnimation {
public:
    using WalkerAnimation::WalkerAnimation;

    void Start(WalkerBlend* blend, float a, float b, bool c, bool reversed) const override;
};
