// Space dust driven by its manager's settings and a fixed first view: spawning
// ahead along the followed craft's velocity, the speck limit, the gap straight
// ahead, death behind the camera, the streaks handed to the particle renderer
// and the per-view switch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/SpaceDustEffect.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;

RedCamera s_camera;   // at the origin looking along -z
Vector3 s_velocity(0.0f, 0.0f, -35.0f);
// The view source is a plain function pointer that can carry no state, so the camera and velocity
// sit at file scope and a test steers by changing them between updates.
SpaceDustEffect::View TestView() { return {&s_camera, s_velocity, true}; }

struct Drawn {
    ParticleRecord record;
    uint32_t texture;
};
std::vector<Drawn> s_drawn;
void Hook(const ParticleRecord& r, const ParticleBatch& b) { s_drawn.push_back({r, b.texture}); }

class SpaceDustTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::Shader11());
        ClearAllThreadSchedules();
        RedParticleRenderer::Startup();
        RedParticleRenderer::SetParticleHook(&Hook);
        CreateAllEffects();
        dust_ = SpaceDustEffect::Get();
        ASSERT_NE(dust_, nullptr);
        s_camera.SetMatrix(Matrix4::Identity());
        s_camera.SetProjection(0.5f, 1000.0f, 1.2f, 1.333f);
        // Dust draws only for its own view's camera, so the current camera has to be the one
        // TestView returns, or Render would leave s_drawn empty.
        SetCurrentCamera(&s_camera);
        s_velocity = Vector3(0.0f, 0.0f, -35.0f);
        SpaceDustEffect::SetViewSource(&TestView);
        SpaceDustEffect::GetSettings() = SpaceDustEffect::Settings();
        s_drawn.clear();
    }
    void TearDown() override {
        SpaceDustEffect::SetViewSource(nullptr);
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        SetCurrentCamera(nullptr);
        RedParticleRenderer::SetParticleHook(nullptr);
        RedParticleRenderer::Flush();
        RedParticleRenderer::Shutdown();
        ClearAllThreadSchedules();
        RenderDeviceFixture::TearDown();
    }
    // The manager's "effect" record: enable and the texture.
    void ReadSettings(float enable, const char* texture) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_space"));
        w.Property(HashName("effect"), {V("SpaceDust")});
        w.Begin("SCOP");
        w.Property(HashName("enable"), {V(enable)});
        if (texture != nullptr) w.Property(HashName("texture"), {V(texture)});
        w.End();
        w.End();
        w.End();
        // Kept for the fixture's lifetime, so that the bytes outlast whatever reads the level.
        // When the outer vector grows, the inner ones are moved and their buffers stay at the same
        // address.
        bytes_.push_back(w.Bytes());
        ASSERT_TRUE(ReadMemoryLevel(bytes_.back()));
    }
    void Render() {
        BeginScene();
        s_drawn.clear();
        dust_->Render(0);
        RedParticleRenderer::Flush();
        EndScene();
    }

    SpaceDustEffect* dust_ = nullptr;
    std::vector<std::vector<uint8_t>> bytes_;
};

}  // namespace

TEST_F(SpaceDustTest, SpecksSpawnAtARateThatGrowsWithSpeedOnAPlaneAheadOutsideTheGap) {
    ReadSettings(1.0f, nullptr);
    EXPECT_TRUE(dust_->IsEnabled());
    EXPECT_FALSE(SpaceDustEffect::IsEnabledForView(0)) << "enable readies the specks; the craft starts them";
    dust_->Update(0.1f);
    EXPECT_EQ(SpaceDustEffect::CountLive(), 0);
    SpaceDustEffect::SetActive(0, true);
    // The intervals in this test fit 2.1 over the speed: 2.1 / 35 = 0.06 s here, 2.1 / 2100 =
    // 0.001 s further down. Time not spent stays owed, so 0.04 + 0.03 buys the second speck in the
    // next update.
    dust_->Update(0.1f);   // speed 35: one per 0.06 s
    EXPECT_EQ(SpaceDustEffect::CountLive(), 1);
    dust_->Update(0.03f);  // 0.04 carried over
    EXPECT_EQ(SpaceDustEffect::CountLive(), 2);
    s_velocity = Vector3(0.0f, 0.0f, -2100.0f);   // one per millisecond: 20 an update at most
    dust_->Update(0.1f);
    EXPECT_EQ(SpaceDustEffect::CountLive(), 22);
    // Ten steps of a millisecond pay for ten specks, which would end at 32. Reaching 80 needs the
    // time still owed from the 0.1 s step: about 90 specks are due, paid out at up to 20 an
    // update, so 22 grows to 42, 62 and then the limit.
    for (int i = 0; i < 10; ++i) dust_->Update(0.001f);
    EXPECT_EQ(SpaceDustEffect::CountLive(), 80) << "at most 80";
    const SpaceDustEffect::Particle* p = SpaceDustEffect::GetParticles();
    ASSERT_NE(p, nullptr);
    // Every slot is read without asking whether it is live, so this loop relies on the pool having
    // been filled just above.
    for (int i = 0; i < SpaceDustEffect::kParticles; ++i) {
        EXPECT_GT(-p[i].position.z, 140.0f) << "ahead along the velocity, drifting toward the camera";
        EXPECT_LE(-p[i].position.z, 150.0f);
        const float u = std::fabs(p[i].position.x), w = std::fabs(p[i].position.y);
        EXPECT_FALSE(u < 40.0f && w < 40.0f) << "never in the gap straight ahead";
        EXPECT_LE(std::fmax(u, w), 110.0f);
        EXPECT_GE(p[i].size, 0.5f);
        EXPECT_LT(p[i].size, 1.0f);
    }
}

TEST_F(SpaceDustTest, SpecksBehindTheCameraDieAndAStillCraftSpawnsNone) {
    ReadSettings(1.0f, nullptr);
    SpaceDustEffect::EnableForView(0);
    s_velocity = Vector3(0.0f, 0.0f, -700.0f);
    dust_->Update(0.1f);
    const int live = SpaceDustEffect::CountLive();
    ASSERT_GT(live, 0);
    // The camera turns round: every speck is behind it.
    Matrix4 back = Matrix4::Identity();
    // Negating the right and backward rows together is a half turn about y, still a proper
    // rotation. The camera now looks along +z while the specks lie at negative z.
    back.Row(0) = Vector3(-1, 0, 0);
    back.Row(2) = Vector3(0, 0, -1);
    s_camera.SetMatrix(back);
    s_velocity = Vector3(0.0f, 0.0f, 0.0f);
    dust_->Update(0.01f);
    EXPECT_EQ(SpaceDustEffect::CountLive(), 0);
}

TEST_F(SpaceDustTest, StreaksLengthenWithSpeedAndKeepTheLevelsTexture) {
    // The three points are not on one straight line: the first 65 units of speed add 2 to the
    // length, while the next 85 also add just 2.
    EXPECT_FLOAT_EQ(SpaceDustEffect::StreakLength(50.0f), 2.0f);
    EXPECT_FLOAT_EQ(SpaceDustEffect::StreakLength(115.0f), 4.0f);
    EXPECT_FLOAT_EQ(SpaceDustEffect::StreakLength(200.0f), 6.0f);
    ReadSettings(1.0f, "tst_speck");
    SpaceDustEffect::EnableForView(0);
    s_velocity = Vector3(0.0f, 0.0f, -115.0f);
    dust_->Update(0.1f);
    const int live = SpaceDustEffect::CountLive();
    ASSERT_GT(live, 0);
    // Nothing is updated between the two frames, so the second must give the same streaks with the
    // same texture: drawing uses up no specks.
    for (int frame = 0; frame < 2; ++frame) {
        Render();
        // Each speck yields two records, a beam start followed by the beam that ends it, which is
        // why the loop below steps by two.
        ASSERT_EQ(s_drawn.size(), static_cast<size_t>(2 * live)) << frame;
        for (size_t i = 0; i < s_drawn.size(); i += 2) {
            EXPECT_EQ(s_drawn[i].texture, HashName("tst_speck")) << "frame " << frame;
            EXPECT_EQ(s_drawn[i].record.kind, RedParticleRenderer::kBeamStart);
            EXPECT_EQ(s_drawn[i + 1].record.kind, RedParticleRenderer::kBeam);
            EXPECT_NEAR(s_drawn[i + 1].record.position.z - s_drawn[i].record.position.z, -4.0f, 1e-3f)
                << "a streak pointing away from the camera";
            EXPECT_EQ(s_drawn[i].record.colour, 0xFFFFFFFFu) << "beyond 80: opaque";
        }
    }
}

TEST_F(SpaceDustTest, OnlyViewZeroHasDustAndADisabledViewDrawsNothing) {
    ReadSettings(1.0f, nullptr);
    SpaceDustEffect::EnableForView(1);
    SpaceDustEffect::EnableForView(-3);
    EXPECT_FALSE(SpaceDustEffect::IsEnabledForView(0));
    EXPECT_FALSE(SpaceDustEffect::IsEnabledForView(1));
    SpaceDustEffect::EnableForView(0);
    dust_->Update(0.1f);
    ASSERT_GT(SpaceDustEffect::CountLive(), 0);
    SpaceDustEffect::DisableForView(0);
    EXPECT_EQ(SpaceDustEffect::CountLive(), 0) << "stopped: every speck free";
    Render();
    EXPECT_TRUE(s_drawn.empty());
    SpaceDustEffect::EnableForView(0);
    // Specks are spawned again after the stop, so that the empty list below comes from the camera
    // and not from a lack of dust.
    dust_->Update(0.1f);
    RedCamera other;
    SetCurrentCamera(&other);
    Render();
    EXPECT_TRUE(s_drawn.empty()) << "another view's camera";
    SetCurrentCamera(&s_camera);
    // Written out because Render() passes flags 0. The list is not cleared here; it is still empty
    // from the render just before.
    BeginScene();
    dust_->Render(0x20000u);
    RedParticleRenderer::Flush();
    EndScene();
    EXPECT_TRUE(s_drawn.empty()) << "no dust in reflections";
}
