// The segment table of a movie file: which segments (movie streams) the file
// holds, where each begins and how long it is. Tables are shared by id
// between the players that open files with the same table.
//
//   bool ReadAt(void* user, uint64_t offset, void* out, uint32_t n);   // false past the end
//   MovieSegmentTable* t = MovieSegmentTable::Load(ReadAt, &file, fileSize, heap, error, sizeof error);
//   const MovieSegment* s = t->Find(HashName("intro"));
//   MovieSegmentTable::Drop(t);            // freed with its last reference
//
// The file begins with a chunk tree whose tags are name hashes: the top
// chunk's children are searched for the table ("info"), containers are
// searched the same way, and a "data" chunk's base offset is added to the
// segments read before it. Every count, record and offset is checked; a
// table with fewer records than its count is discarded. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

struct MovieSegment {
    uint32_t id = 0;       // NameHash
    uint32_t offset = 0;   // from the start of the file
    uint32_t size = 0;
};

struct MovieSegmentTable {
    using ReadAt = bool (*)(void* user, uint64_t offset, void* out, uint32_t n);

    static constexpr uint32_t kMaxSegments = 1024;
    static constexpr uint32_t kMaxTableWords = 16 * 1024;
    static constexpr int kMaxDepth = 8;

    KtlList<MovieSegmentTable>::Node link{this};
    uint32_t id = 0;
    MovieSegment* segments = nullptr;
    uint32_t count = 0;
    int heap = 0;
    uint16_t references = 0;

    const MovieSegment* Find(uint32_t segmentId) const;
    int IndexOf(uint32_t segmentId) const;

    // The file's table (shared when one of its id is loaded), or null with a reason.
    static MovieSegmentTable* Load(ReadAt read, void* user, uint64_t fileSize, int heap, char* error, uint32_t errorSize);
    static void Drop(MovieSegmentTable* table);
    static uint32_t LoadedCount();
    static void DropIn(const void* begin, const void* end);
};
