/*
 * Builds next-step route tables for a graph of hubs and arcs and writes them as chunks. Parse
 * reads the text form into hubs_, arcs_ and groups_, which refer to one another by index, so hubs
 * must be added before their arcs and arcs before their groups. Write runs Check, then has
 * BuildRows make one table for each combination of closed groups. The table with nothing closed
 * goes into "plan"; with groups present, the others follow in "plnp" as compressed differences
 * from it.
 */
#include "tools/lvlbuild/GraphSource.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// Must match the number of names in ParseSizes: class c is tested as bit 1 << c of an arc's
// sizeMask.
constexpr int kClasses = 5;
constexpr int kRows = 4;
// Keeps hub indices within 0 to 255, so ARCS can store each arc end in one byte.
constexpr size_t kMaxHubs = 256;
// The highest arc index is then 254, which leaves 255 free to mark an empty arc slot in NODE.
constexpr size_t kMaxArcs = 255;
// Write builds and holds a full table for each subset of groups, so eight groups already mean 256
// tables.
constexpr size_t kMaxGroups = 8;
// Equals 31 << 3, a weight that ordinary entries cannot reach: theirs is at most 30, so the
// largest is 30 << 3 | 7 = 247.
constexpr uint8_t kAnyArc = 248;

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Turns names joined by '|' into class bits: "SOLDIER|HUGE" gives 0x1 | 0x10 = 0x11. A repeated
// name is harmless. On failure the mask may hold the bits read so far, so use it only after true.
bool ParseSizes(const std::string& word, uint32_t& mask) {
    static const struct {
        const char* name;
        uint32_t bit;
    } kSizes[] = {{"SOLDIER", 0x1}, {"HOVER", 0x2}, {"SMALL", 0x4}, {"MEDIUM", 0x8}, {"HUGE", 0x10}};
    mask = 0;
    size_t at = 0;
    // The test is <= so that an empty last part is still looked at: "SOLDIER|" comes round once
    // more with at equal to the size, finds "" and is refused, as is an empty word.
    while (at <= word.size()) {
        const size_t bar = std::min(word.find('|', at), word.size());
        const std::string part = word.substr(at, bar - at);
        bool known = false;
        for (const auto& s : kSizes)
            if (part == s.name) mask |= s.bit, known = true;
        if (!known) return false;
        at = bar + 1;
    }
    return mask != 0;
}

// Low byte first whatever the host's byte order: 0x11223344 is appended as 44 33 22 11.
void Append32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

int GraphSource::AddHub(const std::string& name, const Vector3& position, float radius) {
    hubs_.push_back({name, position, radius, {}});
    return static_cast<int>(hubs_.size()) - 1;
}

// Returns the new arc's index, or -1 with nothing changed when an end is not an existing hub. The
// order of calls matters: an arc's place in each hub's list is the slot number that route entries
// and NODE use.
int GraphSource::AddArc(int from, int to, uint32_t sizeMask, uint32_t flags, const std::string& name) {
    if (from < 0 || to < 0 || from >= static_cast<int>(hubs_.size()) || to >= static_cast<int>(hubs_.size()))
        return -1;
    arcs_.push_back({from, to, sizeMask, flags, name});
    const int index = static_cast<int>(arcs_.size()) - 1;
    hubs_[static_cast<size_t>(from)].arcs.push_back(index);
    // An arc from a hub to itself takes one slot, not two.
    if (to != from) hubs_[static_cast<size_t>(to)].arcs.push_back(index);
    return index;
}

// The indices must be ones AddArc returned, because BuildRows and Write use them to index arcs_
// directly.
void GraphSource::AddGroup(const std::string& name, const std::vector<int>& arcs) { groups_.push_back({name, arcs}); }

// Works in a single pass, so a name must be defined on an earlier line than its first use. The
// first error is logged and ends the parse; items added before it stay in the object.
bool GraphSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    std::map<std::string, int> hubByName, arcByName;
    int line = 0;
    for (const std::string& raw : SourceText::Lines(text)) {
        ++line;
        std::vector<std::string> w;
        std::string error;
        if (!SourceText::Words(SourceText::StripComment(raw), w, error)) {
            log.Error(file, line, "%s", error.c_str());
            return false;
        }
        if (w.empty()) continue;
        if (w[0] == "hub") {
            float v[4];
            bool ok = w.size() == 6;
            for (int i = 0; ok && i < 4; ++i) ok = SourceText::ParseFloat(w[static_cast<size_t>(i) + 2], v[i]);
            if (!ok || v[3] < 0.0f) {
                log.Error(file, line, "a hub is: hub NAME x y z radius (radius 0 or more)");
                return false;
            }
            // The size before AddHub is the index the hub is about to get, so the map and hubs_
            // agree. Arcs below do the same.
            if (!hubByName.emplace(w[1], static_cast<int>(hubs_.size())).second) {
                log.Error(file, line, "hub '%s' is named twice", w[1].c_str());
                return false;
            }
            AddHub(w[1], Vector3(v[0], v[1], v[2]), v[3]);
        } else if (w[0] == "arc") {
            int64_t flags = 0;
            uint32_t sizes = 0;
            if (w.size() < 5 || w.size() > 6 || !ParseSizes(w[3], sizes) ||
                !SourceText::ParseInteger(w[4], 0, 7, flags)) {
                log.Error(file, line, "an arc is: arc HUB HUB SIZES FLAGS [NAME] (sizes SOLDIER|HOVER|SMALL|MEDIUM|HUGE, "
                                      "flags 0 to 7)");
                return false;
            }
            const auto a = hubByName.find(w[1]), b = hubByName.find(w[2]);
            if (a == hubByName.end() || b == hubByName.end()) {
                log.Error(file, line, "arc names an unknown hub");
                return false;
            }
            const std::string name = w.size() == 6 ? w[5] : "";
            // The name is optional and unnamed arcs may repeat, but only a named arc can be put in
            // a group.
            if (!name.empty() && !arcByName.emplace(name, static_cast<int>(arcs_.size())).second) {
                log.Error(file, line, "arc '%s' is named twice", name.c_str());
                return false;
            }
            AddArc(a->second, b->second, sizes, static_cast<uint32_t>(flags), name);
        } else if (w[0] == "group") {
            if (w.size() < 3) {
                log.Error(file, line, "a group is: group NAME ARC...");
                return false;
            }
            std::vector<int> members;
            for (size_t i = 2; i < w.size(); ++i) {
                const auto a = arcByName.find(w[i]);
                if (a == arcByName.end()) {
                    log.Error(file, line, "group names an unknown arc '%s'", w[i].c_str());
                    return false;
                }
                members.push_back(a->second);
            }
            AddGroup(w[1], members);
        } else {
            log.Error(file, line, "unknown item '%s' (hub, arc, group)", w[0].c_str());
            return false;
        }
    }
    std::string error;
    // The limits concern the whole graph, so they are tested after the last line, and that line's
    // number is the one reported.
    if (!Check(error)) {
        log.Error(file, line, "%s", error.c_str());
        return false;
    }
    return true;
}

// Write narrows counts and indices to bytes without further tests and relies on these limits.
bool GraphSource::Check(std::string& error) const {
    if (hubs_.empty() || arcs_.empty()) return error = "a graph needs hubs and arcs", false;
    if (hubs_.size() > kMaxHubs) return error = "more than 256 hubs", false;
    if (arcs_.size() > kMaxArcs) return error = "more than 255 arcs", false;
    if (groups_.size() > kMaxGroups) return error = "more than 8 groups", false;
    for (const Hub& h : hubs_)
        if (h.arcs.size() > 8) return error = "hub '" + h.name + "' has more than 8 arcs", false;
    // Counts a group's own name as well as its arcs, as Write lists them; an arc in two groups
    // counts twice. The total is stored in one byte.
    size_t names = 0;
    for (const Group& g : groups_) names += 1 + g.arcs.size();
    if (names > 255) return error = "the groups name more than 255 names", false;
    return true;
}

// The result is indexed [hub][class][row][destination]. An entry holds a weight in the upper five
// bits and an arc slot of the hub in the lower three; 0 means no route, or the hub itself. Bit g
// of closedMask closes all arcs of group g, so an arc shared by groups is shut as soon as one of
// them is.
GraphSource::Rows GraphSource::BuildRows(uint32_t closedMask) const {
    const size_t n = hubs_.size();
    std::vector<bool> closed(arcs_.size(), false);
    for (size_t g = 0; g < groups_.size(); ++g)
        if (closedMask & (1u << g))
            for (int a : groups_[g].arcs) closed[static_cast<size_t>(a)] = true;
    Rows rows(n, std::vector<std::vector<std::vector<uint8_t>>>(kClasses));
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (int c = 0; c < kClasses; ++c) {
        auto usable = [&](int a) {
            return !closed[static_cast<size_t>(a)] && (arcs_[static_cast<size_t>(a)].sizeMask & (1u << c)) != 0;
        };
        auto length = [&](int a) {
            const Arc& arc = arcs_[static_cast<size_t>(a)];
            return Distance(hubs_[static_cast<size_t>(arc.from)].position, hubs_[static_cast<size_t>(arc.to)].position);
        };
        // Arcs are followed both ways, whichever end is from, so distances measured outward from d
        // are also distances to d, and one run serves all starting hubs.
        for (size_t d = 0; d < n; ++d) {
            // Dijkstra toward d over the usable arcs.
            std::vector<float> dist(n, kInf);
            std::vector<bool> done(n, false);
            dist[d] = 0.0f;
            for (size_t round = 0; round < n; ++round) {
                size_t u = n;
                for (size_t i = 0; i < n; ++i)
                    if (!done[i] && dist[i] < kInf && (u == n || dist[i] < dist[u])) u = i;
                // The hubs left cannot reach d with this class and closure; they keep an infinite
                // distance and get no entry.
                if (u == n) break;
                done[u] = true;
                for (int a : hubs_[u].arcs) {
                    if (!usable(a)) continue;
                    const Arc& arc = arcs_[static_cast<size_t>(a)];
                    const size_t v = static_cast<size_t>(arc.from == static_cast<int>(u) ? arc.to : arc.from);
                    dist[v] = std::min(dist[v], dist[u] + length(a));
                }
            }
            for (size_t h = 0; h < n; ++h) {
                if (h == d || dist[h] == kInf) continue;
                std::vector<int> best;
                int usableCount = 0;
                const std::vector<int>& slots = hubs_[h].arcs;
                for (size_t s = 0; s < slots.size(); ++s) {
                    if (!usable(slots[s])) continue;
                    ++usableCount;
                    const Arc& arc = arcs_[static_cast<size_t>(slots[s])];
                    const size_t v = static_cast<size_t>(arc.from == static_cast<int>(h) ? arc.to : arc.from);
                    const float via = length(slots[s]) + dist[v];
                    // Compares with a tolerance because equal routes summed in a different order
                    // can differ slightly. It grows with distance: 0.0001 up to a distance of 1,
                    // 0.05 at 500.
                    if (std::fabs(via - dist[h]) <= 1e-4f * std::max(1.0f, dist[h])) best.push_back(static_cast<int>(s));
                }
                std::vector<uint8_t> entries;
                // More ties than rows can still be stored exactly when every usable arc is among
                // them, since one entry then says so.
                if (best.size() > kRows && static_cast<int>(best.size()) == usableCount) {
                    entries.push_back(kAnyArc);
                } else {
                    // Otherwise only the four lowest slots are kept.
                    if (best.size() > kRows) best.resize(kRows);
                    // Splits 30 evenly, rounding down: 30, 15, 10 or 7 for one to four arcs. Ties
                    // on slots 0 and 3 give 15 << 3 | 0 = 120 and 15 << 3 | 3 = 123. The list is
                    // never empty, as a finite distance came through one of these arcs.
                    const int weight = 30 / static_cast<int>(best.size());
                    for (int s : best) entries.push_back(static_cast<uint8_t>(weight << 3 | s));
                }
                // Rows appear only when a destination needs them, filled with zeros so that
                // destinations already handled read as having no further choice.
                auto& classRows = rows[h][static_cast<size_t>(c)];
                while (classRows.size() < entries.size()) classRows.emplace_back(n, 0);
                for (size_t j = 0; j < entries.size(); ++j) classRows[j][d] = entries[j];
            }
        }
    }
    return rows;
}

// A graph that fails Check writes nothing, but a packing failure is found only after "plan" has
// gone out, so on false the writer's output must be dropped.
bool GraphSource::Write(ChunkWriter& w, std::string& error) const {
    if (!Check(error)) return false;
    const size_t n = hubs_.size();
    const uint32_t masks = 1u << groups_.size();
    std::vector<Rows> all;
    for (uint32_t m = 0; m < masks; ++m) all.push_back(BuildRows(m));
    // Row counts: the most any combination needs, so every difference fits.
    std::vector<std::vector<size_t>> counts(n, std::vector<size_t>(kClasses, 0));
    for (const Rows& r : all)
        for (size_t h = 0; h < n; ++h)
            for (size_t c = 0; c < kClasses; ++c) counts[h][c] = std::max(counts[h][c], r[h][c].size());
    // A table may have fewer rows than counts asks for. The empty vector stands for a missing row,
    // and the callers read it as zeros; being static, it outlives the call.
    auto row = [&](const Rows& r, size_t h, size_t c, size_t j) {
        static const std::vector<uint8_t> kNone;
        return j < r[h][c].size() ? &r[h][c][j] : &kNone;
    };

    w.Begin("plan");
    w.Begin("INFO").U16(static_cast<uint16_t>(n)).U16(static_cast<uint16_t>(arcs_.size())).U16(0);
    w.End();
    w.Begin("NODE");
    for (size_t h = 0; h < n; ++h) {
        const Hub& hub = hubs_[h];
        w.Zeros(16).Float(hub.position.x).Float(hub.position.y).Float(hub.position.z).Float(hub.radius);
        for (size_t s = 0; s < 8; ++s) w.U8(s < hub.arcs.size() ? static_cast<uint8_t>(hub.arcs[s]) : 255);
        for (size_t c = 0; c < kClasses; ++c) w.U8(static_cast<uint8_t>(counts[h][c]));
        for (size_t c = 0; c < kClasses; ++c)
            for (size_t j = 0; j < counts[h][c]; ++j) {
                const std::vector<uint8_t>* r = row(all[0], h, c, j);
                for (size_t d = 0; d < n; ++d) w.U8(d < r->size() ? (*r)[d] : 0);
            }
    }
    w.End();
    w.Begin("ARCS");
    for (const Arc& a : arcs_)
        w.Zeros(16).U8(static_cast<uint8_t>(a.from)).U8(static_cast<uint8_t>(a.to)).U32(a.sizeMask).U32(a.flags);
    w.End();
    w.End();
    if (groups_.empty()) return true;

    // "plnp": the groups' names (the group's own name, then its arcs'), then one block per mask.
    std::vector<uint8_t> body;
    body.push_back(static_cast<uint8_t>(groups_.size()));
    std::vector<uint32_t> names;
    for (const Group& g : groups_) {
        body.push_back(static_cast<uint8_t>(1 + g.arcs.size()));
        names.push_back(HashName(g.name.c_str()));
        for (int a : g.arcs) names.push_back(HashName(arcs_[static_cast<size_t>(a)].name.c_str()));
    }
    body.push_back(static_cast<uint8_t>(names.size()));
    for (uint32_t h : names) Append32(body, h);
    // Mask 0 gets a block too, with both lengths 0, so that a block's position equals its mask.
    for (uint32_t m = 0; m < masks; ++m) {
        std::vector<uint8_t> diff;
        if (m != 0) {
            for (size_t h = 0; h < n; ++h) {
                // k[c] is one past the last row that differs, so unchanged rows before it are
                // stored as well, as zeros. If only row 2 differs, k[c] is 3.
                size_t k[kClasses] = {};
                bool any = false;
                for (size_t c = 0; c < kClasses; ++c)
                    for (size_t j = 0; j < counts[h][c]; ++j)
                        if (*row(all[0], h, c, j) != *row(all[m], h, c, j)) k[c] = j + 1, any = true;
                diff.push_back(any ? 1 : 0);
                if (!any) continue;
                for (size_t c = 0; c < kClasses; ++c) {
                    diff.push_back(static_cast<uint8_t>(k[c]));
                    for (size_t j = 0; j < k[c]; ++j) {
                        const std::vector<uint8_t>* a = row(all[0], h, c, j);
                        const std::vector<uint8_t>* b = row(all[m], h, c, j);
                        // XOR turns the open table into this mask's and back again. A route moving
                        // from slot 0 to slot 3 changes 240 to 243 and stores 3; unchanged bytes
                        // give 0, which packs well.
                        for (size_t d = 0; d < n; ++d)
                            diff.push_back(static_cast<uint8_t>((d < a->size() ? (*a)[d] : 0) ^ (d < b->size() ? (*b)[d] : 0)));
                    }
                }
            }
        }
        while (body.size() % 16 != 0) body.push_back(0);
        std::vector<uint8_t> packed;
        if (!diff.empty()) {
            // compressBound gives the worst case; compress2 then sets length to the size really
            // used, and the second resize trims to it.
            uLongf length = compressBound(static_cast<uLong>(diff.size()));
            packed.resize(length);
            if (compress2(packed.data(), &length, diff.data(), static_cast<uLong>(diff.size()), 9) != Z_OK)
                return error = "a difference block cannot be packed", false;
            packed.resize(length);
        }
        Append32(body, static_cast<uint32_t>(diff.size()));
        Append32(body, static_cast<uint32_t>(packed.size()));
        body.insert(body.end(), packed.begin(), packed.end());
    }
    w.Chunk("plnp", body.data(), body.size());
    return true;
}
