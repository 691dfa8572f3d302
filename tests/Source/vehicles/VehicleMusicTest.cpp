// A vehicle's music: the keys that fill the eight side slots, the delay and
// speed a solo local pilot must reach, and what stops a started track.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/MusicTestSupport.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/Controllable.h"
#include "Source/vehicles/VehicleMusic.h"

namespace {

using C = VehicleMusicClass;

TEST(VehicleMusicTest, SlotsZeroAndFiveToSevenFillOnlyFromTheAllSlotsKey) {
    MusicTracksScope tracks({{"tst_side1"}, {"tst_side4"}, {"tst_all"}});
    C cls;
    EXPECT_TRUE(cls.SetProperty(C::kPropTrack1, "tst_side1"));
    EXPECT_TRUE(cls.SetProperty(C::kPropTrack4, "tst_side4"));
    EXPECT_FALSE(cls.SetProperty(0x12345678u, "tst_other"));
    for (int i : {0, 5, 6, 7}) EXPECT_EQ(cls.GetTrack(i).GetHandleState(), 0) << i;
    EXPECT_EQ(cls.GetTrack(1).GetHandleState(), 1);
    EXPECT_EQ(cls.GetTrack(4).GetHandleState(), 1);
    EXPECT_NE(cls.GetTrack(1).GetTrack(), cls.GetTrack(4).GetTrack());

    EXPECT_TRUE(cls.SetProperty(C::kPropAllTracks, "tst_all"));
    for (int i = 0; i < C::kSlots; ++i) EXPECT_EQ(cls.GetTrack(i).GetTrack(), cls.GetTrack(0).GetTrack()) << i;
    EXPECT_EQ(cls.GetTrack(0).GetHandleState(), 1);
    EXPECT_EQ(cls.GetTrack(8).GetHandleState(), 0);
    EXPECT_EQ(cls.GetTrack(-1).GetHandleState(), 0);

    // Numbers: a bad or non-finite one keeps the old value; the key is still the music's.
    EXPECT_TRUE(cls.SetProperty(C::kPropSpeed, "12.5"));
    EXPECT_TRUE(cls.SetProperty(C::kPropDelay, "3"));
    EXPECT_TRUE(cls.SetProperty(C::kPropSpeed, "nan"));
    EXPECT_TRUE(cls.SetProperty(C::kPropDelay, "x"));
    EXPECT_FLOAT_EQ(cls.GetMusicSpeed(), 12.5f);
    EXPECT_FLOAT_EQ(cls.GetMusicDelay(), 3.0f);

    // A derived class's copy keeps the tracks and both values.
    C derived = cls;
    EXPECT_EQ(derived.GetTrack(5).GetTrack(), cls.GetTrack(5).GetTrack());
    EXPECT_FLOAT_EQ(derived.GetMusicDelay(), 3.0f);
}

// The level's music steps between the vehicle's updates, as the game sound does every frame.
TEST(VehicleMusicTest, TheTrackStartsAfterTheDelayAboveTheSpeedAndStopsWhenTheFlagDrops) {
    GameSoundScope sound;
    sound.Define({{"tst_side2_loop", true, false, true, 1.0f, "tst_vehicle_music"}});
    MusicStreamFile file("tst_vehicle_music", {1}, 0);
    MusicTracksScope tracks({{"tst_side2", "tst_side2_loop", 1.0f, 0.1f, 0.1f}});
    C cls;
    cls.SetProperty(C::kPropTrack2, "tst_side2");
    cls.SetProperty(C::kPropSpeed, "10");
    cls.SetProperty(C::kPropDelay, "1");
    VehicleMusic m(&cls);
    EXPECT_EQ(m.GetHandle(2).GetHandleState(), 1);

    // Above the speed before the delay: nothing yet.
    for (int i = 0; i < 4; ++i) {
        m.Update(0.25f, cls, true, 20.0f, 2);
        UpdateMusic(0.25f);
    }
    EXPECT_EQ(m.GetHandle(2).GetHandleState(), 1);
    EXPECT_FLOAT_EQ(m.GetMusicClock(), 1.0f);
    // Below the speed once the delay has passed: still nothing.
    m.Update(0.25f, cls, true, 5.0f, 2);
    UpdateMusic(0.25f);
    EXPECT_EQ(m.GetHandle(2).GetHandleState(), 1);
    m.Update(0.25f, cls, true, 10.0f, 2);
    UpdateMusic(0.25f);
    EXPECT_EQ(m.GetHandle(2).GetHandleState(), 2);
    // Slowing down lets a playing track play on.
    m.Update(0.25f, cls, true, 0.0f, 2);
    UpdateMusic(0.25f);
    EXPECT_EQ(m.GetHandle(2).GetHandleState(), 2);
    // The flag drops: stopped at once and the delay starts over.
    m.Update(0.25f, cls, false, 20.0f, 2);
    UpdateMusic(0.25f);
    EXPECT_EQ(m.GetHandle(2).GetHandleState(), 1);
    EXPECT_FLOAT_EQ(m.GetMusicClock(), 0.0f);
    m.Update(0.25f, cls, true, 20.0f, 2);
    UpdateMusic(0.25f);
    EXPECT_EQ(m.GetHandle(2).GetHandleState(), 1);
    EXPECT_EQ(cls.GetTrack(2).GetHandleState(), 1);   // the class's own handle never plays
}

TEST(VehicleMusicTest, SidesOutsideTheSlotsEmptySlotsAndBadStepsPlayNothing) {
    MusicTracksScope tracks({{"tst_all"}});
    C cls;
    cls.SetProperty(C::kPropAllTracks, "tst_all");
    VehicleMusic m(&cls);
    for (int side : {-1, 8, 1000}) m.Update(1.0f, cls, true, 1.0f, side);
    m.Update(NAN, cls, true, 1.0f, 0);
    m.Update(1.0f, cls, true, INFINITY, 0);
    for (int i = 0; i < C::kSlots; ++i) EXPECT_EQ(m.GetHandle(i).GetHandleState(), 1) << i;
    EXPECT_FLOAT_EQ(m.GetMusicClock(), 0.0f);

    C none;
    VehicleMusic silent(&none);
    silent.Update(1.0f, none, true, 1.0f, 3);
    EXPECT_EQ(silent.GetHandle(3).GetHandleState(), 0);
    VehicleMusic noClass(nullptr);
    EXPECT_EQ(noClass.GetHandle(0).GetHandleState(), 0);
}

class TstSeat : public Controllable {
public:
    explicit TstSeat(int32_t player) : Controllable(nullptr, player) {}
    const Matrix4& GetMatrix() const override { return m_; }
    void UpdateAI(float) override {}
    Matrix4 m_ = Matrix4::Identity();
};

TEST(VehicleMusicTest, OnlyASoloLocalPlayerPilotRaisesTheFlag) {
    TstSeat bot(-1), player(0);
    const int players = GetLocalPlayerCount();
    SetLocalPlayerCount(1);
    EXPECT_FALSE(IsSoloLocalPilot(&bot));
    EXPECT_FALSE(IsSoloLocalPilot(nullptr));
    EXPECT_TRUE(IsSoloLocalPilot(&player));
    SetLocalPlayerCount(2);
    EXPECT_FALSE(IsSoloLocalPilot(&player));   // a split screen never starts it
    SetLocalPlayerCount(players);
}

}  // namespace
