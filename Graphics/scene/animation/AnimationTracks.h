// Decoding of compressed animation tracks with a per-channel cache.
//
// A track is an i16 start value (frame 0) and a code stream: a signed byte
// from -126 to 127 adds itself (one frame); 0x81 and an i16 sets the value
// (one frame); 0x80 and a byte n holds the value for n frames. A cache keeps,
// per track, the read position, the value at the cached frame and at the
// frame before, and what remains of a hold, so playing forward decodes only
// the codes between two samples; the frame just before the cached one is
// answered from the previous values; an earlier frame restarts the tracks.
// Reads stop at the key data's end, whatever the codes say.
//
//   RotationCache cache;                                    // empty (frame 0xFFFF)
//   Quaternion q;
//   DecodeRotation(record, cache, 10, &q);                  // frames 0..10 decoded
//   DecodeRotation(record, cache, 9, &q);                   // the previous values: nothing decoded
//   uint64_t codes = GetTrackDecodeSteps();                 // codes read by every decode so far
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct AnimationChannelRecord;

struct TrackCursor {
    uint32_t at = 0;   // offset of the next code from the track's start
    int16_t value = 0;
    int16_t previous = 0;
    uint8_t hold = 0;  // frames still to hold
};

template <int K>
struct TrackCache {
    static constexpr uint16_t kNone = 0xFFFF;
    uint16_t frame = kNone;
    TrackCursor tracks[K];
    void Empty() { frame = kNone; }
};
using RotationCache = TrackCache<4>;
using PositionCache = TrackCache<3>;

// A channel's rotation (values x 0.00048851978, not normalised) and position
// (values x scale + bias; the bias without position tracks) at a frame.
void DecodeRotation(const AnimationChannelRecord& channel, RotationCache& cache, unsigned frame, Quaternion* out);
void DecodePosition(const AnimationChannelRecord& channel, PositionCache& cache, unsigned frame, Vector3* out);

// The same at `frame` and `frame` + 1 in one decode (what interpolation
// between two frames asks; the cache is left at `frame` + 1).
void DecodeRotationPair(const AnimationChannelRecord& channel, RotationCache& cache, unsigned frame, Quaternion* at,
                        Quaternion* next);
void DecodePositionPair(const AnimationChannelRecord& channel, PositionCache& cache, unsigned frame, Vector3* at,
                        Vector3* next);

// Codes read by every decode of the process (tests and benchmarks count work with it).
uint64_t GetTrackDecodeSteps();
