// ConnectivityGraph: the level's graph for long trips: hubs (spheres) joined
// by arcs (capsules), with next-hop rows per hub, destination and unit size
// class. Mission scripts close groups of arcs; the level stores, for every
// combination of closed groups, a packed XOR difference of the rows, applied
// on the fly and undone by applying it again.
//
//   ReadPlanningGraph(chunk);                   // "plan" (AiChunkReaders.h)
//   ReadPlanningGraphBlocks(chunk);             // "plnp"
//   if (ConnectivityGraph* g = GetConnectivityGraph(sizeBit)) {
//       int32_t hub, arc;
//       if (g->Locate(p, &hub, &arc, sizeBit) == 1) ...
//       const ConnectivityArc* a = g->NextArc(nullptr, from, to, sizeBit);
//   }
//   ForgetPlanningGraph();                      // mission load and unload
//
// Size classes: bit 0x1 soldiers, 0x2 hovers, 0x4 small, 0x8 medium, 0x10
// huge; flyers (0x20) have no rows and reach every point. A row entry: 0 no
// route; bits 0-2 the arc slot of the hub; bits 3-7 the weight; above 247
// any usable arc. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class UnitController;

struct ConnectivityHub {
    static constexpr int kSlots = 8;
    static constexpr uint8_t kNoArc = 255;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    uint32_t sizeMask = 0;
    uint8_t arcs[kSlots] = {kNoArc, kNoArc, kNoArc, kNoArc, kNoArc, kNoArc, kNoArc, kNoArc};
    uint8_t rowCount[5] = {};
    uint32_t rowStart[5] = {};   // offset of the class's first row in the graph's row table
};

struct ConnectivityArc {
    int32_t from = 0;
    int32_t to = 0;
    uint32_t sizeMask = 0;
    uint32_t flags = 0;          // bit 0: no nearest-arc search; bits 1, 2: jump flags
    Vector3 centre = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

class ConnectivityGraph {
public:
    static constexpr int kClasses = 5;
    static constexpr int kRowsPerClass = 4;
    static constexpr int kMaxGroups = 8;
    static constexpr uint32_t kFlyerBit = 0x20;
    static constexpr int kGroupsChangedMessage = 10;

    // Reads a "plan" chunk's bytes (its sub-chunks); false with `reason` set
    // when a count, index or size does not hold (the graph is then unusable).
    bool ReadPlan(const uint8_t* data, size_t size, std::string& reason);
    // Reads a "plnp" chunk's bytes; false with `reason` (the groups stay none).
    bool ReadBlocks(const uint8_t* data, size_t size, std::string& reason);

    int32_t GetHubCount() const { return static_cast<int32_t>(hubs_.size()); }
    int32_t GetArcCount() const { return static_cast<int32_t>(arcs_.size()); }
    uint32_t GetSizeMask() const { return sizeMask_; }
    const ConnectivityHub& GetHub(int32_t i) const { return hubs_[static_cast<size_t>(i)]; }
    const ConnectivityArc& GetArc(int32_t i) const { return arcs_[static_cast<size_t>(i)]; }
    int32_t ArcIndex(const ConnectivityArc* arc) const;
    // The other end of an arc.
    int32_t OtherEnd(const ConnectivityArc& arc, int32_t hub) const { return arc.from == hub ? arc.to : arc.from; }
    // Row j (0..3) of a hub's class (null when the class has fewer rows).
    const uint8_t* GetRow(int32_t hub, int32_t sizeClass, int32_t j) const;
    // A class's entry for a destination: 0 when there is none or it names an empty slot.
    uint8_t GetEntry(int32_t hub, int32_t sizeClass, int32_t j, int32_t destination) const;
    // The table class of a size mask: its lowest bit's position (-1 for none or flyers only).
    static int32_t ClassOf(uint32_t sizeMask);

    // 0 none, 1 in a hub (*hub), 2 on an arc (*arc).
    int32_t Locate(const Vector3& point, int32_t* hub, int32_t* arc, uint32_t sizeMask) const;
    // The usable arc whose capsule surface is nearest (-1 none).
    int32_t NearestArc(const Vector3& point, uint32_t sizeMask) const;
    // The next arc from `from` toward `to` (null: no route).
    const ConnectivityArc* NextArc(const ConnectivityArc* previous, int32_t from, int32_t to, uint32_t sizeMask) const;
    // A uniformly random usable arc of the hub other than `excluded` (null: none).
    const ConnectivityArc* RandomOtherArc(int32_t hub, const ConnectivityArc* excluded, uint32_t sizeMask) const;
    bool IsReachable(UnitController* unit, const Vector3& point) const;
    // A random hub reachable from the unit's nearest hub (-1: none after 2 x hub count tries).
    int32_t RandomReachableHub(UnitController* unit) const;

    // The closed groups (bit n-1 for group n). Applies and undoes the
    // differences; tells every AI controller (message kind 10).
    void SetClosedGroups(uint32_t mask);
    uint32_t GetClosedGroups() const { return closed_; }
    int32_t GetGroupCount() const { return groupCount_; }
    // The script forms: group numbers 1..8 and name hashes; a number outside
    // 1..8 or an unknown name changes nothing (false).
    bool ToggleGroups(const uint32_t* names, int32_t nameCount, const int32_t* numbers, int32_t numberCount);
    bool CloseGroups(const uint32_t* names, int32_t nameCount, const int32_t* numbers, int32_t numberCount);
    bool OpenGroups(const uint32_t* names, int32_t nameCount, const int32_t* numbers, int32_t numberCount);
    bool IsKnownArcName(uint32_t nameHash) const;
    // The group bit of a name (0: unknown).
    uint32_t GroupBitOfName(uint32_t nameHash) const;

    // The whole row table (tests compare it byte for byte).
    const std::vector<uint8_t>& GetRowTable() const { return rows_; }

private:
    bool BuildMask(const uint32_t* names, int32_t nameCount, const int32_t* numbers, int32_t numberCount,
                   uint32_t& mask) const;
    bool InflateBlock(uint32_t mask);
    // Checks a difference against the rows before any byte changes.
    bool CheckDifference(const uint8_t* d, size_t size) const;
    void ApplyDifference();
    bool HubContains(const ConnectivityHub& h, const Vector3& p) const;
    bool HasDeadArc(int32_t hub, uint32_t sizeMask) const;
    int32_t NearestHubBySurface(const Vector3& p) const;
    int32_t NearestHubByCentre(const Vector3& p) const;
    int32_t SlotOf(int32_t hub, const ConnectivityArc* arc) const;

    std::vector<ConnectivityHub> hubs_;
    std::vector<ConnectivityArc> arcs_;
    std::vector<uint8_t> rows_;
    uint32_t sizeMask_ = 0;

    struct Block {
        uint32_t unpacked = 0;
        uint32_t offset = 0;     // into packed_
        uint32_t length = 0;
    };
    int32_t groupCount_ = 0;
    uint8_t groupSizes_[kMaxGroups] = {};
    std::vector<uint32_t> names_;
    std::vector<Block> blocks_;
    std::vector<uint8_t> packed_;
    std::vector<uint8_t> buffer_;
    size_t bufferUsed_ = 0;
    uint32_t closed_ = 0;
};

// The level's graph when one exists and its size mask meets `sizeMask` (-1: any), else null.
ConnectivityGraph* GetConnectivityGraph(uint32_t sizeMask);
