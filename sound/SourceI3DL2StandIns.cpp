// Stand-in for the I3DL2 source values until they are built: nothing is
// obstructed or occluded, the direct path gain is 1 and updates clear the mask.
#include "sound/SourceI3DL2.h"

namespace Snd {

void SourceI3DL2Interpolated::UpdateI3DL2(Listener*, const Vector3&, float, bool) {
    change_mask_ &= ~static_cast<uint32_t>(kRestart);
}

float SourceI3DL2Interpolated::DirectPathGain() const { return 1.0f; }

}  // namespace Snd
