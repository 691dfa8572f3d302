/*
 * Reads an animation block into a single allocation that holds the set, its animation records,
 * their channel records and a copy of the key data, and also samples single channel positions.
 * Reading checks the header, the descriptors and every track start in use before it allocates, so
 * the filling loop needs no error path. Nothing keeps a pointer into the input, which may be
 * released after Read. Position sampling uses one cache for the whole program, tied to the last
 * channel record asked for, and destroying a set clears it because that record may be in the set.
 */
#include "Graphics/scene/animation/AnimationSet.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "Graphics/scene/animation/AnimationTracks.h"
#include "base/ChunkTag.h"

namespace {

// The position mask has 64 bits, one per channel; a higher limit would shift by 64 or more, which
// is undefined.
constexpr int kMaxChannelsPerAnimation = 64;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
// Copies the bits through memcpy, as reading a float through a cast pointer could break the
// alignment and aliasing rules.
float F32(const uint8_t* p) {
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Rounds up to the strictest standard alignment, so that any type may follow: with an alignment of
// 16, 20 becomes 32 and 32 stays 32.
size_t AlignUp(size_t n) { return (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1); }

// SampleChannelPosition's own cache.
const AnimationChannelRecord* s_positionRecord = nullptr;
// Only valid for the record in s_positionRecord, so the two have to change together.
PositionCache s_positionCache;

}  // namespace

const Animation* AnimationSet::Find(const AnimationSet* set, uint32_t name) {
    return set != nullptr ? set->names_.Find(name) : nullptr;
}

AnimationSet* AnimationSet::Read(const uint8_t* data, uint32_t size, const char** why) {
    const char* dummy = nullptr;
    if (why == nullptr) why = &dummy;
    // The size is tested before the tag, so a short block is never read.
    if (data == nullptr || size < 24 || U32(data) != ChunkTag("SMNA")) {
        *why = "no SMNA block";
        return nullptr;
    }
    if (U16(data + 8) != 8 || U16(data + 10) != 0) {
        *why = "SMNA version is not 8.0";
        return nullptr;
    }
    // Held in 64 bits so that the sizes computed from these counts cannot overflow, whatever the
    // header says.
    const uint64_t n = U32(data + 12);
    const uint64_t m = U16(data + 20);
    // The 24 here is the three 8-byte chunk headers; the fixed header's own 24 bytes are added in
    // the test. With 2 animations and 40 channels, 24 + 32 + 1920 = 1976, so the block needs at
    // least 2000 bytes.
    const uint64_t descriptors = 24 + 16 * m + 48 * n;
    if (24 + descriptors > size) {
        *why = "the animation descriptors do not fit the block";
        return nullptr;
    }
    if (m > kMaxAnimations) {
        *why = "more than 255 animations";
        return nullptr;
    }
    const uint8_t* mina = data + 24;
    const uint8_t* tnja = mina + 8 + 16 * m;
    const uint8_t* tada = tnja + 8 + 48 * n;
    if (U32(mina) != ChunkTag("MINA") || U32(tnja) != ChunkTag("TNJA") || U32(tada) != ChunkTag("TADA")) {
        *why = "the MINA, TNJA or TADA tag is missing";
        return nullptr;
    }
    const uint8_t* keys = tada + 8;
    // Cannot go below zero, because the size test above covers everything up to the key data. All
    // bytes to the end of the block count as keys.
    const uint32_t keySize = static_cast<uint32_t>(data + size - keys);

    // Every check before anything is made.
    uint64_t channelsUsed = 0;
    for (uint64_t a = 0; a < m; ++a) {
        const uint8_t* r = mina + 8 + 16 * a;
        const uint32_t channels = U16(r + 14);
        if (channels > kMaxChannelsPerAnimation) {
            *why = "an animation has more than 64 channels";
            return nullptr;
        }
        const uint64_t mask = U32(r) | static_cast<uint64_t>(U32(r + 4)) << 32;
        for (uint32_t c = 0; c < channels; ++c) {
            // Stops before reading past the channel records; the sum test after the loop then
            // refuses the block.
            if (channelsUsed + c >= n) break;
            const uint8_t* t = tnja + 8 + 48 * (channelsUsed + c);
            const bool positions = (mask >> c & 1u) != 0;
            // The first four offsets are rotation tracks and the last three position tracks. A
            // channel without its mask bit has no position tracks, so those offsets are neither
            // checked here nor used later.
            for (int k = 0; k < 7; ++k) {
                if (k >= 4 && !positions) break;
                const uint32_t offset = U32(t + 4 + 4 * k);
                // At least two bytes have to be there: with 10 bytes of keys, offset 8 passes and
                // 9 does not. The first comparison keeps the subtraction from wrapping.
                if (offset >= keySize || keySize - offset < 2) {
                    *why = "a track offset is at or past the key data";
                    return nullptr;
                }
            }
            // Three floats of bias, then the scale.
            for (int k = 0; k < 4; ++k)
                if (!std::isfinite(F32(t + 32 + 4 * k))) {
                    *why = "a channel's position bias or scale is not finite";
                    return nullptr;
                }
        }
        channelsUsed += channels;
        // Fewer channels than records is accepted; the surplus records are not copied.
        if (channelsUsed > n) {
            *why = "the animations' channel counts add up to more than the channel records";
            return nullptr;
        }
    }

    const size_t setBytes = AlignUp(sizeof(AnimationSet));
    const size_t recordBytes = AlignUp(sizeof(Animation) * m);
    const size_t channelBytes = AlignUp(sizeof(AnimationChannelRecord) * channelsUsed);
    // The parts lie in the order set, animations, channels, keys, with the first three sizes
    // rounded up so that each part starts aligned. The keys are bytes and can go last without
    // rounding.
    uint8_t* block = static_cast<uint8_t*>(::operator new(setBytes + recordBytes + channelBytes + keySize, std::nothrow));
    if (block == nullptr) {
        *why = "no memory for the animations";
        return nullptr;
    }
    AnimationSet* set = new (block) AnimationSet();
    Animation* records = reinterpret_cast<Animation*>(block + setBytes);
    AnimationChannelRecord* channelRecords = reinterpret_cast<AnimationChannelRecord*>(block + setBytes + recordBytes);
    uint8_t* keyCopy = block + setBytes + recordBytes + channelBytes;
    // The tracks will point into this copy, which lives as long as the set.
    if (keySize > 0) std::memcpy(keyCopy, keys, keySize);
    set->records_ = records;
    set->recordCount_ = static_cast<int>(m);

    // Index of the first channel record of the current animation: after animations of 20 and 30
    // channels, the third starts at 50.
    uint32_t next = 0;
    for (uint32_t a = 0; a < m; ++a) {
        const uint8_t* r = mina + 8 + 16 * a;
        Animation* anim = new (&records[a]) Animation();
        const uint64_t mask = U32(r) | static_cast<uint64_t>(U32(r + 4)) << 32;
        anim->name = U32(r + 8);
        anim->frameCount = U16(r + 12);
        anim->channelCount = U16(r + 14);
        anim->channels = &channelRecords[next];
        // The end of all the key data, the same for each animation, not the end of this
        // animation's tracks.
        anim->keyEnd = keyCopy + keySize;
        for (uint32_t c = 0; c < anim->channelCount; ++c) {
            const uint8_t* t = tnja + 8 + 48 * static_cast<uint64_t>(next + c);
            AnimationChannelRecord* ch = new (&channelRecords[next + c]) AnimationChannelRecord();
            ch->joint = U32(t);
            // Offsets become pointers without a test here, since the first loop has checked each
            // one.
            for (int k = 0; k < 4; ++k) ch->rotationTracks[k] = keyCopy + U32(t + 4 + 4 * k);
            ch->hasPositions = (mask >> c & 1u) != 0;
            if (ch->hasPositions)
                for (int k = 0; k < 3; ++k) ch->positionTracks[k] = keyCopy + U32(t + 20 + 4 * k);
            ch->bias = Vector3(F32(t + 32), F32(t + 36), F32(t + 40));
            ch->scale = F32(t + 44);
            // The link back gives SampleChannelPosition the frame count when it has only the
            // channel.
            ch->animation = anim;
        }
        next += anim->channelCount;
        // When two animations share a name, the first one keeps it. The later one remains among
        // the records but Find does not return it, so count_ can be below recordCount_.
        if (set->names_.Find(anim->name) == nullptr && set->names_.Insert(anim->name, anim)) ++set->count_;
    }
    return set;
}

void AnimationSet::Destroy(AnimationSet* set) {
    if (set == nullptr) return;
    // A later set could be allocated at the same address, and its record would then pass for the
    // cached one and be decoded from stale state. The cache is cleared whichever set it belonged
    // to.
    if (s_positionRecord != nullptr) ResetChannelPositionCache();
    set->~AnimationSet();
    ::operator delete(static_cast<void*>(set));
}

// Consecutive calls for one channel keep the cache, while switching between channels empties it
// each time, so it pays to finish one channel first. The cache is static and unlocked, so calls
// must not overlap on different threads.
void SampleChannelPosition(const AnimationChannelRecord& channel, Vector3* out, int frame) {
    if (out == nullptr) return;
    const int last = channel.animation != nullptr && channel.animation->frameCount > 0
                         ? channel.animation->frameCount - 1
                         : 0;
    // Frames outside the animation take the nearest end: with 30 frames, -1 gives 0 and 40 gives
    // 29. Without an animation or frames, frame 0 is decoded.
    if (frame < 0) frame = 0;
    if (frame > last) frame = last;
    // Records are told apart by address, not by content.
    if (s_positionRecord != &channel) {
        s_positionRecord = &channel;
        s_positionCache.Empty();
    }
    DecodePosition(channel, s_positionCache, static_cast<unsigned>(frame), out);
}

// Has to be called when a record's memory goes away by another route than Destroy, for the same
// reason of reused addresses.
void ResetChannelPositionCache() {
    s_positionRecord = nullptr;
    s_positionCache.Empty();
}
