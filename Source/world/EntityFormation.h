// EntityFormation: a level path whose nodes are the slots of a squadron
// round its leader node: after reading, each node holds its offset in the
// leader's frame (the leader's own is zero). Formations keep to their own
// list, never the global path list.
//
//   const EntityFormation* f = FindFormation(HashName("tst_vee"));
//   Vector3 slot; f->GetSlotOffset(i, leaderMatrix, &slot);   // turned by the leader's rotation
//   if (f->IsSlotAllowed(HashName("tst_wing"), i)) ...
//   DeleteAllFormations();                                     // level unload
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Source/world/GamePathFactory.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class EntityFormation : public GamePath {
public:
    static constexpr uint32_t kPathType = 0xB7B616ECu;

    // Looped, leader 0, no names; appended to the formation list.
    EntityFormation();
    ~EntityFormation() override;

    // RedPath::Read with this class's properties, then the offsets. False: formations stay out of the path list.
    bool Read(ChunkCursor& cursor) override;

    uint32_t GetSegmentCount() const;
    bool IsLooped() const { return (flags_ & 1) != 0; }
    uint32_t GetLeaderIndex() const { return leader_; }
    // Node i's offset turned by the matrix's rotation (zero outside the count).
    void GetSlotOffset(uint32_t i, const Matrix4& matrix, Vector3* out) const;
    // True without node names, or when slot i's name is 0 or the given one.
    bool IsSlotAllowed(uint32_t nameHash, uint32_t i) const;

    KtlList<EntityFormation>::Node& GetFormationLink() { return formationLink_; }

protected:
    void OnProperty(ChunkCursor& scope, const PropertyRecord& record, PathNode* node, int kind) override;

private:
    uint32_t leader_ = 0;
    uint8_t flags_ = 1;
    std::unique_ptr<uint32_t[]> names_;
    uint32_t nameCount_ = 0;
    KtlList<EntityFormation>::Node formationLink_{this};
};

// The first formation of that name, else null.
const EntityFormation* FindFormation(uint32_t nameHash);
int GetFormationCount();
void DeleteAllFormations();
