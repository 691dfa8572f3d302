// Beams from "ordc" chunks through the level reader: their keys and presets,
// the ray walk (first hit, or through soldiers and vehicles to terrain and
// statics when piercing), damage spread over the lifetime, following the
// barrel, the child beam a guard makes and keeps moving, and the strips the
// scene's draw of a beam and its child adds to the particle renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/OrdnanceBeam.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/Weapon.h"
#include "WeaponTestFixture.h"
#include "base/NameHashForge.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "support/FuzzSeedFiles.h"
#include "support/RecordingRenderDevice.h"

namespace {

using namespace weapon_test;
using B = OrdnanceBeamClass;

// Replacing Run keeps the base class from moving the barrel, so the fire point and direction stay
// whatever the last SetAimPoints call gave. A test can thus turn a beam from one frame to the next
// by setting new points.
class Barrel : public Aimer {
public:
    Barrel() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// A target that may turn the beam (a guard) into a child beam going up.
class Target : public StruckTarget {
public:
    using StruckTarget::StruckTarget;
    // False leaves the hit to be dealt as an ordinary one. True tells the beam that the shot was
    // turned: Deflect has then already named the new start, direction and owner. A beam along z
    // that strikes the sphere at (0, 1, 3.5) goes on from (0, 1.5, 3.5) straight up, owned by this
    // target.
    bool WeaponQuery(Ordnance* shot, const Vector3& point, const Vector3&) override {
        if (!guards || shot == nullptr) return false;
        shot->Deflect(point + Vector3(0, 0.5f, 0), Vector3(0, 1, 0), this);
        return true;
    }
    // Tests switch this between frames; it is read again on each query, so a guard can be lowered
    // while a beam is still on it.
    bool guards = false;
};

// Every shot starts at (0, 1, 0) and each target is a sphere of radius 0.5, so the expected length
// to a target straight ahead is its centre's distance less 0.5: a target at z = 3 stops the beam
// at 2.5.
class BeamTest : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        // The pointer is not kept here: Beam() reaches this class by its name, as the base that
        // each "ordc" chunk of the tests derives from.
        new OrdnanceBeamClass(HashName("beam"));
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        model_ = collision_test::SphereModel(0.5f);
        // The targets have no drawn geometry: the class's bound radius covers their collision sphere, as a
        // model's bounds would (without it a frame shrinks their grid spheres to points).
        cls->boundRadius = 0.5f;
        // The shooter is on team 1 and Put() places its targets on team 2, so the beams meet
        // enemies.
        shooter_ = std::make_unique<PlainObject>(cls.get(), EntityDesc());
        shooter_->SetTeam(1);
    }
    // The order matters: beams hold raw pointers to the shooter and to guards as their owners, so
    // they go before the objects, and the objects go before the collision manager they were
    // registered with.
    void TearDown() override {
        DeleteAllOrdnance();
        ClearAllThreadSchedules();
        targets_.clear();
        shooter_.reset();
        DestroyCollisionManager();
        // The pool is released only when nothing in it is in use, so that the absolute counts some
        // tests check start from zero.
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }
    // Goes through the level reader and looks the class up by its hash, so a key test covers the
    // chunk reading as well as the property itself. The kind is checked because the cast below
    // does not check it.
    OrdnanceBeamClass* Beam(const char* name, Props props) {
        EXPECT_TRUE(ReadClass("ordc", "beam", name, props));
        OrdnanceClass* c = FindOrdnanceClass(HashName(name));
        EXPECT_TRUE(c != nullptr && c->IsKindOf(B::kTypeId));
        return static_cast<OrdnanceBeamClass*>(c);
    }
    // Without a weapon the beam keeps the direction given here; with one it follows the aimer in
    // the weapon's desc. The parameter hides the fixture's own cls, which is the entity class that
    // Put() uses. Nothing is cast yet: that happens in the first Frame().
    OrdnanceBeam* Fire(OrdnanceBeamClass* cls, Weapon* weapon = nullptr) {
        OrdnanceDesc d;
        d.position = Vector3(0, 1, 0);
        d.direction = Vector3(0, 0, 1);
        d.owner = shooter_.get();
        d.weapon = weapon;
        Ordnance* o = cls->CreateOrdnance(d);
        EXPECT_NE(o, nullptr);
        return static_cast<OrdnanceBeam*>(o);
    }
    // The choice of static or unit decides whether a piercing beam stops here or passes. The
    // fixture owns the target, and the returned pointer stays good until TearDown, even when the
    // vector grows, because only the unique_ptrs move.
    Target* Put(const Vector3& p, bool statically = false) {
        targets_.push_back(std::make_unique<Target>(cls.get(), model_.get(), p));
        targets_.back()->SetTeam(2);
        EXPECT_TRUE(statically ? targets_.back()->RegisterAsStatic() : targets_.back()->RegisterAsUnit());
        return targets_.back().get();
    }
    // Counts from a health of 100, so a test that uses a target for a second case must set its
    // health back first.
    static float Lost(const Target* t) { return 100.0f - t->GetHealth(); }
    // One pass of the scheduler. Beams cast, deal damage and age in here, so what a test sees
    // between two calls is the state the draw would see.
    static void Frame(float dt) { RunThreadSchedules(false, false, dt); }

    // Targets borrow this model by raw pointer. It is declared before them, so it would outlive
    // them even if they were left to the destructor.
    std::unique_ptr<CollisionModel> model_;
    std::unique_ptr<PlainObject> shooter_;
    std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(BeamTest, KeysPresetsAndACloneReadAsWritten) {
    OrdnanceBeamClass* c = Beam("tst_beam", {{B::kPropBeamWidth, "0.4"},
                                             {B::kPropBeamColour, "255 0 0 128"},
                                             {B::kPropPierce, "2"},
                                             {B::kPropRange, "nan"}});
    EXPECT_FLOAT_EQ(c->range, 150.0f) << "an unreadable range keeps the default";
    EXPECT_FLOAT_EQ(c->GetRange(), 150.0f);
    EXPECT_FLOAT_EQ(c->glowWidth, 1.0f) << "the width sets the glow 2.5 times as wide";
    // The text gives red, green, blue, alpha, while the stored value has alpha in its top byte:
    // 128 becomes 0x80, then FF, 00, 00.
    EXPECT_EQ(c->beamColour, 0x80FF0000u);
    // The "2" written above is stored as 1: the key works as a switch, not as a count of targets
    // to pass.
    EXPECT_EQ(c->pierce, 1);
    EXPECT_FLOAT_EQ(c->lifetime, 0.0f) << "one frame unless the class says otherwise";

    OrdnanceBeamClass* g = Beam("tst_glow", {{B::kPropGlowWidth, "1.5"}});
    EXPECT_FLOAT_EQ(g->glowWidth, 1.5f);
    EXPECT_EQ(g->glowTexture, HashName("1.5")) << "the same key names the glow texture";

    // Presets are named by words known by their hashes only.
    struct Row {
        uint32_t hash;
        // The glow follows the same factor of 2.5 as the width key: 0.35 gives 0.875 and 0.1 gives
        // 0.25.
        float width, glowWidth;
        uint32_t texture, glow;
    } rows[] = {{0x09D3224Cu, 0.35f, 0.875f, 0xE855B12Cu, 0x5064FF64u}, {0x5BFD7D80u, 0.1f, 0.25f, 0x4A040ACCu, 0x64FF0A0Au}};
    for (const Row& r : rows) {
        // A word made to have the wanted hash selects the preset just as its real name would. It
        // serves as the class's name too, which keeps the two rows apart.
        const std::string word = ForgeHashName("preset_", r.hash);
        OrdnanceBeamClass* p = Beam(word.c_str(), {{B::kPropBeamColour, "1 2 3 4"},
                                                   {B::kPropGlowTexture, "tst_glow"},
                                                   {B::kPropPreset, "tst_unknown_preset"}});
        EXPECT_EQ(p->beamColour, 0x04010203u) << "an unknown preset changes nothing";
        // Applied last, over a colour and glow texture already set, to show that a preset replaces
        // earlier keys: the colour goes back to opaque white and the glow texture to the default.
        p->SetProperty(B::kPropPreset, word.c_str());
        EXPECT_FLOAT_EQ(p->beamWidth, r.width);
        EXPECT_FLOAT_EQ(p->glowWidth, r.glowWidth);
        EXPECT_EQ(p->beamTexture, r.texture);
        EXPECT_EQ(p->glowColour, r.glow);
        EXPECT_EQ(p->beamColour, 0xFFFFFFFFu);
        EXPECT_EQ(p->glowTexture, OrdnanceBeamClass::kDefaultGlowTexture);
    }
    // The base is the class read at the top of the test and no keys are given, so the values
    // checked below can only have come from that base.
    ASSERT_TRUE(ReadClass("ordc", "tst_beam", "tst_beam_copy", {}));
    auto* copy = static_cast<OrdnanceBeamClass*>(FindOrdnanceClass(HashName("tst_beam_copy")));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pierce, 1);
    EXPECT_FLOAT_EQ(copy->glowWidth, 1.0f);
}

TEST_F(BeamTest, APiercingBeamPassesUnitsAndStopsAtStatics) {
    // All four stand on the line of fire with their near faces at 2.5, 5.5, 8.5 and 11.5. The
    // plain beam must stop at the first, the piercing one at the wall, which still takes damage.
    Target* first = Put(Vector3(0, 1, 3));
    Target* second = Put(Vector3(0, 1, 6));
    Target* wall = Put(Vector3(0, 1, 9), true);
    Target* behind = Put(Vector3(0, 1, 12));
    struct Case {
        const char* name;
        const char* pierce;
        float first, second, wall, behind;
        float length;
    } cases[] = {
        {"tst_stop", "0", 100, 0, 0, 0, 2.5f},
        {"tst_pierce", "1", 100, 100, 100, 0, 8.5f},
    };
    for (const Case& c : cases) {
        // Both cases use the same four targets, so the losses of the first must not count in the
        // second.
        for (Target* t : {first, second, wall, behind}) t->SetHealth(100.0f, false);
        OrdnanceBeamClass* cls = Beam(c.name, {{B::kPropPierce, c.pierce}, {HashName("damage"), "100"}});
        MemoryPool* pool = MemoryPool::Find("Ordnance");
        OrdnanceBeam* beam = Fire(cls);
        ASSERT_NE(pool, nullptr);
        // Taken after the shot, so it includes the beam: an unchanged count means that it still
        // lives, and one less that it has ended.
        const uint32_t live = pool->GetInUse();
        Frame(0.1f);
        EXPECT_FLOAT_EQ(Lost(first), c.first) << c.name;
        EXPECT_FLOAT_EQ(Lost(second), c.second) << c.name;
        EXPECT_FLOAT_EQ(Lost(wall), c.wall) << c.name;
        EXPECT_FLOAT_EQ(Lost(behind), c.behind) << c.name;
        // A one-frame beam stays through its frame's draw, its length cast, and goes on the next frame.
        ASSERT_EQ(pool->GetInUse(), live) << c.name;
        EXPECT_NEAR(beam->GetBeamLength(), c.length, 1e-3f) << c.name;
        // This run frees the beam, so its pointer must not be used after it; the checks below read
        // only the pool and the targets.
        Frame(0.1f);
        EXPECT_EQ(pool->GetInUse(), live - 1) << c.name;
        EXPECT_FLOAT_EQ(Lost(first), c.first) << c.name << ": a zero lifetime deals its damage once";
    }
    // Nothing in the way: the beam reaches its range.
    OrdnanceBeamClass* open = Beam("tst_open", {{B::kPropRange, "40"}, {OrdnanceClass::kPropLifetime, "1"}});
    // Built by hand because Fire() shoots along +z, where the four targets still stand. Along +x
    // there is nothing, and the length must come out as the range of 40.
    OrdnanceDesc d;
    d.position = Vector3(0, 1, 0);
    d.direction = Vector3(1, 0, 0);
    d.owner = shooter_.get();
    auto* sideways = static_cast<OrdnanceBeam*>(open->CreateOrdnance(d));
    ASSERT_NE(sideways, nullptr);
    Frame(0.1f);
    EXPECT_NEAR(sideways->GetBeamLength(), 40.0f, 1e-3f);
}

TEST_F(BeamTest, ALastingBeamSpreadsItsDamageAndFollowsItsBarrel) {
    Target* t = Put(Vector3(0, 1, 4));
    // Each frame of 0.1 s deals 0.1 / 2 of the 100, that is 5, so five frames take 25 and leave
    // the target standing for the second half of the test.
    OrdnanceBeamClass* cls = Beam("tst_long", {{OrdnanceClass::kPropLifetime, "2"}, {HashName("damage"), "100"}});
    Barrel barrel;
    Weapon weapon;
    WeaponDesc wd;
    // The beam finds its barrel through the weapon: turning the barrel below is enough to turn the
    // beam, without touching the beam itself.
    wd.aimer = &barrel;
    weapon.SetDesc(wd);
    OrdnanceBeam* beam = Fire(cls, &weapon);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_NEAR(Lost(t), 5 * 100.0f * 0.1f / 2.0f, 1e-3f) << "100 x dt / 2 a frame";
    // The barrel turns away: the beam follows and misses.
    barrel.SetAimPoints(Vector3(0, 1, 0), Vector3(1, 0, 0));
    // The loss so far is the baseline: once the beam points along +x, another frame must add
    // nothing to it.
    const float before = Lost(t);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Lost(t), before);
    EXPECT_NEAR(beam->GetDirection().x, 1.0f, 1e-5f);
}

TEST_F(BeamTest, ABarrelThatCannotFireDrawsNoBeamButTheLifetimeRuns) {
    OrdnanceBeamClass* cls = Beam("tst_held", {{OrdnanceClass::kPropLifetime, "0.5"}, {HashName("damage"), "100"}});
    // A mount that turns at most 0.2 rad either way; its owner aims far to the right.
    AimerDesc mount;
    mount.yawMin = -0.2f;
    mount.yawMax = 0.2f;
    // Fast enough that one Run of 0.1 s could turn 10 rad, so only the yaw limits, not the turning
    // time, decide where the barrel ends up.
    mount.yawRate = 100.0f;
    mount.pivotPosition = Vector3(0, 1, 0);
    TestControllable holder(nullptr, 0);
    // Almost straight along +x, a yaw of about 1.56 rad from the mount's forward, far outside the
    // 0.2 it may turn.
    holder.SetAimPoint(Vector3(10, 0, 0.1f));
    Aimer barrel(&mount, &holder, nullptr, nullptr, nullptr);
    barrel.Run(0.1f);
    ASSERT_FALSE(barrel.CanFire()) << "held at its limit";
    Weapon weapon;
    WeaponDesc wd;
    wd.aimer = &barrel;
    weapon.SetDesc(wd);
    // The shot is made although the barrel cannot fire: the beam exists and ages, but has no
    // length until the barrel is back within its limits.
    OrdnanceBeam* beam = Fire(cls, &weapon);
    MemoryPool* pool = MemoryPool::Find("Ordnance");
    ASSERT_NE(pool, nullptr);
    // Uses up 0.3 s of the 0.5 s lifetime with nothing drawn.
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(beam->GetBeamLength(), 0.0f) << "nothing drawn";
    ASSERT_EQ(pool->GetInUse(), 1);
    // Turned back within its limits it draws again; the lifetime spent idle is gone.
    holder.SetAimPoint(barrel.GetFirePoint() + Vector3(std::sin(0.15f), 0, std::cos(0.15f)) * 4.0f);
    // The new aim point lies 0.15 rad off forward, inside the limit of 0.2, so this run brings the
    // barrel onto it.
    barrel.Run(0.1f);
    ASSERT_TRUE(barrel.CanFire());
    Frame(0.1f);
    EXPECT_GT(beam->GetBeamLength(), 0.0f);
    Frame(0.1f);
    // The frames add up to 0.3 + 0.1 + 0.1 = 0.5 s; this short one takes the sum clearly past the
    // lifetime, so the result does not hang on rounding.
    Frame(0.05f);
    EXPECT_EQ(pool->GetInUse(), 0) << "0.5 s after it was fired";
}

TEST_F(BeamTest, ABeamHitsASphereItPassesOffCentre) {
    OrdnanceBeamClass* cls = Beam("tst_ray", {{HashName("damage"), "100"}, {OrdnanceClass::kPropLifetime, "1"}});
    const struct {
        // What counts is the distance from the sphere's centre to the ray, against the radius of
        // 0.5: 0.2 and 0.45 hit, 0.55 misses. The third case is off by 0.2 on two axes, about
        // 0.28. The slanted one is a point 4 m along the ray, moved 0.2 sideways along (cos, 0,
        // -sin), which is at right angles to it.
        Vector3 direction, at;
        bool hit;
    } cases[] = {
        {Vector3(0, 0, 1), Vector3(0.2f, 1, 4), true},
        {Vector3(0, 0, 1), Vector3(0.45f, 1, 4), true},
        {Vector3(1, 0, 0), Vector3(4, 1.2f, 0.2f), true},
        {Vector3(std::sin(0.15f), 0, std::cos(0.15f)), Vector3(0.6f + 0.2f * std::cos(0.15f), 1, 3.96f - 0.2f * std::sin(0.15f)), true},
        {Vector3(0, 0, 1), Vector3(0.55f, 1, 4), false},
    };
    for (const auto& c : cases) {
        Target* t = Put(c.at);
        Frame(0.1f);   // the target's bounds as its frame places them
        OrdnanceDesc d;
        d.position = Vector3(0, 1, 0);
        d.direction = c.direction;
        d.owner = shooter_.get();
        ASSERT_NE(cls->CreateOrdnance(d), nullptr);
        Frame(0.1f);
        EXPECT_EQ(Lost(t) > 0.0f, c.hit) << c.at.x << " " << c.at.y << " " << c.at.z;
        // The fixture keeps the target alive until TearDown, so it must leave the collision world
        // here or it could stop the next case's ray. The beam lasts 1 s and must go too, or it
        // would strike the next target during its placing frame.
        t->Unregister();
        DeleteAllOrdnance();
    }
}

TEST_F(BeamTest, AGuardMakesOneChildBeamAndKeepsMovingIt) {
    Target* guard = Put(Vector3(0, 1, 4));
    guard->guards = true;
    OrdnanceBeamClass* cls = Beam("tst_turned", {{OrdnanceClass::kPropLifetime, "5"}, {HashName("damage"), "100"}});
    OrdnanceBeam* beam = Fire(cls);
    // Counted with the first beam alive, so the child shows as exactly one more.
    const uint32_t before = MemoryPool::Find("Ordnance")->GetInUse();
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Lost(guard), 0.0f) << "a guard takes no damage";
    OrdnanceBeam* child = beam->GetChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetOwner(), guard);
    const uint32_t withChild = MemoryPool::Find("Ordnance")->GetInUse();
    EXPECT_EQ(withChild, before + 1);
    // The guard is asked anew each frame and answers with Deflect each time. The same pointer and
    // an unchanged pool count show that the child is moved rather than replaced.
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(beam->GetChild(), child) << "the same guard moves the same child";
    EXPECT_EQ(MemoryPool::Find("Ordnance")->GetInUse(), withChild);
    EXPECT_NEAR(child->GetDirection().y, 1.0f, 1e-5f);
    // No longer guarded: the child ends.
    guard->guards = false;
    // The child takes two frames to go: in this one the beam lets go of it, and its place in the
    // pool is free after the next.
    Frame(0.1f);
    EXPECT_EQ(beam->GetChild(), nullptr);
    Frame(0.1f);
    EXPECT_EQ(MemoryPool::Find("Ordnance")->GetInUse(), before);
}

// One drawn quad strip as the tests see it: the particle at the beam's start, the one at its end,
// and the texture and mode of the batch that both belong to.
struct Strip {
    uint32_t texture;
    int32_t mode;
    ParticleRecord head, tail;
};
// The particle hook is a plain function and can carry no state, so it writes to these. The three
// vectors grow together: the same index in each belongs to the same particle.
std::vector<ParticleRecord> s_particles;
std::vector<uint32_t> s_textures;
std::vector<int32_t> s_modes;
void RecordParticle(const ParticleRecord& r, const ParticleBatch& b) {
    s_particles.push_back(r);
    s_textures.push_back(b.texture);
    s_modes.push_back(b.mode);
}

// The renderer on a recording device and a camera 20 m behind the shooter, looking along +z at its beams.
class BeamDrawTest : public BeamTest {
protected:
    void SetUp() override {
        BeamTest::SetUp();
        // The device must be open before the particle renderer starts on it; TearDown undoes the
        // steps in reverse, taking the hook away first.
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        RedParticleRenderer::Startup();
        RedParticleRenderer::SetParticleHook(&RecordParticle);
        camera_.SetProjection(0.5f, 600.0f, 1.5707964f, 1.0f);
        // The -1 on the x and z axes is a half turn about y, so the camera's own -z axis looks
        // along the world's +z. The last row puts it at (0, 2, -20).
        camera_.SetMatrix(Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 2, -20, 1));
    }
    void TearDown() override {
        RedParticleRenderer::SetParticleHook(nullptr);
        RedParticleRenderer::Shutdown();
        CloseRenderDevice();
        BeamTest::TearDown();
    }
    // The strips (head and tail particle of one batch) the scene's draw adds.
    std::vector<Strip> Draw() {
        s_particles.clear();
        s_textures.clear();
        s_modes.clear();
        RedSceneManager::DrawScene(0, &camera_);
        std::vector<Strip> strips;
        // Particles come in twos, head then tail. The bound skips a last one without a partner
        // instead of reading past the end, and the check after the loop reports it.
        for (size_t i = 0; i + 1 < s_particles.size(); i += 2) {
            EXPECT_EQ(s_textures[i], s_textures[i + 1]);
            strips.push_back({s_textures[i], s_modes[i], s_particles[i], s_particles[i + 1]});
        }
        EXPECT_EQ(s_particles.size() % 2, 0u);
        // The hook has already recorded the particles when they were added, so the strips are
        // complete before this flush.
        RedParticleRenderer::Flush();
        return strips;
    }
    static void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
    }

    RedCamera camera_;
};

TEST_F(BeamDrawTest, TheSceneDrawsABeamAndItsChildAsTheirBeamAndGlowStrips) {
    Target* guard = Put(Vector3(0, 1, 4));
    guard->guards = true;
    OrdnanceBeamClass* cls = Beam("tst_drawn", {{OrdnanceClass::kPropLifetime, "5"},
                                                {B::kPropRange, "30"},
                                                {B::kPropBeamWidth, "0.2"},
                                                {B::kPropBeamTexture, "tst_beam"},
                                                {B::kPropBeamColour, "255 60 200 255"},
                                                {B::kPropGlowColour, "40 40 255 128"}});
    // Drawn before any shot, this also shows that the targets add no particles of their own: the
    // counts below come from the beams alone.
    EXPECT_TRUE(Draw().empty()) << "a beam is drawn once its first run has cast it";
    OrdnanceBeam* beam = Fire(cls);
    Frame(0.1f);
    ASSERT_NE(beam->GetChild(), nullptr);
    // Worked out from the beam's own direction and length, so the strip's tail is compared with
    // what the beam reports.
    const Vector3 hit = Vector3(0, 1, 0) + beam->GetDirection() * beam->GetBeamLength();
    EXPECT_NEAR(hit.z, 3.5f, 1e-3f) << "the guard's sphere stops it";
    std::vector<Strip> strips = Draw();
    ASSERT_EQ(strips.size(), 4u) << "beam and glow of the beam and of its child";
    // The scene draws far to near: find each beam's pair by where it starts.
    const Vector3 turned(0, 1.5f, 3.5f);
    int parents = 0, children = 0;
    // A beam's core and glow stay next to each other, core first, whichever of the two beams is
    // drawn first.
    for (size_t i = 0; i < strips.size(); i += 2) {
        const Strip& core = strips[i];
        const Strip& glow = strips[i + 1];
        // The child starts 0.5 above the struck point, at y = 1.5, while the parent starts at y =
        // 1.
        const bool child = std::fabs(core.head.position.y - 1.5f) < 1e-3f;
        (child ? children : parents)++;
        const Vector3 from = child ? turned : Vector3(0, 1, 0);
        // Nothing stands above the guard, so the child runs to the full range of 30 that it shares
        // with its parent and ends at y = 31.5.
        const Vector3 to = child ? turned + Vector3(0, 30, 0) : hit;
        for (const Strip* s : {&core, &glow}) {
            ExpectNear(s->head.position, from, "head at the start");
            ExpectNear(s->tail.position, to, "tail at the end");
            EXPECT_EQ(s->head.kind, RedParticleRenderer::kBeamStart);
            EXPECT_EQ(s->tail.kind, RedParticleRenderer::kBeam);
            EXPECT_EQ(s->mode, RedParticleRenderer::kAdditive);
        }
        EXPECT_EQ(core.texture, HashName("tst_beam"));
        // "255 60 200 255" with alpha moved to the front: FF, then FF, 3C for 60 and C8 for 200.
        EXPECT_EQ(core.head.colour, 0xFFFF3CC8u);
        EXPECT_FLOAT_EQ(core.head.size, 0.2f);
        EXPECT_FLOAT_EQ(core.tail.size, 0.2f);
        EXPECT_EQ(glow.texture, OrdnanceBeamClass::kDefaultGlowTexture);
        // "40 40 255 128" in the same way: 128 gives the leading 80, and 40 gives 28 twice.
        EXPECT_EQ(glow.tail.colour, 0x802828FFu);
        EXPECT_FLOAT_EQ(glow.head.size, 0.5f) << "2.5 times the beam's width";
    }
    EXPECT_EQ(parents, 1);
    EXPECT_EQ(children, 1);
    // The guard lowered: the child ends and only the beam is drawn.
    guard->guards = false;
    Frame(0.1f);
    Frame(0.1f);
    strips = Draw();
    ASSERT_EQ(strips.size(), 2u);
    ExpectNear(strips[0].tail.position, Vector3(0, 1, 3.5f), "the target, no longer guarding, still stops it");
}

// A one-frame beam ends its chain on its next run: its child, made in the walk, is cast in that same frame
// (a task started in the scheduler's pass runs from the next one) and drawn with it, once.
TEST_F(BeamDrawTest, AOneFrameBeamsChildIsCastAndDrawnInTheFrameItIsMade) {
    Target* guard = Put(Vector3(0, 1, 4));
    guard->guards = true;
    // Straight above the point where the guard turns the beam, so the child meets this target on
    // its way up.
    Target* above = Put(Vector3(0, 5, 3.5f));
    OrdnanceBeamClass* cls = Beam("tst_flash_beam", {{B::kPropBeamWidth, "0.2"}, {B::kPropBeamTexture, "tst_beam"},
                                                     {HashName("damage"), "10"}});
    MemoryPool* pool = MemoryPool::Find("Ordnance");
    OrdnanceBeam* beam = Fire(cls);
    Frame(0.1f);
    OrdnanceBeam* child = beam->GetChild();
    ASSERT_NE(child, nullptr);
    // From y = 1.5 to the centre at y = 5 is 3.5, less the radius of 0.5: the child is 3 long.
    EXPECT_NEAR(child->GetBeamLength(), 3.5f - 0.5f, 1e-3f) << "up from the guard's turn to the sphere above";
    EXPECT_FLOAT_EQ(Lost(above), 10.0f) << "the child's damage, once";
    EXPECT_EQ(Draw().size(), 4u);
    ASSERT_NE(pool, nullptr);
    // An absolute count: the beam and its child are the only ordnance alive in this test.
    EXPECT_EQ(pool->GetInUse(), 2u);
    Frame(0.1f);
    EXPECT_EQ(pool->GetInUse(), 0u) << "both gone on their next run";
    EXPECT_FLOAT_EQ(Lost(above), 10.0f);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(BeamTest, TheFuzzSeedReadsEveryKeyWithHostileValues) {
    // The properties below keep only a pointer into this string, so it must live until the last
    // use of them.
    const std::string longWord(300, 'w');
    const Props props = {
        {B::kPropRange, "inf"},          {B::kPropBeamWidth, "-1e39"},     {B::kPropBeamTexture, longWord.c_str()},
        {B::kPropBeamColour, "999 -5"},  {B::kPropGlowWidth, "nan"},       {B::kPropGlowTexture, ""},
        {B::kPropGlowColour, "1 2 3 4 5"}, {B::kPropPierce, "99999999999"}, {B::kPropHitEffect, "tst_nowhere"},
        {B::kPropPreset, "tst_unknown"}, {OrdnanceClass::kPropLifetime, "-2"},
    };
    // The same properties go two ways: as chunk bytes into the fuzz seed, and through Beam()
    // below. A key added to the list is thus covered by both, and changes the seed's bytes.
    ChunkWriter w;
    w.StringChunk("BASE", "beam");
    w.StringChunk("TYPE", "tst_fuzz_beam");
    for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
    std::vector<uint8_t> seed{1};   // the ordnance class kind
    const std::vector<uint8_t> body = w.Bytes();
    seed.insert(seed.end(), body.begin(), body.end());
    CheckFuzzSeedFiles({{"weapon_classes", "seed-ordnance-beam.bin", seed}});

    OrdnanceBeamClass* c = Beam("tst_fuzz_beam", props);
    EXPECT_FLOAT_EQ(c->range, 150.0f) << "an infinite range keeps the default";
    // -1e39 is beyond the range of a float and "nan" is no number at all; neither may reach the
    // widths, because the glow's width is also derived from the beam's.
    EXPECT_TRUE(std::isfinite(c->beamWidth) && std::isfinite(c->glowWidth));
    // The number is too large for 32 bits, yet the switch still reads as on.
    EXPECT_EQ(c->pierce, 1);
    EXPECT_EQ(c->hitEffect, nullptr);
    // A beam of such a class fires and ends without harm.
    Put(Vector3(0, 1, 4));
    // The returned pointer is dropped: the beam may end during the frames that follow, which only
    // have to run through.
    Fire(c);
    for (int i = 0; i < 3; ++i) Frame(0.1f);
}

}  // namespace
