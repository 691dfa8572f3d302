// EntityGeometryClass: class side of placed geometry objects. It holds the
// geometry, the collision bodies and the bodies each collision kind uses, up
// to ten kinds of debris chunk, a damage multiplier per collision part,
// lighting and the attached effects, all read from class properties.
//
//   cls->SetProperty(0x47C86B4Au, "tst_bunker");   // geometry + collision sets name0, name1, ...
//   cls->SetProperty(0xCED77479u, "turret 2.5");        // part multiplier
//   cls->SetProperty(0xDA1DE03Du, "chunk1");            // current chunk index (parser-wide)
//   cls->SetProperty(0xDA328455u, "bunker_chunk");      // begins chunk kind 1 of this class
//
// The current chunk index is one setting of the whole parser and stays until
// a class changes it; chunk-kind properties act only on a chunk kind this
// class began itself (never on one inherited from its base, never on an
// empty slot). Properties this class does not take go to the attached
// effects, the two foley class parts and then EntityClass.
#pragma once

#include <cstdint>

#include "Source/collision/CollisionModel.h"
#include "Source/gamesound/FoleyFXCollideeClass.h"
#include "Source/gamesound/FoleyFXColliderClass.h"
#include "Source/objects/EntityClass.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

struct AttachedEffectList;
struct ChunkDesc;
struct ChunkSpawn;
class GameModel;

class EntityGeometryClass : public EntityClass, public FoleyFXCollideeClass, public FoleyFXColliderClass {
public:
    static constexpr uint32_t kTypeId = HashName("EntityGeometryClass");
    static constexpr const char* kTypeName = "EntityGeometryClass";
    static constexpr int kMaxChunkKinds = 10;
    static constexpr int kMaxPartMultipliers = 10;

    static constexpr uint32_t kPropGeometry = 0x47C86B4Au;
    static constexpr uint32_t kPropLighting = HashName("Lighting");
    static constexpr uint32_t kPropRenderDistance = 0x235BAA54u;
    static constexpr uint32_t kPropValueM = 0x2C88F5BDu;
    static constexpr uint32_t kPropModelFlag0 = 0x6D8FE606u;
    static constexpr uint32_t kPropModelFlag1 = 0xD9D02E03u;
    static constexpr uint32_t kPropPartMultiplier = 0xCED77479u;
    static constexpr uint32_t kPropPartPoint = 0xE3019FC9u;
    static constexpr uint32_t kPropChunkIndex = 0xDA1DE03Du;
    static constexpr uint32_t kPropChunkBegin = 0xDA328455u;
    static constexpr uint32_t kPropChunkEjection = 0x945D1D15u;
    static constexpr uint32_t kPropChunkVelocityShare = 0xB3574D92u;
    static constexpr uint32_t kPropChunkLift = 0xC316AE10u;
    static constexpr uint32_t kPropChunkHardpoint = 0xEBF014FDu;
    static constexpr uint32_t kPropChunkCount = 0x0A157BE2u;
    static constexpr uint32_t kPropChunkName = 0x048F1226u;
    static constexpr uint32_t kPropChunkPhysics = 0xC8E32DC3u;
    static constexpr uint32_t kPropChunkVectorA = 0x166F6939u;
    static constexpr uint32_t kPropChunkVectorB = 0xD0259D88u;
    static constexpr uint32_t kPropChunkFlag = 0xC74F3DF1u;
    static constexpr uint32_t kPropChunkListAName = 0x94F0544Bu;
    static constexpr uint32_t kPropChunkListABone = 0xA8FB54E9u;
    static constexpr uint32_t kPropChunkListBName = 0xD350C3DEu;
    static constexpr uint32_t kPropChunkListBBone = 0x472E0410u;

    struct PartMultiplier {
        int32_t body;
        float multiplier;
    };

    explicit EntityGeometryClass(uint32_t labelHash);
    EntityGeometryClass(EntityGeometryClass* base, uint32_t typeNameHash);
    ~EntityGeometryClass() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    void Finish() override;
    virtual GameModel* GetGeometry() const { return geometry; }

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // A plain EntityGeometry.
    Entity* CreateObject(const EntityDesc& desc) override;

    // Chunk kinds defined (0 to 10).
    int CountChunkKinds() const;
    // The spawn of chunk kind i from its description (false when it has none): its model, and its
    // collision model to rest on when that has a body; the caller sets placement, motion and owner.
    bool FillChunkSpawn(int i, ChunkSpawn& spawn) const;
    // The kind of the n-th defined chunk kind (the cluster slot its piece takes), -1 when fewer are defined.
    int ChunkKindOfSlot(int n) const;
    // 1.0 unless a part multiplier names the body.
    float GetPartMultiplier(int32_t body) const;
    int32_t GetPartMultiplierCount() const { return partCount; }
    const PartMultiplier* GetPartMultipliers() const { return parts; }
    const AttachedEffectList* GetAttachedEffectList() const { return attachedList; }
    // True when chunk kind i was begun by this class (not inherited).
    bool OwnsChunkKind(int i) const { return i >= 0 && i < kMaxChunkKinds && (ownedChunks_ & (1u << i)) != 0; }

    // The parser-wide current chunk index (-1: none).
    static int32_t GetCurrentChunkIndex() { return s_chunkIndex; }
    static void ResetCurrentChunkIndex() { s_chunkIndex = -1; }

    // Settings.
    ChunkDesc* chunkKinds[kMaxChunkKinds] = {};
    CollisionModel* chunkCollision[kMaxChunkKinds] = {};
    float chunkEjectionSpeed[kMaxChunkKinds];
    float chunkVelocityShare[kMaxChunkKinds];
    float chunkLiftFactor[kMaxChunkKinds];
    bool dynamicLighting = false;
    float valueM = -1.0f;
    float renderDistanceFactor = 1.0f;
    uint32_t chunkHardpoints[kMaxChunkKinds] = {};
    GameModel* geometry = nullptr;
    int32_t wordN = 1;
    CollisionModel collisionModel;
    float boundRadius = 0.0f;
    PartMultiplier* parts = nullptr;   // owned table of kMaxPartMultipliers
    int32_t partCount = 0;
    AttachedEffectList* attachedList = nullptr;   // its own (pendingList_) or its base's
    Vector3 partPoint{0, 0, 0};

protected:
    // Parsed property failed: a debug line with the class and the property hash.
    void ReportBadProperty(uint32_t nameHash, const char* value) const;

private:
    bool SetChunkProperty(uint32_t nameHash, const char* value, bool* handled);
    // The fall-back chain of a key: the attached effects, the foley parts, EntityClass.
    bool SetFallbackProperty(uint32_t nameHash, const char* value);
    void BeginChunkKind(int index, const char* name);
    bool AddCollisionSets(CollisionModel& model, const char* name, int* added);
    bool AddInlinePrimitive(uint32_t kind, const char* value);
    bool AddBodyToKind(uint32_t kind, const char* name);

    uint32_t ownedChunks_ = 0;          // bit i: chunk kind i begun by this class
    uint64_t kindMasks_[6] = {};        // the per-kind body masks being collected
    AttachedEffectList* pendingList_ = nullptr;   // collected by this class's effect properties (owned)

    static inline int32_t s_chunkIndex = -1;
};

// Bounds of a game model's first LOD model in model space (all zero when the
// model carries none).
struct GeometryBounds {
    Vector3 centre{0, 0, 0};
    Vector3 minimum{0, 0, 0};
    Vector3 maximum{0, 0, 0};
    float radius = 0.0f;
};
GeometryBounds GetGeometryBounds(const GameModel* geometry);
