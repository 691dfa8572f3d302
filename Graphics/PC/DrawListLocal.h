// DrawList: queued draws in a singly linked list over a fixed node pool,
// ordered by the keys' upper 16 bits only: a new entry goes after every
// entry whose upper half is not greater, so equal upper halves keep
// submission order. With no free node a push is refused.
#pragma once

#include <cstdint>
#include <vector>

struct DrawRecord;

class DrawList {
public:
    struct Entry {
        DrawRecord* record;
        uint32_t key;
    };

    explicit DrawList(uint32_t nodes) : nodes_(nodes) { Clear(); }

    bool Push(DrawRecord* record, uint32_t key) {
        if (free_ == kNone) return false;
        const uint32_t n = free_;
        free_ = nodes_[n].next;
        nodes_[n] = {record, key, kNone};
        uint32_t* link = &head_;
        while (*link != kNone && (nodes_[*link].key >> 16) <= (key >> 16)) link = &nodes_[*link].next;
        nodes_[n].next = *link;
        *link = n;
        ++count_;
        return true;
    }
    // The first entry; the list must not be empty.
    Entry Pop() {
        const uint32_t n = head_;
        head_ = nodes_[n].next;
        nodes_[n].next = free_;
        free_ = n;
        --count_;
        return {nodes_[n].record, nodes_[n].key};
    }
    bool Empty() const { return head_ == kNone; }
    uint32_t Size() const { return count_; }
    uint32_t Capacity() const { return static_cast<uint32_t>(nodes_.size()); }
    // Every node back in the free pool.
    void Clear() {
        head_ = kNone;
        count_ = 0;
        free_ = nodes_.empty() ? kNone : 0;
        for (uint32_t i = 0; i < nodes_.size(); ++i)
            nodes_[i] = {nullptr, 0, i + 1 < nodes_.size() ? i + 1 : kNone};
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Node {
        DrawRecord* record;
        uint32_t key;
        uint32_t next;
    };

    std::vector<Node> nodes_;
    uint32_t head_ = kNone;
    uint32_t free_ = kNone;
    uint32_t count_ = 0;
};
