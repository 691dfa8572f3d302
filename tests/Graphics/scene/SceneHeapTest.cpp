// The scene heaps hand entries out in the order of a plain binary max-heap
// that sifts up at every push and down at every pop: draining by sort, lazy
// sifting and dropping give the same sequence, equal keys included.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Graphics/scene/SceneHeapLocal.h"

namespace {

// Feeds the same pushes, pops and drops to SceneHeap and to EagerHeap, a simple reference heap,
// and compares what comes out. DrainOf and PopsOf reduce each heap to a list of ids, so entries
// with equal keys must match in order too, which a comparison of keys would miss. Pushes reach
// both heaps in the same order, because the order of pushes decides how ties come out. RandomKeys
// supplies the keys from fixed seeds.
struct Item {
    int id;
};

// The heap as first written: sift-up at push, sift-down with bounds tests at pop.
class EagerHeap {
public:
    struct Entry {
        float key;
        Item* object;
    };
    explicit EagerHeap(uint32_t capacity) : entries_(capacity + 1), capacity_(capacity) {
        // Slot 0 holds a sentinel, so entries start at slot 1 and the array needs capacity + 1
        // slots. No key may exceed FLT_MAX, or the sift-up would not stop at the root.
        entries_[0] = {FLT_MAX, nullptr};
    }
    bool Push(float key, Item* object) {
        if (count_ >= capacity_) return false;
        uint32_t i = ++count_;
        // Only NaN differs from itself. It becomes the lowest finite float, which ranks it below
        // ordinary keys but above -infinity.
        if (!(key == key)) key = -3.4028235e38f;
        // The strict comparison leaves a new entry below a parent with an equal key. Pushing 1 and
        // then 5 starts at slot 2, moves the 1 down into it, and stops at slot 1 against the
        // sentinel.
        while (entries_[i / 2].key < key) {
            entries_[i] = entries_[i / 2];
            i /= 2;
        }
        entries_[i] = {key, object};
        return true;
    }
    // The heap must not be empty, as count_ is unsigned and would wrap. The last entry is lifted
    // out and the hole at the root sinks, the larger child moving up each time, until last fits.
    Entry Pop() {
        const Entry top = entries_[1];
        const Entry last = entries_[count_--];
        uint32_t i = 1;
        for (;;) {
            uint32_t child = 2 * i;
            if (child > count_) break;
            // The right child is read only if it exists and wins only when strictly larger, so the
            // left one moves up on a tie.
            if (child < count_ && entries_[child + 1].key > entries_[child].key) ++child;
            if (!(entries_[child].key > last.key)) break;
            entries_[i] = entries_[child];
            i = child;
        }
        if (count_ > 0) entries_[i] = last;
        return top;
    }
    // Removes the ids from..to - 1 and pushes the survivors again in array order. They are copied
    // first because Push overwrites the slots being read.
    void DropIds(int from, int to) {
        std::vector<Entry> live(entries_.begin() + 1, entries_.begin() + 1 + count_);
        count_ = 0;
        for (const Entry& e : live)
            if (e.object->id < from || e.object->id >= to) Push(e.key, e.object);
    }
    bool Empty() const { return count_ == 0; }

private:
    std::vector<Entry> entries_;
    uint32_t capacity_;
    uint32_t count_ = 0;
};

using Order = std::vector<int>;

Order DrainOf(SceneHeap<Item>& heap) {
    Order ids;
    heap.Drain([&](const SceneHeap<Item>::Entry& e) { ids.push_back(e.object->id); });
    return ids;
}

Order PopsOf(EagerHeap& heap) {
    Order ids;
    while (!heap.Empty()) ids.push_back(heap.Pop().object->id);
    return ids;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> RandomKeys(int n, uint32_t seed, float lo, float hi) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> spread(lo, hi);
    std::vector<float> keys;
    for (int i = 0; i < n; ++i) keys.push_back(spread(random));
    return keys;
}

}  // namespace

TEST(SceneHeapTest, DrainingGivesThePlainHeapsOrderForAnyKeys) {
    std::vector<float> crowded = RandomKeys(300, 5, 1.0f, 1.0001f);   // a few buckets
    std::vector<float> ties = RandomKeys(200, 6, 0.0f, 1.0f);
    for (size_t i = 0; i < ties.size(); i += 7) ties[i] = 0.5f;
    std::vector<float> clamped = RandomKeys(150, 7, 50.0f, 200.0f);
    for (float& k : clamped) k = std::fmin(k, 100.0f);
    std::vector<float> odd = RandomKeys(64, 8, -5.0f, 5.0f);
    odd[3] = kNaN;
    odd[10] = -kInf;
    odd[20] = FLT_MAX;   // the sentinel's key: no key lies above it
    odd[30] = 0.0f;
    odd[40] = -0.0f;   // equal to +0
    const struct {
        const char* what;
        std::vector<float> keys;
        uint32_t capacity;
    } cases[] = {
        {"distinct, spread", RandomKeys(500, 1, 0.0001f, 0.01f), 600},
        {"distinct, negative and positive", RandomKeys(400, 2, -1000.0f, 1000.0f), 400},
        {"fewer than a sort is worth", RandomKeys(20, 3, 0.0f, 1.0f), 64},
        {"more than the capacity", RandomKeys(300, 4, 0.0f, 1.0f), 256},
        {"keys in a narrow range", crowded, 300},
        {"equal keys", ties, 200},
        {"clamped to 100", clamped, 150},
        {"NaN, -infinity, the largest key and both zeros", odd, 64},
        {"all equal", std::vector<float>(100, 2.0f), 100},
    };
    for (const auto& c : cases) {
        std::vector<Item> items(c.keys.size());
        SceneHeap<Item> heap;
        ASSERT_TRUE(heap.Create(c.capacity, FLT_MAX));
        EagerHeap reference(c.capacity);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            items[i].id = static_cast<int>(i);
            // Refused pushes must agree too: with 300 keys and room for 256, the last 44 return
            // false.
            EXPECT_EQ(heap.Push(c.keys[i], &items[i]), reference.Push(c.keys[i], &items[i])) << c.what;
        }
        EXPECT_EQ(DrainOf(heap), PopsOf(reference)) << c.what;
        EXPECT_TRUE(heap.Empty()) << c.what;
        // The heap is used again after a drain.
        for (size_t i = 0; i < c.keys.size(); ++i) {
            heap.Push(c.keys[i], &items[i]);
            reference.Push(c.keys[i], &items[i]);
        }
        Order popped;
        while (!heap.Empty()) popped.push_back(heap.Pop().object->id);
        EXPECT_EQ(popped, PopsOf(reference)) << c.what;
    }
}

TEST(SceneHeapTest, PushesBetweenPopsAndDropsKeepThePlainHeapsOrder) {
    const std::vector<float> keys = RandomKeys(400, 11, 0.0f, 10.0f);
    std::vector<Item> items(keys.size());
    for (size_t i = 0; i < items.size(); ++i) items[i].id = static_cast<int>(i);
    SceneHeap<Item> heap;
    ASSERT_TRUE(heap.Create(512, FLT_MAX));
    EagerHeap reference(512);
    // Pushes and pops interleaved, then a drop in the middle of the array, then a drain.
    Order popped, expected;
    for (size_t i = 0; i < 300; ++i) {
        heap.Push(keys[i], &items[i]);
        reference.Push(keys[i], &items[i]);
        // One pop follows every fifth push, so 300 pushes less 60 pops leave 240 entries.
        if (i % 5 == 4) {
            popped.push_back(heap.Pop().object->id);
            expected.push_back(reference.Pop().object->id);
        }
    }
    EXPECT_EQ(popped, expected);
    // The drop is given as an address range. The items lie side by side in the vector with id
    // equal to index, so these bytes cover ids 100 to 199.
    const auto* begin = reinterpret_cast<const char*>(&items[100]);
    heap.DropIn(begin, reinterpret_cast<const char*>(&items[200]));
    reference.DropIds(100, 200);
    for (size_t i = 300; i < keys.size(); ++i) {
        heap.Push(keys[i], &items[i]);
        reference.Push(keys[i], &items[i]);
    }
    EXPECT_EQ(DrainOf(heap), PopsOf(reference));

    // A drop before any pop, then a drain that sorts.
    for (size_t i = 0; i < keys.size(); ++i) {
        heap.Push(keys[i], &items[i]);
        reference.Push(keys[i], &items[i]);
    }
    heap.DropIn(reinterpret_cast<const char*>(&items[0]), reinterpret_cast<const char*>(&items[50]));
    reference.DropIds(0, 50);
    const Order drained = DrainOf(heap);
    EXPECT_EQ(drained.size(), keys.size() - 50);
    EXPECT_EQ(drained, PopsOf(reference));
}
