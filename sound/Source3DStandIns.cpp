// Stand-in for 3D placement until it is built: a source finds no listener, its
// distance gain and Doppler ratio are 1, and it sits at its listener's head.
#include "sound/Source3D.h"

namespace Snd {

void Source3D::UpdateListener() { placement_flags_ &= static_cast<uint8_t>(~kRecomputeListener); }

float Source3D::DistanceGain() const { return 1.0f; }

float Source3D::DopplerRatio() const { return 1.0f; }

void HeadRelativeParameters(const Source3D& source, DS3DBUFFER& out) {
    out = DS3DBUFFER{};
    out.dwSize = sizeof(DS3DBUFFER);
    out.dwInsideConeAngle = 360;
    out.dwOutsideConeAngle = 360;
    out.vConeOrientation = {0.0f, 0.0f, 1.0f};
    const float distance = source.properties_ ? source.properties_->maxDistance : 100.0f;
    out.flMinDistance = distance;
    out.flMaxDistance = distance;
    out.dwMode = DS3DMODE_HEADRELATIVE;
}

}  // namespace Snd
