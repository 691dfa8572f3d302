/*
 * Keeps the list of acoustic spaces read from configuration records, finds the one a point lies in
 * and writes its values to sources. One static default space stands apart from the list and
 * answers when no other space claims a point. Spaces and their neighbour and region entries live
 * in block pools, so they are built by placement new and must go back through the matching pool. A
 * source's values depend on whether it shares the listener's space and, if not, on the neighbour
 * factor between the two.
 */
#include "sound/Space.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "base/FileChunk.h"
#include "sound/BlockPool.h"
#include "sound/ReverbPreset.h"
#include "sound/SoundPropertyLocal.h"

namespace Snd {
namespace {

constexpr uint32_t kKeyName = 0x8D39BDE6u;
constexpr uint32_t kKeyPriority = 0x94E4E309u;
constexpr uint32_t kKeyEnvironment = 0xABD36816u;
constexpr uint32_t kKeyNeighbours = 0x148F0D58u;
constexpr uint32_t kKeyNeighbourSpace = 0x3553E285u;

BlockPool s_spacePool(sizeof(Space), alignof(Space), 8, BlockPool::kReleaseEmpty);
BlockPool s_neighbourPool(sizeof(Space::Neighbour), alignof(Space::Neighbour), 8, BlockPool::kReleaseEmpty);
BlockPool s_regionPool(sizeof(Space::RegionEntry), alignof(Space::RegionEntry), 8, BlockPool::kReleaseEmpty);

Space s_default;
Space* s_spaces = nullptr;

// Priority -1 lets any space of priority 0 or more win over the default. The neighbour and region
// lists are not touched here.
void ResetDefault() {
    s_default.InitI3DL2();
    s_default.name_hash_ = Space::kDefaultName;
    s_default.priority_ = -1.0f;
    s_default.environment_ = nullptr;
}

// Defined after s_default, so its constructor runs once that object has been built.
struct DefaultSpaceInit {
    DefaultSpaceInit() { ResetDefault(); }
} s_defaultInit;

// Each head moves on before its entry is freed, since the entry's next may not be read afterwards.
// The regions themselves are not freed, just the entries naming them.
void FreeEntries(Space& s) {
    while (Space::Neighbour* n = s.neighbours_) {
        s.neighbours_ = n->next;
        s_neighbourPool.Free(n);
    }
    while (Space::RegionEntry* r = s.regions_) {
        s.regions_ = r->next;
        s_regionPool.Free(r);
    }
}

void Unlink(Space* space) {
    // Walking the links rather than the nodes treats the head like any other element.
    for (Space** link = &s_spaces; *link; link = &(*link)->next_) {
        if (*link != space) continue;
        *link = space->next_;
        return;
    }
}

// Every other space drops its neighbour entries naming `space`.
void ForgetNeighbour(const Space* space) {
    for (Space* s = s_spaces; s; s = s->next_) {
        for (Space::Neighbour** link = &s->neighbours_; *link;) {
            if ((*link)->space != space) {
                link = &(*link)->next;
                continue;
            }
            Space::Neighbour* gone = *link;
            *link = gone->next;
            s_neighbourPool.Free(gone);
        }
    }
}

void Destroy(Space* space) {
    Unlink(space);
    ForgetNeighbour(space);
    FreeEntries(*space);
    // Placement new built the object, so its destructor is called by hand before the block returns
    // to the pool.
    space->~Space();
    s_spacePool.Free(space);
}

bool HasNeighbour(const Space& s, const Space* other) {
    for (const Space::Neighbour* n = s.neighbours_; n; n = n->next)
        if (n->space == other) return true;
    return false;
}

// The link is made in both directions with the same factor, and a pair already linked keeps the
// factor it has. A neighbour must have been read earlier; of two spaces, the later record can
// therefore name the earlier one.
void ReadNeighbours(Space& space, FileChunk& list, const char* context) {
    ReadSoundProperties(list, context, [&](SoundProperty& p, FileChunk&) {
        if (p.key != kKeyNeighbourSpace || !p.Has(2)) return;
        const uint32_t hash = p.U();
        const float factor = p.F();
        Space* other = FindSpace(hash);
        if (other == nullptr || other == &space) {
            SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: neighbour space 0x%08x not read yet: skipped\n",
                          ConfigurationName(context), hash);
            return;
        }
        if (!HasNeighbour(space, other)) space.AddNeighbour(other, factor);
        if (!HasNeighbour(*other, &space)) other->AddNeighbour(&space, factor);
    });
}

}  // namespace

// Estimates the length without a square root by weighting the larger and smaller parts. (3, 4, 0)
// gives 4.97 for the first pair and 4.71 in the end, against a true 5; a unit vector along an axis
// gives 0.90.
float ApproximateLength(const Vector3& v) {
    const float a = std::fabs(v.x), b = std::fabs(v.y), c = std::fabs(v.z);
    const float m = a > b ? 0.94805944f * a + 0.3926991f * b : 0.3926991f * a + 0.94805944f * b;
    return c < m ? 0.94805944f * m + 0.3926991f * c : 0.3926991f * m + 0.94805944f * c;
}

bool Space::Contains(const Vector3& point, float d) const {
    // A space without regions contains nothing, except the default, which contains whatever no
    // other space claims. FindSpaceAt calls Contains on listed spaces only, so the two do not
    // recurse without end.
    if (regions_ == nullptr) return this == &s_default && FindSpaceAt(point) == &s_default;
    for (const RegionEntry* e = regions_; e; e = e->next) {
        const SpaceRegion& region = *e->region;
        float g = 0.0f;
        Vector3 toCentre;
        // A positive d adds slack: the point counts if the centre is within d, or if it falls
        // inside once moved d toward the centre. With d 2 and g 8 it moves a quarter of the way.
        if (d > 0.0f) {
            toCentre = region.GetCentre() - point;
            g = ApproximateLength(toCentre);
            if (d >= g) return true;
        }
        if (region.ContainsPoint(point)) return true;
        if (d > 0.0f && g > 0.0f && region.ContainsPoint(point + toCentre * (d / g))) return true;
    }
    return false;
}

float Space::NeighbourFactor(const Space* other) const {
    for (const Neighbour* n = neighbours_; n; n = n->next)
        if (n->space == other) return n->factor;
    // A space that is not listed as a neighbour gets the full effect.
    return 1.0f;
}

void Space::GetOcclusion(const Space* sourceSpace, bool sameSpace, float& obstructionHF, float& obstructionLF,
                         float& occlusionHF, float& occlusionLF) const {
    // All ones make the source's DirectPathGain 1.
    if (sameSpace) {
        obstructionHF = obstructionLF = occlusionHF = occlusionLF = 1.0f;
        return;
    }
    const float x = NeighbourFactor(sourceSpace);
    // The factor scales the loss, not the gain: a value of 0.4 with factor 0.5 gives 1 - 0.6 x 0.5
    // = 0.7. The low-frequency ratios are scaled directly, so 0.8 becomes 0.4.
    obstructionHF = 1.0f - (1.0f - values_[kObstructionHFGain]) * x;
    obstructionLF = values_[kObstructionLFRatio] * x;
    occlusionHF = 1.0f - (1.0f - values_[kOcclusionHFGain]) * x;
    occlusionLF = values_[kOcclusionLFRatio] * x;
}

// The source's space_ must already be the new one. Going through Set marks all nine values
// changed.
void Space::ApplyToSource(SourceI3DL2& source, bool sameSpace) const {
    float v[kValueCount];
    GetOcclusion(source.space_, sameSpace, v[kObstructionHFGain], v[kObstructionLFRatio], v[kOcclusionHFGain],
                 v[kOcclusionLFRatio]);
    for (Value k : {kDirectGain, kDirectHFGain, kRoomGain, kRoomHFGain, kRoomRollOff}) v[k] = values_[k];
    for (int k = 0; k < kValueCount; ++k) source.Set(static_cast<Value>(k), v[k]);
}

// Fills the targets alone; values and change bits move later, in UpdateI3DL2.
void Space::ApplyToSource(SourceI3DL2Interpolated& source, bool sameSpace) const {
    float* t = source.targets_;
    GetOcclusion(source.space_, sameSpace, t[kObstructionHFGain], t[kObstructionLFRatio], t[kOcclusionHFGain],
                 t[kOcclusionLFRatio]);
    for (Value k : {kDirectGain, kDirectHFGain, kRoomGain, kRoomHFGain, kRoomRollOff}) t[k] = values_[k];
}

// Stores the pointer without taking ownership, so the region must stay alive until RemoveRegion or
// the space's end. A region added twice gets two entries, and RemoveRegion drops both.
bool Space::AddRegion(const SpaceRegion* region) {
    if (region == nullptr) return false;
    void* memory = s_regionPool.Allocate();
    if (memory == nullptr) return false;
    RegionEntry* entry = new (memory) RegionEntry{region, nullptr};
    RegionEntry** tail = &regions_;
    while (*tail) tail = &(*tail)->next;
    *tail = entry;
    return true;
}

void Space::RemoveRegion(const SpaceRegion* region) {
    for (RegionEntry** link = &regions_; *link;) {
        if ((*link)->region != region) {
            link = &(*link)->next;
            continue;
        }
        RegionEntry* gone = *link;
        *link = gone->next;
        s_regionPool.Free(gone);
    }
}

// Does not look for an existing entry, and NeighbourFactor uses the first match, so a second entry
// for the same space would have no effect. ReadNeighbours checks with HasNeighbour first.
bool Space::AddNeighbour(Space* other, float factor) {
    void* memory = s_neighbourPool.Allocate();
    if (memory == nullptr) return false;
    Neighbour* entry = new (memory) Neighbour{other, factor, nullptr};
    Neighbour** tail = &neighbours_;
    while (*tail) tail = &(*tail)->next;
    *tail = entry;
    return true;
}

int Space::RegionCount() const {
    int n = 0;
    for (const RegionEntry* e = regions_; e; e = e->next) ++n;
    return n;
}

Space* GetDefaultSpace() { return &s_default; }

void CreateDefaultSpace() {
    // Entries are freed separately because ResetDefault leaves the lists alone.
    FreeEntries(s_default);
    ResetDefault();
}

void DestroySpaces() {
    while (s_spaces) Destroy(s_spaces);
    FreeEntries(s_default);
    ResetDefault();
}

void ReadSpaceRecord(FileChunk& properties, const char* context) {
    void* memory = s_spacePool.Allocate();
    if (memory == nullptr) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: no room for a space: skipped\n",
                      ConfigurationName(context));
        return;
    }
    Space* space = new (memory) Space();
    // Appending keeps the order of the records, which decides between spaces of equal priority in
    // FindSpaceAt.
    Space** tail = &s_spaces;
    while (*tail) tail = &(*tail)->next_;
    *tail = space;
    ReadSoundProperties(properties, context, [&](SoundProperty& p, FileChunk& list) {
        if (p.key == kKeyNeighbours) {
            FileChunk entries;
            if (list.NextChild(entries)) ReadNeighbours(*space, entries, context);
            return;
        }
        if (!p.Has(1)) return;
        switch (p.key) {
        case kKeyName: space->name_hash_ = p.U(); return;
        case kKeyPriority: {
            const float v = p.F();
            // A NaN priority would fail each comparison in FindSpaceAt and an infinite one could
            // not be beaten, so both become 0.
            space->priority_ = std::isfinite(v) ? v : 0.0f;
            return;
        }
        case kKeyEnvironment:
            // An unknown preset leaves the environment as it was.
            if (const ReverbPreset* preset = FindReverbPreset(p.U())) space->environment_ = preset;
            return;
        default:
            // The result is ignored, so a key that is not one of the nine is passed over.
            space->ReadI3DL2Property(p.key, p.F());
            return;
        }
    });
    // A record with the default's name only carries settings: its environment and nine values move
    // to the static default, whose priority stays -1, and the temporary space is destroyed.
    if (space->name_hash_ == Space::kDefaultName) {
        s_default.environment_ = space->environment_;
        s_default.CopyI3DL2(*space);
        Destroy(space);
    }
}

void ReadSpaces(FileChunk& cursor, bool onlyOne, const char* context) {
    ReadDataRecords(cursor, onlyOne, [&](FileChunk& properties) { ReadSpaceRecord(properties, context); });
}

Space* FindSpace(uint32_t nameHash) {
    if (nameHash == s_default.name_hash_) return &s_default;
    for (Space* s = s_spaces; s; s = s->next_)
        if (s->name_hash_ == nameHash) return s;
    return nullptr;
}

// The highest priority among the spaces holding the point wins. The comparison is strict, so the
// first one read wins a tie, and a space at -1 or below is never chosen.
Space* FindSpaceAt(const Vector3& point) {
    Space* best = &s_default;
    for (Space* s = s_spaces; s; s = s->next_)
        if (s->priority_ > best->priority_ && s->Contains(point, 0.0f)) best = s;
    return best;
}

int SpaceCount() {
    int n = 0;
    for (Space* s = s_spaces; s; s = s->next_) ++n;
    return n;
}

int ToMillibels(float gain) {
    // The negated test also sends NaN to the floor. At 0.00001 the formula gives -5 x 2000 =
    // -10000, so the two branches meet.
    if (!(gain >= 0.00001f)) return -10000;
    const double mb = std::trunc(std::log10(static_cast<double>(gain)) * 2000.0);
    // Gains above 1 are capped at 0; a gain of 0.5 gives -602.
    return mb >= 1.0 ? 0 : static_cast<int>(mb);
}

}  // namespace Snd
