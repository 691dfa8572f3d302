// Private to the sound library's configuration readers: one property chunk
// of a record (key, count byte, values) with checked reads, and the walk over
// a record's property container and over a cursor's "DATA" records.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "sound/SoundDataLocal.h"

namespace Snd {

inline const char* ConfigurationName(const char* context) { return context ? context : "level"; }

struct SoundProperty {
    uint32_t key = 0;
    uint8_t count = 0;
    FileChunk* chunk = nullptr;
    const char* context = nullptr;

    // True when `n` values are there (the count byte and the chunk both hold them).
    bool Has(uint32_t n) const {
        if (count >= n && chunk->Remaining() >= 4 * n) return true;
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: property 0x%08x has %u of %u values: skipped\n",
                      ConfigurationName(context), key, count, n);
        return false;
    }
    // A value that is not finite (NaN, infinity) reads as 0, with a line.
    float F() const {
        const float v = chunk->ReadFloat();
        if (std::isfinite(v)) return v;
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: property 0x%08x has a value that is not finite: read as 0\n",
                      ConfigurationName(context), key);
        return 0.0f;
    }
    uint32_t U() const { return chunk->ReadU32(); }
};

inline bool OpenSoundProperty(FileChunk& c, SoundProperty& p, const char* context) {
    p.chunk = &c;
    p.context = context;
    if (c.Remaining() < 5) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: property chunk of %u bytes: skipped\n",
                      ConfigurationName(context), c.Size());
        return false;
    }
    p.key = c.ReadU32();
    p.count = c.ReadU8();
    return true;
}

// Calls `apply(property, container)` with each property of a record; a key
// whose data follow in the next sibling reads it from `container`.
template <typename Apply>
void ReadSoundProperties(FileChunk& container, const char* context, Apply apply) {
    FileChunk c;
    while (container.NextChild(c)) {
        SoundProperty p;
        if (!OpenSoundProperty(c, p, context)) continue;
        apply(p, container);
    }
}

// Each "DATA" record among the cursor's children (only the first with
// `onlyOne`): its kind word is passed over and `read(properties)` gets the
// property container that follows it.
template <typename Read>
void ReadDataRecords(FileChunk& cursor, bool onlyOne, Read read) {
    FileChunk child;
    while (cursor.NextChild(child)) {
        if (child.Tag() != ChunkTag("DATA") || child.Remaining() < 4) continue;
        child.ReadU32();
        FileChunk properties;
        if (!cursor.NextChild(properties)) return;
        read(properties);
        if (onlyOne) return;
    }
}

}  // namespace Snd
