// AIPath: a reference-counted list of points for a unit to walk, each with
// the action flags the follower acts on (segment end, lean and wait, long
// wait, jumps, facing). Paths come from the pool "AIPath", their nodes from
// "AIPathNode"; an insert into a full node pool does nothing.
//
//   AIPath* path = new AIPath;                 // one reference (null: pool full)
//   path->AddBack(from, 0);
//   path->AddBack(to, AIPathNode::kSegmentEnd);
//   follower.InitWithPath(unit, path, ...);    // the follower takes its own
//   path->Release();
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/KtlRef.h"
#include "platform/d3d9/D3DXMath.h"

class MemoryPool;

struct AIPathNode {
    static constexpr uint16_t kSegmentEnd = 0x1;
    static constexpr uint16_t kLeanOneWay = 0x2;
    static constexpr uint16_t kLeanOtherWay = 0x4;
    static constexpr uint16_t kLongWait = 0x8;
    static constexpr uint16_t kRandomWait = 0x10;
    static constexpr uint16_t kJetJump = 0x20;
    static constexpr uint16_t kJump = 0x40;
    static constexpr uint16_t kFaceNext = 0x80;
    static constexpr uint16_t kFaceOnApproach = 0x100;

    AIPathNode* next = nullptr;
    AIPathNode* previous = nullptr;
    Vector3 position{0.0f, 0.0f, 0.0f};
    uint16_t flags = 0;
};

class AIPath : public KtlRef {
public:
    static constexpr int32_t kRoundingLimit = 30;

    AIPath() = default;
    ~AIPath() override;
    AIPath(const AIPath&) = delete;
    AIPath& operator=(const AIPath&) = delete;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();
    static MemoryPool& GetNodePool();
    // Free elements of a pool that keeps to its capacity (a pool laid out by
    // no mission grows and counts as roomy).
    static uint32_t FreeElements(const MemoryPool& pool);

    AIPathNode* AddFront(const Vector3& position, uint16_t flags);
    AIPathNode* AddBack(const Vector3& position, uint16_t flags);
    // Inserts after `node` (at the front when null).
    AIPathNode* InsertAfter(AIPathNode* node, const Vector3& position, uint16_t flags);
    void Remove(AIPathNode* node);
    // Other's nodes at the back; its first is skipped when it equals our last exactly.
    void AppendPath(const AIPath& other);
    // Other's nodes, first to last, each at the front.
    void PrependReversed(const AIPath& other);
    void RemoveFirst();
    // Removes the nodes before `node`.
    void RemoveBefore(const AIPathNode* node);
    // Rounds corners sharper than dot 0.984 where both new halves are clear.
    bool RoundCorners(float cut, float radius, uint32_t sizeMask);

    AIPathNode* First() const { return first_; }
    AIPathNode* Last() const { return last_; }
    int32_t GetCount() const { return count_; }
    int32_t CountFlagged(uint16_t flag, const AIPathNode* from = nullptr) const;

private:
    AIPathNode* NewNode(const Vector3& position, uint16_t flags);

    AIPathNode* first_ = nullptr;
    AIPathNode* last_ = nullptr;
    int32_t count_ = 0;
};
