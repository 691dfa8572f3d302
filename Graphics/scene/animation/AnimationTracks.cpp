/*
 * Turns the byte streams of a channel's tracks into quaternions and positions, moving a
 * caller-owned cache forward instead of decoding from frame 0 each time. The public decoders pass
 * the tracks and the end of the key data to Decode or DecodePair, which restart or advance the
 * cache through Step; Rotation and Position then scale the raw 16-bit values. A cache does not
 * record which channel filled it, so a caller must empty it before using it with another one.
 */
#include "Graphics/scene/animation/AnimationTracks.h"

#include "Graphics/scene/animation/AnimationSet.h"

namespace {

// A raw 2047 becomes about 1.0, and the full 16-bit range reaches about 16 either way.
constexpr float kRotationStep = 0.00048851978f;
// Counts codes, not frames: a hold of 40 frames adds one.
uint64_t s_steps = 0;

// A missing track, or one with fewer than two bytes before the end, starts at 0. The value is
// little-endian.
int16_t StartValue(const uint8_t* track, const uint8_t* end) {
    if (track == nullptr || end == nullptr || end <= track || end - track < 2) return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(track[0] | track[1] << 8));
}

// Moves one track on by `frames` frames.
[[gnu::always_inline]] inline void Step(TrackCursor& c, const uint8_t* track, const uint8_t* end, unsigned frames) {
    // Bytes up to the end of the whole key data, not of this track; 0 for a missing track, which
    // then just holds its value.
    const uint32_t length = track != nullptr && end != nullptr && end > track ? static_cast<uint32_t>(end - track) : 0;
    while (frames > 0) {
        // Holds are used up in bulk: with 5 frames held and 3 asked, 2 remain. The frame before
        // the new one has the same value, so previous follows it.
        if (c.hold > 0) {
            const unsigned n = frames < c.hold ? frames : c.hold;
            c.hold = static_cast<uint8_t>(c.hold - n);
            frames -= n;
            c.previous = c.value;
            continue;
        }
        if (c.at >= length) {
            // The stream is spent: the value holds.
            c.previous = c.value;
            return;
        }
        ++s_steps;
        const uint8_t code = track[c.at];
        // The hold code takes no frame itself; the next pass spends the count, and a count of 0
        // goes straight on to the next code.
        if (code == 0x80) {
            // A code cut off by the end marks the stream spent, so the next pass holds the value.
            if (length - c.at < 2) {
                c.at = length;
                continue;
            }
            c.hold = track[c.at + 1];
            c.at += 2;
            continue;
        }
        c.previous = c.value;
        if (code == 0x81) {
            if (length - c.at < 3) {
                c.at = length;
                continue;
            }
            c.value = static_cast<int16_t>(static_cast<uint16_t>(track[c.at + 1] | track[c.at + 2] << 8));
            c.at += 3;
        } else {
            // The byte is read as signed: 0xFF adds -1 and 0x82 adds -126. The sum is narrowed
            // back to 16 bits.
            c.value = static_cast<int16_t>(c.value + static_cast<int8_t>(code));
            c.at += 1;
        }
        --frames;
    }
}

// The K values at `frame` through the cache.
template <int K>
[[gnu::always_inline]] inline void Decode(TrackCache<K>& cache, const uint8_t* const* tracks, const uint8_t* end,
                                          unsigned frame, int16_t* out) {
    // The highest frame kept is 0xFFFE, since 0xFFFF in the cache means empty.
    if (frame >= TrackCache<K>::kNone) frame = TrackCache<K>::kNone - 1;
    // The cache is left where it was: after frame 10, asking for 9 reads previous and stays at 10,
    // while asking for 8 restarts the tracks.
    if (cache.frame != TrackCache<K>::kNone && frame + 1 == cache.frame) {
        for (int k = 0; k < K; ++k) out[k] = cache.tracks[k].previous;
        return;
    }
    if (cache.frame == TrackCache<K>::kNone || frame < cache.frame) {
        for (int k = 0; k < K; ++k) {
            TrackCursor& c = cache.tracks[k];
            // Offset 2 skips the start value, which is frame 0 itself.
            c.at = 2;
            c.value = c.previous = StartValue(tracks[k], end);
            c.hold = 0;
        }
        cache.frame = 0;
    }
    const unsigned frames = frame - cache.frame;
    for (int k = 0; k < K; ++k) {
        if (frames > 0) Step(cache.tracks[k], tracks[k], end, frames);
        out[k] = cache.tracks[k].value;
    }
    cache.frame = static_cast<uint16_t>(frame);
}

// The K values at `frame` and at the frame after it, through the cache
// (decoded to the frame after: its previous values are those of `frame`).
template <int K>
[[gnu::always_inline]] inline void DecodePair(TrackCache<K>& cache, const uint8_t* const* tracks, const uint8_t* end,
                                              unsigned frame, int16_t* at, int16_t* next) {
    // Leaves room for the following frame: 0xFFFE becomes 0xFFFD, so the target is 0xFFFE and
    // never the empty mark.
    if (frame + 1 >= TrackCache<K>::kNone) frame = TrackCache<K>::kNone - 2;
    const unsigned target = frame + 1;
    // A target equal to the cached frame needs no step: a cache at 11 asked for frame 10 already
    // holds 10 in previous and 11 in value.
    if (cache.frame == TrackCache<K>::kNone || target < cache.frame) {
        for (int k = 0; k < K; ++k) {
            TrackCursor& c = cache.tracks[k];
            c.at = 2;
            c.value = c.previous = StartValue(tracks[k], end);
            c.hold = 0;
        }
        cache.frame = 0;
    }
    const unsigned frames = target - cache.frame;
    for (int k = 0; k < K; ++k) {
        if (frames > 0) Step(cache.tracks[k], tracks[k], end, frames);
        at[k] = cache.tracks[k].previous;
        next[k] = cache.tracks[k].value;
    }
    cache.frame = static_cast<uint16_t>(target);
}

const uint8_t* KeyEnd(const AnimationChannelRecord& channel) {
    return channel.animation != nullptr ? channel.animation->keyEnd : nullptr;
}

Quaternion Rotation(const int16_t* v) {
    return Quaternion(v[0] * kRotationStep, v[1] * kRotationStep, v[2] * kRotationStep, v[3] * kRotationStep);
}

Vector3 Position(const AnimationChannelRecord& channel, const int16_t* v) {
    return Vector3(v[0] * channel.scale + channel.bias.x, v[1] * channel.scale + channel.bias.y,
                   v[2] * channel.scale + channel.bias.z);
}

}  // namespace

void DecodeRotationPair(const AnimationChannelRecord& channel, RotationCache& cache, unsigned frame, Quaternion* at,
                        Quaternion* next) {
    int16_t a[4], b[4];
    DecodePair<4>(cache, channel.rotationTracks, KeyEnd(channel), frame, a, b);
    *at = Rotation(a);
    *next = Rotation(b);
}

void DecodePositionPair(const AnimationChannelRecord& channel, PositionCache& cache, unsigned frame, Vector3* at,
                        Vector3* next) {
    // Returns before the null position tracks are touched; the cache stays as it is.
    if (!channel.hasPositions) {
        *at = *next = channel.bias;
        return;
    }
    int16_t a[3], b[3];
    DecodePair<3>(cache, channel.positionTracks, KeyEnd(channel), frame, a, b);
    *at = Position(channel, a);
    *next = Position(channel, b);
}

void DecodeRotation(const AnimationChannelRecord& channel, RotationCache& cache, unsigned frame, Quaternion* out) {
    int16_t v[4];
    Decode<4>(cache, channel.rotationTracks, KeyEnd(channel), frame, v);
    *out = Rotation(v);
}

void DecodePosition(const AnimationChannelRecord& channel, PositionCache& cache, unsigned frame, Vector3* out) {
    if (!channel.hasPositions) {
        *out = channel.bias;
        return;
    }
    int16_t v[3];
    Decode<3>(cache, channel.positionTracks, KeyEnd(channel), frame, v);
    *out = Position(channel, v);
}

uint64_t GetTrackDecodeSteps() { return s_steps; }
