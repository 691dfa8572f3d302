// AnimationSet: the compressed animations of a bank ("zaa_"), found by the
// 32-bit name stored in each animation record (the game's names are
// HashNameCrc ids). Each animation has one channel record per joint it
// drives: four rotation tracks, three position tracks or none, and the
// position's bias and scale. The SMNA reader (ReadAnimationSet) builds a set
// in one block that also holds a copy of the key data the tracks point into.
//
//   const Animation* idle = AnimationSet::Find(set, HashNameCrc("idle"));   // null when absent
//   Vector3 p;
//   SampleChannelPosition(idle->channels[0], &p, 12);                      // frame 12 of channel 0
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/IdTable.h"
#include "platform/d3d9/D3DXMath.h"

struct Animation;

struct AnimationChannelRecord {
    uint32_t joint = 0;   // HashNameCrc of the joint it drives
    const uint8_t* rotationTracks[4] = {};
    const uint8_t* positionTracks[3] = {};   // null without position tracks
    Vector3 bias;
    float scale = 1.0f;
    const Animation* animation = nullptr;
    bool hasPositions = false;
};

struct Animation {
    AnimationChannelRecord* channels = nullptr;
    uint32_t name = 0;
    uint16_t frameCount = 0;
    uint16_t channelCount = 0;
    const uint8_t* keyEnd = nullptr;   // decoding reads nothing at or past this
};

class AnimationSet {
public:
    static constexpr int kMaxAnimations = 255;   // the name table's room

    // The animation of that name in the set, null when absent or set is null.
    static const Animation* Find(const AnimationSet* set, uint32_t name);

    int GetCount() const { return count_; }
    // Records in file order; null outside.
    int GetRecordCount() const { return recordCount_; }
    const Animation* GetRecord(int i) const { return i >= 0 && i < recordCount_ ? &records_[i] : nullptr; }

    // Reads an SMNA block (the payload of a "zaa_" BIN_) into one new block
    // holding the set, its records and a copy of the key data; null (*why set)
    // when a check fails or memory runs out. The bytes are not kept.
    static AnimationSet* Read(const uint8_t* data, uint32_t size, const char** why);
    static void Destroy(AnimationSet* set);

private:
    AnimationSet() = default;
    int count_ = 0;         // names entered
    int recordCount_ = 0;   // animation records
    IdTable<const Animation*, 256> names_;
    Animation* records_ = nullptr;
};

// The position of a channel record at a whole frame, decoded from the start
// of its tracks through one cache of its own; a record without position
// tracks answers its bias. Frames past the last answer the last.
void SampleChannelPosition(const AnimationChannelRecord& channel, Vector3* out, int frame);
// Forgets SampleChannelPosition's cache (records of an unloaded level).
void ResetChannelPositionCache();
