// The screen transition: what each kind sets on the view's overlays through
// the three phases, the random wipes, the views it accepts and the callback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/ScreenTransition.h"
#include "base/RandomGenerator.h"

namespace {

// Each test gets a newly created transition and both views' overlays at their defaults. The
// overlays sit behind GetViewOverlay and outlast a test, so they are reset on the way in and again
// after the transition is destroyed; a colour left behind would cover the next test's view.
class Transition : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScreenTransition();
        for (int r = 0; r < 2; ++r) *GetViewOverlay(r) = ViewOverlay{};
    }
    void TearDown() override {
        DestroyScreenTransition();
        for (int r = 0; r < 2; ++r) *GetViewOverlay(r) = ViewOverlay{};
    }
    // Advances in fixed steps, like frames. The 1e-5 margin absorbs rounding in the running sum:
    // 0.5 s at 1/30 is 15 steps, and a sum just short of 0.5 would otherwise add a sixteenth.
    static void Run(float seconds, float step = 1.0f / 30.0f) {
        for (float t = 0.0f; t < seconds - 1e-5f; t += step) ScreenTransition::Update(step);
    }
    static uint32_t Alpha(uint32_t colour) { return colour >> 24; }
};

TEST_F(Transition, AFadeDissolvesFromTheFrozenCopyOverAThirdOfASecond) {
    ScreenTransition::BeginFade(1);
    const ViewOverlay& o = *GetViewOverlay(1);
    EXPECT_EQ(o.transitionColor, 0xFFFFFFFFu) << "the whole frozen copy at once";
    EXPECT_EQ(Alpha(o.overlayColor), 0u);
    EXPECT_EQ(ScreenTransition::GetRecord(1)->state, ScreenTransition::kUncover);
    ScreenTransition::Update(0.15f);
    EXPECT_NEAR(static_cast<int>(Alpha(o.transitionColor)), 128, 2);
    EXPECT_EQ(o.transitionColor & 0xFFFFFFu, 0xFFFFFFu);
    ScreenTransition::Update(0.1f);
    EXPECT_GT(Alpha(o.transitionColor), 0u);
    ScreenTransition::Update(0.06f);
    EXPECT_EQ(o.transitionColor, 0u);
    EXPECT_EQ(ScreenTransition::GetRecord(1)->state, ScreenTransition::kIdle);
    EXPECT_EQ(GetViewOverlay(0)->transitionColor, 0u) << "the other view is left alone";
}

TEST_F(Transition, EachKindCoversItsShareOfTheView) {
    // Entries 0 and 2 of the rectangle bound one axis, 1 and 3 the other, as fractions of the
    // view. With a quarter covered, kind 2 keeps the whole rectangle at alpha 0x40 (64 of 255),
    // while 3 to 6 are opaque and grow from one edge.
    struct Case {
        int kind;
        uint32_t colour;   // overlay quad
        float rect[4];
    };
    // A quarter into the cover phase: p = 0.75.
    const Case cases[] = {
        {2, 0x40000000u, {0.0f, 0.0f, 1.0f, 1.0f}},
        {3, 0xFF000000u, {0.0f, 0.0f, 0.25f, 1.0f}},
        {4, 0xFF000000u, {0.75f, 0.0f, 1.0f, 1.0f}},
        {5, 0xFF000000u, {0.0f, 0.0f, 1.0f, 0.25f}},
        {6, 0xFF000000u, {0.0f, 0.75f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ViewOverlay& o = *GetViewOverlay(0);
        // Planted leftovers of an earlier fade, so that the zero checks below show the transition
        // clearing them.
        o.transitionColor = 0x80FFFFFFu;
        o.transitionOffset = 3.0f;
        // Cover 1 s, hold 0.5 s, view 0, uncover 1 s. Updates of 0.25 and 0.8 s pass the first
        // second and land in the hold; 0.7 s more outlasts it.
        ScreenTransition::Begin(1.0f, 0.5f, 0, 1.0f, c.kind, c.kind, nullptr, nullptr);
        ScreenTransition::Update(0.25f);
        EXPECT_EQ(o.overlayColor, c.colour);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.overlayRect[i], c.rect[i], 1e-4f) << i;
        EXPECT_EQ(o.transitionColor, 0u);
        EXPECT_EQ(o.transitionOffset, 0.0f);
        ScreenTransition::Update(0.8f);   // the hold: fully covered
        EXPECT_EQ(ScreenTransition::GetRecord(0)->state, ScreenTransition::kHold);
        EXPECT_EQ(Alpha(o.overlayColor), 255u);
        EXPECT_TRUE(o.overlayRect[2] - o.overlayRect[0] > 0.999f && o.overlayRect[3] - o.overlayRect[1] > 0.999f);
        ScreenTransition::Update(0.7f);   // uncovering, a fifth of the way
        EXPECT_EQ(ScreenTransition::GetRecord(0)->state, ScreenTransition::kUncover);
        EXPECT_GT(Alpha(o.overlayColor), 0u);
        ScreenTransition::Update(1.0f);
        EXPECT_EQ(o.overlayColor, 0u);
        EXPECT_EQ(ScreenTransition::GetRecord(0)->state, ScreenTransition::kIdle);
    }
}

TEST_F(Transition, UnknownKindsLeaveTheOverlayUntilTheEndResetsIt) {
    for (int kind : {0, 8, -1}) {
        SCOPED_TRACE(kind);
        ViewOverlay& o = *GetViewOverlay(0);
        // Marker values. With three phases of 0.2 s, 0.5 s is already in the uncovering and both
        // markers stand; 0.7 s is past the end at 0.6, which writes colour 0 and the full
        // rectangle.
        o.overlayColor = 0x40102030u;
        o.overlayRect[2] = 0.5f;
        ScreenTransition::Begin(0.2f, 0.2f, 0, 0.2f, kind, kind, nullptr, nullptr);
        Run(0.5f);
        EXPECT_EQ(o.overlayColor, 0x40102030u);
        EXPECT_EQ(o.overlayRect[2], 0.5f);
        Run(0.2f);
        EXPECT_EQ(o.overlayColor, 0u);
        EXPECT_EQ(o.overlayRect[2], 1.0f);
    }
}

TEST_F(Transition, OtherViewsAndBadDurationsChangeNothingOrPassAtOnce) {
    const uint32_t begun = ScreenTransition::GetBeginCount();
    GetViewOverlay(0)->overlayColor = 0x11223344u;
    for (int view : {2, -1, 7}) {
        ScreenTransition::Begin(1.0f, 1.0f, view, 1.0f, 2, 2, nullptr, nullptr);
        ScreenTransition::BeginFade(view);
    }
    EXPECT_EQ(ScreenTransition::GetBeginCount(), begun);
    EXPECT_EQ(ScreenTransition::GetRecord(2), nullptr);
    for (int v = 0; v < 2; ++v) EXPECT_EQ(ScreenTransition::GetRecord(v)->state, ScreenTransition::kIdle);
    EXPECT_EQ(GetViewOverlay(0)->overlayColor, 0x11223344u);
    EXPECT_EQ(GetViewOverlay(1)->overlayColor, 0u);

    // Durations that are not finite or below 0 pass in the same update; the view ends uncovered.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // No Update follows, so Begin itself has to carry the record through its phases to idle.
    ScreenTransition::Begin(nan, -1.0f, 0, inf, 2, 2, nullptr, nullptr);
    EXPECT_EQ(ScreenTransition::GetRecord(0)->state, ScreenTransition::kIdle);
    EXPECT_EQ(GetViewOverlay(0)->overlayColor, 0u);
}

TEST_F(Transition, KindSevenDrawsARandomWipeEachWayCoverFirst) {
    const uint32_t s = 0x12345678u;
    g_GameRandom.SetState(s);
    // The state after one draw, wrapping at 32 bits. Two bits of a draw plus 3 give kinds 3 to 6;
    // the cover draws from s and the uncover from s2, and the final state below shows that two
    // draws were taken.
    const uint32_t s2 = s * RandomGenerator::kMultiplier2 + RandomGenerator::kIncrement2;
    const int cover = 3 + static_cast<int>((RandomGenerator::Step(s) >> 16) & 3u);
    const int uncover = 3 + static_cast<int>((RandomGenerator::Step(s2) >> 16) & 3u);
    ScreenTransition::Begin(1.0f, 1.0f, 0, 1.0f, 7, 7, nullptr, nullptr);
    EXPECT_EQ(ScreenTransition::GetRecord(0)->coverKind, cover);
    EXPECT_EQ(ScreenTransition::GetRecord(0)->uncoverKind, uncover);
    EXPECT_EQ(g_GameRandom.GetState(), s2 * RandomGenerator::kMultiplier2 + RandomGenerator::kIncrement2);
    EXPECT_EQ(GetViewOverlay(0)->overlayColor, 0xFF000000u) << "a wipe";

    int seen = 0;
    // Beginning again replaces the running transition. Bits 3 to 6 make 8 + 16 + 32 + 64 = 0x78.
    for (int i = 0; i < 64; ++i) {
        ScreenTransition::Begin(1.0f, 1.0f, 0, 1.0f, 7, 2, nullptr, nullptr);
        const int k = ScreenTransition::GetRecord(0)->coverKind;
        ASSERT_TRUE(k >= 3 && k <= 6) << k;
        seen |= 1 << k;
    }
    EXPECT_EQ(seen, 0x78) << "all four wipes";
}

// The test loop writes the time into now before each update, and the callback copies it to at,
// which records when the call came.
struct Calls {
    int count = 0;
    float at = 0.0f;
    float now = 0.0f;
};

void Called(void* argument) {
    auto* calls = static_cast<Calls*>(argument);
    ++calls->count;
    calls->at = calls->now;
}

TEST_F(Transition, TheEndDisplaysFadeToBlackCallsBackOnceASecondLater) {
    Calls calls;
    ScreenTransition::Begin(1.0f, 0.0001f, 0, 0.0f, 2, 2, Called, &calls);
    ScreenTransition::Begin(1.0f, 0.0001f, 1, 0.0f, 2, 2, Called, &calls);   // each local view
    const float step = 1.0f / 60.0f;
    for (int i = 1; i <= 180; ++i) {
        calls.now = i * step;
        ScreenTransition::Update(step);
        // Until the callback comes the view must stay at least partly covered: after one step of
        // 1/60 the alpha is already about 4.
        if (calls.count == 0) {
            EXPECT_GT(Alpha(GetViewOverlay(0)->overlayColor), 0u);
        }
    }
    EXPECT_EQ(calls.count, 1) << "the first record to end calls back; the second finds nothing";
    EXPECT_NEAR(calls.at, 1.0f, 0.05f);
    EXPECT_EQ(GetViewOverlay(0)->overlayColor, 0u);

    // A level going mid-transition leaves no black overlay behind.
    ScreenTransition::Begin(1.0f, 5.0f, 0, 1.0f, 2, 2, Called, &calls);
    Run(1.5f);
    EXPECT_EQ(Alpha(GetViewOverlay(0)->overlayColor), 255u);
    // Destroying during the 5 s hold clears the overlay and drops the pending callback, so the
    // long update afterwards leaves the count at 1.
    DestroyScreenTransition();
    EXPECT_EQ(GetViewOverlay(0)->overlayColor, 0u);
    ScreenTransition::Update(10.0f);
    EXPECT_EQ(calls.count, 1);
}

}  // namespace
