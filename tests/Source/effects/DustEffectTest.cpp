// Dust effects: classes read from "entc" chunks and volumes placed by a world
// chunk, the particle life (fade in and out, ring, respawn in the box or in
// front of the first view's camera), the distance fade of a volume, the
// far-to-near quads of the render data, and cloud clusters rebuilt from their
// seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Graphics/PC/pcRedPrimitive.h"
#include "Source/effects/CloudClusterClass.h"
#include "Source/effects/DustEffect.h"
#include "Source/effects/DustEffectRenderData.h"
#include "base/RandomGenerator.h"
#include "support/CapturedLog.h"
#include "tests/Source/effects/PatchFixture.h"
#include "tests/Source/effects/PrimitiveBytes.h"

namespace {

using Props = PatchProps;
using D = DustEffectClass;

// Fixture for the dust tests. It puts the two parent classes into roots_, so a test can derive its
// own class from either by name, set its properties and then place volumes of it.
class DustEffects : public PatchFixture {
protected:
    // The strings hashed here are the parent names the tests pass to Define, so the two must stay
    // the same.
    void SetUp() override {
        PatchFixture::SetUp();
        roots_.push_back(new DustEffectClass(HashName("dusteffect")));
        roots_.push_back(new CloudClusterClass(HashName("cloudcluster")));
    }
};

TEST_F(DustEffects, AWorldPlacesVolumesOfAReadyClassAndCountsAreHeldToTheIndexRange) {
    // "5 2" gives only two numbers, so positionMax keeps its default z of 20, and the "nan" leaves
    // sizeMin at its default of 10. The largest size of 12 adds 6 to the bounding radius checked
    // below.
    auto* motes = Define<D>("dusteffect", "tst_motes",
                            {{D::kPropCount, "40"}, {D::kPropPositionMin, "-5 0 -5"}, {D::kPropPositionMax, "5 2"},
                             {D::kPropVelocityMin, "0 0 0"}, {D::kPropVelocityMax, "0 0 0"}, {D::kPropSizeMax, "12"},
                             {D::kPropSizeMin, "nan"}});
    ASSERT_NE(motes, nullptr);
    EXPECT_TRUE(motes->IsKindOf(D::kTypeId));
    EXPECT_EQ(motes->GetSettings().count, 40);
    EXPECT_EQ(motes->GetSettings().positionMax, Vector3(5, 2, 20)) << "only the numbers read are stored";
    EXPECT_EQ(motes->GetSettings().sizeMin, 10.0f) << "a number that is not finite leaves the setting";
    EXPECT_EQ(motes->GetSettings().farDistance, 200.0f) << "the far distance has a default";
    // Reading the properties allocates no particles; placing a volume does. GetParticles() is
    // therefore null here and may be indexed only after a successful placement.
    EXPECT_EQ(motes->GetParticles(), nullptr) << "ready on first use";
    // Both volumes share this one class, and with it one particle array: the list grows by 2 while
    // the particle count stays at 40.
    ASSERT_TRUE(PlaceByWorld("tst_motes", {Vector3(10, 0, -50), Vector3(30, 0, -50)}));
    EXPECT_EQ(DustEffectList().Count(), 2u);
    ASSERT_EQ(motes->GetParticleCount(), 40);
    EXPECT_TRUE(motes->IsRunning());
    EXPECT_NE(motes->GetRenderData(), nullptr);
    // No velocity: the radius is the longer box corner (5, 2, 20) and half the largest size.
    EXPECT_NEAR(motes->GetBoundingRadius(), std::sqrt(25.0f + 4.0f + 400.0f) + 6.0f, 1e-4f);
    // With zero velocity a particle stays where it was spawned, so the box limits of -5 to 5 in x
    // and 0 to 2 in y can be tested directly.
    for (int i = 0; i < 40; ++i) {
        const DustParticle& p = motes->GetParticles()[i];
        EXPECT_GE(p.position.x, -5.0f);
        EXPECT_LE(p.position.x, 5.0f);
        EXPECT_GE(p.position.y, 0.0f);
        EXPECT_LE(p.position.y, 2.0f);
        EXPECT_LE(p.lifetime, 3.0f) << "first lives are spread out";
        EXPECT_EQ(p.colour[3], 1.0f);
    }
    // Every world volume entered the scene with its centre at its placement and the class radius.
    auto* first = static_cast<DustEffect*>(DustEffectList().FirstObject());
    // The checks rely on list order: the first object must be the volume at x = 10, the first
    // placement passed in.
    EXPECT_TRUE(first->IsInScene());
    EXPECT_EQ(first->GetCenter(), Vector3(10, 0, -50));
    EXPECT_NEAR(first->GetWorld()._22, 0.2f, 1e-6f) << "the height scale flattens the volume";
    // Place() adds its object to objects_ itself, but volumes made by the world have to be added
    // by hand. Taking both ends of the list covers them, as the count was checked to be 2.
    for (DustEffect* v : {static_cast<DustEffect*>(DustEffectList().FirstObject()),
                          static_cast<DustEffect*>(DustEffectList().Last()->object)})
        objects_.push_back(v);

    struct Case {
        const char* text;
        int32_t count;
        bool makes;
    } cases[] = {{"-1", 0, false}, {"0", 0, false}, {"1000000000", D::kMaxParticles, true}, {"x", 50, true}};
    // A fresh derived class per case keeps one case's particles out of the next. A negative count
    // is stored as 0, a huge one is cut to kMaxParticles, and a class with count 0 gives a null
    // volume and no particles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* cls = static_cast<D*>(motes->CreateDerivedClass(HashName(c.text)));
        roots_.push_back(cls);
        // Setting 50 first tells a stored value from an ignored one: "x" leaves the 50 standing,
        // while "-1" replaces it with 0.
        cls->SetProperty(D::kPropCount, "50");
        cls->SetProperty(D::kPropCount, c.text);
        EXPECT_EQ(cls->GetSettings().count, c.count);
        EXPECT_EQ(Place(cls, Vector3(0, 0, 0)) != nullptr, c.makes);
        EXPECT_EQ(cls->GetParticleCount(), c.makes ? c.count : 0);
    }
}

TEST_F(DustEffects, TwoViewsHalveTheCountWhenTheClassIsRead) {
    // The two views must exist before the class is defined, because the halving happens while the
    // count is read. 51 / 2 is cut to 25.
    CreateCameraManager(2);
    auto* cls = Define<D>("dusteffect", "tst_split", {{D::kPropCount, "51"}});
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetSettings().count, 25);
}

// Steps single particles by hand through UpdateParticle, which returns false once the particle is
// past its lifetime or outside the ring. No volume is placed, so the class needs no particle array
// here.
TEST_F(DustEffects, AParticleFadesInAndOutOverItsLifeAndLeavesTheRing) {
    auto* cls = Define<D>("dusteffect", "tst_ring", {{D::kPropRingInner, "10"}, {D::kPropRingOuter, "20"}});
    const Vector3 still(0, 0, 0);
    // With a life of 2 s the alpha is halfway up at 0.3 s, full at 1 s and halfway down at 1.5 s.
    // In the ring of 10 to 20, x = 15 gives (20 - 15) / 10 = 0.5. The height of 3 does not count:
    // with it the distance would be about 15.3 and the alpha 0.47.
    struct Case {
        float age;
        Vector3 at;
        bool lives;
        float alpha;
    } cases[] = {
        {0.3f, {0, 0, 0}, true, 0.5f},   {1.0f, {0, 0, 0}, true, 1.0f},  {1.5f, {0, 0, 0}, true, 0.5f},
        {2.01f, {0, 0, 0}, false, 0.0f}, {1.0f, {15, 3, 0}, true, 0.5f}, {1.0f, {21, 3, 0}, false, 0.0f},
        {1.0f, {0, 0, 19.999f}, true, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        DustParticle p;
        p.lifetime = 2.0f;
        // The age starts one step short, so the update of 0.01 s brings it to the age named in the
        // case.
        p.age = c.age - 0.01f;
        p.position = c.at;
        EXPECT_EQ(cls->UpdateParticle(p, 0.01f, still), c.lives);
        // The alpha is compared only for a living particle; the 0 in the dead cases is just a
        // filler.
        if (c.lives) EXPECT_NEAR(p.colour[3], c.alpha, 1e-3f);
    }
    // An outer radius not above the inner one turns the ring off (no division by 0).
    cls->SetProperty(D::kPropRingOuter, "10");
    DustParticle p;
    p.lifetime = 2.0f;
    p.age = 1.0f;
    p.position = Vector3(500, 0, 0);
    // A step of 0 keeps the age at 1 s, where the life fade is full. An alpha of 1 at 500 units
    // out therefore shows that the ring neither fades nor kills.
    EXPECT_TRUE(cls->UpdateParticle(p, 0.0f, still));
    EXPECT_EQ(p.colour[3], 1.0f);
}

TEST_F(DustEffects, TheTaskRespawnsParticlesInTheBoxOrBeyondNoneOfTheRing) {
    auto* cls = Define<D>("dusteffect", "tst_drift",
                          {{D::kPropCount, "30"}, {D::kPropPositionMin, "-2 0 -2"}, {D::kPropPositionMax, "2 1 2"},
                           {D::kPropVelocityMin, "30 0 0"}, {D::kPropVelocityMax, "30 0 0"},
                           {D::kPropLifetimeMin, "0.5"}, {D::kPropLifetimeMax, "0.5"}, {D::kPropRingInner, "3"},
                           {D::kPropRingOuter, "6"}});
    // Placing the volume creates the 30 particles; without it GetParticles() would be null in the
    // loop below.
    ASSERT_NE(Place(cls, Vector3(0, 0, 0)), nullptr);
    // 30 units a second leave the ring of 6 within 0.3 s; every particle is respawned inside the box again.
    int respawned = 0;
    std::vector<float> ages(30);
    // 40 frames of 1/30 s move a particle 1 unit each. Even from x = -2 it passes 6 after about 8
    // frames, before its life of 0.5 s (15 frames) ends, so it is the ring that ends these lives.
    for (int f = 0; f < 40; ++f) {
        // The task updates the array in place, so the ages have to be copied before the step to
        // compare with afterwards.
        for (int i = 0; i < 30; ++i) ages[i] = cls->GetParticles()[i].age;
        RunThreadSchedules(true, false, 1.0f / 30.0f);
        for (int i = 0; i < 30; ++i) {
            const DustParticle& p = cls->GetParticles()[i];
            // Age only grows during a life, so a smaller age than before the step marks a respawn;
            // the comparison adds 0 or 1.
            respawned += p.age < ages[i];
            // 36 is the outer radius squared, measured in x and z only. A respawned particle is
            // well inside, at most 2 * 2 + 2 * 2 = 8.
            EXPECT_LE(p.position.x * p.position.x + p.position.z * p.position.z, 36.0f);
        }
    }
    // More than 30 respawns means that at least one particle has gone through more than one new
    // life.
    EXPECT_GT(respawned, 30);
    for (int i = 0; i < 30; ++i) EXPECT_LE(cls->GetParticles()[i].age, 0.5f + 1e-4f);
}

TEST_F(DustEffects, ACameraClassSpawnsAheadOfTheFirstViewAndKeepsItsParticlesInTheWorld) {
    CameraManager* cameras = CreateCameraManager(1);
    cameras->Stop();   // the view's camera is placed by hand
    Matrix4 m = Matrix4::Identity();
    // Writes the position to both the camera's own matrix and its render camera, so the two agree.
    // Only row 3 of the captured matrix changes, which keeps the view unrotated: ahead is -z and
    // right is +x.
    auto move = [&](const Vector3& to) {
        m.Row(3) = to;
        cameras->GetViewCamera(0)->matrix = m;
        cameras->GetViewCamera(0)->renderCamera.SetMatrix(m);
    };
    move(Vector3(100, 5, 100));
    // Zero velocity and lives of 100 s rule out drift and respawns during the test, so a change in
    // position can only come from the camera's movement.
    auto* cls = Define<D>("dusteffect", "tst_pollen",
                          {{D::kPropCount, "20"}, {D::kPropCameraDistance, "25"}, {D::kPropPositionMin, "-1 0.5 0"},
                           {D::kPropPositionMax, "1 4 0"}, {D::kPropVelocityMin, "0 0 0"},
                           {D::kPropVelocityMax, "0 0 0"}, {D::kPropLifetimeMin, "100"}, {D::kPropLifetimeMax, "100"}});
    ASSERT_NE(Place(cls, Vector3(0, 0, 0)), nullptr);
    // Local to the camera's place: 25 ahead (down -z), x along its right axis.
    for (int i = 0; i < 20; ++i) {
        const DustParticle& p = cls->GetParticles()[i];
        // The box has no depth in z, so the camera distance alone sets this value, exactly -25.
        EXPECT_FLOAT_EQ(p.position.z, -25.0f);
        EXPECT_LE(std::fabs(p.position.x), 1.0f);
        EXPECT_GE(p.position.y, 0.5f);
    }
    const Vector3 before = cls->GetParticles()[0].position;
    RunThreadSchedules(true, false, 0.1f);   // the first step sees the camera jump from the origin: no shift
    EXPECT_EQ(cls->GetParticles()[0].position, before);
    // The camera moves by (3, 0, -4), a length of 5, and the local positions shift by the
    // opposite. In z, -25 becomes -21, and 96 - 21 is the same world z of 75 as 100 - 25 before.
    move(Vector3(103, 5, 96));
    RunThreadSchedules(true, false, 0.1f);
    EXPECT_EQ(cls->GetParticles()[0].position, before - Vector3(3, 0, -4)) << "still in the world";
    move(Vector3(114, 5, 96));   // a jump of 11: no shift that frame
    RunThreadSchedules(true, false, 0.1f);
    // Unchanged local positions mean the particles were carried along with the camera in this
    // jump.
    EXPECT_EQ(cls->GetParticles()[0].position, before - Vector3(3, 0, -4));
    // The volume sits at the drawing camera.
    Look(Vector3(114, 5, 96));
    // The class data has to be rendered first, since it builds the primitive that the volume then
    // submits.
    cls->GetRenderData()->Render(0);
    // Place() appended this volume last. It was placed at the origin, so the row 3 checked below
    // can only come from the camera.
    auto* volume = static_cast<DustEffect*>(objects_.back());
    const std::vector<PatchDraw> drawn = Submitted([&] { volume->Render(0, 1.0f, 0); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].world.Row(3), Vector3(114, 5, 96));
}

TEST_F(DustEffects, AVolumeFadesByTheDepthOfItsFarSide) {
    // A depth of 75 is 25 beyond the near distance of 50 and gives 0.25, while 40 falls short of
    // it and gives 0. A near distance of 0 turns the near fade off, so depth 0 gives 1. At the far
    // end (200 - 100) / 200 = 0.5, and 201 is held at 0.
    struct Case {
        float b, nearDistance, farDistance, alpha;
    } cases[] = {{75, 50, 200, 0.25f}, {40, 50, 200, 0}, {0, 0, 200, 1}, {100, 0, 200, 0.5f}, {201, 0, 200, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(DustEffect::DistanceAlpha(c.b, c.nearDistance, c.farDistance), c.alpha, 1e-5f) << c.b;
}

TEST_F(DustEffects, QuadsFaceTheCameraAndAreWrittenFarToNearAndNotInReflections) {
    auto* cls =
        Define<D>("dusteffect", "tst_three", {{D::kPropCount, "3"}, {D::kPropSizeMin, "2"}, {D::kPropSizeMax, "2"}});
    auto* volume = static_cast<DustEffect*>(Place(cls, Vector3(0, 0, -50)));
    ASSERT_NE(volume, nullptr);
    DustParticle* p = cls->GetParticles();
    // The depths are deliberately out of order: 30, 12 and 5 belong to particles 1, 2 and 0, which
    // is the order expected below.
    p[0].position = Vector3(0, 0, -5);
    p[1].position = Vector3(0, 0, -30);
    p[2].position = Vector3(0, 0, -12);
    for (int i = 0; i < 3; ++i) p[i].colour[3] = 0.5f;
    Look(Vector3(0, 0, 0));
    DustEffectRenderData* data = cls->GetRenderData();
    data->Render(0);
    ASSERT_NE(data->GetPrimitive(), nullptr);
    EXPECT_EQ(data->GetWrittenOrder()[0], 1u);
    EXPECT_EQ(data->GetWrittenOrder()[1], 2u);
    EXPECT_EQ(data->GetWrittenOrder()[2], 0u);
    pcRedPrimitive* prim = data->GetPrimitive();
    // Three quads of 4 vertices and 6 indices each.
    EXPECT_EQ(prim->vertexCount_, 12u);
    EXPECT_EQ(prim->indexCount_, 18u);
    const std::vector<uint8_t> bytes = PrimitiveVertexBytes(prim, 24);
    const auto* v = reinterpret_cast<const float*>(bytes.data());
    // The farthest (z -30) first, corners A, B, C, D with their texture corners; 24-byte vertices.
    const float expected[4][5] = {{-1, -1, -30, 1, 0}, {1, -1, -30, 1, 1}, {1, 1, -30, 0, 1}, {-1, 1, -30, 0, 0}};
    // Six 4-byte values make up a vertex: position at 0 to 2, packed colour at 3, texture
    // coordinates at 4 and 5. Size 2 puts the corners 1 unit from the centre.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[6 * k + 0], expected[k][0]);
        EXPECT_FLOAT_EQ(v[6 * k + 1], expected[k][1]);
        EXPECT_FLOAT_EQ(v[6 * k + 2], expected[k][2]);
        // Alpha is the top byte of the colour and is cut, not rounded: 0.5 * 255 = 127.5 gives
        // 127.
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(v)[6 * k + 3] >> 24, 127u);
        EXPECT_FLOAT_EQ(v[6 * k + 4], expected[k][3]);
        EXPECT_FLOAT_EQ(v[6 * k + 5], expected[k][4]);
    }
    // A volume 50 ahead draws the shared primitive, faded by the depth of its far side.
    std::vector<PatchDraw> drawn = Submitted([&] { volume->Render(0, 1.0f, 0); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].primitive, prim);
    // Depth to the volume's centre plus its bounding radius. The expected alpha is cut to a byte
    // in the same way as the vertex alpha.
    const float b = 50.0f + cls->GetBoundingRadius();
    EXPECT_EQ(drawn[0].colour >> 24, static_cast<uint32_t>((200.0f - b) * 0.005f * 255.0f)) << "the far fade";
    // The reflection pass drops the primitive; volumes draw nothing then.
    data->Render(0x200000);
    EXPECT_EQ(data->GetPrimitive(), nullptr);
    drawn = Submitted([&] { volume->Render(0, 1.0f, 0); });
    EXPECT_TRUE(drawn.empty());
}

class CloudClusters : public DustEffects {
protected:
    // Builds a cluster class whose members all have the same number of copies. The order of the
    // pairs matters: a copies entry applies to the member entry read just before it.
    CloudClusterClass* Bank(std::initializer_list<const char*> members, const char* copies) {
        Props props;
        for (const char* m : members) {
            props.push_back({CloudClusterClass::kPropMember, m});
            props.push_back({CloudClusterClass::kPropCopies, copies});
        }
        return Define<CloudClusterClass>("cloudcluster", "tst_bank", props);
    }
};

TEST_F(CloudClusters, CopiesAreRebuiltFromTheSeedAndDrawnFarToNearWithTheirFade) {
    Define<D>("dusteffect", "tst_puff_a", {{D::kPropCount, "4"}, {D::kPropFar, "1000"}});
    Define<D>("dusteffect", "tst_puff_b", {{D::kPropCount, "4"}, {D::kPropFar, "1000"}, {D::kPropNear, "100"}});
    CloudClusterClass* bank = Bank({"tst_puff_a", "tst_puff_b"}, "12");
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->memberCount, 2);
    Look(Vector3(0, 0, 0));
    CloudCopy first[24], again[24], shifted[24];
    // Two members with 12 copies each fill the 24 places. The repeated call with seed 77 must not
    // depend on anything left over from the first.
    ASSERT_EQ(DrawCloudCluster(*bank, Vector3(0, 0, -300), 77, first, 24), 24);
    ASSERT_EQ(DrawCloudCluster(*bank, Vector3(0, 0, -300), 77, again, 24), 24);
    // Only x moves, so the copies keep their z and with it their sorted order. That is why index i
    // can be compared between the two arrays.
    ASSERT_EQ(DrawCloudCluster(*bank, Vector3(50, 0, -300), 77, shifted, 24), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(first[i].point, again[i].point) << "the same points every frame";
        EXPECT_EQ(shifted[i].point, first[i].point + Vector3(50, 0, 0)) << "the same pattern shifted";
        EXPECT_EQ(first[i].member, bank->members[i / 12]) << "members in entry order";
        EXPECT_LE(std::fabs(first[i].point.x), 60.0f);
        EXPECT_LE(std::fabs(first[i].point.y), 30.0f);
        EXPECT_LE(std::fabs(first[i].point.z + 300.0f), 60.0f);
        // The camera is at the origin looking down -z, so the depth is simply -z, here between 240
        // and 360.
        const float t = -first[i].point.z;
        // At these depths the far fade stays full: even 360 gives (1000 - 360) * 0.002 = 1.28,
        // held to 1.
        float g = std::min(1.0f, (1000.0f - t) * 0.002f);
        // Only the second member, at indices 12 to 23, has a near distance. At a depth of 240 its
        // factor is (240 - 100) * 0.005 = 0.7, so the alpha is 0.9 * 0.7 = 0.63.
        if (i >= 12 && t < 300.0f) g *= (t - 100.0f) * 0.005f;
        EXPECT_NEAR(first[i].alpha, 0.9f * g, 1e-5f);
        // Sorting is checked within a member only; the first copy of each member is skipped
        // because it may lie farther away than the last copy of the member before.
        if (i % 12 > 0) EXPECT_LE(first[i - 1].point.z, first[i].point.z + 1e-4f) << "far to near";
    }
    // A cluster placed by a world draws its copies in the sorted pass.
    auto* cluster = static_cast<CloudClusterObject*>(Place(bank, Vector3(0, 0, -300)));
    ASSERT_NE(cluster, nullptr);
    EXPECT_TRUE(cluster->IsInScene());
    EXPECT_EQ(cluster->GetRadius(), 200.0f);
}

TEST_F(CloudClusters, ASixthMemberA21stCopyAndAClassThatIsNotDustAreIgnored) {
    CapturedLog log;
    Define<D>("dusteffect", "tst_puff", {{D::kPropCount, "2"}});
    // With a count of 0 this class can never become ready, yet it still takes up a member slot.
    Define<D>("dusteffect", "tst_none", {{D::kPropCount, "0"}});
    // The name is found but belongs to a cluster class, so the member is refused for its type and
    // not for being unknown.
    roots_.push_back(new CloudClusterClass(HashName("tst_plain")));   // an entity class, not a dust class
    // The first five entries fill the slots, including the refused and the missing one. The sixth
    // is dropped, and its 7 must not overwrite the 2 copies of slot 4.
    CloudClusterClass* bank = Define<CloudClusterClass>(
        "cloudcluster", "tst_bank",
        {{CloudClusterClass::kPropMember, "tst_none"}, {CloudClusterClass::kPropCopies, "3"},
         {CloudClusterClass::kPropMember, "tst_plain"}, {CloudClusterClass::kPropCopies, "3"},
         {CloudClusterClass::kPropMember, "tst_puff"}, {CloudClusterClass::kPropCopies, "21"},
         {CloudClusterClass::kPropMember, "tst_puff"}, {CloudClusterClass::kPropCopies, "-4"},
         {CloudClusterClass::kPropMember, "tst_missing"}, {CloudClusterClass::kPropCopies, "2"},
         {CloudClusterClass::kPropMember, "tst_puff"}, {CloudClusterClass::kPropCopies, "7"}});
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->memberCount, 5);
    EXPECT_EQ(bank->members[1], nullptr) << "not a dust class";
    EXPECT_TRUE(log.Contains("is not a dust class"));
    EXPECT_TRUE(log.Contains("ignored"));
    // Copies are held to the range 0 to 20: 21 becomes 20 and -4 becomes 0.
    EXPECT_EQ(bank->copies[2], 20);
    EXPECT_EQ(bank->copies[3], 0);
    EXPECT_EQ(bank->copies[4], 2) << "the ignored sixth member's copies go nowhere";
    Look(Vector3(0, 0, 0));
    // Room for 40 is more than can be drawn, so the result of 20 is not caused by a full array.
    // The copies come from slot 2 alone, as the other slots are never ready, null, without copies
    // or missing.
    CloudCopy drawn[40];
    EXPECT_EQ(DrawCloudCluster(*bank, Vector3(0, 0, -100), 5, drawn, 40), 20);
    // A member that is never ready takes no draws: the next member's points are those of a cluster without it.
    CloudClusterClass* plain = Define<CloudClusterClass>(
        "cloudcluster", "tst_plain_bank",
        {{CloudClusterClass::kPropMember, "tst_puff"}, {CloudClusterClass::kPropCopies, "20"}});
    CloudCopy alone[20];
    // Position and seed must equal those of the call above, or the points could not be compared.
    ASSERT_EQ(DrawCloudCluster(*plain, Vector3(0, 0, -100), 5, alone, 20), 20);
    std::vector<Vector3> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(drawn[i].point), b.push_back(alone[i].point);
    // Had the skipped members used up random numbers, the points of tst_puff would come from a
    // later part of the sequence and differ here.
    EXPECT_EQ(a, b);
}

}  // namespace
