// Private to the sound library's readers: a value clamped to a read range,
// NaN reading as the low end.
#pragma once

namespace Snd {

inline float ClampRead(float v, float low, float high) { return !(v >= low) ? low : (v > high ? high : v); }

}  // namespace Snd
