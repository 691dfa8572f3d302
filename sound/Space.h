// Sound spaces and environmental reverb. A space is a named part of the level
// (made of regions the world attaches) that gives the sounds heard from
// inside it their direct, room, obstruction and occlusion levels and names
// the reverb preset of its environment. Each listener tracks the space it is
// in; its space decides the preset applied to the output and the I3DL2 values
// every source gets.
//
//   Snd::ReadSpaceRecord(properties, "tst1.lvl");             // "Space" records
//   space->AddRegion(&region);                                   // the world's regions
//   Snd::Space* s = Snd::FindSpaceAt(point);                     // the default space when none
//   Snd::SetReverb(preset);
//
// Game thread, under the engine lock.
#pragma once

#include <cstdint>

#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"
#include "sound/SourceI3DL2.h"

class FileChunk;

namespace Snd {

class DSBuffer;
struct ReverbPreset;

// A level region as the sound library sees it; the world implements it.
class SpaceRegion {
public:
    virtual bool ContainsPoint(const Vector3& point) const = 0;
    virtual Vector3 GetCentre() const = 0;

protected:
    ~SpaceRegion() = default;
};

class Space : public SourceI3DL2 {
public:
    static constexpr uint32_t kDefaultName = HashName("Default");

    struct Neighbour {
        Space* space;
        float factor;
        Neighbour* next;
    };
    struct RegionEntry {
        const SpaceRegion* region;
        RegionEntry* next;
    };

    // Inside one of its regions, with `probeDistance` as tolerance. A space
    // without regions holds a point only when it is the default space and no
    // other space holds the point.
    bool Contains(const Vector3& point, float probeDistance) const;
    // The four factors for a source in `sourceSpace` heard from this space
    // (the listener's): obstruction HF, obstruction LF ratio, occlusion HF,
    // occlusion LF ratio. All 1 in the same space.
    void GetOcclusion(const Space* sourceSpace, bool sameSpace, float& obstructionHF, float& obstructionLF,
                      float& occlusionHF, float& occlusionLF) const;
    // Writes this space's values for the source's space into the block (its
    // change bits set), or into the interpolated block's targets.
    void ApplyToSource(SourceI3DL2& source, bool sameSpace) const;
    void ApplyToSource(SourceI3DL2Interpolated& source, bool sameSpace) const;
    // The factor of `other` in the neighbour list; 1 for a non-neighbour.
    float NeighbourFactor(const Space* other) const;
    // False when the entry pool has no room.
    bool AddRegion(const SpaceRegion* region);
    void RemoveRegion(const SpaceRegion* region);
    bool AddNeighbour(Space* other, float factor);
    int RegionCount() const;

    uint32_t name_hash_ = 0;
    RegionEntry* regions_ = nullptr;
    const ReverbPreset* environment_ = nullptr;
    Space* next_ = nullptr;
    Neighbour* neighbours_ = nullptr;
    float priority_ = 0.0f;
};

Space* GetDefaultSpace();
// The default space back to its defaults ("Default", priority -1, no environment).
void CreateDefaultSpace();
// Every read space with its entries (the default space stays).
void DestroySpaces();
// A "Space" record's property container (the neighbour key's entries are the
// property chunk after it). A record named "Default" gives the default space
// its environment and values.
void ReadSpaceRecord(FileChunk& properties, const char* context);
// Each "DATA" record among the cursor's children (only the first with `onlyOne`).
void ReadSpaces(FileChunk& cursor, bool onlyOne, const char* context);
Space* FindSpace(uint32_t nameHash);
// The space of highest priority that holds the point (the first read at
// equal priority); the default space when none does.
Space* FindSpaceAt(const Vector3& point);
int SpaceCount();

// Alpha-max-beta-min length of a vector.
float ApproximateLength(const Vector3& v);
// -10000 below 0.00001, else trunc(log10(g) x 2000), never above 0.
int ToMillibels(float gain);

// The environment's reverb: the preset last applied.
bool SetReverb(const ReverbPreset* preset);
const ReverbPreset* GetCurrentReverb();
void ClearCurrentReverb();
// The reverb every start applies: its defaults with room and room HF 0.
const ReverbPreset* GetStartReverb();
// Sets up the hardware effect slot; false when the device has none.
bool SetupEffectSlot();
void ReleaseEffectBuffer();
// Sends a source's I3DL2 values through a buffer's property set.
bool ApplySourceEffects(DSBuffer& buffer, const SourceI3DL2& source);
// 4, 3 or 2 for the effect property sets the device offers, else 0.
int GetEAXLevel();

}  // namespace Snd
