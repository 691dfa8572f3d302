/*
 * Loads a level's hubs, arcs and routing rows, and answers which arc to take next, where a point
 * lies and whether a unit can get there. ReadPlan fills hubs, arcs and rows; ReadBlocks measures
 * its data against them and so comes second. A row byte names, for one destination hub, an arc
 * slot and a weight, and NextArc draws among these. SetClosedGroups changes the rows in place by
 * XOR, so queries follow closed groups without a test of their own. A single graph is held in
 * s_graph and handed out as a raw pointer.
 */
#include "Source/ai/ConnectivityGraph.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiChunkReaders.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraphFollower.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/objects/GameObject.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr int32_t kBroadcastLimit = 1000;
// An entry keeps the arc slot in its low 3 bits and a weight, in shares of 31, in the upper 5: 131
// is slot 3 with weight 16. 247 is slot 7 with weight 30, so whatever lies above it has weight 31,
// the whole draw.
constexpr uint8_t kAnyArc = 247;   // entries above it take any usable arc
// 16 skipped bytes, four floats for position and radius, 8 arc slots and 5 row counts. The hub's
// rows follow directly, so the distance from one record to the next varies.
constexpr size_t kHubRecord = 16 + 16 + 8 + 5;
constexpr size_t kArcRecord = 16 + 1 + 1 + 4 + 4;

std::unique_ptr<ConnectivityGraph> s_graph;

struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Valid only while at is not past size, because the unsigned subtraction would wrap; the
    // aligning steps clamp at to size for that reason. The readers below check nothing themselves,
    // so Has must come first.
    bool Has(size_t n) const { return n <= size - at; }
    uint8_t U8() { return data[at++]; }
    uint16_t U16() {
        const uint16_t v = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        at += 2;
        return v;
    }
    uint32_t U32() {
        const uint32_t v = static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
        at += 4;
        return v;
    }
    float F32() {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
};

float FlatDistance(const Vector3& a, const Vector3& b) { return std::sqrt(FlatDistanceSq(a, b)); }

float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void* ZeroingAlloc(void*, uInt items, uInt size) { return std::calloc(items, size); }
void ZeroingFree(void*, void* p) { std::free(p); }

void DiscardLevelGraph(const void*, const void*) { s_graph.reset(); }

void HookLevelDiscard() {
    // The static initialiser runs once, so the hook is registered a single time however many
    // levels are read.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelGraph);
    (void)s_hooked;
}

// Whole chunk data of a level chunk (its size is checked against the file by the chunk).
bool ReadChunkBytes(FileChunk& chunk, std::vector<uint8_t>& out) {
    out.resize(chunk.Size());
    chunk.SeekData(0);
    return out.empty() || chunk.ReadBytes(out.data(), static_cast<uint32_t>(out.size()));
}

}  // namespace

// ---- reading ----

bool ConnectivityGraph::ReadPlan(const uint8_t* data, size_t size, std::string& reason) {
    // A false return can leave the members half filled; ReadPlanningGraph then drops the whole
    // object instead of publishing it.
    hubs_.clear();
    arcs_.clear();
    rows_.clear();
    sizeMask_ = 0;
    const uint8_t* info = nullptr;
    const uint8_t* node = nullptr;
    const uint8_t* arcsData = nullptr;
    size_t infoSize = 0, nodeSize = 0, arcsSize = 0;
    ByteReader r{data, size};
    while (r.Has(8)) {
        const uint32_t tag = r.U32();
        const uint32_t length = r.U32();
        if (!r.Has(length)) return reason = "a sub-chunk runs past the chunk", false;
        const uint8_t* body = data + r.at;
        if (tag == ChunkTag("INFO")) info = body, infoSize = length;
        else if (tag == ChunkTag("NODE")) node = body, nodeSize = length;
        else if (tag == ChunkTag("ARCS")) arcsData = body, arcsSize = length;
        r.at += length;
        // Sub-chunks start on multiples of 4: a body ending at 13 moves on to 16. The clamp lets
        // the last one come without padding.
        r.at = std::min(size, (r.at + 3) & ~size_t{3});
    }
    if (info == nullptr || infoSize < 6) return reason = "no INFO", false;
    ByteReader ri{info, infoSize};
    const uint32_t hubCount = ri.U16();
    const uint32_t arcCount = ri.U16();
    if (hubCount == 0 || arcCount == 0) return reason = "no hubs or arcs", false;
    if (node == nullptr || arcsData == nullptr) return reason = "no NODE or ARCS", false;
    if (arcsSize / kArcRecord < arcCount) return reason = "ARCS shorter than its arc count", false;
    // Only a lower bound, tested before the resize. Rows of varying length follow each hub, so the
    // loop checks the remaining bytes again.
    if (nodeSize / kHubRecord < hubCount) return reason = "NODE shorter than its hub count", false;

    hubs_.resize(hubCount);
    ByteReader rn{node, nodeSize};
    for (uint32_t h = 0; h < hubCount; ++h) {
        if (!rn.Has(kHubRecord)) return reason = "NODE shorter than its hub count", false;
        ConnectivityHub& hub = hubs_[h];
        rn.at += 16;
        hub.position.x = rn.F32();
        hub.position.y = rn.F32();
        hub.position.z = rn.F32();
        hub.radius = rn.F32();
        if (!std::isfinite(hub.position.x) || !std::isfinite(hub.position.y) || !std::isfinite(hub.position.z) ||
            !std::isfinite(hub.radius) || hub.radius < 0.0f)
            return reason = "hub " + std::to_string(h) + " has a bad position or radius", false;
        // From the first kNoArc on, the remaining slots are overwritten with it, which lets the
        // loops over a hub's arcs stop at the first one they meet.
        bool ended = false;
        for (uint8_t& slot : hub.arcs) {
            const uint8_t a = rn.U8();
            if (a == ConnectivityHub::kNoArc) ended = true;
            if (!ended && a >= arcCount) return reason = "hub " + std::to_string(h) + " names arc " + std::to_string(a), false;
            slot = ended ? ConnectivityHub::kNoArc : a;
        }
        uint32_t total = 0;
        for (uint8_t& count : hub.rowCount) {
            count = rn.U8();
            if (count > kRowsPerClass) return reason = "hub " + std::to_string(h) + " has more than 4 rows", false;
            total += count;
        }
        // A row has one byte per destination hub. With 10 hubs and row counts 2, 1, 0, 0, 0 this
        // hub takes 30 bytes, and its classes start 0, 20, 30, 30 and 30 bytes after its first
        // row.
        const size_t bytes = static_cast<size_t>(total) * hubCount;
        if (!rn.Has(bytes)) return reason = "NODE shorter than its rows", false;
        uint32_t start = static_cast<uint32_t>(rows_.size());
        for (int c = 0; c < kClasses; ++c) {
            hub.rowStart[c] = start;
            start += hub.rowCount[c] * hubCount;
        }
        rows_.insert(rows_.end(), node + rn.at, node + rn.at + bytes);
        rn.at += bytes;
    }

    arcs_.resize(arcCount);
    ByteReader ra{arcsData, arcsSize};
    for (uint32_t i = 0; i < arcCount; ++i) {
        ConnectivityArc& arc = arcs_[i];
        ra.at += 16;
        arc.from = ra.U8();
        arc.to = ra.U8();
        arc.sizeMask = ra.U32();
        arc.flags = ra.U32();
        if (arc.from >= static_cast<int32_t>(hubCount) || arc.to >= static_cast<int32_t>(hubCount))
            return reason = "arc " + std::to_string(i) + " names a hub past the hub count", false;
        sizeMask_ |= arc.sizeMask;
    }
    // Needs the arcs in place: a hub's size mask is the union of the masks of the arcs it lists,
    // and Locate skips hubs whose mask misses the unit's size.
    for (uint32_t h = 0; h < hubCount; ++h) {
        ConnectivityHub& hub = hubs_[h];
        for (uint8_t a : hub.arcs) {
            if (a == ConnectivityHub::kNoArc) break;
            const ConnectivityArc& arc = arcs_[a];
            if (arc.from != static_cast<int32_t>(h) && arc.to != static_cast<int32_t>(h))
                return reason = "hub " + std::to_string(h) + " lists arc " + std::to_string(a) + " of other hubs", false;
            hub.sizeMask |= arc.sizeMask;
        }
    }
    for (ConnectivityArc& arc : arcs_) {
        const ConnectivityHub& a = hubs_[static_cast<size_t>(arc.from)];
        const ConnectivityHub& b = hubs_[static_cast<size_t>(arc.to)];
        // The circle spans both hubs along their line. Radii 2 and 4 with centres 10 apart reach
        // from -2 to 14, which gives a centre at 6 and a radius of 8. The max keeps it no smaller
        // than either hub when one lies inside the other.
        const Vector3 d = SafeNormalize(b.position - a.position);
        const Vector3 farA = a.position - d * a.radius;
        const Vector3 farB = b.position + d * b.radius;
        arc.centre = (farA + farB) * 0.5f;
        arc.radius = std::max({Length(arc.centre - farA), a.radius, b.radius});
    }
    return true;
}

// The data holds the group count n, n group sizes, the name count, the names, and then one
// compressed block for each of the 2^n sets of closed groups, indexed by the set's bits. With 3
// groups there are 8 blocks, and block 5 serves groups 1 and 3 closed together.
bool ConnectivityGraph::ReadBlocks(const uint8_t* data, size_t size, std::string& reason) {
    groupCount_ = 0;
    names_.clear();
    blocks_.clear();
    packed_.clear();
    buffer_.clear();
    closed_ = 0;
    ByteReader r{data, size};
    if (!r.Has(1)) return reason = "empty", false;
    const uint32_t n = r.U8();
    if (n > kMaxGroups) return reason = "more than 8 groups", false;
    if (!r.Has(n + 1)) return reason = "group sizes past the chunk", false;
    uint8_t sizes[kMaxGroups] = {};
    uint32_t named = 0;
    for (uint32_t g = 0; g < n; ++g) named += sizes[g] = r.U8();
    const uint32_t m = r.U8();
    // Names may be left over after the groups have taken their shares. IsKnownArcName still finds
    // those, but GroupBitOfName gives them no bit.
    if (named > m) return reason = "the groups hold more names than the list", false;
    if (!r.Has(static_cast<size_t>(m) * 4)) return reason = "arc names past the chunk", false;
    std::vector<uint32_t> names(m);
    for (uint32_t& name : names) name = r.U32();

    const size_t hubCount = hubs_.size();
    // The largest difference possible: per hub a flag byte, 5 row counts and 5 classes of up to 4
    // rows. For 10 hubs that is 10 * (6 + 200) = 2060 bytes.
    const size_t limit = hubCount * (6 + 20 * hubCount);
    std::vector<Block> blocks(size_t{1} << n);
    size_t largest = 0;
    for (Block& b : blocks) {
        // Block headers are aligned to 16 bytes counted from the start of the chunk.
        r.at = std::min(size, (r.at + 15) & ~size_t{15});
        if (!r.Has(8)) return reason = "a block past the chunk", false;
        b.unpacked = r.U32();
        b.length = r.U32();
        if (!r.Has(b.length)) return reason = "a block past the chunk", false;
        if (b.unpacked > limit) return reason = "a block larger than the rows allow", false;
        b.offset = static_cast<uint32_t>(r.at);
        r.at += b.length;
        largest = std::max<size_t>(largest, b.unpacked);
    }
    // Kept only when every difference inflates to its size and fits the rows.
    groupCount_ = static_cast<int32_t>(n);
    std::copy(sizes, sizes + kMaxGroups, groupSizes_);
    names_ = std::move(names);
    blocks_ = std::move(blocks);
    // Block offsets also count from the chunk's start, so the whole chunk is kept, headers
    // included.
    packed_.assign(data, data + size);
    buffer_.assign(largest, 0);
    // Block 0 is left out because SetClosedGroups never inflates it: with no group closed, the
    // rows stand as read.
    for (uint32_t mask = 1; mask < blocks_.size(); ++mask) {
        if (InflateBlock(mask) && CheckDifference(buffer_.data(), bufferUsed_)) continue;
        reason = "block " + std::to_string(mask) + " does not unpack to a difference of the rows";
        groupCount_ = 0;
        names_.clear();
        blocks_.clear();
        packed_.clear();
        buffer_.clear();
        return false;
    }
    return true;
}

// Overwrites buffer_, so a difference still applied to the rows has to be undone before this call.
// bufferUsed_ stays 0 on failure. An unpacked size of 0 succeeds here, but CheckDifference then
// refuses it, since each hub needs its flag byte.
bool ConnectivityGraph::InflateBlock(uint32_t mask) {
    bufferUsed_ = 0;
    if (mask >= blocks_.size()) return false;
    const Block& b = blocks_[mask];
    if (b.unpacked > buffer_.size()) return false;
    if (b.unpacked == 0) return true;
    z_stream z{};
    z.zalloc = &ZeroingAlloc;
    z.zfree = &ZeroingFree;
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(packed_.data() + b.offset);
    z.avail_in = b.length;
    z.next_out = buffer_.data();
    z.avail_out = b.unpacked;
    // Z_FINISH asks for the whole stream in one call. The output space is exactly the stated size,
    // so a longer stream does not reach Z_STREAM_END and a shorter one fails the total_out test.
    const int result = inflate(&z, Z_FINISH);
    const bool ok = result == Z_STREAM_END && z.total_out == b.unpacked;
    inflateEnd(&z);
    if (ok) bufferUsed_ = b.unpacked;
    return ok;
}

// Walks the difference without changing the rows: per hub a flag byte, 0 for unchanged, otherwise
// per class a count k and k rows. k may not exceed the rows the class has, and the walk must end
// exactly at size. ApplyDifference reads without checks and relies on this.
bool ConnectivityGraph::CheckDifference(const uint8_t* d, size_t size) const {
    const size_t hubCount = hubs_.size();
    ByteReader r{d, size};
    for (const ConnectivityHub& hub : hubs_) {
        if (!r.Has(1)) return false;
        if (r.U8() == 0) continue;
        for (int c = 0; c < kClasses; ++c) {
            if (!r.Has(1)) return false;
            const uint32_t k = r.U8();
            if (k > hub.rowCount[c] || !r.Has(k * hubCount)) return false;
            r.at += k * hubCount;
        }
    }
    return r.at == size;
}

// XORs the buffered difference into the first k rows of each class. Applying the same buffer twice
// restores the rows: 131 ^ 2 gives 129, slot 1 in place of slot 3 at the same weight, and 129 ^ 2
// gives 131 again.
void ConnectivityGraph::ApplyDifference() {
    const size_t hubCount = hubs_.size();
    ByteReader r{buffer_.data(), bufferUsed_};
    for (const ConnectivityHub& hub : hubs_) {
        if (r.U8() == 0) continue;
        for (int c = 0; c < kClasses; ++c) {
            const uint32_t k = r.U8();
            uint8_t* row = rows_.data() + hub.rowStart[c];
            for (size_t i = 0; i < k * hubCount; ++i) row[i] ^= r.data[r.at + i];
            r.at += k * hubCount;
        }
    }
}

// ---- level data ----

bool ReadPlanningGraph(FileChunk& chunk) {
    HookLevelDiscard();
    // The old graph goes first, so a rejected chunk leaves none and the free IsReachable then
    // answers true for every point. Graph and arc pointers obtained earlier end here.
    s_graph.reset();
    std::vector<uint8_t> bytes;
    if (!ReadChunkBytes(chunk, bytes)) {
        SK_LOG(LOG_INFORM, "planning graph rejected: %s", "the chunk cannot be read");
        return false;
    }
    auto graph = std::make_unique<ConnectivityGraph>();
    std::string reason;
    if (!graph->ReadPlan(bytes.data(), bytes.size(), reason)) {
        SK_LOG(LOG_INFORM, "planning graph rejected: %s", reason.c_str());
        return false;
    }
    SK_LOG(LOG_INFORM, "planning graph: %d hubs, %d arcs, size mask 0x%x", graph->GetHubCount(), graph->GetArcCount(),
           graph->GetSizeMask());
    s_graph = std::move(graph);
    return true;
}

bool ReadPlanningGraphBlocks(FileChunk& chunk) {
    // The groups extend the graph already loaded, so the plan chunk has to be read before this
    // one. A rejection leaves that graph in use with no closable groups.
    if (s_graph == nullptr) return false;
    std::vector<uint8_t> bytes;
    std::string reason = "the chunk cannot be read";
    if (!ReadChunkBytes(chunk, bytes) || !s_graph->ReadBlocks(bytes.data(), bytes.size(), reason)) {
        SK_LOG(LOG_INFORM, "planning graph groups ignored: %s", reason.c_str());
        return false;
    }
    SK_LOG(LOG_INFORM, "planning graph: %d closable groups", s_graph->GetGroupCount());
    return true;
}

void ForgetPlanningGraph() { s_graph.reset(); }

// Also null when no arc carries a bit of sizeMask. s_graph keeps ownership; the pointer lasts
// until the next plan is read, ForgetPlanningGraph is called or the level is discarded.
ConnectivityGraph* GetConnectivityGraph(uint32_t sizeMask) {
    if (s_graph == nullptr) return nullptr;
    return (s_graph->GetSizeMask() & sizeMask) != 0 ? s_graph.get() : nullptr;
}

bool IsReachable(UnitController* unit, const Vector3& point) {
    const ConnectivityGraph* g = GetConnectivityGraph(~0u);
    return g == nullptr || g->IsReachable(unit, point);
}

// ---- queries ----

int32_t ConnectivityGraph::ArcIndex(const ConnectivityArc* arc) const {
    // Only pointers into this graph's own arc array give an index; null or an arc from elsewhere
    // gives -1.
    if (arc == nullptr || arcs_.empty() || arc < arcs_.data() || arc >= arcs_.data() + arcs_.size()) return -1;
    return static_cast<int32_t>(arc - arcs_.data());
}

// The lowest set bit decides: mask 6 gives class 1. With no bit below kClasses the result is -1,
// for which GetRow returns null and GetEntry 0.
int32_t ConnectivityGraph::ClassOf(uint32_t sizeMask) {
    for (int32_t c = 0; c < kClasses; ++c)
        if (sizeMask & (1u << c)) return c;
    return -1;
}

const uint8_t* ConnectivityGraph::GetRow(int32_t hub, int32_t sizeClass, int32_t j) const {
    if (hub < 0 || hub >= GetHubCount() || sizeClass < 0 || sizeClass >= kClasses || j < 0) return nullptr;
    const ConnectivityHub& h = hubs_[static_cast<size_t>(hub)];
    if (j >= h.rowCount[sizeClass]) return nullptr;
    return rows_.data() + h.rowStart[sizeClass] + static_cast<size_t>(j) * hubs_.size();
}

// 0 means no way: a bad index, a row the hub does not have, or an entry whose slot is empty.
// Entries above kAnyArc return before the slot test because their low bits name no slot.
uint8_t ConnectivityGraph::GetEntry(int32_t hub, int32_t sizeClass, int32_t j, int32_t destination) const {
    const uint8_t* row = GetRow(hub, sizeClass, j);
    if (row == nullptr || destination < 0 || destination >= GetHubCount()) return 0;
    const uint8_t e = row[destination];
    if (e > kAnyArc || e == 0) return e;
    return hubs_[static_cast<size_t>(hub)].arcs[e & 7] == ConnectivityHub::kNoArc ? 0 : e;
}

bool ConnectivityGraph::HubContains(const ConnectivityHub& h, const Vector3& p) const {
    const float dx = p.x - h.position.x, dz = p.z - h.position.z;
    return dx * dx + dz * dz <= h.radius * h.radius;
}

// Returns 0 for nowhere, 1 with hub set or 2 with arc set; the other output stays untouched. Hubs
// come first and the smallest one around the point wins, though a radius of 10000 or more is never
// taken. Height is ignored for hubs but counts in the arc's corridor test.
int32_t ConnectivityGraph::Locate(const Vector3& p, int32_t* hub, int32_t* arc, uint32_t sizeMask) const {
    if ((sizeMask & sizeMask_) == 0) return 0;
    float best = 10000.0f;
    int32_t found = -1;
    for (int32_t i = 0; i < GetHubCount(); ++i) {
        const ConnectivityHub& h = hubs_[static_cast<size_t>(i)];
        if ((h.sizeMask & sizeMask) == 0 || !HubContains(h, p) || h.radius >= best) continue;
        best = h.radius;
        found = i;
    }
    if (found >= 0) {
        if (hub != nullptr) *hub = found;
        return 1;
    }
    best = 1e30f;
    for (int32_t i = 0; i < GetArcCount(); ++i) {
        const ConnectivityArc& a = arcs_[static_cast<size_t>(i)];
        if ((a.flags & 7) != 0 || (a.sizeMask & sizeMask) == 0) continue;
        if (FlatDistance(p, a.centre) > a.radius) continue;
        const ConnectivityHub& f = hubs_[static_cast<size_t>(a.from)];
        const ConnectivityHub& t = hubs_[static_cast<size_t>(a.to)];
        const Vector3 axis = t.position - f.position;
        const float len2 = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
        if (len2 <= 0.0f) continue;
        const Vector3 rel = p - f.position;
        const float s = (rel.x * axis.x + rel.y * axis.y + rel.z * axis.z) / len2;
        if (s < 0.0f || s > 1.0f) continue;
        // The corridor's half-width runs linearly from one hub's radius to the other's. At s =
        // 0.25 between radii 2 and 6 it is 0.75 * 2 + 0.25 * 6 = 3.
        if (Length(rel - axis * s) >= (1.0f - s) * f.radius + s * t.radius) continue;
        const float sum = f.radius + t.radius;
        // Among overlapping corridors the one with the smallest sum of hub radii wins; on a tie
        // the earlier arc stays.
        if (sum >= best) continue;
        best = sum;
        found = i;
    }
    if (found < 0) return 0;
    if (arc != nullptr) *arc = found;
    return 2;
}

int32_t ConnectivityGraph::NearestArc(const Vector3& p, uint32_t sizeMask) const {
    float best = 1e30f;
    int32_t found = -1;
    for (int32_t i = 0; i < GetArcCount(); ++i) {
        const ConnectivityArc& a = arcs_[static_cast<size_t>(i)];
        if ((a.flags & 1) != 0 || (a.sizeMask & sizeMask) == 0) continue;
        // A cheap skip before the corridor arithmetic, for a point further outside the arc's
        // circle than the best distance so far.
        if (Length(p - a.centre) > a.radius + best) continue;
        const ConnectivityHub& f = hubs_[static_cast<size_t>(a.from)];
        const ConnectivityHub& t = hubs_[static_cast<size_t>(a.to)];
        const Vector3 axis = t.position - f.position;
        const float len2 = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
        const Vector3 rel = p - f.position;
        float s = len2 > 0.0f ? (rel.x * axis.x + rel.y * axis.y + rel.z * axis.z) / len2 : 0.0f;
        // Clamping measures a point beyond either end against the hub there. The distance below is
        // to the corridor's edge and is 0 anywhere inside it.
        s = std::clamp(s, 0.0f, 1.0f);
        const float d = std::max(0.0f, Length(rel - axis * s) - ((1.0f - s) * f.radius + s * t.radius));
        if (d >= best) continue;
        best = d;
        found = i;
    }
    return found;
}

// kSlots means the arc is not in this hub's list. NextArc compares the result with 3-bit slot
// numbers, so that value matches no entry. The hub index is not checked here; NextArc has done so.
int32_t ConnectivityGraph::SlotOf(int32_t hub, const ConnectivityArc* arc) const {
    const int32_t index = ArcIndex(arc);
    if (index < 0) return ConnectivityHub::kSlots;
    const ConnectivityHub& h = hubs_[static_cast<size_t>(hub)];
    for (int32_t s = 0; s < ConnectivityHub::kSlots; ++s)
        if (h.arcs[s] == index) return s;
    return ConnectivityHub::kSlots;
}

const ConnectivityArc* ConnectivityGraph::RandomOtherArc(int32_t hub, const ConnectivityArc* excluded,
                                                         uint32_t sizeMask) const {
    if (hub < 0 || hub >= GetHubCount()) return nullptr;
    const ConnectivityHub& h = hubs_[static_cast<size_t>(hub)];
    // A null excluded arc gives -1, which equals no slot value, so nothing is left out. If the
    // excluded arc is the only usable one, the result is null and not a way back.
    const int32_t skip = ArcIndex(excluded);
    int32_t usable[ConnectivityHub::kSlots];
    int32_t n = 0;
    for (uint8_t a : h.arcs) {
        if (a == ConnectivityHub::kNoArc) break;
        if (a != skip && (arcs_[a].sizeMask & sizeMask) != 0) usable[n++] = a;
    }
    if (n == 0) return nullptr;
    return &arcs_[static_cast<size_t>(usable[AIRandomInt(0, n - 1)])];
}

// Chooses the arc by which to leave `from` towards `to`, other than the one just used. Entries 128
// (slot 0, weight 16) and 121 (slot 1, weight 15) with no previous arc draw from 0 to 30: 0 to 16
// takes slot 0, 17 to 30 takes slot 1.
const ConnectivityArc* ConnectivityGraph::NextArc(const ConnectivityArc* previous, int32_t from, int32_t to,
                                                  uint32_t sizeMask) const {
    if ((sizeMask & sizeMask_) == 0 || from < 0 || from >= GetHubCount() || to < 0 || to >= GetHubCount())
        return nullptr;
    const int32_t c = ClassOf(sizeMask);
    if (c < 0) return nullptr;
    uint8_t e[kRowsPerClass];
    int32_t rows = 0;
    while (rows < kRowsPerClass && (e[rows] = GetEntry(from, c, rows, to)) != 0) ++rows;
    if (rows == 0) return nullptr;
    const int32_t i = previous != nullptr ? SlotOf(from, previous) : ConnectivityHub::kSlots;
    uint32_t range = 31;
    for (int32_t j = 0; j < rows; ++j) {
        if (e[j] > kAnyArc) return RandomOtherArc(from, previous, sizeMask);
        if ((e[j] & 7) == i) {
            // The previous arc's share leaves the draw. If slot 0 of the example was just used,
            // the range is 31 - 16 = 15; the second loop still subtracts its 16 but passes it
            // over, and slot 1 is taken.
            range = 31u - (e[j] >> 3);
            break;
        }
    }
    if (range == 0) return nullptr;
    // Advances the shared AI random generator, which also happens when IsReachable merely asks
    // whether an arc exists.
    int32_t r = static_cast<int32_t>(GetAIRandomGenerator().NextInt() % range);
    for (int32_t j = 0; j < rows; ++j) {
        r -= e[j] >> 3;
        if (r < 1 && (e[j] & 7) != i) {
            // An entry above kAnyArc names no slot: any usable arc.
            if (e[j] > kAnyArc) return RandomOtherArc(from, previous, sizeMask);
            return &arcs_[hubs_[static_cast<size_t>(from)].arcs[e[j] & 7]];
        }
    }
    return nullptr;
}

// Measures to the hub's edge, negative inside it, so large hubs gain: 10 from the centre of a hub
// of radius 8 counts as 2 and beats 5 from the centre of one of radius 1, which counts as 4. -1
// only if no hub qualifies.
int32_t ConnectivityGraph::NearestHubBySurface(const Vector3& p) const {
    float best = 1e30f;
    int32_t found = -1;
    for (int32_t i = 0; i < GetHubCount(); ++i) {
        const ConnectivityHub& h = hubs_[static_cast<size_t>(i)];
        const float d = FlatDistance(p, h.position) - h.radius;
        if (d < best) best = d, found = i;
    }
    return found;
}

int32_t ConnectivityGraph::NearestHubByCentre(const Vector3& p) const {
    float best = 1e30f;
    int32_t found = -1;
    for (int32_t i = 0; i < GetHubCount(); ++i) {
        const float d = FlatDistance(p, hubs_[static_cast<size_t>(i)].position);
        if (d < best) best = d, found = i;
    }
    return found;
}

// True when an arc usable for this size has no first-row entry in either direction between its two
// hubs. One open direction is enough for the arc to count as alive.
bool ConnectivityGraph::HasDeadArc(int32_t hub, uint32_t sizeMask) const {
    const int32_t c = ClassOf(sizeMask);
    for (uint8_t a : hubs_[static_cast<size_t>(hub)].arcs) {
        if (a == ConnectivityHub::kNoArc) break;
        const ConnectivityArc& arc = arcs_[a];
        if ((arc.sizeMask & sizeMask) == 0) continue;
        if (GetEntry(arc.from, c, 0, arc.to) == 0 && GetEntry(arc.to, c, 0, arc.from) == 0) return true;
    }
    return false;
}

// Answers true when there is nothing to judge: no controlled object, a flyer, no hub found, or the
// same nearest hub for both ends.
bool ConnectivityGraph::IsReachable(UnitController* unit, const Vector3& point) const {
    GameObject* o = unit != nullptr ? unit->GetControlledObject() : nullptr;
    if (o == nullptr) return true;
    const uint32_t bit = GetPlanningSizeBit(o);
    if ((bit & kFlyerBit) != 0 || GetEntityKindIndex(o) == kKindFlyer) return true;
    const Vector3 at = o->GetCurrentMatrix().Row(3);
    const int32_t from = NearestHubBySurface(at);
    const int32_t to = NearestHubByCentre(point);
    if (from < 0 || to < 0 || from == to) return true;
    // With both ends inside hubs that have no dead arc, the rows alone settle it. Otherwise a
    // follower has to plan and walk the route, which costs more.
    if (HubContains(hubs_[static_cast<size_t>(from)], at) && !HasDeadArc(from, bit) &&
        HubContains(hubs_[static_cast<size_t>(to)], point) && !HasDeadArc(to, bit))
        return NextArc(nullptr, from, to, bit) != nullptr;
    ConnectivityGraphFollower follower;
    follower.Init(unit);
    follower.SetQuiet(true);
    if (!follower.Plan(this, at, point, bit)) return false;
    // The walk succeeds only when a waypoint equals the point exactly. The bound of 100 steps ends
    // a route that goes round in circles, and running out counts as unreachable.
    for (int32_t step = 0; step < 100; ++step) {
        if (!follower.HasWaypoint()) return false;
        if (follower.GetWaypoint() == point) return true;
        if (!follower.Advance()) return false;
    }
    return false;
}

int32_t ConnectivityGraph::RandomReachableHub(UnitController* unit) const {
    GameObject* o = unit != nullptr ? unit->GetControlledObject() : nullptr;
    if (o == nullptr || hubs_.empty()) return -1;
    const int32_t c = ClassOf(GetPlanningSizeBit(o));
    const int32_t from = NearestHubBySurface(o->GetCurrentMatrix().Row(3));
    // Random tries, not a search: with 10 hubs there are 20 draws, so -1 can come back although
    // some hub is reachable. Callers have to handle it.
    for (int32_t tries = 0; tries < 2 * GetHubCount(); ++tries) {
        const int32_t h = AIRandomInt(0, GetHubCount() - 1);
        if (h != from && GetEntry(from, c, 0, h) != 0) return h;
    }
    return -1;
}

// ---- closed groups ----

void ConnectivityGraph::SetClosedGroups(uint32_t mask) {
    // BuildMask accepts group numbers up to 8 whatever the level has. With 3 groups the mask here
    // is 7, so the bit for group 5 is dropped.
    mask &= (1u << groupCount_) - 1u;
    if (mask == closed_) return;
    // buffer_ still holds the difference for closed_, so a second XOR brings back the rows as
    // read. This has to precede InflateBlock, which overwrites the buffer. Each block is a
    // difference from the fully open rows, not from the set closed before.
    if (closed_ != 0) ApplyDifference();
    closed_ = mask;
    if (mask != 0) {
        if (InflateBlock(mask) && CheckDifference(buffer_.data(), bufferUsed_)) {
            ApplyDifference();
        } else {
            SK_LOG(LOG_WARNING, "planning graph: block %u does not unpack; the groups stay open", mask);
            // The rows are already back in their open state, so 0 is the value that matches them.
            // The message below still goes out.
            closed_ = 0;
            bufferUsed_ = 0;
        }
    }
    UnitMessage m;
    UnitMessage::Init(m, kGroupsChangedMessage);
    BroadcastToAIControllers(m, kBroadcastLimit);
}

// names_ lists the groups' names one group after another. With sizes 2 and 3, names 0 and 1 give
// bit 1 and names 2 to 4 give bit 2. A name listed twice gives its first group's bit; 0 means no
// group.
uint32_t ConnectivityGraph::GroupBitOfName(uint32_t nameHash) const {
    uint32_t first = 0;
    for (int32_t g = 0; g < groupCount_; ++g) {
        const uint32_t end = first + groupSizes_[g];
        for (uint32_t i = first; i < end && i < names_.size(); ++i)
            if (names_[i] == nameHash) return 1u << g;
        first = end;
    }
    return 0;
}

bool ConnectivityGraph::IsKnownArcName(uint32_t nameHash) const {
    return std::find(names_.begin(), names_.end(), nameHash) != names_.end();
}

// Names and 1-based numbers are ORed together, so a group given both ways counts once; number 3
// sets bit 4. The first unknown name or number outside 1 to 8 returns false, and the callers then
// change nothing.
bool ConnectivityGraph::BuildMask(const uint32_t* names, int32_t nameCount, const int32_t* numbers,
                                  int32_t numberCount, uint32_t& mask) const {
    mask = 0;
    for (int32_t i = 0; i < nameCount; ++i) {
        const uint32_t bit = GroupBitOfName(names[i]);
        if (bit == 0) return false;
        mask |= bit;
    }
    for (int32_t i = 0; i < numberCount; ++i) {
        if (numbers[i] < 1 || numbers[i] > kMaxGroups) return false;
        mask |= 1u << (numbers[i] - 1);
    }
    return true;
}

bool ConnectivityGraph::ToggleGroups(const uint32_t* names, int32_t nameCount, const int32_t* numbers,
                                     int32_t numberCount) {
    uint32_t mask = 0;
    if (!BuildMask(names, nameCount, numbers, numberCount, mask)) return false;
    // With groups 1 and 2 closed (3), toggling 2 and 3 (6) leaves 3 ^ 6 = 5, groups 1 and 3.
    SetClosedGroups(closed_ ^ mask);
    return true;
}

bool ConnectivityGraph::CloseGroups(const uint32_t* names, int32_t nameCount, const int32_t* numbers,
                                    int32_t numberCount) {
    uint32_t mask = 0;
    if (!BuildMask(names, nameCount, numbers, numberCount, mask)) return false;
    SetClosedGroups(closed_ | mask);
    return true;
}

bool ConnectivityGraph::OpenGroups(const uint32_t* names, int32_t nameCount, const int32_t* numbers,
                                   int32_t numberCount) {
    uint32_t mask = 0;
    if (!BuildMask(names, nameCount, numbers, numberCount, mask)) return false;
    // Groups that are already open are unaffected: closed 5 without mask 3 leaves 4. If nothing
    // changes, SetClosedGroups returns early and sends no message.
    SetClosedGroups(closed_ & ~mask);
    return true;
}
