// The lens flares on the recording device: made by a level's "LensFlare"
// records (each a live flare and a class), copied, culled by the view, faded
// by range and drawn in batches of 16 with their visibility measured on the
// card.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LensFlare.h"
#include "Source/effects/LensFlareEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// What one Render call sent to the device: the primitive count of each DrawPrimitive in call
// order, and the number of StretchRect copies.
struct Drawn {
    std::vector<uint32_t> primitives;
    int copies = 0;
};

class LensFlares : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        SetCurrentViewIndex(0);
        CreateAllEffects();
        ASSERT_NE(LensFlareEffect::Get(), nullptr);
        // At the origin looking down -z, near 1, far 500.
        camera_.SetProjection(1.0f, 500.0f, 1.5707964f, 0.75f);
        camera_.SetMatrix(Matrix4::Identity());
        SetCurrentCamera(&camera_);
    }
    void TearDown() override {
        // The global camera pointer refers to a member of this fixture, so it is cleared before
        // the fixture goes away.
        SetCurrentCamera(nullptr);
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        RenderDeviceFixture::TearDown();
    }
    // One "fx__" chunk per flare, named tst_flare<i>.
    bool ReadFlares(const std::vector<std::vector<std::pair<uint32_t, std::vector<V>>>>& flares) {
        ChunkWriter w;
        w.Begin("ucfb");
        int i = 0;
        for (const auto& records : flares) {
            w.Begin("fx__");
            // The running number gives each record its own name hash, so a test can look a flare
            // up as a class, starting at tst_flare0.
            w.U32Chunk("INFO", HashName(("tst_flare" + std::to_string(i++)).c_str()));
            w.Property("LensFlare", {});
            w.Begin("SCOP");
            for (const auto& r : records) w.Property(r.first, r.second.data(), r.second.size());
            w.End();
            w.End();
        }
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    Drawn Draw(uint32_t flags = 0) {
        BeginScene();
        // Remembers where the call log stood after BeginScene, so that the lines of earlier draws
        // aren't counted again.
        const size_t from = Device()->CallLines().size();
        LensFlareEffect::Get()->Render(flags);
        Drawn d;
        for (const std::string& line : LinesSince(from)) {
            unsigned type = 0, start = 0, count = 0;
            // The name has to match from the start of the line and all three numbers must parse,
            // so other draw calls are passed over. The third number is the primitive count.
            if (std::sscanf(line.c_str(), "DrawPrimitive(%u, %u, %u", &type, &start, &count) == 3)
                d.primitives.push_back(count);
            // Searching backwards from position 0 can match just the start of the line, which
            // makes this a prefix test.
            if (line.rfind("StretchRect(", 0) == 0) ++d.copies;
        }
        EndScene();
        return d;
    }

    RedCamera camera_;
    std::vector<uint8_t> bytes_;
};

std::vector<V> Xyz(float x, float y, float z) { return {V(x), V(y), V(z)}; }

}  // namespace

TEST_F(LensFlares, ARecordIsALiveFlareAndAClassWhoseCopiesDrawAStarPhaseOfTheirOwn) {
    ASSERT_TRUE(ReadFlares({{{LensFlare::kSizeKey, {V(0.5f)}},
                             {LensFlare::kRangeKey, {V(40.0f)}},
                             {LensFlare::kColorKey, {V(255.0f), V(0.0f), V(300.0f), V(128.0f)}},
                             {LensFlare::kPositionKey, Xyz(1, 2, -30)}},
                            {{LensFlare::kColorKey, {V(10.0f), V(20.0f), V(30.0f)}},
                             {LensFlare::kSizeKey, {V(kNaN)}},
                             {LensFlare::kPositionKey, Xyz(kNaN, 0, 0)}}}));
    LensFlareEffect* manager = LensFlareEffect::Get();
    EXPECT_EQ(manager->GetLayer(), 6u);
    ASSERT_EQ(manager->GetCount(), 2);
    auto* cls = dynamic_cast<LensFlare*>(OvEffectClass::Find(HashName("tst_flare0")));
    ASSERT_NE(cls, nullptr);
    // The flare found by class name is the same object as the first in the live list, so one
    // record serves as both.
    EXPECT_EQ(manager->GetFirst(), cls);
    EXPECT_EQ(cls->GetSize(), 0.5f);
    // The range is kept squared, 40 x 40 = 1600, ready to compare with a squared distance.
    EXPECT_EQ(cls->GetRangeSquared(), 1600.0f);
    // Colours are read as red, green, blue, alpha and packed with alpha on top: 128 becomes 0x80,
    // and 300 is held to 255.
    EXPECT_EQ(cls->GetColor(), 0x80FF00FFu);
    EXPECT_EQ(cls->GetWorldMatrix().Row(3).z, -30.0f);
    const LensFlare* second = cls->next_;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetColor(), 0xFF0A141Eu) << "three values: alpha 255";
    // A size that isn't finite leaves the default of 1, and the position with a NaN in it leaves x
    // at 0.
    EXPECT_EQ(second->GetSize(), 1.0f);
    EXPECT_EQ(second->GetWorldMatrix().Row(3).x, 0.0f);

    auto* copy = static_cast<LensFlare*>(cls->CreateInstance());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(manager->GetCount(), 3);
    EXPECT_EQ(copy->GetSize(), 0.5f);
    EXPECT_EQ(copy->GetColor(), 0x80FF00FFu);
    EXPECT_EQ(copy->GetRangeSquared(), 1600.0f);
    EXPECT_GE(copy->GetStarPhase(), 0.0f);
    EXPECT_LT(copy->GetStarPhase(), 6.2831855f);
    // The phase is the one value not taken over from the class, so copies of one flare don't look
    // alike.
    EXPECT_NE(copy->GetStarPhase(), cls->GetStarPhase()) << "a copy draws its own phase";
    copy->SetHiddenInView(1, true);
    EXPECT_TRUE(copy->IsHiddenInView(1));
    EXPECT_FALSE(copy->IsHiddenInView(0));
    copy->SetHiddenInView(40, true);
    // Deactivating takes the copy out of the live list, so the count drops from 3 back to 2.
    copy->Deactivate();
    EXPECT_EQ(manager->GetCount(), 2);
}

// The fade takes squared values and is linear in them over the last tenth of the range. With a
// squared range of 100, a share of 0.95 gives 90.25, and (100 - 90.25) / (100 - 81) = 0.513. Up to
// a share of 0.9, or 81, it stays at 1.
TEST_F(LensFlares, RangeFadeAndTheViewsCulling) {
    struct Fade {
        float share, fade;
    };
    for (const Fade& f : {Fade{0.5f, 1.0f}, Fade{0.9f, 1.0f}, Fade{0.95f, 0.5131578f}, Fade{0.999f, 0.0105f}})
        EXPECT_NEAR(LensFlareEffect::RangeFade(f.share * f.share * 100.0f, 100.0f), f.fade, 2e-3f) << f.share;
    EXPECT_EQ(LensFlareEffect::RangeFade(1e9f, 0.0f), 1.0f) << "range 0 never fades";

    struct Cull {
        const char* what;
        Vector3 p;
        float r2;
        bool visible;
    };
    // A squared range of 0 means no limit. With 100 the range is 10, so a flare at depth 20 (400)
    // is dropped and one at depth 9 (81) is kept. The sixth and seventh cases show that the
    // flare's size counts as well as its centre, and a NaN position must come out as not visible.
    const Cull cases[] = {
        {"ahead", {0, 0, -20}, 0, true},          {"nearer than near", {0, 0, -0.5f}, 0, false},
        {"past far", {0, 0, -600}, 0, false},     {"past the range", {0, 0, -20}, 100, false},
        {"inside the range", {0, 0, -9}, 100, true}, {"far to the side", {100, 0, -20}, 0, false},
        {"its square still in view", {20.5f, 0, -20}, 0, true}, {"not finite", {kNaN, 0, -20}, 0, false},
    };
    float n = 0, f = 0, w = 0, h = 0;
    camera_.GetViewVolume(&n, &f, &w, &h);
    for (const Cull& c : cases) {
        float d2 = -1.0f;
        EXPECT_EQ(LensFlareEffect::IsVisible(c.p, 1.0f, c.r2, n, f, w, h, &d2), c.visible) << c.what;
    }
}

// Nineteen flares are live, but the one behind the camera and the one with alpha 0 are left out.
// The other 17 need two batches. Integer division lays them out in rows of six, so they stay close
// together in view.
TEST_F(LensFlares, SeventeenVisibleFlaresDrawInBatchesOfSixteenAndOne) {
    std::vector<std::vector<std::pair<uint32_t, std::vector<V>>>> flares;
    for (int i = 0; i < 17; ++i)
        flares.push_back({{LensFlare::kPositionKey, Xyz(float(i % 6) - 3.0f, float(i / 6) - 1.0f, -30.0f)}});
    flares.push_back({{LensFlare::kPositionKey, Xyz(0, 0, 30)}});                           // behind
    flares.push_back({{LensFlare::kPositionKey, Xyz(0, 0, -30)}, {LensFlare::kColorKey, {V(1.0f), V(1.0f), V(1.0f), V(0.0f)}}});
    ASSERT_TRUE(ReadFlares(flares));
    ASSERT_EQ(LensFlareEffect::Get()->GetCount(), 19);
    const Drawn d = Draw();
    EXPECT_EQ(LensFlareEffect::Get()->GetBatchCount(), 2);
    EXPECT_EQ(d.copies, 17) << "each flare's rectangle into its block";
    // Per batch: the alpha clears, the occluders, one grid per flare, one glow strip.
    std::vector<uint32_t> expected = {16 * 2, 16 * 2};
    for (int k = 0; k < 16; ++k) expected.push_back(256);
    // A triangle strip of n vertices holds n - 2 triangles. The whole batch's glow is a single
    // strip, so the 2 comes off once and not once per flare.
    expected.push_back(16 * LensFlareEffect::kGlowVertices - 2);
    // The second batch repeats the same sequence for its one flare: two triangles for the clear,
    // two for the occluder, one grid and one glow strip.
    for (uint32_t p : {2u, 2u, 256u, uint32_t(LensFlareEffect::kGlowVertices - 2)}) expected.push_back(p);
    EXPECT_EQ(d.primitives, expected);
    EXPECT_TRUE(Draw(kReflectionPassFlag).primitives.empty());

    // Hidden in the view being drawn: not measured, not drawn.
    for (LensFlare* f = LensFlareEffect::Get()->GetFirst(); f != nullptr; f = f->next_) f->SetHiddenInView(0, true);
    EXPECT_TRUE(Draw().primitives.empty());
}

TEST_F(LensFlares, UnloadEmptiesTheListAndTheNextLevelStartsAfresh) {
    ASSERT_TRUE(ReadFlares({{{LensFlare::kPositionKey, Xyz(0, 0, -10)}}}));
    EXPECT_EQ(LensFlareEffect::Get()->GetCount(), 1);
    // Destroying the effects must remove the flare from both places it was entered: the live list,
    // and the class table searched by name.
    DestroyAllEffects();
    CreateAllEffects();
    EXPECT_EQ(LensFlareEffect::Get()->GetCount(), 0);
    EXPECT_EQ(OvEffectClass::Find(HashName("tst_flare0")), nullptr);
    EXPECT_TRUE(Draw().primitives.empty());
}
