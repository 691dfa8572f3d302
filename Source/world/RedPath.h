// RedPath: a named level path, an ordered run of nodes (a position and a
// rotation each) read from the level's "path" chunk, with a number and a
// mode word; subclasses take the path's and the nodes' own properties.
// Paths read from the level join the global path list, where any part of
// the game finds them by name.
//
//   const RedPath* p = FindPath(HashName("patrol1"));   // the first of that name, or null
//   for (uint32_t i = 0; i < p->GetNodeCount(); ++i) Use(p->GetNodePosition(i));
//   DeleteLevelPaths(); ClearPathList();                 // unload (WorldLevelServices.h)
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class ChunkCursor;
struct PropertyRecord;

struct PathNode {
    Vector3 position;
    Quaternion rotation;   // (0, 0, 0, 1) until read
};

class RedPath {
public:
    static constexpr uint32_t kPathRecord = 0x84874D36u;   // the record naming a path
    static constexpr uint32_t kMaxNodes = 4096;

    RedPath();
    virtual ~RedPath();   // frees the nodes and leaves its list
    RedPath(const RedPath&) = delete;
    RedPath& operator=(const RedPath&) = delete;

    // Reads one path from its record and the scope behind it; true when the
    // path should join the path list.
    virtual bool Read(ChunkCursor& cursor);

    uint32_t GetNameHash() const { return name_; }
    void SetNameHash(uint32_t name) { name_ = name; }
    int32_t GetNumber() const { return number_; }
    int32_t GetMode() const { return mode_; }
    uint32_t GetNodeCount() const { return nodeCount_; }
    // Outside the count: the origin and the identity.
    Vector3 GetNodePosition(uint32_t i) const { return i < nodeCount_ ? nodes_[i].position : Vector3(); }
    Quaternion GetNodeRotation(uint32_t i) const { return i < nodeCount_ ? nodes_[i].rotation : Quaternion(); }

    KtlList<RedPath>::Node& GetLink() { return link_; }

protected:
    // Nodes a reading class adds to the count of the data (entity paths: 2).
    virtual uint32_t GetExtraNodeCount() const { return 0; }
    // A property of the path (node null, kind 1) or of a node (kind 2); the
    // scope is the one the record was read from. Ignored here.
    virtual void OnProperty(ChunkCursor& scope, const PropertyRecord& record, PathNode* node, int kind);
    // The index of one of the path's nodes (the node count for any other).
    uint32_t IndexOfNode(const PathNode* node) const;
    // The nodes themselves (null without nodes), for a reading class's set-up after Read.
    PathNode* MutableNodes() { return nodes_.get(); }

private:
    void ReadRecords(ChunkCursor& scope);
    void ReadNodes(ChunkCursor& scope);
    void ReadNode(ChunkCursor& scope, PathNode& node);
    void ReadProperties(ChunkCursor& scope, PathNode* node, int kind);
    void SetNodeCount(float count);

    KtlList<RedPath>::Node link_{this};
    uint32_t name_ = 0;
    std::unique_ptr<PathNode[]> nodes_;
    uint32_t nodeCount_ = 0;
    int32_t number_ = 3;
    int32_t mode_ = 0;
};

// The global path list, in reading order.
void AddPathToList(RedPath* path);
// The first listed path of that name, else null.
RedPath* FindPath(uint32_t nameHash);
uint32_t GetPathCount();
