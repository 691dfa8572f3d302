// The scans of the grass and dust class properties: a text that does not scan
// (or holds a number that is not finite) leaves the setting as it was.
//
//   ReadCount(text, 16384, &count);   // held to 0..16384, then divided by the views
//   ReadVector(text, &minimum);       // only the numbers read are stored
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Source/control/CameraServices.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

namespace patch_detail {

// Up to `n` finite floats separated by spaces into `out`; the number stored.
inline int ReadFloats(const char* text, int n, float* out) {
    float v[4] = {};
    const int read = std::sscanf(text, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    int stored = 0;
    for (int i = 0; i < std::min(read, n); ++i) {
        if (!std::isfinite(v[i])) break;
        out[i] = v[i];
        ++stored;
    }
    return stored;
}

inline bool ReadFloat(const char* text, float* out) { return ReadFloats(text, 1, out) == 1; }

inline bool ReadVector(const char* text, Vector3* out) {
    float v[3] = {out->x, out->y, out->z};
    const int stored = ReadFloats(text, 3, v);
    *out = Vector3(v[0], v[1], v[2]);
    return stored > 0;
}

// A count of a class: held to 0..most and shared out over the camera views (split screen halves it).
inline bool ReadCount(const char* text, int32_t most, int32_t* out) {
    long long v = 0;
    if (std::sscanf(text, "%lli", &v) != 1) return false;
    const auto held = static_cast<uint32_t>(std::clamp<long long>(v, 0, most));
    const auto views = static_cast<uint32_t>(std::max(1, GetCameraViewCount()));
    *out = static_cast<int32_t>(held / views);
    return true;
}

inline bool ReadInt(const char* text, int32_t* out) {
    long long v = 0;
    if (std::sscanf(text, "%lli", &v) != 1) return false;
    *out = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return true;
}

// The first word of the text (at most 63 characters), "" when none.
inline void FirstWord(const char* text, char (&word)[64]) {
    if (std::sscanf(text, "%63s", word) != 1) word[0] = 0;
}

inline bool ReadTexture(const char* text, uint32_t* out) {
    char word[64];
    FirstWord(text, word);
    *out = HashName(word);
    return true;
}

}  // namespace patch_detail
