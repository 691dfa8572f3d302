/*
 * Maps a float on each axis to a signed 16-bit value through the offset and inverse step of the
 * renderer's current box.
 */
#include "Source/effects/QuantizedPosition.h"

#include <cmath>

#include "Graphics/PC/PositionQuantisation.h"

namespace {

int16_t Quantize(float value, float origin, float inverseStep) {
    // A value at the origin gives -32767.5, which the next test brings to -32767.
    const float q = (value - origin) * inverseStep - 32767.5f;
    if (!(q > -32767.0f)) return -32767;   // also NaN
    if (q >= 32767.0f) return 32767;
    return static_cast<int16_t>(std::trunc(q));
}

}  // namespace

void SetQuantizationBox(const float box[6]) { SetPositionQuantisationBox(box); }

void QuantizePosition(int16_t out[3], float x, float y, float z) {
    const PositionQuantisation& q = GetPositionQuantisation();
    out[0] = Quantize(x, q.offset.x, q.inverseStep.x);
    out[1] = Quantize(y, q.offset.y, q.inverseStep.y);
    out[2] = Quantize(z, q.offset.z, q.inverseStep.z);
}
