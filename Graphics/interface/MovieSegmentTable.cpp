/*
 * Turns the chunk tree at the start of a movie file into a list of segments and shares it between
 * loads by table id. Load reads the top chunk's header and runs SearchChildren over its payload,
 * which calls ReadTable for a table chunk and itself for containers. They report through one
 * Search record, and Load judges the outcome from its fields. A table that passes is copied and
 * linked into s_tables, where later loads find it until Drop gives up the last reference.
 */
#include "Graphics/interface/MovieSegmentTable.h"

#include <cstdio>
#include <vector>

#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kTagTable = HashName("info");
constexpr uint32_t kTagContainerA = 0x2F1F7060u;
constexpr uint32_t kTagContainerB = 0xF9F40518u;
constexpr uint32_t kTagBaseOffset = HashName("data");
constexpr uint32_t kKeyCount = HashName("numSegments");
constexpr uint32_t kKeyId = HashName("name");
constexpr uint32_t kKeyList = HashName("segmentinfo");
constexpr uint32_t kKeyRecord = HashName("segment");
constexpr uint32_t kKeySize = HashName("length");
constexpr uint32_t kKeyGap = HashName("padding");
constexpr uint32_t kKeyRecordEnd = HashName("segmentend");

KtlList<MovieSegmentTable> s_tables;

// State of one Load call. The outcomes are shared (an already loaded table), found (a parsed list
// of segments) and discarded (a table refused for the reason in fault).
struct Search {
    MovieSegmentTable::ReadAt read;
    void* user;
    uint64_t fileSize;
    std::vector<MovieSegment> segments;
    uint32_t count = 0;
    uint32_t id = 0;
    MovieSegmentTable* shared = nullptr;
    bool found = false;
    bool discarded = false;
    const char* fault = nullptr;
};

// Builds the value from bytes, lowest first, so it does not depend on the host's byte order: hex
// 10 27 00 00 gives 10000.
bool ReadU32(Search& s, uint64_t at, uint32_t& out) {
    uint8_t b[4];
    if (!s.read(s.user, at, b, 4)) return false;
    out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

MovieSegmentTable* FindLoaded(uint32_t id) {
    for (KtlList<MovieSegmentTable>::Iterator it(s_tables); it.Get() != nullptr; it.Next())
        if (it.Get()->id == id) return it.Get();
    return nullptr;
}

// The table's words: key, value pairs; the segment list runs to the payload's end.
void ReadTable(Search& s, const std::vector<uint32_t>& w) {
    std::vector<MovieSegment> records;
    bool list = false;
    size_t i = 0;
    while (i < w.size()) {
        const uint32_t key = w[i];
        if (!list) {
            if (key == kKeyCount && i + 1 < w.size()) {
                s.count = w[i + 1];
                i += 2;
            } else if (key == kKeyId && i + 1 < w.size()) {
                s.id = w[i + 1];
                i += 2;
                // Id 0 is never shared, so a table without an id is parsed afresh. A match ends
                // the parsing, as the loaded table stands in for this one.
                if (s.id != 0 && (s.shared = FindLoaded(s.id)) != nullptr) return;
            } else if (key == kKeyList) {
                list = true;
                ++i;
            } else {
                ++i;   // unknown word
            }
            continue;
        }
        if (key != kKeyRecord) {
            ++i;
            continue;
        }
        MovieSegment seg;
        uint32_t gap = 0;
        ++i;
        while (i < w.size() && w[i] != kKeyRecordEnd) {
            const uint32_t k = w[i];
            if ((k == kKeyId || k == kKeySize || k == kKeyGap) && i + 1 < w.size()) {
                (k == kKeyId ? seg.id : k == kKeySize ? seg.size : gap) = w[i + 1];
                i += 2;
            } else {
                ++i;
            }
        }
        if (i >= w.size()) break;   // a record without its end is not counted
        ++i;
        // The count must come before the list: while it is still 0, the first complete record ends
        // the loop. Records beyond the count are ignored.
        if (records.size() >= s.count || records.size() >= MovieSegmentTable::kMaxSegments) break;
        seg.offset = gap;   // the gap for now: offsets are laid out below
        records.push_back(seg);
    }
    if (s.count == 0 || s.count > MovieSegmentTable::kMaxSegments || records.size() < s.count) {
        s.discarded = true;
        s.fault = s.count > MovieSegmentTable::kMaxSegments ? "the segment count is above 1024"
                                                            : "the table holds fewer segments than its count";
        return;
    }
    // Offsets are cumulative: size + gap of the records before.
    uint64_t offset = 0;
    // Sizes 100 and 50 with a gap of 28 after the first give offsets 0 and 128. The sum is 64-bit
    // and is tested before it is narrowed; the end of the last segment is left for Load to compare
    // with the file size.
    for (MovieSegment& seg : records) {
        const uint32_t gap = seg.offset;
        if (offset > 0xFFFFFFFFull) {
            s.discarded = true;
            s.fault = "a segment lies beyond 4 GB";
            return;
        }
        seg.offset = static_cast<uint32_t>(offset);
        offset += uint64_t(seg.size) + gap;
    }
    s.segments = std::move(records);
    s.found = true;
}

// The children of [begin, end), in order. True when the search is over.
bool SearchChildren(Search& s, uint64_t begin, uint64_t end, int depth) {
    uint64_t at = begin;
    while (at + 8 <= end) {
        uint32_t tag = 0, size = 0;
        if (!ReadU32(s, at, tag) || !ReadU32(s, at + 4, size)) return false;
        const uint64_t data = at + 8;
        if (data + size > end) return false;   // a size past its parent ends the search
        if (tag == kTagTable) {
            // The size comes from the file, so it is limited before the vector is allocated.
            if (size / 4 > MovieSegmentTable::kMaxTableWords) {
                s.fault = "the segment table is too large";
                s.discarded = true;
                return true;
            }
            std::vector<uint32_t> words(size / 4);
            for (size_t i = 0; i < words.size(); ++i)
                if (!ReadU32(s, data + 4 * i, words[i])) return false;
            ReadTable(s, words);
            // After a parsed table the loop goes on, because a base offset chunk may follow among
            // the siblings.
            if (s.shared != nullptr || s.discarded) return true;
        } else if (tag == kTagBaseOffset && size >= 4) {
            uint32_t base = 0;
            if (!ReadU32(s, data, base)) return false;
            // With base 2048, offsets 0 and 128 become 2048 and 2176. A base chunk met before the
            // table finds no segments and changes nothing.
            for (MovieSegment& seg : s.segments) {
                const uint64_t moved = uint64_t(seg.offset) + base;
                if (moved > 0xFFFFFFFFull) {
                    s.fault = "a segment lies beyond 4 GB";
                    s.discarded = true;
                    return true;
                }
                seg.offset = static_cast<uint32_t>(moved);
            }
        } else if ((tag == kTagContainerA || tag == kTagContainerB) && depth < MovieSegmentTable::kMaxDepth) {
            const bool before = s.found;
            if (SearchChildren(s, data, data + size, depth + 1)) return true;
            if (!before && s.found) return true;   // the first container holding a table ends the search
        }
        // Payloads are padded to 4 bytes: one of 5 bytes advances by 8.
        at = data + ((uint64_t(size) + 3) & ~uint64_t(3));
    }
    return false;
}

}  // namespace

const MovieSegment* MovieSegmentTable::Find(uint32_t segmentId) const {
    const int i = IndexOf(segmentId);
    return i < 0 ? nullptr : &segments[i];
}

int MovieSegmentTable::IndexOf(uint32_t segmentId) const {
    for (uint32_t i = 0; i < count; ++i)
        if (segments[i].id == segmentId) return static_cast<int>(i);
    return -1;
}

MovieSegmentTable* MovieSegmentTable::Load(ReadAt read, void* user, uint64_t fileSize, int heap, char* error,
                                           uint32_t errorSize) {
    auto fail = [&](const char* why) -> MovieSegmentTable* {
        if (error != nullptr && errorSize > 0) std::snprintf(error, errorSize, "%s", why);
        return nullptr;
    };
    if (read == nullptr) return fail("nothing to read");
    Search s{read, user, fileSize, {}};
    uint32_t topTag = 0, topSize = 0;
    if (!ReadU32(s, 0, topTag) || !ReadU32(s, 4, topSize)) return fail("the file is shorter than a chunk header");
    if (uint64_t(topSize) + 8 > fileSize) return fail("the top chunk runs past the end of the file");
    SearchChildren(s, 8, 8 + uint64_t(topSize), 0);
    // Tested first, since a shared hit may leave found false. The table comes back with the heap
    // it was loaded on, and the heap argument plays no part.
    if (s.shared != nullptr) {
        ++s.shared->references;
        return s.shared;
    }
    if (s.discarded) return fail(s.fault);
    if (!s.found) return fail("the file holds no segment table");
    // Done after the search, when base offsets are already added. The 64-bit sum keeps an offset
    // near 4 GB from wrapping past the test.
    for (const MovieSegment& seg : s.segments)
        if (uint64_t(seg.offset) + seg.size > fileSize || seg.size == 0)
            return fail("a segment lies outside the file");
    const int previous = MemHeapSelect(heap);
    auto* table = new MovieSegmentTable;
    table->segments = new MovieSegment[s.segments.size()];
    MemHeapSelect(previous);
    table->id = s.id;
    table->count = static_cast<uint32_t>(s.segments.size());
    for (uint32_t i = 0; i < table->count; ++i) table->segments[i] = s.segments[i];
    table->heap = heap;
    table->references = 1;
    s_tables.InsertTail(&table->link, table);
    return table;
}

void MovieSegmentTable::Drop(MovieSegmentTable* table) {
    if (table == nullptr) return;
    if (table->references > 1) {
        --table->references;
        return;
    }
    s_tables.Remove(&table->link);
    delete[] table->segments;
    delete table;
}

uint32_t MovieSegmentTable::LoadedCount() { return s_tables.Count(); }

// Unlinks the tables that lie in the span without freeing them or looking at their references. The
// iterator moves on before the removal, so it does not stand on a node that has left the list.
void MovieSegmentTable::DropIn(const void* begin, const void* end) {
    for (KtlList<MovieSegmentTable>::Iterator it(s_tables); it.Get() != nullptr;) {
        MovieSegmentTable* t = it.Get();
        it.Next();
        if (LiesInSpan(t, begin, end)) s_tables.Remove(&t->link);
    }
}
