/*
 * Checks the life of a player slot: joining, spectating, leaving, companion slots, and the
 * records, messages and queued events tied to it, followed by the tick rate, the client clocks and
 * the return of object tables. The tests set the role with SetAmHost, mark slots in use, then call
 * NetPlayerJoined, NetPlayerLeft or NetClientReceive and read the tables back. All of this state
 * is global, so the fixture empties it around each test. Character records are matched to slots by
 * index.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Source/net/NetAddress.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"

namespace {

// The kinds of the queued events pending for `slot`: all of them, or only those addressed to it alone.
std::vector<uint32_t> PendingKinds(int slot, bool aloneOnly) {
    std::vector<uint32_t> kinds;
    // Walks from the tail up to, but not including, the head and wraps at the ring size; equal
    // ends mean an empty ring.
    for (uint32_t i = GetNetEventRingTail(); i != GetNetEventRingHead(); i = (i + 1) % kNetEventRingSize) {
        const NetEvent* e = GetNetEventRecord(i);
        // The mask has 64 bits, so the one is widened before the shift; slot must lie in 0 to 63.
        // An event pending for slots 5 and 6 has mask 32 + 64 = 96: it counts for either slot, but
        // not when aloneOnly is set.
        const uint64_t bit = uint64_t{1} << slot;
        if ((e->pending & bit) != 0 && (!aloneOnly || e->pending == bit)) kinds.push_back(e->kind);
    }
    return kinds;
}

class NetPlayerSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetCloseShell(1);
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        ResetNetPlayerTable();
        NetResetTransport(false);
        ResetNetSlotServiceCounts();
        ResetNetEvents();
        ResetHostEndpointSlots();
        CreateCharacters(64);
        // Takes all 64 records from the free list, so that a test can use Character::Get with any
        // slot number.
        for (int i = 0; i < 64; ++i) Character::TakeFreeRecord();
    }
    void TearDown() override {
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).Clear(slot);
        ResetNetPlayerTable();
        NetResetTransport(false);
        CreateCharacters(64);
        // Puts the rate back to 20 ticks a second, since one test runs through several others.
        NetSetTickRate(20, 1);
        NetCloseShell(1);
        NetSetAmHost(false);
    }
    // Slots in use on the host with their teams.
    static void Occupy(std::initializer_list<int> teams) {
        int slot = 0;
        for (int team : teams) {
            SetPlayerSlotInUse(slot, true);
            SetNetPlayerTeam(slot, team);
            ++slot;
        }
    }
};

TEST_F(NetPlayerSlotsTest, AJoinerGoesToTheSmallerTeamOtherwiseToTeamTwo) {
    SetAmHost(true);
    struct Case {
        // The list only points at its elements. They live as long as the cases array because they
        // are written in its initialiser; a Case copied out of it would not keep them alive.
        std::initializer_list<int> teams;
        int joinerTeam;
    };
    // With teams 1, 1, 2, 2, 2 the count is two against three, so the joiner gets team 1. Equal
    // counts, including no players at all, give team 2.
    const Case cases[] = {{{1, 1, 1, 2, 2, 2}, 2}, {{1, 1, 2, 2, 2}, 1}, {{}, 2}, {{2}, 1}, {{1}, 2}};
    for (const Case& c : cases) {
        // Forgets the slots of the previous case; otherwise its players would still count towards
        // the teams.
        SetConnectedPlayersMask(0, 0);
        SetPreviousConnectedMask(0);
        Occupy(c.teams);
        const int joiner = static_cast<int>(c.teams.size());
        SetPlayerSlotInUse(joiner, true);
        NetPlayerJoined(joiner);
        EXPECT_EQ(GetNetPlayerTeam(joiner), c.joinerTeam) << c.teams.size() << " players";
        EXPECT_EQ(Character::Get(joiner)->GetPlayerIndex(), joiner);
    }
}

// A client's receive step ends by setting up again each record of a slot in
// play that carries another slot's player (or a bot's); a spectator's record,
// a record already its slot's and a slot not in use stay as they are.
TEST_F(NetPlayerSlotsTest, AClientsReceiveStepSetsUpRecordsThatCarryAnotherSlot) {
    SetAmHost(false);
    SetNetGameActive(true);
    ASSERT_TRUE(IsMultiplayerClient());
    // Kept so that the end of the test can restore it; the fixture does not set the slot count.
    const int slotCount = NetGetSlotCount();
    NetSetSlotCount(8);
    // Slots 0, 2, 3 and 4 are in play. Slot 1 is left out on purpose, so its record keeps the
    // foreign player index 6.
    SetPreviousConnectedMask((1u << 0) | (1u << 2) | (1u << 3) | (1u << 4));
    SetNetPlayerName(2, "tst_trooper");
    SetNetPlayerName(4, "tst_pilot");
    SetSpectatedSlot(3, 0);
    // The last argument is the player index the record carries. Only record 0 matches its own
    // slot; record 4 gets no assignment and so starts without a player.
    Character::Get(0)->AssignToPlayer(1, u"keep", 0);
    Character::Get(1)->AssignToPlayer(1, u"not in use", 6);
    Character::Get(2)->AssignToPlayer(1, u"stale", 5);
    Character::Get(3)->AssignToPlayer(1, u"watcher", 7);
    NetClientReceive();
    struct Expect {
        int record, playerIndex;
        std::u16string name;
    } const expected[] = {{0, 0, u"keep"}, {1, 6, u"not in use"}, {2, 2, u"tst_trooper"},
                          {3, 7, u"watcher"}, {4, 4, u"tst_pilot"}};   // record 4 was a bot's
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.record);
        EXPECT_EQ(Character::Get(e.record)->GetPlayerIndex(), e.playerIndex);
        EXPECT_EQ(std::u16string(Character::Get(e.record)->GetName()), e.name);
    }
    SetSpectatedSlot(3, -1);
    SetPreviousConnectedMask(0);
    SetNetGameActive(false);
    NetSetSlotCount(slotCount);
}

TEST_F(NetPlayerSlotsTest, ASpectatorGetsTablesAndATeamButNoCharacterOrMessages) {
    SetAmHost(true);
    SetNetHostTick(77);
    // A remote player the roster news about the joiner is owed to.
    NetSetSlotCount(10);
    NetGetPeer(9)->active = true;
    const uint32_t messages = GetLastGameMessage().count;
    SetPlayerSlotInUse(5, true);
    // Must come before NetPlayerJoined, which treats the slot as a spectator's only if this is
    // already set.
    SetSpectatedSlot(5, 0);
    NetPlayerJoined(5);
    const NetPlayer& spectator = GetNetPlayer(5);
    EXPECT_NE(spectator.currentObjects_, nullptr);
    EXPECT_NE(spectator.previousObjects_, nullptr);
    // Two separate tables, so that the current objects can change without touching the previous
    // ones.
    EXPECT_NE(spectator.currentObjects_, spectator.previousObjects_);
    EXPECT_EQ(GetNetPlayerTeam(5), 2);
    EXPECT_EQ(Character::Get(5)->GetPlayerIndex(), -1) << "no character set-up";
    EXPECT_EQ(GetLastGameMessage().count, messages);
    EXPECT_TRUE(PendingKinds(5, false).empty()) << "nothing is queued for a spectator's join";
    EXPECT_EQ(GetNetSlotServiceCounts(5).adminAdded, 1u);
    EXPECT_EQ(GetPlayerJoinTick(5), 77u);
    EXPECT_TRUE(IsPlayerRosterDirty(5));

    // An ordinary player joins for comparison: this time the message count rises by one, and the
    // spectator in slot 5 receives the join line too.
    SetPlayerSlotInUse(6, true);
    NetPlayerJoined(6);
    EXPECT_EQ(GetLastGameMessage().count, messages + 1);
    EXPECT_EQ(GetLastGameMessage().kind, 8);
    // The join line goes to both players; the command posts to the joiner alone (no doors, no objectives here).
    EXPECT_EQ(PendingKinds(5, false), (std::vector<uint32_t>{kNetEventGameMessage}));
    // The join line is pending for slots 5 and 6 together, so the aloneOnly filter drops it and
    // leaves just the event meant for slot 6.
    EXPECT_EQ(PendingKinds(6, true), (std::vector<uint32_t>{kNetEventAllPosts}));
    EXPECT_EQ(GetNetPlayer(6).eventBatch_[0], 0) << "the joiner's first batch starts at the ring's tail";
}

TEST_F(NetPlayerSlotsTest, ALeavingSlotIsClearedOnTheHostAndItsEndpointsReleased) {
    SetAmHost(true);
    SetPlayerSlotInUse(4, true);
    SetNetPlayerName(4, "tst_trooper");
    NetPlayerJoined(4);
    // Every field gets a value other than its cleared one, so that the checks after the leave
    // prove a real reset.
    HostEndpointSlots* owned = GetHostEndpointSlots(1);
    owned->owner = 4;
    owned->assignedPlayer = 9;
    owned->thirdSlot = 2;
    owned->counter = 5;
    // This endpoint is only assigned to slot 4, not marked as owned by it; the leave must release
    // that link as well.
    GetHostEndpointSlots(2)->assignedPlayer = 4;
    SetNetHostTick(120);
    NetPlayerLeft(4);
    EXPECT_EQ(owned->owner, -1);
    EXPECT_EQ(owned->assignedPlayer, -1);
    EXPECT_EQ(owned->thirdSlot, -1);
    EXPECT_EQ(owned->counter, 0);
    // The reference tick is set to the host tick of the leave, not to zero.
    EXPECT_EQ(owned->referenceTick, 120u);
    EXPECT_EQ(GetHostEndpointSlots(2)->assignedPlayer, -1);
    EXPECT_STREQ(GetNetPlayerName(4), "");
    // The name moves to previousName_ rather than being lost when the slot's own name is emptied.
    EXPECT_STREQ(GetNetPlayer(4).previousName_, "tst_trooper");
    EXPECT_EQ(GetNetPlayer(4).currentObjects_, nullptr);
    EXPECT_EQ(GetLastGameMessage().kind, 9);
    EXPECT_EQ(Character::Get(4)->GetPlayerIndex(), -1);
    EXPECT_FALSE(IsPlayerRosterDirty(4));
    EXPECT_EQ(GetNetSlotServiceCounts(4).adminRemoved, 1u);
    EXPECT_TRUE(PendingKinds(4, false).empty()) << "a leaver's claims on the queued events are released";
}

TEST_F(NetPlayerSlotsTest, DroppingAPlayerDropsItsCompanionToo) {
    SetAmHost(true);
    for (int slot : {2, 3, 7}) SetPlayerSlotInUse(slot, true);
    // Links slot 3 to its primary, slot 2. The primary links back through partnerSlot_, which
    // holds a single slot: the first to arrive keeps it.
    SetPrimarySlot(3, 2);
    EXPECT_EQ(GetNetPlayer(2).partnerSlot_, 3) << "a primary without a companion takes the slot";
    SetPrimarySlot(7, 2);
    EXPECT_EQ(GetNetPlayer(2).partnerSlot_, 3) << "a companion stays";
    EXPECT_EQ(GetPrimarySlot(7), 2);
    NetSetPeerAddress(2, NetAddress{});
    DropNetPlayer(2);
    EXPECT_FALSE(IsSlotInHostMask(2));
    EXPECT_FALSE(IsSlotInHostMask(3));
    // The drop follows partnerSlot_ and not the primary links: slot 7 still names slot 2 as its
    // primary, yet it stays.
    EXPECT_TRUE(IsSlotInHostMask(7));
}

TEST_F(NetPlayerSlotsTest, StatusWordsCarryTheirFixedBitsAndIgnoreOtherSlots) {
    struct Case {
        int slot;
        uint32_t value;
        uint32_t read;
    };
    // kPeerStatusBits is added to whatever is stored, so a value of 0 still reads as those bits.
    // Slot 65 works although players end at 63, while 67, -1 and 200 store nothing and read 0.
    const Case cases[] = {{0, 1, 1u | kPeerStatusBits}, {63, 0, kPeerStatusBits}, {65, 2, 2u | kPeerStatusBits},
                          {67, 5, 0}, {-1, 5, 0}, {200, 5, 0}};
    for (const Case& c : cases) {
        SetPeerStatusWord(c.slot, c.value);
        EXPECT_EQ(GetPeerStatusWord(c.slot), c.read) << c.slot;
    }
    EXPECT_EQ(GetAssignedEndpointRef(64), nullptr);
    *GetEndpointChoiceRef(3) = 2;
    // The reference points into the player record itself, so a write through it shows there at
    // once.
    EXPECT_EQ(GetNetPlayer(3).endpointChoice_, 2);
    *GetHostEndpointIndexRef() = 1;
    EXPECT_EQ(GetHostEndpointIndex(), 1);
    SetHostEndpointIndex(-1);
    // With the host endpoint index at -1 there is no endpoint state to point to, and callers must
    // expect null.
    EXPECT_EQ(GetEndpointStateRef(3), nullptr);
}

TEST_F(NetPlayerSlotsTest, TheTickRateIsAtLeastOneTickASecond) {
    struct Case {
        int numerator, divisor;
        int tps, catchUp;
    };
    // The rate is numerator over divisor: 60 / 2 gives 30. A divisor of 0 counts as 1, and 10 /
    // 20, which truncates to 0, is raised to 1. The catch-up limits equal two thirds of the rate
    // rounded down: 20 gives 13, and 1 gives 0.
    const Case cases[] = {{30, 1, 30, 20}, {20, 1, 20, 13}, {60, 2, 30, 20}, {10, 20, 1, 0}, {20, 0, 20, 13}, {0, 1, 1, 0}};
    for (const Case& c : cases) {
        NetSetTickRate(c.numerator, c.divisor);
        EXPECT_EQ(GetNetTicksPerSecond(), c.tps) << c.numerator << "/" << c.divisor;
        EXPECT_EQ(GetNetCatchUpLimit(), c.catchUp);
        EXPECT_FLOAT_EQ(GetNetTickLength(), 1.0f / static_cast<float>(c.tps));
    }
}

TEST_F(NetPlayerSlotsTest, AClientStartTickSetsTheClocksAndZeroIsIgnored) {
    SetAmHost(false);
    // A value other than zero, so that the ignored start tick can be told from one that was
    // applied.
    SetLocalNetTick(5);
    NetSetStartTick(0);
    EXPECT_EQ(GetLocalNetTick(), 5u);
    NetSetStartTick(900);
    EXPECT_EQ(GetLocalNetTick(), 900u);
    EXPECT_EQ(GetNetClientStartTicks().predicted, 900u);
    // One below the start tick, so tick 900 itself still counts as not sent.
    EXPECT_EQ(GetNetClientStartTicks().lastSent, 899u);
    *NetGetPeerLastHeardRef(kNetHostPeer) = GetNetTime();
    EXPECT_FALSE(IsHostContactLost()) << "the host was heard within 3 s";
    SetAmHost(true);
    // The time last heard has not been touched; the change of role alone turns the answer to true.
    EXPECT_TRUE(IsHostContactLost());
}

}  // namespace

namespace {

// A level load gives the slots' object tables back to the free list; before,
// they were dropped and every load made new ones.
TEST(NetPlayerTables, ALevelLoadGivesTheObjectTablesBack) {
    // Runs without the fixture, so nothing is reset beforehand and the test fills slot 3 itself.
    NetPlayer& p = GetNetPlayer(3);
    p.currentObjects_ = NetAllocObjectTable();
    p.previousObjects_ = NetAllocObjectTable();
    // Counted after both allocations, so the reset must raise it by exactly two. That holds only
    // while no other slot owns a table.
    const int free = NetObjectTablesFree();
    NetResetPlayerTable(true);
    EXPECT_EQ(p.currentObjects_, nullptr);
    EXPECT_EQ(p.previousObjects_, nullptr);
    EXPECT_EQ(NetObjectTablesFree(), free + 2);
    // The first reset left both pointers null, and that is what keeps a second one from returning
    // the same tables again.
    NetResetPlayerTable(false);
    EXPECT_EQ(NetObjectTablesFree(), free + 2) << "nothing is given back twice";
}

}  // namespace
