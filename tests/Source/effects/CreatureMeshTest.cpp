// The birds' and fish's meshes: their shapes from the wing matrices and the
// heading, and what a drawn bird or fish queues on the recording device on
// either vertex layout.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/TestShaders.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/CreatureMesh.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticleManager.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LeafParticles.h"
#include "base/NameHash.h"

namespace {

// The first mesh has its heading along +z, the direction in which the fish is shown, so there is
// nothing to bend.
TEST(CreatureMesh, AFishWhoseHeadingIsItsPoseIsUnbentAndATurnedHeadingBendsTheHead) {
    constexpr float kSize = 0.6f;
    CreatureVertex v[kFishMeshVertices];
    BuildFishMesh(kSize, Vector3(0, 0, 1), v);
    float widest = 0.0f;
    // For a size of 0.6 the largest distance from the spine is 0.05 * 0.6 = 0.03.
    for (const CreatureVertex& p : v) widest = std::max(widest, std::fabs(p.position.x));
    EXPECT_NEAR(widest, 0.05f * kSize, 1e-6f) << "only the body's thickness stands off the spine";
    EXPECT_FLOAT_EQ(v[0].position.z, kSize / 2.0f) << "the head a half size ahead";
    EXPECT_FLOAT_EQ(v[32].position.z, -kSize / 2.0f) << "the tail a half size behind";
    // This heading has unit length and is turned 30 degrees from +z. The head is half a size, 0.3,
    // ahead, so it moves sideways by 0.3 * 0.5 = 0.15, which is a quarter of the size.
    BuildFishMesh(kSize, Vector3(0.5f, 0, 0.8660254f), v);
    EXPECT_NEAR(v[0].position.x, 0.25f * kSize, 1e-5f) << "the head follows the heading";
    EXPECT_FLOAT_EQ(v[32].position.x, 0.0f) << "the tail stays in the shown frame";
}

TEST(CreatureMesh, ABirdWithIdentityWingsHasFlatWingsAlongItsXAxis) {
    constexpr float kSize = 2.0f;
    CreatureVertex v[kBirdMeshVertices];
    BuildBirdMesh(kSize, Matrix4::Identity(), Matrix4::Identity(), v);
    float reach = 0.0f;
    // Vertices 0 to 5 are the body; the wings begin at 6.
    for (int i = 6; i < kBirdMeshVertices; ++i) {
        EXPECT_FLOAT_EQ(v[i].position.y, 0.0f) << i;
        // With size 2 the wings are centred on z = 0.65 and reach 0.5 to either side, so z is 0.15
        // or 1.15.
        EXPECT_NEAR(std::fabs(v[i].position.z - 0.325f * kSize), kSize / 4.0f, 1e-5f) << i;
        reach = std::max(reach, std::fabs(v[i].position.x));
        // Vertices 12 to 17 repeat 6 to 11 with x negated.
        if (i >= 12 && i < 18) EXPECT_FLOAT_EQ(v[i].position.x, -v[i - 6].position.x) << "mirrored";
    }
    EXPECT_FLOAT_EQ(reach, kSize);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i].position.x, 0.0f) << "the body stands in the y-z plane";
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_FLOAT_EQ(v[8].u, 0.5f);
    EXPECT_FLOAT_EQ(v[20].u, 1.0f);
}

// What one draw asked for. `world` is kept as an address, so a test can tell whether the
// creature's own matrix was used or a copy.
struct Queued {
    const Matrix4* world;
    uint32_t vertices, layout, flags;
    D3DPRIMITIVETYPE type;
};
// Filled by the draw callback. That is a plain function pointer, so the lambda given for it cannot
// capture and has to write to globals.
std::vector<Queued> s_queued;
std::set<const DrawRecord*> s_seen;

class CreatureDraw : public RenderDeviceFixture {
protected:
    // The managers are destroyed before the device. `started_` is false when a test has already
    // shut the device down itself.
    void TearDown() override {
        DestroyParticleManagers();
        if (started_) RenderDeviceFixture::TearDown();
        started_ = false;
    }
    std::vector<Queued> Draw(RedSceneObject& o) {
        s_queued.clear();
        s_seen.clear();
        BeginScene();
        // An opaque draw may be drawn at once: the callback is in place first.
        SetDrawPassCallback([](DrawRecord* r, uint32_t, uint32_t) {
            // A record may be passed in several times, once for each pass; its first visit is the
            // one counted.
            if (!s_seen.insert(r).second) return;
            s_queued.push_back({r->world, r->primitive->vertexCount_, RecordLayoutFlags(*r), r->flags,
                                r->primitive->type_});
        });
        o.Render(0, 1.0f, 0);
        // The flush comes before the callback is put back, so that draws still waiting in the
        // queues are recorded too.
        FlushDrawQueues();
        // Restores the callback that belongs to the running device, with or without shaders.
        SetDrawPassCallback(GetShaderSupport() != 0 ? DrawPassShaderPath : DrawPassFixedFunction);
        EndScene();
        return s_queued;
    }
};

TEST_F(CreatureDraw, ABirdAndAFishQueueTheirMeshesWithTheirKindsShaderOnEitherLayout) {
    for (const RecordingProfile& profile : {RecordingProfile::FixedFunction(), RecordingProfile::Shader11()}) {
        Start(profile);
        // A device with shaders takes the packed vertices, the fixed-function one the float
        // vertices.
        const uint32_t layout = GetShaderSupport() != 0 ? kCreaturePackedFormat : kCreatureFloatFormat;
        CreateBirdParticles();
        CreateFishParticles();
        // Two kinds are counted but just kind 0 is given values; after the setup kind 1 is
        // expected to have a shader all the same.
        SetNumBirdTypes(2);
        SetBirdType(0, 1.0f, HashName("tst_bird"));
        SetNumFishTypes(1);
        SetFishType(0, 0.6f, HashName("tst_fish"));
        // Before mission start the kinds have no shader: nothing is queued.
        BirdParticle* bird = BirdParticleManager::Get()->TakeSlot();
        bird->InitFlyBy(Vector3(0, 10, -20), Vector3(5, 0, 0), *GetBirdType(0));
        EXPECT_TRUE(Draw(*bird).empty());
        SetupEffectRenderData();
        ASSERT_NE(GetBirdType(0)->shader, nullptr);
        ASSERT_NE(GetBirdType(1)->shader, nullptr);
        ASSERT_NE(GetFishType(0)->shader, nullptr);
        bird->InitFlyBy(Vector3(0, 10, -20), Vector3(5, 0, 0), *GetBirdType(0));
        // The "normal" shader's definition comes with level data: the draws go through a built-in test shader.
        TestBuiltInShader::Register();
        // Copies of the kinds are changed, so the managers keep their own shaders, which are
        // released with them. The test shaders put into the copies are released below by the test.
        CreatureType birdKind = *GetBirdType(0), fishKind = *GetFishType(0);
        birdKind.shader = TestBuiltInShader::Make(0, 16, -1, layout);
        fishKind.shader = TestBuiltInShader::Make(0, 16, -1, layout);
        bird->InitFlyBy(Vector3(0, 10, -20), Vector3(5, 0, 0), birdKind);
        std::vector<Queued> q = Draw(*bird);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].world, &bird->GetMatrix()) << "drawn at its own matrix, in place";
        // Thirty vertices in a triangle list are ten triangles.
        EXPECT_EQ(q[0].vertices, 30u);
        EXPECT_EQ(q[0].type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(q[0].layout, layout);
        EXPECT_EQ(bird->GetUnseenTime(), 0.0f);
        FishParticle* fish = FishParticleManager::Get()->TakeSlot();
        fish->Init(Vector3(0, -1, -20), fishKind, FishParticle::Swim);
        q = Draw(*fish);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].world, &fish->GetShown());
        EXPECT_EQ(q[0].vertices, 40u);
        EXPECT_EQ(q[0].type, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(q[0].layout, layout);
        // Both creatures are deactivated before the shaders they were started with are released.
        bird->Deactivate();
        fish->Deactivate();
        birdKind.shader->Release();
        fishKind.shader->Release();
        // The unload releases the shaders and forgets the kinds.
        DestroyParticleManagers();
        EXPECT_EQ(GetNumBirdTypes(), 0);
        EXPECT_EQ(GetNumFishTypes(), 0);
        // The device is shut down by hand so that Start() can run again with the next profile. The
        // two resets after it keep the fixture's TearDown from doing this a second time.
        RenderDeviceFixture::TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

}  // namespace
