// EntityPath: a level path that flyers and squadrons follow, with settings
// of its own and of each node: which classes may use it and how many at
// once, random spreads round the nodes, target radii or branch points, and a
// lead-in and a lead-out node added at the two ends (a path stored as A, B,
// ..., Y, Z is followed as A - 0.2(B - A), A, B, ..., Z, Z + 0.2(Z - Y)).
// Entity paths keep to their own list, never the global path list.
//
//   for (EntityPath* p : ...GetEntityPathList()...) if (p->IsUsable() && p->Acquire(cls, 1, &link)) ...
//   EnableEntityPath(HashName("entitypath tst1_flight"), false);   // "EnableFlyerPath"
//   p->GetNodeTarget(i, +1, &target);   // a point near node i, spread along the way to the next
//   DeleteAllEntityPaths();             // level unload
//
// Branch points are level spheres named "entitypathbranch <name>"
// (EntityPathBranch.h). Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/world/GamePathFactory.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

struct EntityPathBranch;
class EntityPathFollower;   // the followers' own type (their subsystem's)

// The settings of one node.
struct EntityPathNode {
    enum Kind : uint8_t { kRadius = 1, kBranch = 2 };
    enum SetFlag : uint8_t { kSetCount = 1, kSetCone = 2, kSetTarget = 4 };

    int32_t count = 5;
    float value = 0.0f;
    float cone = 0.0f;   // the cosine of the angle given
    float speedFactor = 1.0f;
    Vector3 spread{0, 0, 0};   // along the node's direction frame
    float radiusSq = FLT_MAX;
    const EntityPathBranch* branch = nullptr;
    uint8_t kind = kRadius;
    uint8_t setFlags = 0;
    uint8_t switchOn = 0;
};

class EntityPath : public GamePath {
public:
    static constexpr uint32_t kPathType = 0x87499D36u;
    static constexpr int kMaxClasses = 5;
    static constexpr uint32_t kUnlimited = 0xFFFFFFFFu;
    enum Flag : uint8_t { kFlag0 = 1, kFlag1 = 2, kFlag2 = 4, kEnabled = 8 };

    struct ClassEntry {
        uint32_t classHash = 0;
        uint32_t maximum = kUnlimited;
        uint32_t inUse = 0;
    };

    // Branch regions of entity paths.
    class BranchRegionFactory;

    // The defaults; appended to the entity path list.
    EntityPath();
    ~EntityPath() override;   // leaves the list

    // RedPath::Read with two more nodes and this class's properties, then the
    // lead-in and lead-out nodes. False: entity paths stay out of the path list.
    bool Read(ChunkCursor& cursor) override;

    // Users: false when full; with class entries the class's entry must have room.
    bool CanUse(uint32_t classHash, bool countUsers) const;
    bool Acquire(uint32_t classHash, uint8_t busyValue, KtlList<EntityPathFollower>::Node* follower);
    void Release(uint32_t classHash, KtlList<EntityPathFollower>::Node* follower);
    // Enabled, and its linked object (when one of that name is a game object) carries flag bit 3.
    bool IsUsable() const;

    const Vector3* GetNodePositionChecked(uint32_t i) const;
    // Node record i (null outside the count).
    const EntityPathNode* GetNodeExtra(uint32_t i) const;
    // The unit vector from node i to node i + step; zero when either is missing or they coincide.
    Vector3 GetDirectionToNode(uint32_t i, int8_t step) const;
    // A random point near node i: the path's spread per world axis, the node's along its direction frame.
    void GetNodeTarget(uint32_t i, int8_t step, Vector3* out) const;
    // 0 .. 1: how well node i suits a follower at `point` heading `heading` (null: any heading). `offset`
    // (null: node i - point) and its squared length (-1: computed).
    float ScoreNode(float reach, const Vector3& point, const Vector3* heading, float minDot, uint32_t i, int8_t step,
                    const Vector3* offset, float offsetLengthSq) const;

    uint8_t GetFlags() const { return flags_; }
    bool IsEnabled() const { return (flags_ & kEnabled) != 0; }
    void SetEnabled(bool on) { flags_ = on ? (flags_ | kEnabled) : (flags_ & ~kEnabled); }
    uint32_t GetUsers() const { return users_; }
    uint32_t GetMaxUsers() const { return maxUsers_; }
    int32_t GetFurtherCount() const { return furtherCount_; }
    float GetSpeedFactor() const { return speedFactor_; }
    const Vector3& GetSpread() const { return spread_; }
    int8_t GetSide() const { return side_; }
    float GetFactor() const { return factor_; }
    uint32_t GetLinkedObject() const { return linkedObject_; }
    uint8_t GetBusy() const { return busy_; }
    int GetClassCount() const { return classCount_; }
    const ClassEntry& GetClassEntry(int i) const { return classes_[i >= 0 && i < kMaxClasses ? i : 0]; }
    const KtlList<EntityPathFollower>& GetFollowers() const { return followers_; }

    KtlList<EntityPath>::Node& GetEntityLink() { return entityLink_; }

protected:
    uint32_t GetExtraNodeCount() const override { return 2; }
    void OnProperty(ChunkCursor& scope, const PropertyRecord& record, PathNode* node, int kind) override;

private:
    void EnsureRecords();
    void AddLeadNodes();
    void AddClassEntry(const char* text);
    ClassEntry* FindClass(uint32_t classHash);

    ClassEntry classes_[kMaxClasses];
    int classCount_ = 0;
    EntityPathNode* records_ = nullptr;
    uint32_t recordCount_ = 0;
    float speedFactor_ = 1.0f;
    Vector3 spread_{0, 0, 0};
    uint32_t users_ = 0;
    uint32_t maxUsers_ = kUnlimited;
    int32_t furtherCount_ = -1;
    uint8_t flags_ = kFlag1 | kEnabled;
    int8_t side_ = 0;
    float factor_ = 1.0f;
    uint32_t linkedObject_ = 0;
    uint8_t busy_ = 0;
    KtlList<EntityPathFollower> followers_;
    KtlList<EntityPath>::Node entityLink_{this};
};

// The squared radius of a radius node (else 0) and the branch of a branch node (else null).
float GetNodeRadiusSq(const EntityPathNode& record);
const EntityPathBranch* GetNodeBranch(const EntityPathNode& record);
// Rows: X the world X turned by the heading of `direction` about Y, Z the
// direction, Y = Z x X; no position. The level frame (when asked): Z the
// direction's level part, Y up, X = Y x Z.
void BuildFrameFromDirection(const Vector3& direction, Matrix4* frame, Matrix4* levelFrame);

KtlList<EntityPath>& GetEntityPathList();
// The enabled bit of every entity path of that name.
void EnableEntityPath(uint32_t nameHash, bool on);
bool AnyEntityPathAccepts(uint32_t classHash);
void DeleteAllEntityPaths();
