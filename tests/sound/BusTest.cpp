// Mixing buses: fades, the tree's effective gain, locks, solo and ducking.
#include <gtest/gtest.h>

#include "sound/Bus.h"
#include "sound/BusLink.h"
#include "sound/Source.h"

namespace {

class BusTest : public ::testing::Test {
protected:
    // The bus tree is global, so a test must leave it empty for the next one. The master bus
    // outlives DestroyAllBuses and is not part of BusCount, which is why its gain is put back
    // separately; true also cancels a running fade.
    void TearDown() override {
        Snd::DestroyAllBuses();
        Snd::MasterBus().SetGain(1.0f, true);
        EXPECT_EQ(Snd::BusCount(), 0u);
    }
};

// An update reports the value reached before its own time step is added. At 0.5 s of a 2 s fade
// the value drops 0.25 per step, but the first update still gives 1.0, so the target appears on
// the fifth. A start of exactly -1 means the current value.
TEST_F(BusTest, FadeIsAStraightLineFromTheValueBeforeEachStep) {
    Snd::Bus* bus = Snd::Bus::Create(&Snd::MasterBus(), 0x1234);
    ASSERT_NE(bus, nullptr);
    bus->FadeTo(2.0f, 0.0f, -1.0f);
    const float expected[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (float e : expected) {
        Snd::MasterBus().Update(0.5f, false);
        EXPECT_FLOAT_EQ(bus->GetFadeValue(), e);
        EXPECT_FLOAT_EQ(bus->GetEffectiveGain(), e);
    }
    // The start value of 7 is never seen, because a zero duration goes straight to the target.
    bus->FadeTo(0.0f, 0.3f, 7.0f);   // duration 0 jumps on the next update
    Snd::MasterBus().Update(0.0f, false);
    EXPECT_FLOAT_EQ(bus->GetFadeValue(), 0.3f);
    bus->FadeTo(1.0f, 1.0f, -0.5f);   // other negative starts are used as given
    Snd::MasterBus().Update(0.0f, false);
    EXPECT_FLOAT_EQ(bus->GetFadeValue(), -0.5f);
}

TEST_F(BusTest, EffectiveGainMultipliesDownTheTreeAndFindSearchesDepthFirst) {
    Snd::Bus* music = Snd::Bus::Create(&Snd::MasterBus(), 0x10);
    Snd::Bus* battle = Snd::Bus::Create(music, 0x11);
    Snd::Bus* fx = Snd::Bus::Create(&Snd::MasterBus(), 0x20);
    music->SetGain(0.5f, false);
    battle->SetGain(0.5f, false);
    EXPECT_FLOAT_EQ(battle->GetEffectiveGain(), 0.25f);
    // The master's gain counts too: 0.5 * 0.5 * 0.5 = 0.125, with no update needed in between.
    Snd::MasterBus().SetGain(0.5f, true);
    EXPECT_FLOAT_EQ(battle->GetEffectiveGain(), 0.125f);
    EXPECT_EQ(Snd::FindBus(Snd::Bus::kMasterHash), &Snd::MasterBus());
    EXPECT_EQ(Snd::FindBus(0x11), battle);
    EXPECT_EQ(Snd::FindBus(0x20), fx);
    EXPECT_EQ(Snd::FindBus(0x99), nullptr);
    // Destroying a bus takes its children along: battle can no longer be found, and of three buses
    // only fx is left.
    music->Destroy();
    Snd::Bus::Free(music);
    EXPECT_EQ(Snd::FindBus(0x11), nullptr);
    EXPECT_EQ(Snd::BusCount(), 1u);
}

// A bus created with a null parent hangs below the master. voice must stay audible although it is
// not the solo bus, since its gain is multiplied into that of orders. chatter shares that parent
// but lies off the path, so it is muted.
TEST_F(BusTest, SoloMutesAndLocksEveryBusOffItsPath) {
    Snd::Bus* music = Snd::Bus::Create(nullptr, 0x10);
    Snd::Bus* voice = Snd::Bus::Create(nullptr, 0x20);
    Snd::Bus* chatter = Snd::Bus::Create(voice, 0x21);
    Snd::Bus* orders = Snd::Bus::Create(voice, 0x22);
    orders->MarkSolo();
    Snd::ApplySolo(orders);
    EXPECT_TRUE(Snd::IsSoloActive());
    EXPECT_FLOAT_EQ(music->GetEffectiveGain(), 0.0f);
    EXPECT_FLOAT_EQ(chatter->GetEffectiveGain(), 0.0f);
    EXPECT_FLOAT_EQ(orders->GetEffectiveGain(), 1.0f);
    EXPECT_FLOAT_EQ(voice->GetEffectiveGain(), 1.0f);   // an ancestor on the path
    music->SetGain(1.0f, true);                          // locked: ignored, fade cancel too
    EXPECT_FLOAT_EQ(music->GetEffectiveGain(), 0.0f);
    orders->Destroy();
    Snd::Bus::Free(orders);
    EXPECT_FALSE(Snd::IsSoloActive());
    EXPECT_TRUE(chatter->GetFlags() & Snd::Bus::kLocked);   // stays locked
}

TEST_F(BusTest, DuckingFadesOnlyOnTheFirstStartAndTheLastStop) {
    Snd::Bus* music = Snd::Bus::Create(nullptr, 0x10);
    Snd::Bus* speech = Snd::Bus::Create(nullptr, 0x20);
    // A duck amount of 0.75 takes music down to 1 - 0.75 = 0.25, over 1 s when speech starts and
    // back over 2 s when it stops.
    speech->SetDuck(music, 0.75f, 1.0f, 2.0f);
    Snd::BusLink a, b;
    a.SetBus(speech);
    b.SetBus(speech);
    Snd::Source src;
    a.OnStart(4);
    EXPECT_EQ(a.GetState(), Snd::BusLink::kCounted);
    Snd::MasterBus().Update(1.0f, false);
    // The fade value lags one step behind, so a zero-length update is needed to see where the
    // previous one arrived.
    Snd::MasterBus().Update(0.0f, false);
    EXPECT_FLOAT_EQ(music->GetFadeValue(), 0.25f);
    b.OnStart(4);
    EXPECT_EQ(speech->GetPlayingCount(), 2);
    a.OnStop(1);
    Snd::MasterBus().Update(5.0f, false);
    EXPECT_FLOAT_EQ(music->GetFadeValue(), 0.25f);   // one still plays
    // b was never told to stop. Refresh notices it and gives back the count, which falls to 0 and
    // starts the fade back.
    b.Refresh(src, 4);                                // stopped while counted
    EXPECT_EQ(b.GetState(), Snd::BusLink::kNotCounted);
    EXPECT_EQ(speech->GetPlayingCount(), 0);
    Snd::MasterBus().Update(2.0f, false);
    Snd::MasterBus().Update(0.0f, false);
    EXPECT_FLOAT_EQ(music->GetFadeValue(), 1.0f);

    Snd::BusLink plain;   // a bus without a duck bus counts nothing
    plain.SetBus(music);
    plain.OnStart(4);
    EXPECT_EQ(plain.GetState(), Snd::BusLink::kCounted);
    EXPECT_EQ(music->GetPlayingCount(), 0);
}

TEST_F(BusTest, LinkGainIsBusTimesLocalClamped) {
    Snd::Bus* fx = Snd::Bus::Create(nullptr, 0x10);
    fx->SetGain(2.0f, false);
    Snd::BusLink link;
    link.SetBus(fx);
    Snd::Source src;
    link.SetGain(src, 0.25f);
    EXPECT_FLOAT_EQ(src.gain_, 0.5f);
    EXPECT_TRUE(src.source_flags_ & Snd::Source::kGainChanged);
    link.SetGain(src, 0.75f);
    link.Refresh(src, 1);
    EXPECT_FLOAT_EQ(src.gain_, 1.0f);
    // The flag is a request that one Refresh uses up: afterwards the link's gain reads 1.0 instead
    // of the 0.75 set above, and the flag is cleared.
    src.source_flags_ |= Snd::Source::kGainFixed;
    link.Refresh(src, 1);
    EXPECT_FLOAT_EQ(link.GetGain(), 1.0f);
    EXPECT_FALSE(src.source_flags_ & Snd::Source::kGainFixed);
    link.SetBus(nullptr);
    EXPECT_EQ(link.GetBus(), &Snd::MasterBus());
}

}  // namespace
