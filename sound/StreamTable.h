// Stream tables: the segment lists of stream files. A stream channel opens
// the tables of a file's chunk; a table already open under the same name is
// shared (reference counted) and freed by the last release. Streamed
// definitions refer to segments by id (a bisection search; entries are
// sorted by id).
//
//   Snd::StreamTableSet tables;                          // a stream channel's tables
//   Snd::ReadStreamTables(tables, chunk, nameHash, "music.lvl", 0);
//   const Snd::StreamSegment* s = tables.FindSegment(id);
//   tables.ReleaseTables();
//
// Game thread, under the engine lock.
#pragma once

#include <cstdint>

#include "sound/SinkVoice.h"

class FileChunk;

namespace Snd {

struct StreamSegment {
    uint8_t kind = 2;
    uint32_t rate = 0;
    uint32_t size = 0;
    uint32_t id = 0;
    uint32_t offset = 0;   // in the file
    uint32_t length = 0;   // samples
    uint32_t extraBytes = 0;
};

class StreamTable {
public:
    const StreamSegment* FindSegment(uint32_t id) const;

    uint8_t kind_ = 1;
    uint32_t name_hash_ = 0;
    StreamSegment* segments_ = nullptr;   // in the same allocation, after the table
    uint32_t segment_count_ = 0;
    uint32_t further_ = 0;
    uint32_t channels_ = 0;                // per substream
    uint32_t format_code_ = 0;
    uint32_t substream_count_ = 0;
    uint32_t interleave_ = 0;
    uint32_t references_ = 1;
    VoiceOutputGroup group_;
    VoiceOutputGroup* other_group_ = nullptr;
    StreamTable* next_ = nullptr;
};

// The tables a stream channel has opened, its group and current segment.
class StreamTableSet {
public:
    static constexpr int kMaxTables = 8;
    enum : uint32_t { kIgnoreExtraBytes = 0x1 };

    // False when the set is full.
    bool Add(StreamTable* table);
    // Drops every reference; a table whose count reaches 0 is freed.
    void ReleaseTables();
    const StreamSegment* FindSegment(uint32_t id) const;
    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }
    StreamTable* Get(int i) const { return i >= 0 && i < count_ ? tables_[i] : nullptr; }

    VoiceOutputGroup* group_ = nullptr;
    const StreamSegment* current_segment_ = nullptr;

private:
    StreamTable* tables_[kMaxTables] = {};
    int count_ = 0;
};

// Reads the stream tables of a chunk into the set (the first table found
// ends the reading); `nameHash` non-zero refuses a table of another name.
// Counts, sizes and offsets are checked against the chunk and the file: a
// segment outside the data is skipped with a debug line.
bool ReadStreamTables(StreamTableSet& set, FileChunk& chunk, uint32_t nameHash, const char* fileName,
                      uint32_t flags);
StreamTable* FindStreamTable(uint32_t nameHash);
int StreamTableCount();
// The voice output group of every table that has its own (engine step).
void StepStreamTableGroups(float dt);
// The bus gains of the active voices of every table's group (after the stream requests are served).
void RefreshStreamVoiceGains();
// Frees every table whatever its count (engine teardown).
void DestroyAllStreamTables();

}  // namespace Snd
