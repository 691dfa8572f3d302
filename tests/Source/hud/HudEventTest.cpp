// HUD events: listeners in attach order, the value readings by event type,
// the 32 delayed slots served by the queue task against the mission clock,
// and look-ups by hash.
#include <gtest/gtest.h>

#include <vector>

#include "Source/core/MissionSession.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudEventQueue.h"
#include "Source/hud/HudLevelServices.h"
#include "base/NameHash.h"

namespace {

// Counts its calls, keeps the last raw value word and, when given a list, appends its id to it.
// The callback finds the recorder through the address handed to Init, so a recorder must stay in
// place while its listener is attached.
struct Recorder {
    HUD::EventListener listener;
    std::vector<int>* order = nullptr;
    int id = 0;
    int calls = 0;
    uint32_t last = 0;
    void Init(std::vector<int>* o, int i) {
        order = o;
        id = i;
        listener.Init(
            [](const HUD::EventData& d, void* c) {
                auto* r = static_cast<Recorder*>(c);
                ++r->calls;
                r->last = d.GetValue();
                if (r->order != nullptr) r->order->push_back(r->id);
            },
            this);
    }
};

class HudEvents : public ::testing::Test {
protected:
    void TearDown() override {
        StopHudEventQueue();
        HUD::Event::DeleteAll();
    }
};

TEST_F(HudEvents, ListenersRunInAttachOrderAndAReattachMovesBehind) {
    HUD::Event* e = HUD::Event::Create(HUD::kEventValue, "tst.value");
    std::vector<int> order;
    Recorder a, b;
    a.Init(&order, 1);
    b.Init(&order, 2);
    e->Attach(&a.listener);
    e->Attach(&b.listener);
    HUD::EventData d;
    d.SetInt(e, 7);
    d.Fire();
    e->Attach(&a.listener);   // again: now behind b
    d.Fire();
    // The first fire gives 1, 2. Attaching a again moves it behind b instead of adding it twice,
    // so the second fire gives 2, 1 and the count stays 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(e->GetListenerCount(), 2u);
    EXPECT_EQ(a.last, 7u);

    // Detach keeps the event reference, Release forgets it; the event's end unlinks the rest.
    a.listener.Detach();
    EXPECT_EQ(a.listener.GetEvent(), e);
    EXPECT_STREQ(a.listener.GetEventName(true), "tst.value");
    b.listener.Release();
    EXPECT_EQ(b.listener.GetEvent(), nullptr);
    // A released listener has no name to give: asked with true it returns an empty string, with
    // false a null pointer.
    EXPECT_STREQ(b.listener.GetEventName(true), "");
    EXPECT_EQ(b.listener.GetEventName(false), nullptr);
    d.Fire();
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(HudEvents, ACallbackThatUnlinksItsOwnListenerEndsTheWalk) {
    HUD::Event* e = HUD::Event::Create(HUD::kEventTrigger, "tst.trigger");
    Recorder second;
    second.Init(nullptr, 2);
    HUD::EventListener self;
    // The context is the listener itself, so the callback releases the very link that the walk
    // stands on.
    self.Init([](const HUD::EventData&, void* c) { static_cast<HUD::EventListener*>(c)->Release(); }, &self);
    e->Attach(&self);
    e->Attach(&second.listener);
    HUD::EventData d;
    d.SetInt(e, 1);
    d.Fire();   // no crash: the walk stops at the unlinked listener
    EXPECT_EQ(second.calls, 0);
    d.Fire();
    EXPECT_EQ(second.calls, 1);
}

TEST_F(HudEvents, ValuesReadByTheEventsType) {
    struct Case {
        int32_t type;
        uint32_t word;
        bool asBool;
        float asFloat;
    };
    // The IEEE 754 bits of 1.5, since the event data is given one 32-bit word and a float event
    // reads it as bits.
    const uint32_t oneAndAHalf = 0x3FC00000u;
    // The same word 0x100 is false for a trigger, whose low byte is 0, but 256 for a count or a
    // value. A value reads 0xFFFFFFFF as the signed -1; a colour and a text have no number, so
    // they give false and 0 even for a word other than 0.
    const Case cases[] = {
        {HUD::kEventTrigger, 0x100, false, 0.0f},   // only the low byte counts
        {HUD::kEventTrigger, 0x101, true, 0.0f},
        {HUD::kEventCount, 0x100, true, 256.0f},
        {HUD::kEventValue, 0x100, true, 256.0f},
        {HUD::kEventValue, 0xFFFFFFFFu, true, -1.0f},
        {HUD::kEventFloat, oneAndAHalf, true, 1.5f},
        {HUD::kEventFloat, 0, false, 0.0f},
        {HUD::kEventColor, 0xFFFFFFFFu, false, 0.0f},
        {HUD::kEventText, 1, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " word " << c.word);
        HUD::Event e(HashName("tst.case"), c.type, "tst.case");
        const HUD::EventData d(&e, c.word);
        EXPECT_EQ(d.AsBool(), c.asBool);
        EXPECT_EQ(d.AsFloat(), c.asFloat);
    }
}

// Hashing ignores case, so the two names collide. Create accepts the second event all the same and
// puts it at the end of the list; each keeps its name as spelled.
TEST_F(HudEvents, TheOlderOfTwoEventsOfOneHashIsFound) {
    HUD::Event* first = HUD::Event::Create(HUD::kEventValue, "Player1.Health");
    HUD::Event* second = HUD::Event::Create(HUD::kEventFloat, "player1.health");
    EXPECT_EQ(first->GetHash(), second->GetHash());
    EXPECT_EQ(HUD::Event::FindByHash(HashName("PLAYER1.HEALTH")), first);
    EXPECT_EQ(HUD::Event::First(), first);
    EXPECT_EQ(first->Next(), second);
    EXPECT_EQ(second->Next(), nullptr);
    EXPECT_EQ(HUD::Event::Last(), second);
    EXPECT_EQ(second->Previous(), first);
    EXPECT_STREQ(second->GetName(), "player1.health");
    // With the older one gone the same hash finds the younger.
    delete first;
    EXPECT_EQ(HUD::Event::FindByHash(HashName("player1.health")), second);
}

// At namespace scope because the time source captures nothing and can reach no member of the
// fixture.
float s_now = 0.0f;

// The queue task's ticks against a clock of the test's own.
class HudDelayedEvents : public HudEvents {
protected:
    void SetUp() override {
        s_now = 0.0f;
        HUD::EventQueue::Instance().SetTimeSource([] { return s_now; });
        StartHudEventQueue();
    }
    // The queue instance is shared by the tests, so their clock is taken off it before the base
    // stops the queue and deletes the events.
    void TearDown() override {
        HUD::EventQueue::Instance().SetTimeSource(nullptr);
        HudEvents::TearDown();
    }
    // The argument stays 0 in these tests: whether a slot is due depends on the time source, which
    // they move through s_now.
    void Tick() { HUD::EventQueue::Instance().Run(0.0f); }
};

TEST_F(HudDelayedEvents, A33rdRequestIsLostAndTheOthersArriveWhenDue) {
    HUD::Event* e = HUD::Event::Create(HUD::kEventCount, "tst.count");
    std::vector<uint32_t> values;
    HUD::EventListener l;
    l.Init([](const HUD::EventData& d, void* c) { static_cast<std::vector<uint32_t>*>(c)->push_back(d.GetValue()); },
           &values);
    e->Attach(&l);
    s_now = 1.0f;
    // Each request is due at 1.0 + 0.5 = 1.5. The first 32 fill the slots with values 0 to 31 and
    // the last finds none free. The data object ends with its pass, so what arrives later is what
    // the slot kept.
    for (int i = 0; i < 33; ++i) {
        HUD::EventData d;
        d.SetInt(e, i);
        d.FireDelayed(0.5f);
    }
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 32u);
    s_now = 1.5f;   // due at 1.5: not strictly past it yet
    Tick();
    EXPECT_TRUE(values.empty());
    s_now = 1.5001f;
    Tick();
    ASSERT_EQ(values.size(), 32u);
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(values[i], i) << "slot order; the 33rd (32) was lost";
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 0u);
    Tick();
    EXPECT_EQ(values.size(), 32u) << "each fires once";
}

// A slot fires when the clock is strictly past its due time: 0 is not past 0, so the request waits
// through both ticks, and 0.033 is past it.
TEST_F(HudDelayedEvents, ADelayOfZeroWhileTheClockStandsFiresOnceItRuns) {
    HUD::Event* e = HUD::Event::Create(HUD::kEventTrigger, "tst.objectivesUpdated");
    Recorder r;
    r.Init(nullptr, 0);
    e->Attach(&r.listener);
    HUD::EventData d;
    d.SetInt(e, 1);
    d.FireDelayed(0.0f);   // the clock stands at 0: due time 0
    Tick();
    Tick();
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 1u);
    s_now = 0.033f;   // the clock runs
    Tick();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 0u) << "the slot is free again";
}

TEST_F(HudDelayedEvents, ClearingAndAnEventsEndFreeTheSlots) {
    HUD::Event* e = HUD::Event::Create(HUD::kEventTrigger, "tst.gone");
    HUD::EventData d;
    d.SetInt(e, 1);
    d.FireDelayed(5.0f);
    d.FireDelayed(6.0f);
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 2u);
    delete e;   // its slots go with it
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 0u);
    HUD::Event* f = HUD::Event::Create(HUD::kEventTrigger, "tst.kept");
    // Points the data at the new event before it is fired again; until here it still named the
    // deleted one.
    d.SetInt(f, 1);
    d.FireDelayed(1.0f);
    ClearDelayedHudEvents();
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 0u);
    const HUD::EventData none;
    none.FireDelayed(0.0f);   // no event: ignored
    EXPECT_EQ(HUD::EventQueue::Instance().GetPendingCount(), 0u);
}

}  // namespace
