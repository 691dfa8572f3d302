// 3D placement: distance gain, direction, Doppler, speaker gains, scores and
// the head-relative record.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundTestSupport.h"
#include "sound/Listener.h"
#include "sound/Source.h"
#include "sound/Source3D.h"
#include "sound/Space.h"

namespace {

// Checks how one source is heard by one enabled listener: loudness over distance, direction,
// Doppler pitch, speaker split, audibility score and the record for hardware buffers. Listener and
// source hold pointers to the fixture's positions, velocities and properties, so a test changes
// the scene by assigning those members. The order in each test is to set up the listener,
// properties or speaker mode, call Place to write the source's position and velocity and update
// its listener, then query the placement. The listener and the enabled count are globals, so
// TearDown resets them before the members they point to are destroyed.
class PlacementTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(1));
        Snd::Listener& l = Snd::g_listeners[0];
        l.flags_ |= Snd::Listener::kEnabled;
        Snd::g_enabledListeners = 1;
        l.position_ = &listenerAt_;
        l.velocity_ = &listenerVelocity_;
        l.rolloff_factor_ = 1.0f;
        // These values give a gain of 1 up to 10, then (100 - d) / 90, cut to 0 from 50 on. The
        // slope runs to maxDistance, not to muteDistance, so the gain is still about 0.56 just
        // before the cut.
        properties_.innerDistance = 0.0f;
        properties_.minDistance = 10.0f;
        properties_.muteDistance = 50.0f;
        properties_.maxDistance = 100.0f;
        properties_.rollOff = 0.0f;
        properties_.flags = Snd::Source3D::Properties::kDoppler;
        placement_.properties_ = &properties_;
        placement_.source_position_ = &at_;
        placement_.source_velocity_ = &velocity_;
    }
    void TearDown() override {
        Snd::g_listeners[0].Reset();
        Snd::g_enabledListeners = 0;
        SoundEngineTest::TearDown();
    }
    void Place(Vector3 p, Vector3 v = {0, 0, 0}) {
        at_ = p;
        velocity_ = v;
        placement_.placement_flags_ |= Snd::Source3D::kRecomputeListener;
        placement_.UpdateListener();
    }

    Vector3 listenerAt_ = {0, 0, 0}, listenerVelocity_ = {0, 0, 0}, at_ = {0, 0, 0}, velocity_ = {0, 0, 0};
    Snd::Source3D::Properties properties_;
    Snd::Source3D placement_;
};

TEST_F(PlacementTest, DistanceGainIsFlatThenFallsAndIsCutAtTheMuteDistance) {
    const struct {
        float distance, gain;
    } cases[] = {{0.0f, 1.0f}, {10.0f, 1.0f}, {30.0f, 70.0f / 90.0f}, {49.99f, 50.01f / 90.0f}, {50.0f, 0.0f},
                 {80.0f, 0.0f}};
    for (const auto& c : cases) {
        Place({c.distance, 0, 0});
        ASSERT_EQ(placement_.listener_, &Snd::g_listeners[0]);
        EXPECT_NEAR(placement_.DistanceGain(), c.gain, 1e-4f) << c.distance;
    }
    // An inner distance rises from 0 at the listener.
    properties_.innerDistance = 4.0f;
    // Halfway into the inner distance: 2 / 4 = 0.5.
    Place({2, 0, 0});
    EXPECT_NEAR(placement_.DistanceGain(), 0.5f, 1e-6f);
}

TEST_F(PlacementTest, ASourceAtTheListenerFacesTheListenersFront) {
    const Vector3 front = {0, 0, 1};
    // The listener keeps the address, so the vector must stay in scope while the direction is
    // queried.
    Snd::g_listeners[0].front_ = &front;
    Place({0, 0, 0});
    const Vector3 d = placement_.Direction();
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.z, 1.0f);
    Place({0, 0, -7});
    // Dividing 7 by its approximate length, 0.948 * 7, gives about 1.055, hence the wide
    // tolerance.
    EXPECT_NEAR(placement_.Direction().z, -1.0f, 0.06f);   // the approximate length
}

TEST_F(PlacementTest, DopplerShiftsRecedingAndSlowApproachesOnly) {
    // Distances are the approximate lengths: along one axis 0.948 of the true one.
    const float k = Snd::ApproximateLength({0, 0, 1});
    const struct {
        float speed;   // toward the listener, in approximate metres a second
        float ratio;
    } cases[] = {{172.0f, 1.0f}, {300.0f, 1.0f}, {100.0f, (344.0f + 100.0f) / 344.0f},
                 {-200.0f, (344.0f - 200.0f) / 344.0f}};
    for (const auto& c : cases) {
        // Dividing by k cancels the approximation, so the ratio sees exactly c.speed. Moving
        // toward the listener is -z here: 100 gives 444 / 344 = 1.29, and -200 gives 144 / 344 =
        // 0.42.
        Place({0, 0, 500}, {0, 0, -c.speed / k});
        EXPECT_NEAR(placement_.DopplerRatio(), c.ratio, 1e-3f) << c.speed;
    }
    // The flag is read at the query, so no new Place is needed.
    properties_.flags = 0;
    EXPECT_EQ(placement_.DopplerRatio(), 1.0f);
}

TEST_F(PlacementTest, MonoSendsTheFullGainToBothFronts) {
    Snd::SetSpeakerMode(1);
    ASSERT_EQ(Snd::GetSpeakerMode(), 1);
    // All three points lie within the minimum distance, so distance takes nothing off the 0.5.
    for (const Vector3& p : {Vector3{5, 0, 0}, Vector3{-5, 0, 0}, Vector3{0, 0, -5}}) {
        Place(p);
        // Starting at -1 exposes a gain that was never written.
        float g[5] = {-1, -1, -1, -1, -1};
        placement_.SpeakerGains(0.5f, 7.0f, g);
        EXPECT_FLOAT_EQ(g[0], 0.5f);
        EXPECT_FLOAT_EQ(g[1], 0.5f);
        EXPECT_EQ(g[4], 7.0f);
    }
    Snd::SetSpeakerMode(2);
    ASSERT_EQ(Snd::GetSpeakerMode(), 2);
    Place({20, 0, 0});   // fully right, compressed to 0.75 by the stereo mode
    float g[5];
    placement_.SpeakerGains(1.0f, 0.0f, g);
    const float d = 80.0f / 90.0f;
    EXPECT_NEAR(g[0], 0.25f * d, 1e-5f);
    EXPECT_NEAR(g[1], 0.75f * d, 1e-5f);
}

TEST_F(PlacementTest, ScoresCountOnlyPlayingSourcesUnlessForced) {
    Snd::Source2D3D src;
    src.gain_ = 0.8f;
    src.SetPositional(true);
    Snd::SourcePriority priority;
    priority.priority = 0.2f;
    priority.weight = 0.25f;
    Place({30, 0, 0});
    // The weight blends audibility with priority: 0.75 * 0.3111 + 0.25 * 0.2 = 0.2833.
    const float expected = 0.75f * (0.8f * (70.0f / 90.0f) * 0.5f) + 0.25f * 0.2f;
    EXPECT_NEAR(Snd::AudibilityScore(priority, 1, src, &placement_, nullptr, 0.5f, false), expected, 1e-6f);
    EXPECT_EQ(Snd::AudibilityScore(priority, 4, src, &placement_, nullptr, 0.5f, false), 0.0f);
    EXPECT_NEAR(Snd::AudibilityScore(priority, 4, src, &placement_, nullptr, 0.5f, true), expected, 1e-6f);
}

// A listener away from the origin facing +x (its right is -z): the source's
// offset lands in the listener's own axes (right, top, back).
TEST_F(PlacementTest, HardwareBuffersGetTheSourceInTheListenersFrame) {
    const Vector3 front = {1, 0, 0}, top = {0, 1, 0};
    Snd::Listener& l = Snd::g_listeners[0];
    listenerAt_ = {10, 0, 5};
    l.front_ = &front;
    l.top_ = &top;
    l.right_ = {0, 0, -1};
    // The offset is (7, 2, -3); its products with right, top and front are 3, 2 and 7, and front
    // is negated.
    Place({17, 2, 2});   // 7 ahead, 2 up, 3 to the right
    DS3DBUFFER p;
    Snd::HeadRelativeParameters(placement_, p);
    EXPECT_EQ(p.dwSize, 64u);
    EXPECT_NEAR(p.vPosition.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.vPosition.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.vPosition.z, -7.0f, 1e-5f) << "ahead is -z in the head-relative frame";
    EXPECT_EQ(p.dwInsideConeAngle, 360u);
    // Both distances equal the source's maxDistance of 100, not its minDistance of 10.
    EXPECT_EQ(p.flMinDistance, 100.0f);
    EXPECT_EQ(p.flMaxDistance, 100.0f);
    EXPECT_EQ(p.dwMode, DS3DMODE_HEADRELATIVE);
}

}  // namespace
