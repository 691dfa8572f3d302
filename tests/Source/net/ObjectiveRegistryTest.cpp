// The objective list registry over test lists: one list per id, every
// request reaching every list, the empty registry's answers, ownership, and
// the client view of a host with two worlds switching registries.
#include <gtest/gtest.h>

#include <map>

#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetRoles.h"

namespace {

// Drives the global objective registry with a small map-backed list whose destructor counts into
// s_deleted, so ownership can be read off a number. The first test registers, queries, overfills
// and clears one registry. The second moves between the host's registry and the client view's by
// way of NetBeginClientView and NetEndClientView. The fixture resets the registry before and after
// each test, because it outlives the test objects.
int s_deleted = 0;

class TestObjectiveList : public NetObjectiveList {
public:
    explicit TestObjectiveList(int32_t id) : id_(id) {}
    ~TestObjectiveList() override { ++s_deleted; }
    int32_t GetListId() const override { return id_; }
    void AddObjective(uint32_t key, uint32_t target, int32_t) override {
        // A new key starts in state 1. Adding a known key again keeps its state and replaces its
        // target.
        if (states_.count(key) == 0) states_[key] = 1;
        targets_[key] = target;
    }
    int32_t GetObjectiveState(uint32_t key) const override {
        const auto it = states_.find(key);
        return it != states_.end() ? it->second : 0;
    }
    void SetObjectiveState(uint32_t key, int32_t state) override {
        // An unknown key is ignored. States and targets therefore hold the same keys, which the
        // at() calls in GetActiveTarget rely on.
        if (states_.count(key) != 0) states_[key] = state;
    }
    uint32_t GetActiveTarget() const override {
        // Takes the lowest key that is in state 2 and has a target. With 12 active but its target
        // 0 the answer is 0; once 11 is active too, it is 500.
        for (const auto& [key, state] : states_)
            if (state == 2 && targets_.at(key) != 0) return targets_.at(key);
        return 0;
    }

private:
    int32_t id_;
    std::map<uint32_t, int32_t> states_;
    std::map<uint32_t, uint32_t> targets_;
};

class ObjectiveRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetObjectiveLists();
        // Zeroed after the reset, since lists deleted by the reset would be counted as well.
        s_deleted = 0;
    }
    void TearDown() override {
        SetSingleWorldNet(true);
        NetSetAmHost(false);
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetCloseShell(1);
        ResetObjectiveLists();
    }
};

TEST_F(ObjectiveRegistryTest, EveryListOfADistinctIdHearsEveryRequest) {
    EXPECT_EQ(GetRegisteredObjectiveTarget(), 0u);
    EXPECT_EQ(GetFirstObjectiveList(), nullptr);
    auto* first = new TestObjectiveList(0);
    auto* second = new TestObjectiveList(1);
    auto* again = new TestObjectiveList(0);
    RegisterObjectiveList(first);
    RegisterObjectiveList(second);
    RegisterObjectiveList(again);   // id 0 is taken: not added
    RegisterObjectiveList(first);
    EXPECT_EQ(GetObjectiveListCount(), 2);
    EXPECT_EQ(GetFirstObjectiveList(), first);
    // A refused list still belongs to the caller; the registry deletes just those it took.
    delete again;

    AddObjectiveToLists(11, 500, 1);
    AddObjectiveToLists(12, 0, 1);
    SetObjectiveStateOnLists(12, 2);
    EXPECT_EQ(GetRegisteredObjectiveTarget(), 0u) << "the active objective has no target";
    SetObjectiveStateOnLists(11, 2);
    SetObjectiveStateOnLists(11, 2);
    EXPECT_EQ(GetRegisteredObjectiveTarget(), 500u);
    for (const TestObjectiveList* l : {first, second}) {
        EXPECT_EQ(l->GetObjectiveState(11), 2);
        EXPECT_EQ(l->GetObjectiveState(12), 2);
    }
    SetObjectiveStateOnLists(11, 3);
    EXPECT_EQ(second->GetObjectiveState(11), 3);

    // Ids 0 and 1 are in already, so an accepted id makes the count id + 1: id 2 gives 3. The last
    // three ids find the registry full, the count stays behind, and the test deletes them itself.
    for (int id = 2; id < kObjectiveRegistryCapacity + 3; ++id) {
        auto* l = new TestObjectiveList(id);
        RegisterObjectiveList(l);
        if (GetObjectiveListCount() < id + 1) delete l;   // refused: the registry is full
    }
    EXPECT_EQ(GetObjectiveListCount(), kObjectiveRegistryCapacity);
    // The counter already includes the duplicate and the refused lists, so only the difference
    // tells what the registry deleted.
    const int before = s_deleted;
    ClearObjectiveLists();
    EXPECT_EQ(s_deleted - before, kObjectiveRegistryCapacity) << "the registry deletes its lists";
    EXPECT_EQ(GetObjectiveListCount(), 0);
}

// With two worlds the client view reaches the client world's lists; with one
// it never changes the registry.
TEST_F(ObjectiveRegistryTest, TheClientViewOfATwoWorldHostHasItsOwnLists) {
    NetCloseShell(1);
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetAmHost(true);
    RegisterObjectiveList(new TestObjectiveList(0));
    // In the first pass the view works on the host's own list and sees a count of 1. In the second
    // it begins empty and registers a list of its own, which does not show up in the host's count
    // afterwards.
    for (bool single : {true, false}) {
        SetSingleWorldNet(single);
        NetBeginClientView();
        EXPECT_EQ(GetObjectiveListCount(), single ? 1 : 0) << single;
        if (!single) RegisterObjectiveList(new TestObjectiveList(0));
        AddObjectiveToLists(21, 7, 1);
        SetObjectiveStateOnLists(21, 2);
        EXPECT_EQ(GetRegisteredObjectiveTarget(), 7u);
        NetEndClientView();
    }
    EXPECT_EQ(GetObjectiveListCount(), 1);
    SetSingleWorldNet(false);
    // Called outside the view, this empties the client's registry alone: the view then counts 0
    // and the host still 1.
    ClearClientObjectiveList();
    NetBeginClientView();
    EXPECT_EQ(GetObjectiveListCount(), 0);
    NetEndClientView();
    EXPECT_EQ(GetObjectiveListCount(), 1);
}

}  // namespace
