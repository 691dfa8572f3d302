/*
 * Tests the ways objects are tracked over their lifetime: a reference count that deletes its
 * object, ids that let a handle notice a dead object, and a list whose nodes sit inside the listed
 * objects. The common rule is that neither a handle nor a list may keep using an object after its
 * destructor has run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "base/KtlHandleRef.h"
#include "base/KtlHandled.h"
#include "base/KtlList.h"
#include "base/KtlRef.h"

namespace {

// Counts deletions in an int owned by the test, which can still be read after the object is gone.
struct Counted : KtlRef {
    explicit Counted(int* deletions) : deletions_(deletions) {}
    ~Counted() override { ++*deletions_; }
    int* deletions_;
};

TEST(KtlRefTest, ReleaseCountsInStepsOfFourAndDeletesAtTheLast) {
    int deletions = 0;
    Counted* once = new Counted(&deletions);
    // The low two bits hold flags and the count sits above them: 7 is one reference (4) plus both
    // flags (3), and a second reference makes 11.
    EXPECT_EQ(once->RefWord(), 7);
    EXPECT_EQ(once->Release(), 0u);
    EXPECT_EQ(deletions, 1);

    Counted* twice = new Counted(&deletions);
    twice->AddRef();
    EXPECT_EQ(twice->RefWord(), 11);
    EXPECT_EQ(twice->Release(), 1u);
    EXPECT_EQ(twice->RefWord(), 7);   // flags survive
    // Returns the mask 0xFFFD; 7 & 0xFFFD = 5 keeps the count at one.
    EXPECT_EQ(twice->ClearFlagBit1(), 0xFFFDu);
    EXPECT_EQ(twice->RefWord(), 5);
    EXPECT_EQ(deletions, 1);
    // One flag is still set here, so deletion goes by the count and not by the whole word reaching
    // 0.
    EXPECT_EQ(twice->Release(), 0u);
    EXPECT_EQ(deletions, 2);
}

struct Unit : KtlHandled {
    int value = 0;
};

TEST(KtlHandledTest, IdsSkipZeroAndCanBeSet) {
    // SetNextId returns the id that was due next, which lets the test put the program-wide counter
    // back at the end.
    const int32_t saved = KtlHandled::SetNextId(-1);
    {
        Unit a, b;
        EXPECT_EQ(a.GetHandleId(), -1);
        // After -1 the counter would reach 0, which is skipped.
        EXPECT_EQ(b.GetHandleId(), 1);
        Unit c(a);   // a copy is another object
        EXPECT_EQ(c.GetHandleId(), 2);
        EXPECT_EQ(KtlHandled::SetNextId(0), 3);
        Unit d;
        EXPECT_EQ(d.GetHandleId(), 1);
    }
    KtlHandled::SetNextId(saved);
}

TEST(KtlHandleRefTest, ReadsNullOnceTheObjectIsGone) {
    KtlHandleRef<Unit> ref;
    EXPECT_EQ(ref.Get(), nullptr);
    auto* unit = new Unit;
    ref.Set(unit);
    EXPECT_EQ(ref.Get(), unit);
    EXPECT_TRUE(ref.Is(unit));
    delete unit;   // the check must not read the freed object
    EXPECT_EQ(ref.Get(), nullptr);
    // Once the check has failed, the handle keeps neither the pointer nor the id.
    EXPECT_EQ(ref.StoredObject(), nullptr);
    EXPECT_EQ(ref.StoredId(), 0);
    EXPECT_TRUE(ref.IsNot(unit));
}

// Comparing addresses alone would take the second object for the first; the id stored beside the
// pointer tells them apart.
TEST(KtlHandleRefTest, ReusedStorageIsAnotherObject) {
    alignas(Unit) unsigned char storage[sizeof(Unit)];
    Unit* first = new (storage) Unit;
    KtlHandleRef<Unit> ref(first);
    first->~Unit();
    Unit* second = new (storage) Unit;   // same address, new id
    EXPECT_EQ(second, first);
    EXPECT_EQ(ref.Get(), nullptr);
    ref.Set(second);
    EXPECT_EQ(ref.Get(), second);
    second->~Unit();
}

// The node is a member and is given its owner, which is how the iterator gets from a link back to
// the item.
struct Item {
    explicit Item(int v) : value(v) {}
    int value;
    KtlList<Item>::Node link{this};
};

std::vector<int> Values(const KtlList<Item>& list) {
    std::vector<int> values;
    for (KtlList<Item>::Iterator it(list); it.Get() != nullptr; it.Next()) values.push_back(it.Get()->value);
    return values;
}

TEST(KtlListTest, InsertRemoveAndIterate) {
    KtlList<Item> list;
    EXPECT_EQ(list.First(), list.Head());   // empty sentinel points at itself
    EXPECT_EQ(list.Last(), list.Head());
    Item a(1), b(2), c(3);
    EXPECT_TRUE(list.InsertTail(&a.link));
    EXPECT_TRUE(list.InsertTail(&c.link));
    EXPECT_TRUE(list.InsertBefore(&c.link, &b.link));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_FALSE(list.InsertHead(&a.link));   // already listed

    EXPECT_TRUE(list.Remove(&b.link));
    // Removal also clears the node's owner, so putting it back requires naming the object again.
    EXPECT_EQ(b.link.list, nullptr);
    EXPECT_EQ(b.link.object, nullptr);
    EXPECT_FALSE(list.Remove(&b.link));
    EXPECT_FALSE(list.InsertHead(&b.link));   // no object named any more
    EXPECT_TRUE(list.InsertHead(&b.link, &b));
    EXPECT_EQ(Values(list), (std::vector<int>{2, 1, 3}));

    KtlList<Item> other;
    // The node belongs to the first list, so another list refuses to remove it and the first keeps
    // its count.
    EXPECT_FALSE(other.Remove(&a.link));
    EXPECT_EQ(list.Count(), 3u);
}

TEST(KtlListTest, DestroyedNodesAndListsUnlink) {
    KtlList<Item> list;
    Item a(1);
    {
        Item b(2);
        list.InsertTail(&a.link);
        list.InsertTail(&b.link);
    }
    // The destructor of b took its node out of the list.
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
    EXPECT_EQ(list.Count(), 1u);

    Item c(3);
    {
        KtlList<Item> shortLived;
        shortLived.InsertTail(&c.link);
    }
    EXPECT_FALSE(c.link.IsListed());   // c's destructor must not touch the dead list
}

}  // namespace
