#include "Source/world/PAManagerInterpolator.h"

#include <cmath>

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/world/PAAnimation.h"
#include "Source/world/PAAnimationGroup.h"

namespace {

// The network clock in seconds: the tick with its fraction, times the tick's length.
double NetClockSeconds() {
    const float fraction = GetNetTickFraction();
    const double ticks = static_cast<double>(GetNetTick()) + (std::isfinite(fraction) ? fraction : 0.0f);
    const float length = GetNetTickLength();
    return ticks * (std::isfinite(length) && length > 0.0f ? length : 0.0f);
}

}  // namespace

PAManagerInterpolator& PAManagerInterpolator::Instance() {
    static PAManagerInterpolator s_instance;
    return s_instance;
}

void PAManagerInterpolator::Begin() {
    clockRead_ = false;
    if (!IsRunning()) Start(0, 2);
}

void PAManagerInterpolator::End() {
    if (IsRunning()) Stop();
    clockRead_ = false;
}

bool PAManagerInterpolator::Run(float) {
    const double now = NetClockSeconds();
    double step = clockRead_ ? now - lastClock_ : 0.0;
    lastClock_ = now;
    clockRead_ = true;
    // A clock that went back (a reset) or jumped steps nothing, or a second at most.
    step = step > 0.0 ? (step < 1.0 ? step : 1.0) : 0.0;
    SetClientAnimationInterpolation(true);
    PAAnimationGroup::ApplyPendingCorrections();
    PAAnimationGroup::RunAll(static_cast<float>(step));
    SetClientAnimationInterpolation(false);
    return true;
}
