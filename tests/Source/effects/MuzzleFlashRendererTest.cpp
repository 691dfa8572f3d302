/*
 * Checks how muzzle flashes become particle records, and how long they last. A test hands flashes
 * to the renderer with AddFlash, and Frame draws its layer twice, as for two views, while a hook
 * copies the records into s_drawn. A flash added before one Frame call is drawn in that frame and,
 * at half strength, in the next. The camera sits at the origin and the source at (2, 1, 10), from
 * which the expected positions follow.
 */
#include "Source/effects/MuzzleFlashRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "support/RecordingRenderDevice.h"
#include "Source/effects/EffectLevelServices.h"

namespace {

struct Drawn {
    ParticleRecord record;
    uint32_t texture;
    int32_t mode;
};
std::vector<Drawn> s_drawn;
// The hook is a plain function without a context argument, so the records go to a file-level list
// that Frame empties before each view.
void Hook(const ParticleRecord& r, const ParticleBatch& b) { s_drawn.push_back({r, b.texture, b.mode}); }

class MuzzleFlashRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        RedParticleRenderer::Startup();
        RedParticleRenderer::SetParticleHook(&Hook);
        // Looking along +z from the origin.
        camera_.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        SetCurrentCamera(&camera_);
        ASSERT_TRUE(CreateMuzzleFlashRenderer());
        source_.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 1, 10, 1));
        s_drawn.clear();
    }
    // The renderer goes first, while the particle renderer it draws through is still up. The hook
    // is taken out before the last Flush, so nothing more is recorded.
    void TearDown() override {
        DestroyParticleManagers();
        SetCurrentCamera(nullptr);
        RedParticleRenderer::SetParticleHook(nullptr);
        RedParticleRenderer::Flush();
        RedParticleRenderer::Shutdown();
        CloseRenderDevice();
    }

    // The alpha byte 0xC0 differs from 255, which lets a test tell the strip, whose alpha is set
    // by the viewing angle, from the glow, which keeps this byte.
    MuzzleFlashRenderer::Flash FlashAlong(const Vector3& direction) {
        MuzzleFlashRenderer::Flash f;
        f.source = &source_;
        f.direction = direction;
        f.glowSize = 0.8f;
        f.stripWidth = 0.3f;
        f.stripLength = 1.2f;
        f.colour = 0xC0FFA040u;
        return f;
    }
    // One frame with two views; the records drawn in the first view.
    std::vector<Drawn> Frame() {
        BeginFrame();
        s_drawn.clear();
        DrawLayer(3);
        std::vector<Drawn> first = s_drawn;
        s_drawn.clear();
        DrawLayer(3);
        EXPECT_EQ(s_drawn.size(), first.size()) << "a second view draws the same halves";
        RedParticleRenderer::Flush();
        EndFrame();
        return first;
    }

    RedCamera camera_;
    GameObject source_;
};

uint32_t Alpha(const Drawn& d) { return d.record.colour >> 24; }

}  // namespace

TEST_F(MuzzleFlashRendererTest, IsOneRendererOfLayerThreeGoneAtUnload) {
    MuzzleFlashRenderer* r = GetMuzzleFlashRenderer();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(CreateMuzzleFlashRenderer());
    EXPECT_EQ(r->GetLayer(), 3u);
    EXPECT_EQ(r->GetKey(), 250u);
    EXPECT_TRUE(r->IsActive());
    EXPECT_TRUE(Frame().empty()) << "unfed, it draws nothing";
    DestroyParticleManagers();
    EXPECT_EQ(GetMuzzleFlashRenderer(), nullptr);
    // The old pointer is compared by address alone and not followed, since the renderer is already
    // destroyed.
    for (uint32_t i = 0; i < GetRenderLayerCount(3); ++i) EXPECT_NE(GetRenderLayerEntry(3, i), r);
    EXPECT_TRUE(CreateMuzzleFlashRenderer());
}

TEST_F(MuzzleFlashRendererTest, AFlashIsFullInItsFrameHalfInTheNextThenGone) {
    MuzzleFlashRenderer* r = GetMuzzleFlashRenderer();
    ASSERT_TRUE(r->AddFlash(FlashAlong(Vector3(1, 0, 0))));   // side-on
    std::vector<Drawn> n = Frame();
    ASSERT_EQ(n.size(), 4u);   // strip start, middle, end, then the glow
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(n[i].texture, MuzzleFlashRenderer::kStripTexture);
        EXPECT_EQ(n[i].mode, RedParticleRenderer::kAdditive);
        EXPECT_EQ(n[i].record.kind, RedParticleRenderer::kTrailStart + i);
        EXPECT_EQ(Alpha(n[i]), 255u);
        EXPECT_EQ(n[i].record.colour & 0xFFFFFFu, 0xFFA040u);
    }
    // The strip starts at half its width (0.3 / 2) and ends at the full 0.3. From the source at x
    // = 2, its middle lies at 2 + 1.2 / 2 = 2.6 and its end at 2 + 1.2 = 3.2.
    EXPECT_FLOAT_EQ(n[0].record.size, 0.15f);
    EXPECT_FLOAT_EQ(n[1].record.position.x, 2.6f);
    EXPECT_FLOAT_EQ(n[2].record.position.x, 3.2f);
    EXPECT_FLOAT_EQ(n[2].record.size, 0.3f);
    EXPECT_EQ(n[3].texture, MuzzleFlashRenderer::kGlowTexture);
    EXPECT_EQ(n[3].record.kind, RedParticleRenderer::kBillboard);
    EXPECT_EQ(n[3].record.colour, 0xC0FFA040u);
    EXPECT_FLOAT_EQ(n[3].record.size, 0.8f);

    std::vector<Drawn> next = Frame();
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(Alpha(next[0]), 128u);
    EXPECT_EQ(Alpha(next[3]), 0x60u);   // the glow's alpha byte halved
    EXPECT_TRUE(Frame().empty());
}

TEST_F(MuzzleFlashRendererTest, SeenAlongItsDirectionAFlashIsSeventyPercentAndAGoneSourceIsSkipped) {
    MuzzleFlashRenderer* r = GetMuzzleFlashRenderer();
    GameObject* other = new GameObject();
    MuzzleFlashRenderer::Flash gone = FlashAlong(Vector3(1, 0, 0));
    gone.source = other;
    ASSERT_TRUE(r->AddFlash(FlashAlong(Vector3(0, 0, 1))));
    ASSERT_TRUE(r->AddFlash(gone));
    delete other;
    std::vector<Drawn> n = Frame();
    // Two flashes went in but four records come out: the one whose source was deleted adds none.
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(Alpha(n[0]), 178u);   // truncate(255 x 0.7)

    // The frame has moved both flashes to the previous half, the skipped one included, so the
    // current half is empty and takes exactly kHalfRecords before it refuses.
    for (int i = 0; i < MuzzleFlashRenderer::kHalfRecords; ++i) r->AddFlash(FlashAlong(Vector3(1, 0, 0)));
    EXPECT_FALSE(r->AddFlash(FlashAlong(Vector3(1, 0, 0))));
    EXPECT_EQ(r->GetCurrentCount(), MuzzleFlashRenderer::kHalfRecords);
    EXPECT_EQ(r->GetPreviousCount(), 2);
}
