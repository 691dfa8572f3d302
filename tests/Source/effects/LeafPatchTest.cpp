// Leaf patch classes and their placed patches on the recording device: the
// seeded card layouts, the keys' limits, the upright placement and its
// foliage collision, the per-pass card mesh, the bird perch and the falling
// leaves a drawn patch keeps alive.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraManager.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LeafParticleManager.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/LeafPatch.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/effects/LeafPatchRenderable.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

using Props = std::vector<std::pair<uint32_t, std::string>>;
using C = LeafPatchClass;

class LeafPatches : public RenderDeviceFixture {
protected:
    // The managers must exist before a patch is placed: leafy patches register for collision, and
    // drawn ones spawn leaves and register perches. The camera manager also precedes Look, which
    // moves its view 0. One view is chosen because a card count read from a key is divided among
    // the views.
    void SetUp() override {
        Start(RecordingProfile::Shader11());
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        CreateCameraManager(1);
        Look(Vector3(0, 2, 20));
        CreateLeafParticles();
        CreateBirdParticles();
        root_ = std::make_unique<C>(HashName("leafpatch"));
    }
    void TearDown() override {
        // This deletes the patches while their classes, the particle managers and the collision
        // world still exist. Clearing patches_ afterwards drops pointers that no longer point to
        // anything; the classes themselves are freed by classes_ and root_.
        ReleaseLeafPatchClasses();
        patches_.clear();
        classes_.clear();
        root_.reset();
        DestroyParticleManagers();
        SetCurrentCamera(nullptr);
        DestroyCameraManager();
        DestroyCollisionManager();
        // The pool is released just when it exists and nothing in it is in use.
        if (MemoryPool* pool = MemoryPool::Find("TreeGridStack"); pool != nullptr && pool->GetInUse() == 0)
            pool->Release();
        RenderDeviceFixture::TearDown();
    }
    // The camera at `eye` looking down -z.
    void Look(const Vector3& eye) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = eye;
        camera_.SetMatrix(m);
        camera_.SetProjection(1.0f, 200.0f, 1.2f, 0.75f);
        camera_.SetZoom(1.0f);
        SetCurrentCamera(&camera_);
        // The scene camera and the camera manager's view 0 get the same matrix, so code that asks
        // either one sees the same eye.
        GetCameraRenderCamera(0)->SetMatrix(m);
    }
    // A class derived from the root as the class reader makes it, its keys set in order.
    C* Class(const Props& props) {
        auto* c = static_cast<C*>(root_->CreateDerivedClass(HashName("tst_crown")));
        // The new class belongs to the caller, so it goes straight into classes_, which deletes it
        // in TearDown.
        classes_.emplace_back(c);
        // Order matters where two keys exclude each other, since the last shape key read wins. A
        // refused key is reported with its value, and the remaining keys are still applied.
        for (const auto& [key, value] : props) EXPECT_TRUE(c->SetProperty(key, value.c_str())) << value;
        return c;
    }
    // The returned pointer doesn't own the patch and is valid until ReleaseLeafPatchClasses runs.
    LeafPatch* Place(C* c, const Matrix4& at) {
        auto* p = static_cast<LeafPatch*>(c->CreateObject({at}));
        patches_.push_back(p);
        return p;
    }
    static Matrix4 At(const Vector3& p) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = p;
        return m;
    }

    RedCamera camera_;
    std::unique_ptr<C> root_;
    std::vector<std::unique_ptr<C>> classes_;
    // ReleaseLeafPatchClasses deletes the patches.
    std::vector<LeafPatch*> patches_;
};

struct Card {
    float x, y, z, size, sway;
};

TEST_F(LeafPatches, ASeededDomeLaysItsCardsOutByTheSeedRule) {
    struct Case {
        const char* what;
        Props props;
        std::vector<Card> cards;
    } cases[] = {
        {"defaults, seed 117",
         {{C::kPropSeed, "117"}, {C::kPropCardCount, "4"}},
         {{0.32562f, 1.98416f, -0.03974f, 10.70119f, 4.9736f},
          {-0.51426f, 3.21769f, 3.05431f, 12.70027f, 97.5536f},
          {-0.47305f, 2.10728f, -1.98925f, 14.28891f, 98.3002f},
          {-0.83896f, 2.12891f, -3.24022f, 13.11379f, 24.1365f}}},
        {"radius 3, height 6, vertical scale 2, sizes 1 to 2, offset 1 up",
         {{C::kPropSeed, "117"}, {C::kPropCardCount, "3"}, {C::kPropRadius, "3"}, {C::kPropHeight, "6"},
          {C::kPropVerticalScale, "2"}, {C::kPropMinSize, "1"}, {C::kPropMaxSize, "2"},
          {C::kPropCardOffset, "0 1 0"}},
         {{0.19537f, 1.69049f, -0.02385f, 1.14024f, 4.9736f},
          {-0.30856f, 2.43061f, 1.83258f, 1.54005f, 97.5536f},
          {-0.28383f, 1.76437f, -1.19355f, 1.85778f, 98.3002f}}},
    };
    for (const Case& k : cases) {
        C* c = Class(k.props);
        // The twin is built after the first class from the same keys. If the layout drew on random
        // state shared between classes, the second build would come out different.
        C* twin = Class(k.props);
        c->BuildCards();
        twin->BuildCards();
        // A fatal check, because the loop below indexes the cards by the expected count.
        ASSERT_EQ(c->cardCount, static_cast<int>(k.cards.size())) << k.what;
        for (size_t i = 0; i < k.cards.size(); ++i) {
            const LeafCard& got = c->cards[i];
            EXPECT_NEAR(got.position.x, k.cards[i].x, 1e-3f) << k.what << " card " << i;
            EXPECT_NEAR(got.position.y, k.cards[i].y, 1e-3f) << k.what << " card " << i;
            EXPECT_NEAR(got.position.z, k.cards[i].z, 1e-3f) << k.what << " card " << i;
            EXPECT_NEAR(got.size, k.cards[i].size, 1e-3f) << k.what << " card " << i;
            // Phases run up to nearly 100 here, so they get a wider tolerance than the positions.
            EXPECT_NEAR(got.swayPhase, k.cards[i].sway, 1e-2f) << k.what << " card " << i;
            // Tiles are dealt out in turn, 0 to 3, and don't come from the random draws.
            EXPECT_EQ(got.tile, i % 4);
            EXPECT_EQ(got.position, twin->cards[i].position) << "the same seed, the same cards";
        }
    }
}

// Out-of-range counts are clamped rather than refused: SetProperty must still return true for each
// key, as Class checks. A card count of -1 becomes 0, 99 leaves become 50 and 9 birds become 5.
TEST_F(LeafPatches, KeysAreHeldToTheirLimitsAndNoLayoutGoesWrong) {
    struct Case {
        const char* what;
        Props props;
        int cards;
        int leaves, birds;
        C::LeafPatchShape shape;
    } cases[] = {
        {"defaults", {}, 50, 0, 0, C::Dome},
        {"a card count of -1", {{C::kPropCardCount, "-1"}}, 0, 0, 0, C::Dome},
        {"a card count of 1e9", {{C::kPropCardCount, "1e9"}}, C::kMaxCards, 0, 0, C::Dome},
        {"leaf and bird counts past their limits", {{C::kPropLeafCount, "99"}, {C::kPropBirdCount, "9"}}, 50, 50, 5,
         C::Dome},
        {"negative counts", {{C::kPropLeafCount, "-3"}, {C::kPropBirdCount, "-1"}}, 50, 0, 0, C::Dome},
        {"radius 0", {{C::kPropRadius, "0"}}, 50, 0, 0, C::Dome},
        {"vertical scale 0: a flat disc", {{C::kPropVerticalScale, "0"}}, 50, 0, 0, C::Dome},
        {"a box, then a branch spread: the last read", {{C::kPropBox, "2 3 4"}, {C::kPropBranchSpread, "1 0.5"}}, 50,
         0, 0, C::Branches},
        {"a box", {{C::kPropBox, "2 3 4"}, {C::kPropTaper, "1"}}, 50, 0, 0, C::Box},
        {"branches with an inverted segment range",
         {{C::kPropBranchSpread, "1 1"}, {C::kPropBranchSegments, "6 1"}, {C::kPropCardCount, "200"}}, 200, 0, 0,
         C::Branches},
    };
    for (const Case& k : cases) {
        C* c = Class(k.props);
        c->BuildCards();
        EXPECT_EQ(c->cardCount, k.cards) << k.what;
        EXPECT_EQ(c->leafCount, k.leaves) << k.what;
        EXPECT_EQ(c->birdCount, k.birds) << k.what;
        EXPECT_EQ(c->shape, k.shape) << k.what;
        // With no cards the loop is skipped, so the case with a count of -1 rests on the checks
        // around it.
        for (int i = 0; i < c->cardCount; ++i) {
            const Vector3& p = c->cards[i].position;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << k.what << " card " << i;
            // Exact comparison is meant: a scale of 0 multiplies the height away entirely instead
            // of leaving it small.
            if (c->verticalScale == 0.0f) EXPECT_EQ(p.y, 0.0f) << k.what;
            // At radius 0 the cards collapse onto the patch's own origin, height included.
            if (c->radius == 0.0f) EXPECT_EQ(p, Vector3(0, 0, 0)) << k.what;
        }
        // The cull radius must be finite even for a class with no cards, because the draw range
        // adds it to the far distance.
        EXPECT_TRUE(std::isfinite(c->cullRadius)) << k.what;
    }
    // The card count is shared between the views when it is read; the default stays.
    DestroyCameraManager();
    CreateCameraManager(2);
    // 50 cards over two views give 25 each. BuildCards isn't called here, so the division has
    // already happened when SetProperty returns; a class that never reads the key keeps the full
    // 50.
    EXPECT_EQ(Class({{C::kPropCardCount, "50"}})->cardCount, 25);
    EXPECT_EQ(Class({})->cardCount, 50);
}

TEST_F(LeafPatches, APatchStandsUprightOnItsUpAxisAndIsFoliageOnlyWithLeaves) {
    C* leafy = Class({{C::kPropLeafCount, "6"}, {C::kPropRadius, "3"}, {C::kPropHeight, "3"}});
    Matrix4 turned;
    // A turn about y leaves the up axis at (0, 1, 0), so this patch has to end up with the same
    // matrix as the unturned one placed at the same spot.
    D3DXMatrixRotationY(&turned, 1.1f);
    turned.Row(3) = Vector3(4, 1, -10);
    LeafPatch* a = Place(leafy, turned);
    LeafPatch* b = Place(leafy, At(Vector3(4, 1, -10)));
    // Compares the three axes and the position; the fourth column is left out.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a->GetMatrix().m[r][k], b->GetMatrix().m[r][k], 1e-5f);
    EXPECT_NEAR(a->GetMatrix().Row(0).x, 1.0f, 1e-5f) << "a heading is dropped";
    Matrix4 tilted;
    D3DXMatrixRotationZ(&tilted, 0.3f);
    tilted.Row(3) = Vector3(-4, 1, -10);
    LeafPatch* c = Place(leafy, tilted);
    // Both rows have unit length, so a dot product of 1 means that they point the same way.
    EXPECT_NEAR(Dot(c->GetMatrix().Row(1), tilted.Row(1)), 1.0f, 1e-5f) << "the up axis is kept";
    EXPECT_TRUE(a->IsInScene());
    EXPECT_EQ(a->GetCollisionClass(), COLLISION_CLASS_FOLIAGE);
    EXPECT_TRUE(a->IsRegistered());
    EXPECT_FALSE(Place(Class({}), At(Vector3(0, 0, -30)))->IsRegistered()) << "no leaves: no foliage object";
    // Leaves alone aren't enough: a class with three leaves but the branch shape doesn't register
    // either.
    EXPECT_FALSE(Place(Class({{C::kPropLeafCount, "3"}, {C::kPropBranchSpread, "1 0"}}), At(Vector3(0, 0, -40)))
                     ->IsRegistered());
    // The three leafy patches and the two unregistered ones all count, so the count doesn't depend
    // on collision.
    EXPECT_EQ(CountLeafPatches(), 5);

    // A shot through the crown meets it (an ellipsoid of radii 3, 3, 3); one past it does not.
    CollisionObject* hit = nullptr;
    Vector3 n;
    // The crown's centre is 10 ahead and its radius is 3, so the ray enters after 7 units and the
    // result is 7 / 20 = 0.35 of the length. The normal faces back along the ray, towards +z.
    const float f = CollisionRayCast(Vector3(4, 1, 0), Vector3(0, 0, -1), 20.0f, &hit, &n, nullptr, 0,
                                     COLLISION_CLASS_FOLIAGE, false);
    // Patches a and b stand in the same place, so either one may be reported.
    EXPECT_EQ(hit, static_cast<CollisionObject*>(b == hit ? b : a));
    EXPECT_NEAR(f * 20.0f, 7.0f, 1e-3f);
    EXPECT_NEAR(n.z, 1.0f, 1e-3f);
    // This ray runs 4 above the centre, outside the radius of 3. A miss returns 1, the full length
    // of the ray.
    EXPECT_FLOAT_EQ(CollisionRayCast(Vector3(4, 5, 0), Vector3(0, 0, -1), 20.0f, &hit, &n, nullptr, 0,
                                     COLLISION_CLASS_FOLIAGE, false),
                    1.0f);
    // The patch has no leaves and isn't in the collision world, so its own test is called
    // directly. The ray passes straight through its centre and must still miss.
    EXPECT_FLOAT_EQ(Place(Class({{C::kPropRadius, "0"}}), At(Vector3(0, 0, 0)))
                        ->IntersectSegment(Vector3(0, 0, 5), Vector3(0, 0, -1), 10.0f, nullptr, nullptr),
                    1.0f)
        << "radius 0 is never hit";
    // Repeats the first shot after the release. The class count falls to 0 although classes_ and
    // root_ still hold the class objects.
    ReleaseLeafPatchClasses();
    patches_.clear();
    EXPECT_FLOAT_EQ(CollisionRayCast(Vector3(4, 1, 0), Vector3(0, 0, -1), 20.0f, &hit, &n, nullptr, 0,
                                     COLLISION_CLASS_FOLIAGE, false),
                    1.0f)
        << "the released patches left the collision world";
    EXPECT_EQ(CountLeafPatches(), 0);
    EXPECT_EQ(CountLeafPatchClasses(), 0);
}

TEST_F(LeafPatches, EachPassWritesEveryCardOnceAndPatchesDrawItOnlyInThatPassAndWithinTheirRange) {
    for (const RecordingProfile& profile : {RecordingProfile::FixedFunction(), RecordingProfile::Shader11()}) {
        // Each profile needs a fresh device, so everything made on the old one goes first: classes
        // and patches, then device objects and textures, then the device, and last the Direct3D
        // object.
        ReleaseLeafPatchClasses();
        classes_.clear();
        patches_.clear();
        ReleaseDeviceObjects();
        DestroyAllTextures();
        ReleaseDevice();
        d3d_->Release();
        // Cleared so that no pointer to the released object remains when Start sets up the next
        // one.
        d3d_ = nullptr;
        Start(profile);
        Look(Vector3(0, 2, 20));
        // A new bird manager starts without perches. The three birds registered under the first
        // profile would otherwise still be there when the second one expects 0.
        DestroyBirdParticles();
        CreateBirdParticles();
        C* c = Class({{C::kPropCardCount, "120"}, {C::kPropBirdCount, "3"}, {C::kPropRadius, "3"}});
        LeafPatch* p = Place(c, At(Vector3(0, 1, 0)));
        ASSERT_NE(c->renderable, nullptr);
        EXPECT_EQ(c->renderable->IsPacked(), GetShaderSupport() != 0);
        // The class's card mesh is written before any patch is drawn.
        c->renderable->Render(0);
        EXPECT_EQ(c->renderable->GetWrittenCards(), 120);
        for (bool opaque : {true, false}) {
            const pcRedPrimitive* prim = c->renderable->GetPrimitive(opaque);
            ASSERT_NE(prim, nullptr);
            // A card is a quad of four vertices and two triangles: 120 x 4 = 480 and 120 x 2 =
            // 240. The opaque and the other primitive both hold all the cards.
            EXPECT_EQ(prim->vertexCount_, 480u);
            EXPECT_EQ(prim->primitiveCount_, 240u);
        }
        // The reflection pass registers no perch; the main pass does.
        EXPECT_TRUE(RenderLeafPatch(c, p->GetMatrix(), kReflectionPassFlag, 100.0f, p->GetTint()));
        EXPECT_EQ(BirdParticleManager::Get()->GetPerch(0).count, 0);
        EXPECT_TRUE(RenderLeafPatch(c, p->GetMatrix(), 0, 100.0f, p->GetTint()));
        EXPECT_EQ(BirdParticleManager::Get()->GetPerch(0).count, 3);
        // Exactly at the far limit it is drawn, past it not; behind the camera neither.
        const float limit = 100.0f + c->cullRadius;
        // The eye is at z = 20 looking down -z, so z = 20 - limit lies exactly `limit` ahead. The
        // patch also sits one unit below the eye, and that offset must not push it over the limit.
        EXPECT_TRUE(RenderLeafPatch(c, At(Vector3(0, 1, 20 - limit)), 0, 100.0f, p->GetTint()));
        EXPECT_FALSE(RenderLeafPatch(c, At(Vector3(0, 1, 20 - limit - 0.5f)), 0, 100.0f, p->GetTint()));
        // One unit more than the cull radius behind the eye, so no part of the patch's sphere
        // reaches in front of it.
        EXPECT_FALSE(RenderLeafPatch(c, At(Vector3(0, 1, 21 + c->cullRadius)), 0, 100.0f, p->GetTint()));
    }
}

TEST_F(LeafPatches, ADrawnPatchKeepsItsLeafCountFallingAndAReusedSlotLowersIt) {
    C* c = Class({{C::kPropLeafCount, "6"}, {C::kPropRadius, "3"}, {C::kPropHeight, "3"}, {C::kPropCardCount, "30"}});
    LeafPatch* p = Place(c, At(Vector3(0, 5, 0)));
    c->renderable->Render(0);
    // Other leaves take all but six slots; the patch's draw takes those six.
    auto other = [] {
        // These leaves have no owner, so losing or ending them changes no patch's count.
        LeafParticleManager::Get()->SpawnAt(LeafParticleManager::AcquireLeaf(), Vector3(30, 5, 0), nullptr,
                                            FallingLeafParticle::kRandomFall);
    };
    for (int i = 0; i < LeafParticleManager::kSlots - 6; ++i) other();
    // Drawing is what spawns leaves: the patch asks for its six, and the pool has exactly six
    // slots left.
    p->RenderSorted(0);
    EXPECT_EQ(p->GetLiveLeaves(), 6);
    EXPECT_EQ(CountActiveLeaves(), LeafParticleManager::kSlots);
    int owned = 0;
    for (int i = 0; i < LeafParticleManager::kSlots; ++i) {
        const FallingLeafParticle& l = LeafParticleManager::Get()->Slot(i);
        // The owner is stored as a LeafSpawner pointer, so the patch is converted to that base
        // before the two are compared.
        if (l.GetOwner() != static_cast<LeafSpawner*>(p)) continue;
        ++owned;
        const Vector3 d = l.GetMatrix().Row(3) - Vector3(0, 5, 0);
        // Leaves start inside the crown, within its radius and height of 3 around the patch's
        // position.
        EXPECT_LE(std::fabs(d.x), 3.0f);
        EXPECT_LE(std::fabs(d.y), 3.0f);
    }
    EXPECT_EQ(owned, 6);
    p->RenderSorted(0);
    EXPECT_EQ(p->GetLiveLeaves(), 6) << "no more while all six live";
    // The full pool hands the last slot out again, the patch's: the patch hears it lost that leaf.
    other();
    // The new leaf has no owner, so the patch goes from 6 to 5 and nothing else gains a count.
    EXPECT_EQ(p->GetLiveLeaves(), 5);
    // Leaves that end are counted back, and the next draw tops the patch up again.
    for (int i = 0; i < 40; ++i) LeafParticleManager::Get()->Run(0.1f);
    // Forty steps of 0.1 run four seconds, long enough for the patch's remaining five leaves to
    // end. The steps stay small instead of being one jump of 4.
    EXPECT_EQ(p->GetLiveLeaves(), 0);
    p->RenderSorted(0);
    EXPECT_EQ(p->GetLiveLeaves(), 6);
    // Swaying moves every card's offset within the amplitude.
    c->Run(0.5f);
    // The small margin allows for rounding at the peak of the sway.
    for (int i = 0; i < c->cardCount; ++i) EXPECT_LE(std::fabs(c->cards[i].swayOffset), c->swayAmplitude + 1e-6f);
}

}  // namespace
