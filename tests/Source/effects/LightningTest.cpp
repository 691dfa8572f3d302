// Lightning bolts and storms: a bolt's ribbons as the particle renderer gets
// them, its classes, pool and life, and the storm's strikes, flashes, bolts
// and the lights it gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/shaders/pcTerrainShader.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/LightningBoltEffect.h"
#include "Source/effects/LightningBoltEffectClass.h"
#include "Source/effects/LightningBoltEffectObject.h"
#include "Source/effects/LightningEffect.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/world/SkyDome.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "tests/Source/effects/WeatherFixture.h"

namespace {

using namespace weather_test;
using C = LightningBoltEffectClass;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<ParticleRecord> s_added;
// Copies every particle handed to the renderer into s_added, in the order of arrival. The list is
// shared by all tests, so each one clears it before the bolt it wants to look at.
void Record(const ParticleRecord& p, const ParticleBatch&) { s_added.push_back(p); }

// One class record of the bolt manager, named.
std::vector<uint8_t> BoltClassLevel(const char* name, const std::vector<Prop>& props) {
    // Builds a level in memory: a root chunk, in it one effect chunk with the hashed name, the
    // property that marks it as a bolt class, and a scope holding the class's own properties. Each
    // Begin needs its End, innermost first, before Bytes is taken.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName(name));
    w.Property(LightningBoltEffect::kNameHash, {V(name)});
    w.Begin("SCOP");
    for (const Prop& p : props) w.Property(p.key, p.values.data(), p.values.size());
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

class Lightning : public RenderDeviceFixture, protected EffectsLevel {
protected:
    void SetUp() override {
        StartHeadless();
        // A fixed random state makes the storm's waits and bolt places the same on every run.
        weather_detail::WeatherRandom().SetState(0x2468ACEu);
        Create();
        ASSERT_NE(LightningBoltEffect::Get(), nullptr);
        ASSERT_NE(LightningEffect::Get(), nullptr);
        s_added.clear();
        RedParticleRenderer::SetParticleHook(&Record);
    }
    // The hook goes first, so that the flushes below record nothing. Particles and draws still
    // queued are flushed while the effects that made them exist, and only then is the effects
    // level destroyed.
    void TearDown() override {
        RedParticleRenderer::SetParticleHook(nullptr);
        RedParticleRenderer::Flush();
        FlushDrawQueues();
        Destroy();
        // Only the tests that set up a storm create a camera manager, hence the check.
        if (GetCameraManager() != nullptr) DestroyCameraManager();
        RenderDeviceFixture::TearDown();
    }
    // Loads a one-class level and looks the class up by its hashed name; null means that the read
    // or the lookup failed. The bytes are kept in levels_ until the fixture goes.
    C* ReadClass(const char* name, const std::vector<Prop>& props) {
        levels_.push_back(BoltClassLevel(name, props));
        if (!ReadMemoryLevel(levels_.back())) return nullptr;
        return static_cast<C*>(OvEffectClass::Find(HashName(name)));
    }
    static std::vector<int> Kinds() {
        std::vector<int> k;
        for (const ParticleRecord& p : s_added) k.push_back(p.kind);
        return k;
    }
    // Inner points of one unbranched bolt along x with the seeds and phase.
    static std::vector<Vector3> Points(float phase) {
        s_added.clear();
        RedParticleRenderer::BeginBatch(1, 1, 0);
        GenerateLightningBolt(Vector3(0, 0, 0), Vector3(20, 0, 0),
                              {1.0f, 11u, 22u, phase, 0xFFFFFFFFu, 2.0f, 5.0f, 0.0f, 0, 0.8f, 4.0f, 2.0f});
        std::vector<Vector3> p;
        for (const ParticleRecord& r : s_added)
            if (r.kind == RedParticleRenderer::kTrailPoint) p.push_back(r.position);
        RedParticleRenderer::Flush();
        FlushDrawQueues();
        return p;
    }
    std::vector<std::vector<uint8_t>> levels_;
};

TEST_F(Lightning, SegmentsFollowTheLengthAtLeastThreeAndNothingPastAHundred) {
    struct Case {
        float length, segment;
        size_t particles;   // start, inner points, end
    };
    // The length is divided by the segment size, cut to a whole number and raised to at least 3: 5
    // / 2 gives 2, so 3 segments and 4 particles. 200 / 2 gives exactly 100 segments and still
    // draws, while 202 / 2 gives 101 and draws nothing. A zero length, a zero segment and a NaN
    // segment draw nothing either.
    for (const Case& c : {Case{5, 2, 4}, Case{20, 2, 11}, Case{200, 2, 101}, Case{202, 2, 0}, Case{0, 2, 0},
                          Case{10, 0, 0}, Case{10, kNaN, 0}}) {
        s_added.clear();
        RedParticleRenderer::BeginBatch(1, 1, 0);
        GenerateLightningBolt(Vector3(1, 2, 3), Vector3(1 + c.length, 2, 3),
                              {1.0f, 5u, 6u, 0.0f, 0xFF8080FFu, c.segment, 5.0f, 0.0f, 0, 0.8f, 4.0f, 2.0f});
        RedParticleRenderer::Flush();
        FlushDrawQueues();
        ASSERT_EQ(s_added.size(), c.particles) << c.length << " " << c.segment;
        // An empty list has no front or back to look at.
        if (c.particles == 0) continue;
        EXPECT_EQ(s_added.front().kind, RedParticleRenderer::kTrailStart);
        EXPECT_EQ(s_added.front().position, Vector3(1, 2, 3));
        EXPECT_EQ(s_added.back().kind, RedParticleRenderer::kTrailEnd);
        EXPECT_EQ(s_added.back().position, Vector3(1 + c.length, 2, 3));
        EXPECT_EQ(s_added.back().colour, 0x008080FFu) << "the tip fades out";
        for (size_t i = 1; i + 1 < s_added.size(); ++i) {
            EXPECT_EQ(s_added[i].kind, RedParticleRenderer::kTrailPoint);
            // Inner points stay evenly spaced along the bolt, as their random offset is only
            // sideways. For length 5 the first one is at 1 + 5 * 1 / 3 = 2.667.
            EXPECT_NEAR(s_added[i].position.x, 1 + c.length * i / (c.particles - 1), 1e-4f) << "offsets lie across";
            if (i > 1) {
                EXPECT_LT(s_added[i].size, s_added[i - 1].size) << "the ribbon narrows";
            }
        }
    }
}

TEST_F(Lightning, APhaseBlendsTheTwoSeededShapesAndASeededBoltRepeatsExactly) {
    // Phase 0 gives the shape of the first seed, phase 1 that of the second, and phase 0.5 must be
    // the mean of the two at every point. A bolt of 20 units in segments of 2 has 10 segments and
    // so 9 inner points.
    const std::vector<Vector3> a = Points(0.0f), b = Points(1.0f), half = Points(0.5f);
    ASSERT_EQ(a.size(), 9u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(half[i].y, (a[i].y + b[i].y) * 0.5f, 1e-5f) << i;
        EXPECT_NEAR(half[i].z, (a[i].z + b[i].z) * 0.5f, 1e-5f) << i;
        EXPECT_LE(std::fabs(a[i].y), 0.5f);
    }
    // The first inner point from seed A by hand: z, y, x draws, the part along the bolt dropped.
    RandomGenerator g;
    g.Seed(11u);
    // The order of the draws matters: the first number from the generator is z, the second y. Each
    // declarator is evaluated in turn, so this line keeps that order. Taking 0.5 off centres the
    // offset on the bolt's axis.
    const float z = g.NextFloat() - 0.5f, y = g.NextFloat() - 0.5f;
    EXPECT_FLOAT_EQ(a[0].x, 2.0f);
    EXPECT_FLOAT_EQ(a[0].y, y);
    EXPECT_FLOAT_EQ(a[0].z, z);
    // A bolt with another phase is made in between, so the exact match below shows that the shape
    // hangs on the seeds and phase alone, not on what was drawn before.
    EXPECT_EQ(Points(0.3f).size(), 9u);
    const std::vector<Vector3> again = Points(0.0f);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(again[i], a[i]);

    // Branches: the last recorded first, each of the shorter length with seeds + j + 1, never branching again.
    s_added.clear();
    RedParticleRenderer::BeginBatch(1, 1, 0);
    GenerateLightningBolt(Vector3(0, 0, 0), Vector3(20, 0, 0),
                          {1.0f, 11u, 22u, 0.0f, 0xFFFFFFFFu, 2.0f, 5.0f, 1.0f, 2, 0.8f, 4.0f, 2.0f});
    RedParticleRenderer::Flush();
    FlushDrawQueues();
    const std::vector<int> kinds = Kinds();
    // The main bolt gives 10 + 1 = 11 particles. A branch of 4 units in segments of 2 would have 2
    // segments, is raised to 3 and so gives 4 particles.
    ASSERT_EQ(kinds.size(), 11u + 4u + 4u) << "the main bolt and two 4-unit branches of 3 segments";
    // Index 11 is the first particle after the main bolt, and index 15 = 11 + 4 the first of the
    // other branch. Each branch starts exactly on an inner point of the main bolt.
    EXPECT_EQ(s_added[11].position, a[1]) << "the second branch starts first";
    EXPECT_EQ(s_added[15].position, a[0]);
}

TEST_F(Lightning, ClassesReadTheirKeysAndHoldTheBranchCount) {
    struct Case {
        float branches;
        int32_t kept;
    };
    int n = 0;
    // The count is held to 0 to 10 and loses its fraction: 12 and 1e9 become 10, -1 and NaN become
    // 0, and 3.7 becomes 3.
    for (const Case& c : {Case{12, 10}, Case{-1, 0}, Case{kNaN, 0}, Case{1e9f, 10}, Case{3.7f, 3}}) {
        // Each case takes a name of its own, so five classes stay registered side by side; with
        // tst_bolt below they make the six counted at the end.
        const std::string name = "tst_bolt_" + std::to_string(n++);
        C* cls = ReadClass(name.c_str(), {{C::kBranchCountKey, {V(c.branches)}}, {C::kWidthKey, {V(kNaN)}}});
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->GetSettings().branchCount, c.kept) << c.branches;
        EXPECT_EQ(cls->GetSettings().width, 2.0f) << "a width that is not finite keeps the default";
    }
    C* cls = ReadClass("tst_bolt", {{C::kColorKey, {V(255), V(128), V(0), V(300)}},
                                    {C::kExtraBoltsKey, {V(1e9f)}},
                                    {C::kTextureKey, {V("tst_arc")}}});
    ASSERT_NE(cls, nullptr);
    // The values come as red, green, blue and alpha, and 300 is held to 255, which packs into
    // alpha FF, red FF, green 80 and blue 00.
    EXPECT_EQ(cls->GetSettings().colour, 0xFFFF8000u);
    EXPECT_EQ(cls->GetSettings().texture, HashName("tst_arc"));
    EXPECT_LE(cls->GetSettings().extraBolts, 64);
    EXPECT_EQ(LightningBoltEffect::Get()->GetClasses().Count(), 6u);
}

TEST_F(Lightning, StrengthAndLifeSetTheAlphaWidthAndExtraBolts) {
    // Without branches, each trail start counted below is a whole bolt.
    C* cls = ReadClass("tst_bolt", {{C::kBranchChanceKey, {V(0)}}});
    ASSERT_NE(cls, nullptr);
    auto* bolt = static_cast<LightningBoltEffectObject*>(cls->CreateInstance());
    ASSERT_NE(bolt, nullptr);
    const Vector3 start(0, 10, 0);
    bolt->PlaceAtPointUpright(&start, false);
    bolt->SetEnd(Vector3(0, 0, 0));
    struct Case {
        float strength, life;
        uint32_t alpha;
        float width;
        int bolts;
    };
    // The expected alpha runs from half at strength 0 to full at 1: strength 0.5 gives 255 * 0.75
    // = 191. With a quarter second left it is halved again, 127.5 to 63. The width goes from 0.6
    // to 2.0, so strength 0.5 gives 1.3. Strength 0.5 still draws 2 bolts, and full strength 4.
    for (const Case& c : {Case{1, 1, 255, 2.0f, 4}, Case{0, 1, 127, 0.6f, 2}, Case{0, 0.25f, 63, 0.6f, 2},
                          Case{0.5f, 1, 191, 1.3f, 2}}) {
        bolt->SetStrength(c.strength);
        bolt->SetRemainingLife(c.life);
        s_added.clear();
        bolt->Render(0, 1.0f, 0);
        FlushDrawQueues();
        int starts = 0;
        for (const ParticleRecord& p : s_added) starts += p.kind == RedParticleRenderer::kTrailStart;
        EXPECT_EQ(starts, c.bolts) << c.strength << " " << c.life;
        ASSERT_FALSE(s_added.empty());
        EXPECT_EQ(s_added[0].colour >> 24, c.alpha) << c.strength << " " << c.life;
        EXPECT_FLOAT_EQ(s_added[0].size, c.width) << c.strength;
    }
}

TEST_F(Lightning, BoltsLiveTheirLifeInAPoolOf16AndGoWithTheirClass) {
    // Several rounds show that the pool is whole again after each level: a bolt lost in one round
    // would leave fewer than 16 for the next.
    for (int round = 0; round < 3; ++round) {
        C* cls = ReadClass("tst_bolt", {{C::kLifetimeKey, {V(0.5f)}}});
        ASSERT_NE(cls, nullptr);
        std::vector<OvEffectObject*> bolts;
        while (OvEffectObject* b = cls->CreateInstance()) bolts.push_back(b);
        EXPECT_EQ(bolts.size(), LightningBoltEffectObject::kPoolDefault);
        EXPECT_EQ(cls->GetBoltCount(), 16u);
        cls->Run(0.3f);
        EXPECT_EQ(cls->GetBoltCount(), 16u);
        // The two runs add up to 0.6 s, past the life of 0.5 s, while the first alone at 0.3 s is
        // not.
        cls->Run(0.3f);
        EXPECT_EQ(cls->GetBoltCount(), 0u) << "a life of 0.5 s is over";
        EXPECT_EQ(LightningBoltEffectObject::Pool().GetInUse(), 0u);
        // These five are left alive on purpose, for the level's end to take along.
        for (int i = 0; i < 5; ++i) ASSERT_NE(cls->CreateInstance(), nullptr);
        // A level's end with bolts alive: its classes and their bolts go, nothing keeps the class.
        Destroy();
        EXPECT_EQ(LightningBoltEffectObject::Pool().GetInUse(), 0u);
        EXPECT_EQ(OvEffectObject::GetLiveCount(), 0);
        Create();
    }
    C* cls = ReadClass("tst_bolt", {});
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->CreateInstance(), nullptr);
    // The class leaves the registry before it is deleted, so that a lookup by name can't find a
    // dead class.
    OvEffectClass::Unregister(HashName("tst_bolt"));
    delete cls;   // a class deleted with a bolt alive takes it
    EXPECT_EQ(LightningBoltEffectObject::Pool().GetInUse(), 0u);
}

TEST_F(Lightning, MovingToTheClientViewRestartsEveryClassTask) {
    C* a = ReadClass("tst_bolt_a", {});
    C* b = ReadClass("tst_bolt_b", {});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->IsRunning());
    // Only one of the two classes is stopped, so the move must start an idle task and also leave a
    // busy one running.
    a->Stop();
    MoveLightningBoltsToClientView();
    EXPECT_TRUE(a->IsRunning());
    EXPECT_TRUE(b->IsRunning());
}

// The storm over a lit scene with a camera at the origin.
class Storm : public Lightning {
protected:
    // Gives each light, the fog and the sky tint a value of its own before any storm runs.
    // Unchanged compares against the same numbers, so the two must be edited together.
    void SetUp() override {
        Lightning::SetUp();
        LightsStartup();
        SkyDome::Reset();
        SetDefaultLightColor(Vector4(1.2f, 1.1f, 0.9f, 1.0f), 0);
        SetAmbientColors(Vector4(0.3f, 0.3f, 0.4f, 1.0f), Vector4(0.1f, 0.1f, 0.1f, 1.0f));
        SetAmbientColor(Vector4(0.2f, 0.25f, 0.3f, 1.0f));
        SetFogColor(0xFF405060u);
        SkyDome::Get()->firstLayerTint[0] = 200;
        CreateCameraManager(1);
    }
    // The effects go first, because a storm ended in mid-flash writes the saved values back to the
    // lights and the sky, which must still exist then. The base class calls Destroy once more
    // afterwards.
    void TearDown() override {
        Destroy();
        SkyDome::Release();
        LightsShutdown();
        SetFogColor(0);
        Lightning::TearDown();
    }
    // Compares exactly, without a tolerance: a storm has to put back the saved values themselves,
    // not undo its brightening by arithmetic that could leave a rounding error.
    static bool Unchanged() {
        Vector4 top, bottom;
        GetAmbientColors(&top, &bottom);
        D3DCOLOR fog = 0;
        GetFogColor(&fog);
        return GetDefaultLight(0)->Color() == Vector4(1.2f, 1.1f, 0.9f, 1.0f) &&
               GetAmbientLight()->Color() == Vector4(0.2f, 0.25f, 0.3f, 1.0f) &&
               top == Vector4(0.3f, 0.3f, 0.4f, 1.0f) && bottom == Vector4(0.1f, 0.1f, 0.1f, 1.0f) &&
               fog == 0xFF405060u && SkyDome::Get()->firstLayerTint[0] == 200 &&
               GetTerrainShaderState().flash == 0.0f;
    }
};

TEST_F(Storm, TheFirstStrikeComesAfterTheLongestWaitWithTwoToFiveShortFlashes) {
    ASSERT_TRUE(ReadEffect("Lightning", {{kEnableKey, {V(1)}}}));
    LightningEffect* storm = LightningEffect::Get();
    float t = 0.0f;
    std::vector<float> starts;
    int strikes = 0;
    while (t < 60.0f) {
        const float before = storm->GetTimer();
        Step(1, 0.01f);
        t += 0.01f;
        // The timer counts up between flashes, so a value lower than before the step means that it
        // was restarted, and a flash began in this step.
        if (storm->GetTimer() < before) starts.push_back(t);
        if (strikes == 0 && storm->GetStrikeCount() == 1) {
            EXPECT_NEAR(t, 8.0f, 0.02f) << "the first strike 8 s after the record";
        }
        strikes = static_cast<int>(storm->GetStrikeCount());
    }
    // Flash to flash within a strike 0.08 to 0.16 s; the last flash to the next strike 3 to 8 s.
    for (size_t i = 1; i < starts.size(); ++i) {
        const float gap = starts[i] - starts[i - 1];
        // A start is known only to the step it fell in, so each limit is widened by one step of
        // 0.01 s and a little for rounding.
        EXPECT_TRUE((gap > 0.08f - 0.011f && gap < 0.16f + 0.011f) || (gap > 3.0f - 0.011f && gap < 8.0f + 0.011f))
            << gap;
    }
    // Even with the longest waits, 8 s plus four gaps of 0.16 s, strikes come at about 8, 16.6,
    // 25.3, 33.9 and 42.6 s, so 60 s has room for five whatever the random draws.
    EXPECT_GE(strikes, 5);
    const float flashesPerStrike = static_cast<float>(starts.size()) / static_cast<float>(strikes);
    EXPECT_GE(flashesPerStrike, 2.0f);
    EXPECT_LE(flashesPerStrike, 5.0f);
}

TEST_F(Storm, AFlashLightsTheSceneForAFifthOfASecondAndGivesEveryValueBack) {
    // Lowest and highest flash count are both 1, so no second flash can blur the moment when the
    // lights are given back.
    ASSERT_TRUE(ReadEffect("Lightning", {{kEnableKey, {V(1)}}, {LightningEffect::kFlashesKey, {V(1), V(1)}}}));
    Step(50, 0.01f);
    EXPECT_TRUE(Unchanged()) << "nothing flashes before the first strike";
    // With the 0.5 s already run this makes 8.05 s, just past the first strike at 8 s.
    Step(1, 7.55f);   // the strike's one flash begins
    EXPECT_EQ(LightningEffect::Get()->GetStrikeCount(), 1u);
    EXPECT_FALSE(Unchanged()) << "lit up";
    EXPECT_GT(GetTerrainShaderState().flash, 0.0f);
    Step(1, 0.1f);
    EXPECT_FALSE(Unchanged());
    Step(1, 0.11f);   // 0.21 s: over
    EXPECT_TRUE(Unchanged()) << "every light, the fog and the tint exactly as before";
    // A level's end in the middle of a flash gives them back too.
    Step(1, 10.0f);
    // The 10 s step is longer than the longest wait of 8 s, so the second strike is due whatever
    // wait was drawn.
    ASSERT_EQ(LightningEffect::Get()->GetStrikeCount(), 2u);
    EXPECT_FALSE(Unchanged());
    Destroy();
    EXPECT_TRUE(Unchanged());
}

TEST_F(Storm, AStrikeSpawnsABoltNearTheViewAndWithoutTheClassNone) {
    // The camera is moved off the origin, so that a bolt placed around the world's centre instead
    // of the view would fail the distance check.
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(30, 5, -20);
    GetCameraManager()->GetViewCamera(0)->renderCamera.SetMatrix(m);
    ASSERT_TRUE(ReadEffect("Lightning", {{kEnableKey, {V(1)}}}));
    Step(1, 0.01f);
    EXPECT_EQ(LightningEffect::Get()->GetBoltCount(), 0u) << "no class: nothing spawned";
    EXPECT_GE(LightningEffect::Get()->GetBoltTimer(), 4.0f - 0.01f) << "the timer restarts all the same";
    EXPECT_LE(LightningEffect::Get()->GetBoltTimer(), 7.0f);

    C* cls = ReadClass("skybolt", {});
    ASSERT_NE(cls, nullptr);
    ASSERT_TRUE(ReadEffect("Lightning", {{kEnableKey, {V(1)}}}));
    // One step passes both the first strike at 8 s and the bolt timer, which is at most 7 s, yet
    // only a single bolt may come of it.
    Step(1, 8.01f);
    ASSERT_EQ(LightningEffect::Get()->GetStrikeCount(), 1u);
    ASSERT_EQ(cls->GetBoltCount(), 1u);
    LightningBoltEffectObject* bolt = cls->GetBolts().FirstObject();
    const Vector3 at = bolt->GetWorldMatrix().Row(3);
    EXPECT_EQ(at.y, 200.0f);
    // The distance is taken on the ground plane from the camera at x 30, z -20: the bolt starts on
    // a circle of 200 units around it, at a height of 200, and ends at height 0 with its x at most
    // 10 units off.
    EXPECT_NEAR(std::hypot(at.x - 30.0f, at.z + 20.0f), 200.0f, 0.05f);
    EXPECT_EQ(bolt->GetEnd().y, 0.0f);
    EXPECT_LE(std::fabs(bolt->GetEnd().x - at.x), 10.0f);
}

TEST_F(Storm, ADisabledStormChangesNothing) {
    ASSERT_TRUE(ReadEffect("Lightning", {{kEnableKey, {V(0)}}}));
    // These 30 s are far past the 8 s at which an enabled storm strikes first.
    Step(3000, 0.01f);
    EXPECT_EQ(LightningEffect::Get()->GetStrikeCount(), 0u);
    EXPECT_TRUE(Unchanged());
    EXPECT_FALSE(LightningEffect::Get()->IsSaved());
}

}  // namespace
