/*
 * Reads tables of streamed segments from a chunk tree and keeps them in one list, where sets share
 * them by name hash. ReadTable finds the header, and Make, ReadSegments and PlaceSegments build
 * the table, which is sorted and listed once nothing can fail any more. Each set that opens a
 * table again adds a reference, and ReleaseTables frees the table with its last one. A table also
 * owns a voice group, which Free empties before the memory goes.
 */
#include "sound/StreamTable.h"

#include <algorithm>
#include <new>

#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "sound/Engine.h"
#include "sound/SampleHeaderLocal.h"
#include "sound/SoundDataLocal.h"
#include "sound/SoundHooks.h"
#include "sound/Voice.h"

namespace Snd {
namespace {

constexpr uint32_t kTagInfo = 0x0FB40705u;
constexpr uint32_t kTagStream = 0x5F6F6D65u;
constexpr uint32_t kTagNested = 0x5BB97F21u;
constexpr uint32_t kTagData = 0xD872E2A5u;
constexpr uint32_t kKeyName = 0x8D39BDE6u;
constexpr uint32_t kKeySegments = 0x40FBDEBDu;
constexpr uint32_t kKeyFormat = 0xB99D8552u;
constexpr uint32_t kKeySubstreams = 0x7AAF1A1Cu;
constexpr uint32_t kKeyChannels = 0x7816084Bu;
constexpr uint32_t kKeyInterleave = 0x740FDB0Cu;
constexpr uint32_t kKeyFurther = 0x182FD58Du;
constexpr uint32_t kKeyHeaderEnd = 0xB969BE96u;
constexpr uint32_t kKeySample = 0x96E382A7u;
constexpr uint32_t kMaxSegments = 65536;
// Bounds the recursion of ReadTable, which follows the nesting of the file.
constexpr int kMaxDepth = 8;

// Head of the list linked through next_, newest table first.
StreamTable* s_tables = nullptr;

const char* Name(const char* file) { return file ? file : "stream"; }

void Free(StreamTable* table) {
    // Its streamed voices stop (uncounted on their buses) and go back to the
    // engine's group without the table.
    VoiceOutputGroup& group = GetVoiceOutputGroup();
    for (;;) {
        // Asked afresh each round, because RemoveVoice takes the voice out of the group; the loop
        // ends when the group has neither active nor idle voices.
        Voice* v = table->group_.FirstActiveVoice();
        if (v == nullptr) v = table->group_.FirstIdleVoice();
        if (v == nullptr) break;
        // The play state is read before Stop can change it.
        v->GetBusLink().OnStop(GetPlayState(*v));
        v->Stop();
        table->group_.RemoveVoice(v);
        // Both pointers lead into the block freed below.
        v->stream_table_ = nullptr;
        v->stream_segment_ = nullptr;
        group.AddIdleVoice(v);
    }
    // Walking the links themselves needs no special case for the head. A table that failed while
    // being read is not in the list, and the loop then changes nothing.
    for (StreamTable** link = &s_tables; *link; link = &(*link)->next_)
        if (*link == table) {
            *link = table->next_;
            break;
        }
    // The table was built with placement new in hook memory, so it is destroyed by hand and its
    // block goes back through the same hook pair.
    table->~StreamTable();
    HookFree(kHookPairSound, table);
}

// Table and segments share one block, the array right behind the table, so one HookFree releases
// both. A count of 0 is fine: segments_ then points just past the table and is not read.
StreamTable* Make(uint32_t count) {
    const size_t bytes = sizeof(StreamTable) + sizeof(StreamSegment) * count;
    void* memory = HookAlloc(kHookPairSound, bytes);
    if (memory == nullptr) return nullptr;
    StreamTable* table = new (memory) StreamTable();
    table->segments_ = reinterpret_cast<StreamSegment*>(reinterpret_cast<uint8_t*>(memory) + sizeof(StreamTable));
    for (uint32_t i = 0; i < count; ++i) new (&table->segments_[i]) StreamSegment();
    return table;
}

struct Header {
    // These values stand for keys the header leaves out: one substream, one channel, the rest 0.
    uint32_t name = 0, count = 0, format = 0, substreams = 1, channels = 1, interleave = 0, further = 0;
};

// Segment headers: "sample", key/value words, end. False when one is malformed.
bool ReadSegments(FileChunk& info, StreamTable& t, uint32_t wanted, uint32_t flags, const char* file) {
    // Kept in 64 bits, so that a sum past 4 GiB is noticed below instead of wrapping.
    uint64_t offset = 0;
    uint32_t built = 0;
    while (built < wanted && info.Remaining() >= 4) {
        if (info.ReadU32() != kKeySample) {
            SoundDataLine("Snd::ReadStreamTables : %s: stream 0x%08x: a segment header does not start with \"sample\"\n",
                          Name(file), t.name_hash_);
            return false;
        }
        SampleHeaderWords words;
        if (!ReadSampleHeaderWords(info, words)) {
            SoundDataLine("Snd::ReadStreamTables : %s: stream 0x%08x: segment header cut short\n", Name(file),
                          t.name_hash_);
            return false;
        }
        StreamSegment s;
        s.id = words.id;
        s.size = words.size;
        s.rate = words.rate;
        s.length = words.length;
        s.extraBytes = words.extraBytes;
        if (words.hasShared) {
            // Only segments already built are searched, so a shared one has to come earlier in the
            // file. The sharer has no bytes of its own and doesn't move the offset.
            const StreamSegment* from = FindSharedRecord(t.segments_, built, words.sharedId);
            if (from == nullptr) {
                SoundDataLine("Snd::ReadStreamTables : %s: stream 0x%08x: segment 0x%08x shares unknown segment 0x%08x: "
                              "skipped\n",
                              Name(file), t.name_hash_, s.id, words.sharedId);
                continue;
            }
            s.size = from->size;
            s.length = from->length;
            s.offset = from->offset;
        } else {
            if (offset > 0xFFFFFFFFu) {
                SoundDataLine("Snd::ReadStreamTables : %s: stream 0x%08x: segment 0x%08x lies past 4 GiB: skipped\n",
                              Name(file), t.name_hash_, s.id);
                continue;
            }
            s.offset = static_cast<uint32_t>(offset);
            // Segments lie one after another: with 1000 bytes and 24 extra, the next starts at
            // 1024, or at 1000 with kIgnoreExtraBytes.
            offset += s.size;
            if (!(flags & StreamTableSet::kIgnoreExtraBytes)) offset += s.extraBytes;
        }
        t.segments_[built++] = s;
    }
    if (built < wanted)
        SoundDataLine("Snd::ReadStreamTables : %s: stream 0x%08x: %u of %u segment headers present\n", Name(file),
                      t.name_hash_, built, wanted);
    t.segment_count_ = built;
    return true;
}

// Moves every offset by the data chunk's file position; drops segments that
// leave the data chunk or the file.
void PlaceSegments(StreamTable& t, uint64_t base, uint64_t limit, const char* file) {
    // Kept segments move down over dropped ones in place; kept never passes i, so no unread entry
    // is overwritten.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < t.segment_count_; ++i) {
        StreamSegment s = t.segments_[i];
        const uint64_t start = base + s.offset;
        // Summed in 64 bits so that offset plus size can't wrap. With base 4096 and limit 104096
        // there are 100000 bytes: 2000 bytes at 99000 are dropped, while a segment at 1000 that
        // fits moves to 5096.
        if (static_cast<uint64_t>(s.offset) + s.size > limit - base || start > 0xFFFFFFFFu) {
            SoundDataLine("Snd::ReadStreamTables : %s: stream 0x%08x: segment 0x%08x (%u bytes at %u) passes the "
                          "data: skipped\n",
                          Name(file), t.name_hash_, s.id, s.size, s.offset);
            continue;
        }
        s.offset = static_cast<uint32_t>(start);
        t.segments_[kept++] = s;
    }
    t.segment_count_ = kept;
}

// kNone means no table was found here and the search goes on; the other values end it, kFailed
// included.
enum class Read { kNone, kShared, kNew, kFailed };

// Walks the children in file order: the header chunk makes the table and a later data chunk places
// it. Nested chunks are searched only until a table is made, so the first table found is the only
// one read.
Read ReadTable(StreamTableSet& set, FileChunk& chunk, uint32_t wantedName, uint32_t flags, const char* file,
               int depth) {
    if (depth > kMaxDepth) {
        SoundDataLine("Snd::ReadStreamTables : %s: tables nested more than %d deep: skipped\n", Name(file), kMaxDepth);
        return Read::kNone;
    }
    StreamTable* made = nullptr;
    bool placed = false;
    FileChunk child;
    while (chunk.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if ((tag == kTagStream || tag == kTagNested) && made == nullptr) {
            const Read r = ReadTable(set, child, wantedName, flags, file, depth + 1);
            if (r != Read::kNone) return r;
        } else if (tag == kTagInfo && made == nullptr) {
            Header h;
            // Keys not listed here are ignored.
            const bool ended = ReadHeaderWords(child, kKeyHeaderEnd, [&](uint32_t key, uint32_t v) {
                if (key == kKeyName) h.name = v;
                else if (key == kKeySegments) h.count = v;
                else if (key == kKeyFormat) h.format = v;
                else if (key == kKeySubstreams) h.substreams = v;
                else if (key == kKeyChannels) h.channels = v;
                else if (key == kKeyInterleave) h.interleave = v;
                else if (key == kKeyFurther) h.further = v;
            });
            if (!ended) {
                SoundDataLine("Snd::ReadStreamTables : %s: stream table header without its end\n", Name(file));
                return Read::kFailed;
            }
            // A wanted name of 0 accepts whichever table comes first.
            if (wantedName != 0 && h.name != wantedName) {
                SoundDataLine("Snd::ReadStreamTables : %s: stream table 0x%08x is not the one asked for (0x%08x)\n",
                              Name(file), h.name, wantedName);
                return Read::kFailed;
            }
            if (StreamTable* open = FindStreamTable(h.name)) {
                // Added before the reference is counted, so a full set leaves the count as it was.
                // The segments in the file are not read again.
                if (!set.Add(open)) return Read::kFailed;
                ++open->references_;
                if (set.current_segment_ == nullptr && open->segment_count_) set.current_segment_ = open->segments_;
                return Read::kShared;
            }
            // Each segment header takes at least its two words.
            const uint32_t room = child.Remaining() / 8;
            // Checked before Make, so the allocation is bounded by the data present: 800 bytes
            // left allow at most 100 segments.
            if (h.substreams < 1 || h.substreams > 3 || h.count > kMaxSegments || h.count > room) {
                SoundDataLine("Snd::ReadStreamTables : %s: stream table 0x%08x: %u segments, %u substreams: refused\n",
                              Name(file), h.name, h.count, h.substreams);
                return Read::kFailed;
            }
            made = Make(h.count);
            if (made == nullptr) return Read::kFailed;
            made->name_hash_ = h.name;
            made->format_code_ = h.format;
            made->substream_count_ = h.substreams;
            made->channels_ = h.channels;
            made->interleave_ = h.interleave;
            made->further_ = h.further;
            if (!ReadSegments(child, *made, h.count, flags, file)) {
                // Not yet in a set or the list, so it can be freed directly, whatever its
                // reference count.
                Free(made);
                return Read::kFailed;
            }
        } else if (tag == kTagData && made != nullptr) {
            const uint64_t fileSize = child.Stream() ? child.Stream()->GetSize() : child.DataEnd();
            // A chunk may claim more than the file holds; the smaller end counts.
            const uint64_t end = std::min<uint64_t>(child.DataEnd(), fileSize);
            PlaceSegments(*made, child.DataStart(), end, file);
            placed = true;
            break;
        }
    }
    if (made == nullptr) return Read::kNone;
    // With no data chunk, the offsets count from the start of the file and are checked against its
    // size.
    if (!placed) PlaceSegments(*made, 0, chunk.Stream() ? chunk.Stream()->GetSize() : chunk.DataEnd(), file);
    if (!set.Add(made)) {
        Free(made);
        return Read::kFailed;
    }
    // FindSegment searches by halves and needs this order. It must wait until ReadSegments is
    // done, which appends segments in file order.
    std::sort(made->segments_, made->segments_ + made->segment_count_,
              [](const StreamSegment& a, const StreamSegment& b) { return a.id < b.id; });
    // Listed only after the last step that can fail, so FindStreamTable doesn't meet a half-read
    // table.
    made->next_ = s_tables;
    s_tables = made;
    if (set.group_ == nullptr) set.group_ = &made->group_;
    // After the sort this is the segment with the lowest id. A new table replaces the set's
    // current segment, while a shared one sets it only if there was none.
    set.current_segment_ = made->segment_count_ ? made->segments_ : nullptr;
    return Read::kNew;
}

const StreamSegment* Search(const StreamSegment* s, uint32_t n, uint32_t id) {
    const StreamSegment* end = s + n;
    const StreamSegment* at = std::lower_bound(s, end, id, [](const StreamSegment& a, uint32_t v) { return a.id < v; });
    // The search gives the first id not below the wanted one, so it must be compared: in 3, 7, 9 a
    // search for 8 lands on 9 and gives null.
    return at != end && at->id == id ? at : nullptr;
}

}  // namespace

const StreamSegment* StreamTable::FindSegment(uint32_t id) const { return Search(segments_, segment_count_, id); }

bool StreamTableSet::Add(StreamTable* table) {
    // A full set takes nothing over; the caller still has to deal with the table.
    if (count_ >= kMaxTables) return false;
    tables_[count_++] = table;
    return true;
}

void StreamTableSet::ReleaseTables() {
    for (int i = 0; i < count_; ++i) {
        StreamTable* t = tables_[i];
        tables_[i] = nullptr;
        // Other sets may still use the table, so only the last reference frees it.
        if (--t->references_ == 0) Free(t);
    }
    count_ = 0;
    // Both may point into a table just freed.
    group_ = nullptr;
    current_segment_ = nullptr;
}

const StreamSegment* StreamTableSet::FindSegment(uint32_t id) const {
    // When several tables hold the id, the one added first wins.
    for (int i = 0; i < count_; ++i)
        if (const StreamSegment* s = tables_[i]->FindSegment(id)) return s;
    return nullptr;
}

bool ReadStreamTables(StreamTableSet& set, FileChunk& chunk, uint32_t nameHash, const char* fileName,
                      uint32_t flags) {
    const Read r = ReadTable(set, chunk, nameHash, flags, fileName, 0);
    // Finding no table and failing on one both give false.
    return r == Read::kShared || r == Read::kNew;
}

StreamTable* FindStreamTable(uint32_t nameHash) {
    for (StreamTable* t = s_tables; t; t = t->next_)
        if (t->name_hash_ == nameHash) return t;
    return nullptr;
}

int StreamTableCount() {
    int n = 0;
    for (StreamTable* t = s_tables; t; t = t->next_) ++n;
    return n;
}

void StepStreamTableGroups(float dt) {
    // Tables with other_group_ set are passed over; their own group is not stepped here.
    for (StreamTable* t = s_tables; t; t = t->next_)
        if (t->other_group_ == nullptr) t->group_.Step(dt);
}

void RefreshStreamVoiceGains() {
    // Idle voices are left out; only active ones get their gains refreshed.
    for (StreamTable* t = s_tables; t; t = t->next_)
        for (Voice* v = t->group_.FirstActiveVoice(); v; v = v->group_next_)
            v->GetBusLink().Refresh(*v, GetPlayState(*v));
}

// Free unlinks the head each time, so the loop ends. Reference counts are ignored, so a set that
// still holds tables must not be used or released afterwards.
void DestroyAllStreamTables() {
    while (s_tables) Free(s_tables);
}

}  // namespace Snd
