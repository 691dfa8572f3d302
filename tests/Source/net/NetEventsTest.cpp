// The host's reliable events: every kind's payload read back as written, a
// batch repeated until confirmed and applied once, later events in the next
// batch, the 6-bit sequence wrapping, a full ring refusing, a leaver's claims
// released, and a cut or unreadable section stopping where it must.
#include <gtest/gtest.h>

#include <map>

#include "Source/net/BitStream.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"

namespace {

// A player slot that doubles as a bit number: an event waiting for this client carries bit 1 << 2,
// so its pending mask is 4.
constexpr int kClient = 2;
constexpr uint32_t kObjective = 0x51A7E001u;

// Counts the states it is told, so that an event applied twice shows.
class CountingList : public NetObjectiveList {
public:
    int32_t GetListId() const override { return 0; }
    // Indexing creates a missing key with state 0 and leaves an existing state alone; it does not
    // count as a set.
    void AddObjective(uint32_t key, uint32_t, int32_t) override { states[key]; }
    // An unknown key reads as 0, just like an objective in state 0, so a test that must tell them
    // apart has to look in states.
    int32_t GetObjectiveState(uint32_t key) const override {
        const auto it = states.find(key);
        return it != states.end() ? it->second : 0;
    }
    void SetObjectiveState(uint32_t key, int32_t state) override {
        states[key] = state;
        // Counts calls rather than changes, so setting the same state twice still shows as 2.
        ++sets;
    }
    uint32_t GetActiveTarget() const override { return 0; }
    std::map<uint32_t, int32_t> states;
    int sets = 0;
};

class NetEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTeams();
        CreateCharacters(64);
        // Takes all 64 records, since the payload cases name characters as high as 63.
        for (int i = 0; i < 64; ++i) Character::TakeFreeRecord();
        ResetObjectiveLists();
        list = new CountingList;
        RegisterObjectiveList(list);
        ResetNetEvents();
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(true);
        SetConnectedPlayersMask(0, 0);
        SetPreviousConnectedMask(0);
        // Must come before any event is queued: a new event is marked pending for the slots in use
        // at that moment.
        SetPlayerSlotInUse(kClient, true);
        SetNetHostTick(100);
    }
    void TearDown() override {
        SetPlayerSlotInUse(kClient, false);
        // Only the wrap test uses slot 5, but it is cleared here so that an early exit there
        // cannot leave a second receiver for later tests.
        SetPlayerSlotInUse(5, false);
        NetSetAmHost(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        ResetNetEvents();
        ResetObjectiveLists();
        DestroyTeams();
    }
    // Fills in the ring record after it has been queued. The ASSERT leaves only this helper, so on
    // a full ring the calling test carries on without its event.
    static void QueueObjective(int32_t state) {
        NetEvent* e = QueueNetEvent();
        ASSERT_NE(e, nullptr);
        e->kind = kNetEventObjectiveState;
        e->objectId = kObjective;
        e->state = static_cast<uint32_t>(state);
    }
    // One game update's event section for the client, read back on "the client"; its size in bits.
    static int Deliver(int destination = kClient) {
        // Sender and receiver share one process and its globals, so the role is switched to client
        // just for the read and back to host before returning. The size is taken before EndWrite
        // and counts only the bits the event writer produced.
        BitStream s;
        s.BeginWrite();
        WriteNetEvents(s, destination);
        const int bits = s.GetWrittenBits();
        s.EndWrite();
        NetSetAmHost(false);   // read as the client, which queues nothing of its own
        s.BeginRead();
        ReadNetEvents(s);
        EXPECT_FALSE(s.ReadPastEnd());
        s.FreePackets();
        NetSetAmHost(true);
        return bits;
    }
    // Stands in for the client's report of the newest host tick it heard. A batch first sent at
    // tick 100 stays unconfirmed at 99 and is confirmed at 100.
    static void Confirm(uint32_t tick) { GetNetPlayer(kClient).hostTickHeard_ = tick; }
    CountingList* list = nullptr;
};

TEST_F(NetEventsTest, EveryKindReadsBackWhatItsWriterWrote) {
    struct Case {
        const char* name;
        NetEvent event;
        int bits;   // after the 4-bit kind
    };
    NetEvent message;
    message.kind = kNetEventGameMessage;
    message.message = 2;
    message.characterA = 3;     // 2 + 4 bits
    message.characterB = 40;    // 2 + 6 bits
    message.entityClass = 17;
    message.weaponClass = 255;
    message.post = 9;
    message.team = 1;
    NetEvent post;
    post.kind = kNetEventPostState;
    post.post = 4;
    post.team = 2;
    post.flag = true;
    NetEvent posts;
    posts.kind = kNetEventAllPosts;
    // Two bits per post, lowest first: 0x9 is binary 1001, so post 0 has 01 and post 1 has 10. The
    // 32 + 16 bits sent leave room for 24 posts.
    posts.words[0] = 0x9u;      // post 0 team 1, post 1 team 2
    posts.words[1] = 0x3u;
    NetEvent release;
    release.kind = kNetEventTowRelease;
    release.seat = 5;
    release.weapon = 3;
    NetEvent end;
    end.kind = kNetEventEndGame;
    // The value -1 must survive a team field of three bits.
    end.team = -1;
    NetEvent show;
    show.kind = kNetEventShowMessage;
    show.key = 0xC0FFEE01u;
    show.teamMask = 6;
    NetEvent voice = show;
    voice.kind = kNetEventVoiceOver;
    NetEvent door;
    door.kind = kNetEventDoorState;
    door.objectId = 0xD0043u;
    door.flag = true;
    NetEvent added;
    added.kind = kNetEventObjectiveAdd;
    added.objectId = kObjective;
    added.values[0] = 0xAAAA5555u;
    added.values[1] = 2;
    added.state = 3;
    NetEvent state;
    state.kind = kNetEventObjectiveState;
    state.objectId = kObjective;
    // 200 needs all eight bits of the state, so a reader that took it as signed would return a
    // negative number. With the 32-bit id that makes 40 bits.
    state.state = 200;
    NetEvent spawn;
    spawn.kind = kNetEventSpawnTime;
    spawn.characterA = 63;
    spawn.flag = true;
    const Case cases[] = {
        {"game message", message, 4 + 6 + 8 + 8 + 8 + 5 + 3},
        {"post state", post, 5 + 3 + 1},
        {"all posts", posts, 32 + 16},
        {"tow release without a source", release, 6 + 1 + 5},
        {"end of game", end, 3},
        {"show message", show, 35},
        {"voice-over", voice, 35},
        {"door", door, 33},
        {"objective added", added, 104},
        {"objective state", state, 40},
        {"spawn time", spawn, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitStream s;
        s.BeginWrite();
        WriteNetEventPayload(s, c.event, kClient);
        EXPECT_EQ(s.GetWrittenBits(), c.bits);
        // If a reader takes even one bit too many or too few, this byte comes back wrong and
        // exposes a mismatch that the field checks could miss.
        s.WriteBits(0x5A, 8);   // what follows stays readable
        s.EndWrite();
        s.BeginRead();
        // A fresh event keeps its defaults in fields its kind does not carry, as the written one
        // does, so every field can be compared for every kind.
        NetEvent r;
        ASSERT_TRUE(ReadNetEventPayload(s, c.event.kind, &r));
        EXPECT_EQ(s.ReadBits(8), 0x5Au);
        s.FreePackets();
        EXPECT_EQ(r.message, c.event.message);
        EXPECT_EQ(r.characterA, c.event.characterA);
        EXPECT_EQ(r.characterB, c.event.characterB);
        EXPECT_EQ(r.entityClass, c.event.entityClass);
        EXPECT_EQ(r.weaponClass, c.event.weaponClass);
        EXPECT_EQ(r.post, c.event.post);
        EXPECT_EQ(r.team, c.event.team);
        EXPECT_EQ(r.words[0], c.event.words[0]);
        EXPECT_EQ(r.words[1], c.event.words[1]);
        EXPECT_EQ(r.key, c.event.key);
        EXPECT_EQ(r.teamMask, c.event.teamMask);
        EXPECT_EQ(r.objectId, c.event.objectId);
        EXPECT_EQ(r.values[0], c.event.values[0]);
        EXPECT_EQ(r.values[1], c.event.values[1]);
        EXPECT_EQ(r.state, c.event.state);
        EXPECT_EQ(r.flag, c.event.flag);
        EXPECT_EQ(r.seat, c.event.seat);
        EXPECT_EQ(r.weapon, c.event.weapon);
        EXPECT_EQ(r.source.Get(), nullptr);
    }
    NetEvent r;
    BitStream s;
    // The stream is empty, so the first bit is read past the end and counts as 0. The payload
    // reader still returns true; noticing the overrun is left to the section reader.
    s.BeginWrite();
    s.EndWrite();
    s.BeginRead();
    for (uint32_t kind : {3u, 4u}) {   // a 0 bit: the sender had no debris cluster
        EXPECT_TRUE(ReadNetEventPayload(s, kind, &r)) << kind;
        EXPECT_EQ(r.debrisOwner, -1) << kind;
    }
    // Both numbers fit in the 4-bit kind but have no reader, so the result must be false.
    for (uint32_t kind : {14u, 15u}) EXPECT_FALSE(ReadNetEventPayload(s, kind, &r)) << kind;
    s.FreePackets();
}

TEST_F(NetEventsTest, AnUnconfirmedBatchRepeatsAndIsAppliedOnceLaterEventsFormTheNextBatch) {
    QueueObjective(2);
    SetNetHostTick(100);
    // 53 bits: present bit, 6-bit sequence, then one event (1 more-bit, 4-bit kind, 40-bit
    // payload) and the closing 0 bit.
    const int first = Deliver();
    EXPECT_EQ(list->sets, 1);
    EXPECT_EQ(GetLastAppliedNetEventBatch(), 1u);
    QueueObjective(3);   // while the first batch is in flight
    for (uint32_t tick = 101; tick < 105; ++tick) {
        SetNetHostTick(tick);
        Confirm(99);     // older than the batch
        // Had the waiting event joined the batch, the size would have grown by 45 bits to 98.
        EXPECT_EQ(Deliver(), first) << "the same batch, unchanged";
    }
    EXPECT_EQ(list->sets, 1) << "a repeated batch is read and dropped";
    EXPECT_EQ(list->states[kObjective], 2);
    // Tick 100 is when the batch was first sent, so hearing it is enough despite the repeats up to
    // 104. The next write then retires it and forms batch 2 from the waiting event.
    Confirm(100);
    SetNetHostTick(106);
    Deliver();
    EXPECT_EQ(list->sets, 2);
    EXPECT_EQ(list->states[kObjective], 3);
    EXPECT_EQ(GetLastAppliedNetEventBatch(), 2u);
    EXPECT_EQ(GetNetPlayer(kClient).eventBatch_[2], 2);
    Confirm(106);
    SetNetHostTick(107);
    EXPECT_EQ(Deliver(), 1) << "nothing pending: one 0 bit";
    EXPECT_EQ(GetNetEventRingTail(), GetNetEventRingHead()) << "both records retired";
}

TEST_F(NetEventsTest, TheSequenceWrapsFrom63To0AndEventsForOthersAreSkipped) {
    SetPlayerSlotInUse(5, true);
    NetPlayer& p = GetNetPlayer(kClient);
    // Each pass confirms the batch of the pass before, so batch n goes out in pass n. Nothing is
    // delivered to player 5, whose pending bits keep records in the ring: it must have room for
    // all 71 events of this test.
    for (uint32_t n = 1; n <= 70; ++n) {
        NetEvent* e = QueueNetEvent();
        ASSERT_NE(e, nullptr);
        e->kind = kNetEventObjectiveState;
        e->objectId = kObjective;
        e->state = n;
        if (n % 2 == 0) e->pending &= uint64_t{1} << 5;   // the other player's alone
        SetNetHostTick(1000 + n);
        Confirm(1000 + n - 1);
        Deliver();
    }
    EXPECT_EQ(p.eventBatch_[2], 70) << "one batch per update, each confirmed by the next";
    // Only six bits travel, so 64 is sent as 0 and 70 as 6; the reader has to rebuild the full
    // number from the last batch it applied.
    EXPECT_EQ(GetLastAppliedNetEventBatch(), 70u) << "batch 64 arrived as 0 and was taken";
    // The odd numbers from 1 to 69 make 35 events; the even ones still use up a batch number.
    EXPECT_EQ(list->sets, 35) << "the other player's events were never applied here";
    EXPECT_EQ(list->states[kObjective], 69);
    // A batch with only the other player's event writes the present bit, the sequence and the end.
    NetEvent* e = QueueNetEvent();
    e->kind = kNetEventObjectiveState;
    e->pending &= uint64_t{1} << 5;
    SetNetHostTick(1100);
    Confirm(1099);
    EXPECT_EQ(Deliver(), 1 + 6 + 1);
}

TEST_F(NetEventsTest, AFullRingRefusesTheNextEventAndALeaverNoLongerHoldsIt) {
    // One place stays free because head equal to tail means an empty ring.
    for (int i = 0; i < kNetEventRingSize - 1; ++i) ASSERT_NE(QueueNetEvent(), nullptr) << i;
    EXPECT_EQ(QueueNetEvent(), nullptr);
    EXPECT_EQ(GetRefusedNetEventCount(), 1u);
    EXPECT_EQ(GetNetEventRecord(0)->pending, uint64_t{1} << kClient) << "no unretired record was overwritten";
    // Clears this client's pending bit without any delivery. The records themselves leave the ring
    // only when the next event is queued.
    AcknowledgeNetEvents(kClient);
    EXPECT_NE(QueueNetEvent(), nullptr) << "the next queue retires the released records";
    EXPECT_EQ(GetNetEventRingTail(), static_cast<uint32_t>(kNetEventRingSize - 1));
    // The new event took the last place, so the head wrapped to 0 while the tail moved up to that
    // event.
    EXPECT_EQ(GetNetEventRingHead(), 0u);
}

TEST_F(NetEventsTest, ACutSectionStopsAtItsEndAndAnUnknownKindEndsIt) {
    // A section cut after the sequence and the first event's kind.
    BitStream cut;
    cut.BeginWrite();
    cut.WriteBool(true);
    cut.WriteBits(9, 6);
    cut.WriteBool(true);
    cut.WriteBits(kNetEventObjectiveState, 4);
    // Only half of the 32-bit objective id is present, so the rest of the id and the state are
    // read past the end.
    cut.WriteBits(kObjective & 0xFFFF, 16);
    cut.EndWrite();
    cut.BeginRead();
    ReadNetEvents(cut);
    cut.FreePackets();
    EXPECT_EQ(list->sets, 0) << "an event read past the end is not applied";
    // Kind 14 has no reader: the events after it are not read.
    BitStream unknown;
    unknown.BeginWrite();
    unknown.WriteBool(true);
    // Newer than the 9 of the cut section, so this batch cannot be dropped as a repeat.
    unknown.WriteBits(10, 6);
    unknown.WriteBool(true);
    unknown.WriteBits(14, 4);
    // A complete, valid event follows. It must not be applied, because the length of an unknown
    // kind's payload is not known and the start of the next event cannot be found.
    unknown.WriteBool(true);
    unknown.WriteBits(kNetEventObjectiveState, 4);
    unknown.WriteBits(kObjective, 32);
    unknown.WriteBits(2, 8);
    unknown.WriteBool(false);
    unknown.EndWrite();
    unknown.BeginRead();
    ReadNetEvents(unknown);
    unknown.FreePackets();
    EXPECT_EQ(list->sets, 0);
}

}  // namespace
