// The light manager and light selection: the lists and their orders, the
// default lights and weights, the ambient regions' part in a set, the ranked
// choice of directional, omni and spot lights, projectors, and lights that
// outlive the manager's lists.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <algorithm>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneRegions.h"
#include "Graphics/scene/ShadowRegions.h"

namespace {

// Test regions: spheres, visible when in front of the camera; the edge
// weight is given per region.
struct FakeRegion {
    // The edge hook returns the region's edge value whatever the position, so a test can set a
    // blend weight directly instead of working it out from geometry.
    Vector3 centre;
    float radius;
    float edge;
    uint32_t id;
};
// The regions the find hook searches. The pointers are not owned: a region listed here must live
// until TearDown clears the list.
std::vector<FakeRegion*> s_regions;
RedRegion* AsRegion(FakeRegion* r) { return reinterpret_cast<RedRegion*>(r); }
const FakeRegion& Of(const RedRegion& r) { return reinterpret_cast<const FakeRegion&>(r); }

// The hooks read s_regions when they are called, not when they are installed, so a test may fill
// the list after SetUp.
void InstallRegionHooks() {
    SceneRegionHooks hooks;
    // A linear search by id. Null means that no region has it, and the light stays unbound.
    hooks.find = [](uint32_t id) -> RedRegion* {
        for (FakeRegion* r : s_regions)
            if (r->id == id) return AsRegion(r);
        return nullptr;
    };
    hooks.isVisible = [](const RedRegion& r, const RedCamera& c, float margin) {
        return c.ClassifySphere(Of(r).centre, Of(r).radius + margin, -1.0f) != -1;
    };
    hooks.edgeWeight = [](const RedRegion& r, const Vector3&, float) { return Of(r).edge; };
    hooks.outline = [](const RedRegion& r, SceneRegionOutline* out) {
        out->shape = 1;
        out->frame = Matrix4::Identity();
        out->frame.Row(3) = Of(r).centre;
        out->radius = Of(r).radius;
        return true;
    };
    SetSceneRegionHooks(hooks);
}

// Brings up the manager with known global state: lighting level 2, the test's region hooks, both
// default weights at 1, and a camera at the origin. What it changes globally is put back in
// TearDown, since video settings, hooks and weights outlive a single test.
class LightManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        saved_ = GetVideoSettings();
        VideoSettings v = saved_;
        // The level must be above 0, or the selection would give no omni or spot lights at all.
        v.lightingLevel = 2;
        SetVideoSettings(v);
        InstallRegionHooks();
        SetDefaultLightWeight(0, 1.0f);
        SetDefaultLightWeight(1, 1.0f);
        LightsStartup();
        camera_.SetProjection(1.0f, 600.0f, 1.5707964f, 1.0f);
        camera_.SetMatrix(Matrix4::Identity());   // at the origin, looking along -z
    }
    void TearDown() override {
        // The lights go first, while the manager's lists still exist, so that they unlink
        // themselves in the usual way. The hooks are removed before the regions they search.
        lights_.clear();
        LightsShutdown();
        SetDefaultLightWeight(0, 1.0f);
        SetDefaultLightWeight(1, 1.0f);
        SetSceneRegionHooks(SceneRegionHooks{});
        s_regions.clear();
        SetVideoSettings(saved_);
    }

    // Makes a light that the fixture owns and activates it at once; the returned pointer is good
    // until lights_ lets go of it. Do not use it for a light handed to SetDefaultLight, because
    // the manager owns that one and it would be deleted twice.
    template <class T, class... A>
    T* Make(A&&... args) {
        auto* light = new T(std::forward<A>(args)...);
        lights_.emplace_back(light);
        light->Activate();
        return light;
    }
    RedOmniLight* Omni(const Vector3& p, float range, const Vector4& colour = Vector4(1, 1, 1, 1)) {
        return Make<RedOmniLight>(p, range, colour);
    }
    RedDirectionalLight* Sun(const Vector4& colour = Vector4(1, 1, 1, 1)) {
        return Make<RedDirectionalLight>(Vector3(0, -1, 0), colour);
    }
    // Selects for a sphere at c with radius r and at most four omni lights. UpdateLightsForView
    // must have run first, because the choice is made from the lists it files.
    const LightSet* At(const Vector3& c, float r = 1.0f, bool skipRegions = false, bool dynamicOnly = false,
                       bool noProjectors = false) {
        return SelectLightsForObject(Vector4(c.x, c.y, c.z, r), 4, skipRegions, dynamicOnly, noProjectors);
    }

    VideoSettings saved_{};
    RedCamera camera_;
    std::vector<std::unique_ptr<RedLight>> lights_;
};

TEST_F(LightManagerTest, ListsKeepActivationOrderAndFileDynamicLightsFirst) {
    RedOmniLight* a = Omni(Vector3(0, 0, -20), 5);
    RedOmniLight* b = Omni(Vector3(0, 0, -21), 5);
    RedOmniLight* fixed = Omni(Vector3(0, 0, -22), 5);
    // The flag may be set after activation: it takes effect when UpdateLightsForView files the
    // light.
    fixed->flags_ |= kLightStatic;
    RedOmniLight* c = Omni(Vector3(0, 0, -23), 5);
    a->Activate();   // a second time: nothing
    EXPECT_EQ(GetActiveLightList().Count(), 4u);
    EXPECT_TRUE(a->IsActive());
    UpdateLightsForView(&camera_, 0);
    std::vector<RedLight*> order;
    for (KtlList<RedLight>::Iterator it(GetVisibleLightList(kLightOmni)); it.Get() != nullptr; it.Next())
        order.push_back(it.Get());
    // Dynamic lights are put in at the front, so they come out in reverse order of activation: c,
    // b, a. The static one goes to the back. Selections limited to dynamic lights depend on this,
    // as they stop at the first static light.
    EXPECT_EQ(order, (std::vector<RedLight*>{c, b, a, fixed}));
    // Deactivation leaves both lists at once.
    b->Deactivate();
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(GetActiveLightList().Count(), 3u);
    EXPECT_EQ(GetVisibleLightList(kLightOmni).Count(), 3u);
    // The first entry owns a, so its destructor runs here and a dangles from now on. It must leave
    // both lists by itself, or they would keep a dead pointer.
    lights_.erase(lights_.begin());   // deleting `a` deactivates it
    EXPECT_EQ(GetActiveLightList().Count(), 2u);
    EXPECT_EQ(GetVisibleLightList(kLightOmni).Count(), 2u);
    // The view's default set: the two default lights at their weights.
    const LightSet* d = GetWorldLightSet();
    EXPECT_EQ(d, GetDefaultLightSet());
    EXPECT_EQ(d->directionalCount, 2);
    EXPECT_EQ(d->directional[0], GetDefaultLight(0));
    EXPECT_EQ(d->directional[1], GetDefaultLight(1));
    EXPECT_EQ(d->omniCount, 0);
    EXPECT_EQ(d->ambient.topColour, Vector4(1, 1, 1, 1));
}

// Runs a table of scenes. The arrange step builds the lights, the loop files them for view 0 and
// selects for a sphere at (0, 0, -10), and the check step looks at the set.
TEST_F(LightManagerTest, SelectionEdgeCases) {
    struct Case {
        const char* what;
        std::function<void(LightManagerTest&)> arrange;
        std::function<void(LightManagerTest&, const LightSet&)> check;
    };
    // Static, so the lambdas can use both regions without capturing them, and so that pointers
    // handed to the manager stay valid through the test.
    static FakeRegion bound{{0, 0, -30}, 5, 0.5f, 77};
    static FakeRegion ambient{{0, 0, -30}, 5, 1.0f, 78};
    const Case cases[] = {
        {"beyond every omni light: the default lights and the ambient colours",
         [](LightManagerTest& t) {
             // The light ends 85 units beyond the object, so the set holds nothing but the default
             // lights and the ambient colours.
             t.Omni(Vector3(0, 0, -100), 5);
             SetDefaultLightWeight(1, 0.5f);
             SetAmbientColors(Vector4(0.1f, 0.2f, 0.3f, 1), Vector4(0.4f, 0.5f, 0.6f, 1));
         },
         [](LightManagerTest&, const LightSet& s) {
             EXPECT_EQ(s.omniCount, 0);
             EXPECT_EQ(s.spotCount, 0);
             ASSERT_EQ(s.directionalCount, 2);
             EXPECT_EQ(s.directional[0], GetDefaultLight(0));
             EXPECT_FLOAT_EQ(s.directionalWeights[1], 0.5f);
             EXPECT_EQ(s.ambient.bottomColour, Vector4(0.4f, 0.5f, 0.6f, 1));
         }},
        {"three directional lights, one region-bound: the default lights keep both entries",
         [](LightManagerTest& t) {
             t.Sun();
             // Five times as bright as the others, to show that brightness does not win an entry
             // from the default lights here.
             RedDirectionalLight* inRegion = t.Sun(Vector4(5, 5, 5, 1));
             // Binding takes two steps: the id is stored first, then
             // ResolveDirectionalLightRegions looks it up through the find hook. The region must
             // therefore be in s_regions before that call.
             inRegion->regionId_ = bound.id;
             s_regions = {&bound};
             ResolveDirectionalLightRegions();
             ASSERT_EQ(inRegion->region_, AsRegion(&bound));
             t.Sun();
         },
         [](LightManagerTest&, const LightSet& s) {
             ASSERT_EQ(s.directionalCount, 2);
             EXPECT_EQ(s.directional[0], GetDefaultLight(0));
             EXPECT_EQ(s.directional[1], GetDefaultLight(1));
         }},
        {"inside an ambient region: visible directional lights push the default lights out",
         [](LightManagerTest& t) {
             // Static because the manager is given its address, so the entry must outlive this
             // lambda. The settings are reset before the top colour is set, which leaves the
             // bottom colour at its default.
             static SceneShadowRegion entry;
             entry.region = AsRegion(&ambient);
             entry.settings = ShadowRegionSettings{};
             entry.settings.top = Vector4(0, 0, 1, 1);
             // A failed assertion here leaves the lambda and not the test, so the check step still
             // runs afterwards.
             ASSERT_TRUE(AddShadowRegion(&entry));
             t.Sun();
             t.Sun();
         },
         [](LightManagerTest& t, const LightSet& s) {
             // Two directional lights are in view and the object lies inside the region, so both
             // entries go to them. Outside an ambient region the same lights would lose to the
             // defaults, as in the case before.
             ASSERT_EQ(s.directionalCount, 2);
             EXPECT_NE(s.directional[0], GetDefaultLight(0));
             EXPECT_NE(s.directional[1], GetDefaultLight(1));
             EXPECT_NE(s.directional[0], GetDefaultLight(1));
             EXPECT_EQ(s.ambient.colour, Vector4(1, 1, 1, 1));
             EXPECT_EQ(s.ambient.topColour, Vector4(0, 0, 1, 1)) << "weight 1: the region's own colour";
             EXPECT_EQ(s.ambient.bottomColour, Vector4(0, 0, 0, 0)) << "the region gives none";
             (void)t;
         }},
        {"weights 0 and 0: a fresh set without directional lights",
         [](LightManagerTest&) {
             SetDefaultLightWeight(0, 0.0f);
             SetDefaultLightWeight(1, 0.0f);
         },
         [](LightManagerTest&, const LightSet& s) {
             // The shared default set carries the default lights, so a selection that drops them
             // has to come from another set.
             EXPECT_NE(&s, GetDefaultLightSet());
             EXPECT_EQ(s.directionalCount, 0);
         }},
        {"five omni lights of equal score: the first four in list order",
         [](LightManagerTest& t) {
             // The lights share one position at the object's centre, with the same range and
             // colour, so nothing but list order can separate them.
             for (int i = 0; i < 5; ++i) t.Omni(Vector3(0, 0, -10), 5);
         },
         [](LightManagerTest& t, const LightSet& s) {
             // lights_[4] was made last and is listed first. Entry i is therefore lights_[4 - i],
             // and the first light made, lights_[0], is left out.
             ASSERT_EQ(s.omniCount, 4);
             // Listed dynamic-first in reverse activation: the last four made.
             for (int i = 0; i < 4; ++i) EXPECT_EQ(s.omni[i], t.lights_[4 - i].get()) << i;
         }},
        {"a light masked from this view is in no set but can be found",
         [](LightManagerTest& t) {
             RedOmniLight* lamp = t.Omni(Vector3(0, 0, -10), 5);
             // The low flag bits mask views: bit 0 hides the light from view 0, the one the loop
             // files. The light stays active, which is why FindLight still returns it.
             lamp->flags_ |= 1u;   // view 0
             lamp->id_ = 4242;
         },
         [](LightManagerTest& t, const LightSet& s) {
             EXPECT_EQ(s.omniCount, 0);
             EXPECT_EQ(FindLight(4242), t.lights_[0].get());
         }},
        {"a projector in entry 1 moves to entry 0 with its weight",
         [](LightManagerTest& t) {
             // With default light 1 switched off, default light 0 takes entry 0 at weight 0.5 and
             // the projector comes in behind it.
             SetDefaultLightWeight(0, 0.5f);
             SetDefaultLightWeight(1, 0.0f);
             RedDirectionalLight* projector = t.Sun();
             // A texture is what makes a directional light a projector. The dirty flag is raised
             // so that the check can see the selection bring the transform up to date.
             projector->texture_ = 99;
             projector->projectionDirty_ = true;
         },
         [](LightManagerTest& t, const LightSet& s) {
             ASSERT_EQ(s.directionalCount, 2);
             // The two entries change places together with their weights: the projector brings its
             // 1.0 to the front and the default light takes its 0.5 to the back.
             EXPECT_EQ(s.directional[0], t.lights_[0].get());
             EXPECT_FLOAT_EQ(s.directionalWeights[0], 1.0f);
             EXPECT_EQ(s.directional[1], GetDefaultLight(0));
             EXPECT_FLOAT_EQ(s.directionalWeights[1], 0.5f);
             EXPECT_EQ(s.projector, t.lights_[0].get());
             EXPECT_FALSE(static_cast<RedDirectionalLight*>(t.lights_[0].get())->projectionDirty_)
                 << "the projector's transform is current for the draw";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the case a fresh manager. The first TearDown matches the SetUp that the framework
        // ran, and the framework's own TearDown matches the last SetUp here.
        TearDown();
        SetUp();
        c.arrange(*this);
        // Comes after the arrange step, because lights, flags and weights set there count from the
        // next filing.
        UpdateLightsForView(&camera_, 0);
        const LightSet* s = At(Vector3(0, 0, -10));
        ASSERT_NE(s, nullptr);
        c.check(*this, *s);
    }
}

TEST_F(LightManagerTest, OmniAndSpotLightsRankByBrightnessAtTheObject) {
    // Both lights are 4 from the object, inside half their range of 10, so distance takes nothing
    // off and they score by luminance: 0.2 against 1.
    RedOmniLight* dim = Omni(Vector3(0, 0, -14), 10, Vector4(0.2f, 0.2f, 0.2f, 1));
    RedOmniLight* bright = Omni(Vector3(0, 0, -14), 10, Vector4(1, 1, 1, 1));
    RedOmniLight* far = Omni(Vector3(0, 0, -40), 10);
    // Five units above the object and aimed down with range 8, so the object is on its axis. Its
    // twin below has the same place but the opposite direction.
    RedSpotLight* spot = Make<RedSpotLight>(Vector4(1, 1, 1, 1), Vector3(0, -1, 0), Vector3(0, 5, -10), 8.0f, 1.0f);
    Make<RedSpotLight>(Vector4(1, 1, 1, 1), Vector3(0, 1, 0), Vector3(0, 5, -10), 8.0f, 1.0f);   // points away
    UpdateLightsForView(&camera_, 0);
    const LightSet* s = At(Vector3(0, 0, -10));
    ASSERT_EQ(s->omniCount, 2);
    EXPECT_EQ(s->omni[0], bright);
    EXPECT_EQ(s->omni[1], dim);
    EXPECT_EQ(s->spot, spot);
    EXPECT_EQ(s->spotCount, 1);
    // maxOmni limits; lighting level 0 takes every omni and spot light away.
    EXPECT_EQ(SelectLightsForObject(Vector4(0, 0, -10, 1), 1, false, false, false)->omniCount, 1);
    VideoSettings v = GetVideoSettings();
    // The level is read at selection time: the set changes without the view being filed again.
    v.lightingLevel = 0;
    SetVideoSettings(v);
    s = At(Vector3(0, 0, -10));
    EXPECT_EQ(s->omniCount, 0);
    EXPECT_EQ(s->spotCount, 0);
    v.lightingLevel = 1;
    SetVideoSettings(v);
    // A box: by distance to its faces, reaching when within the range.
    const float box[6] = {-1, -1, -45, 1, 1, -35};
    // The box is given as minimum corner, then maximum corner. The far light at z = -40 is inside
    // it, so its distance is 0. This also shows that level 1 still allows omni lights.
    s = SelectLightsForBox(box, 4, true, true, false);
    ASSERT_EQ(s->omniCount, 1);
    EXPECT_EQ(s->omni[0], far);
    // The nearest face is at z = -51 and the light at z = -40, so the gap is 11.
    const float beyond[6] = {-1, -1, -60, 1, 1, -51};
    EXPECT_EQ(SelectLightsForBox(beyond, 4, true, true, false)->omniCount, 0) << "11 away, range 10";
    // Dynamic only: the walk stops at the first static light.
    bright->flags_ |= kLightStatic;
    // Filed again because the flag has changed: the bright light now moves behind the dynamic
    // ones, where the walk stops.
    UpdateLightsForView(&camera_, 0);
    s = At(Vector3(0, 0, -10), 1, false, true);
    ASSERT_EQ(s->omniCount, 1);
    EXPECT_EQ(s->omni[0], dim);
    EXPECT_EQ(s->dynamicOnly, 1);
    // No projectors: a projecting omni light is skipped.
    dim->texture_ = 5;
    // The bright light is static and the dim one now projects, so nothing is left to choose.
    EXPECT_EQ(At(Vector3(0, 0, -10), 1, false, true, true)->omniCount, 0);
    // No camera: the visible lists are empty, no dynamic light is chosen.
    UpdateLightsForView(nullptr, 0);
    EXPECT_EQ(GetVisibleLightList(kLightOmni).Count(), 0u);
    // The static light is gone as well: without a camera nothing was filed, and this selection is
    // not limited to dynamic lights.
    s = At(Vector3(0, 0, -10));
    EXPECT_EQ(s->omniCount, 0);
    EXPECT_EQ(s->spotCount, 0);
}

// Many lights: the selection's index of the visible lights chooses as a walk
// of the whole list does (brightest four, ties in list order), also after a
// filed light moves and for objects wider than the index serves.
TEST_F(LightManagerTest, ManyOmniLightsChooseAsTheWholeListWould) {
    std::vector<RedOmniLight*> omni;
    // A fixed seed makes runs repeatable. Unsigned overflow wraps by the language's rules, which
    // the generator relies on.
    uint32_t seed = 38;
    const auto random = [&seed](float lo, float hi) {
        // The top 24 bits divided by 2 to the 24th give a value from 0 up to but not including 1,
        // and a float holds 24 bits exactly.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 300; ++i) {
        const float grey = i % 7 == 0 ? 0.5f : 1.0f;   // some equal scores, some not
        // The compiler may evaluate the arguments in any order, so positions can differ between
        // builds. The test does not depend on them, since the reference below is worked out from
        // the lights actually made.
        omni.push_back(Omni(Vector3(random(-200, 200), 1, random(-400, -5)), random(2, 30), Vector4(grey, grey, grey, 1)));
    }
    // A static light is filed last, if it is in view, and gives the walks limited to dynamic
    // lights a place to stop.
    omni[5]->flags_ |= kLightStatic;
    // The reference score below has no camera term, so the selection must not use one either.
    SetCurrentCamera(nullptr);   // no camera factor
    UpdateLightsForView(&camera_, 0);
    // The list keeps its order but the light has moved, so a position remembered at filing time
    // would give wrong answers. The reference reads the current position.
    omni[7]->SetPosition(Vector3(0, 1, -50));   // moved after the view was filed
    std::vector<RedLight*> order;
    for (KtlList<RedLight>::Iterator it(GetVisibleLightList(kLightOmni)); it.Get() != nullptr; it.Next())
        order.push_back(it.Get());
    for (int k = 0; k < 400; ++k) {
        const Vector3 c(random(-220, 220), random(-5, 5), random(-420, 0));
        // One object in 50 has radius 150, too wide for the index, so the fallback is compared as
        // well.
        const float r = k % 50 == 0 ? 150.0f : random(0.1f, 6.0f);
        const bool dynamicOnly = k % 3 == 0;
        // The reference: every listed light in order, ranked as the selection ranks.
        std::vector<std::pair<float, RedLight*>> ranked;
        for (RedLight* light : order) {
            // Stopping is right, not merely skipping, because the static lights come after the
            // dynamic ones in the list.
            if (dynamicOnly && (light->flags_ & kLightStatic) != 0) break;
            const float range = static_cast<RedOmniLight*>(light)->range_;
            const Vector3 d = light->position_ - c;
            const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
            // The sphere and the light's range must overlap; just touching does not count. Squares
            // are compared, which avoids a root.
            if (!(d2 < (r + range) * (r + range))) continue;
            // The weights add up to 1, so a grey light scores its own grey value: 0.5 or 1 here,
            // which makes many ties.
            const float lum = 0.3f * light->colour_.x + 0.45f * light->colour_.y + 0.25f * light->colour_.z;
            // Full luminance up to half the range, then falling with distance squared. With range
            // 10, a light 5 away scores lum and one 10 away scores lum x 100 / 400, a quarter. The
            // two branches meet at half the range.
            const float score = range * range < 4 * d2 ? lum * range * range / (4 * d2) : lum;
            size_t at = 0;
            while (at < ranked.size() && !(ranked[at].first < score)) ++at;
            // The search stops at the first entry with a smaller score, so a tie is inserted after
            // its equals and list order is kept.
            ranked.insert(ranked.begin() + static_cast<long>(at), {score, light});
        }
        // Regions are skipped, so the omni choice is compared on its own.
        const LightSet* s = At(c, r, true, dynamicOnly);
        ASSERT_EQ(s->omniCount, std::min<size_t>(ranked.size(), 4)) << k;
        for (int i = 0; i < s->omniCount; ++i) EXPECT_EQ(s->omni[i], ranked[static_cast<size_t>(i)].second) << k << " " << i;
    }
}

TEST_F(LightManagerTest, SpecularLightsAreCountedAndOffViewLightsAreNotFiled) {
    RedOmniLight* shiny = Omni(Vector3(0, 0, -12), 10);
    shiny->flags_ |= kLightSpecular;
    GetDefaultLight(0)->flags_ |= kLightSpecular;
    // Reaches no nearer than z = 75, so filing leaves it out and the visible count stays at 1.
    Omni(Vector3(0, 0, 80), 5);   // behind the camera
    UpdateLightsForView(&camera_, 0);
    EXPECT_EQ(GetVisibleLightList(kLightOmni).Count(), 1u);
    EXPECT_EQ(GetDefaultLightSet()->specularCount, 1);
    // The omni light adds one to the specular default light already counted in the default set.
    EXPECT_EQ(At(Vector3(0, 0, -10))->specularCount, 2);
}

TEST_F(LightManagerTest, ListsEmptiedByStartupAndShutdownLeaveTheirLightsUnlinked) {
    RedOmniLight* lamp = Omni(Vector3(0, 0, -10), 5);
    lamp->id_ = 7;
    UpdateLightsForView(&camera_, 0);
    EXPECT_EQ(FindLight(7), lamp);
    // Id 0 stands for no id and finds nothing.
    EXPECT_EQ(FindLight(0), nullptr);
    // The lists can be emptied in two ways while the test still owns the light: a second startup
    // in round 0 and a shutdown in round 1. In both rounds the light must be left with clean
    // links, or its later calls would touch lists that are gone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) LightsStartup();
        else LightsShutdown();
        EXPECT_FALSE(lamp->IsActive());
        EXPECT_FALSE(lamp->activeLink_.IsListed());
        EXPECT_FALSE(lamp->visibleLink_.IsListed());
        EXPECT_EQ(FindLight(7), nullptr);
        lamp->Deactivate();   // harmless
        // A count of 1 proves that the new list starts empty and that the old links were not
        // carried over.
        lamp->Activate();     // joins the new list alone
        EXPECT_EQ(GetActiveLightList().Count(), 1u);
        EXPECT_EQ(FindLight(7), lamp);
        // Files the light again so that round 1 also starts with both of its links in use.
        if (round == 0) UpdateLightsForView(&camera_, 0);
    }
    // The last round ended in a shutdown, after which neither default lights nor an ambient light
    // exist until the next startup.
    EXPECT_EQ(GetDefaultLight(0), nullptr);
    EXPECT_EQ(GetAmbientLight(), nullptr);
    lights_.clear();   // destroyed while listed: unlinks itself
    EXPECT_EQ(GetActiveLightList().Count(), 0u);
    SetDefaultLightWeight(0, 0.9f);   // the last level's first-person view faded its sun
    LightsStartup();                  // the next level's renderer start-up
    EXPECT_EQ(GetDefaultLightWeight(0), 1.0f);
    EXPECT_EQ(GetDefaultLightWeight(1), 1.0f);
    EXPECT_NE(GetDefaultLight(0), nullptr);
    EXPECT_EQ(GetDefaultLight(0)->direction_, Vector3(0, -1, 0));
    EXPECT_EQ(GetAmbientLight()->colour_, Vector4(1, 1, 1, 1));
}

TEST_F(LightManagerTest, FindLightFallsBackToTheDefaultLightsAndTheColourSettersReachThem) {
    GetDefaultLight(1)->id_ = 55;
    EXPECT_EQ(FindLight(55), GetDefaultLight(1));
    // Made with plain new and kept out of lights_, because the manager will delete it.
    RedDirectionalLight* replacement = new RedDirectionalLight(Vector3(1, 0, 0), Vector4(0.5f, 0.5f, 0.5f, 1));
    SetDefaultLight(0, replacement);   // the manager owns it from here
    EXPECT_EQ(GetDefaultLight(0), replacement);
    // The setter takes the index and reaches whichever light is in that place now, here the
    // replacement.
    SetDefaultLightColor(Vector4(0, 1, 0, 1), 0);
    EXPECT_EQ(replacement->colour_, Vector4(0, 1, 0, 1));
    Vector4 top, bottom;
    SetAmbientColors(Vector4(1, 0, 0, 1), Vector4(0, 0, 1, 1));
    GetAmbientColors(&top, &bottom);
    EXPECT_EQ(top, Vector4(1, 0, 0, 1));
    EXPECT_EQ(bottom, Vector4(0, 0, 1, 1));
    SetAmbientColor(Vector4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(GetAmbientLight()->colour_, Vector4(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(LightManagerTest, ShadowTextureStateIsResetAndPublished) {
    VideoSettings v = GetVideoSettings();
    // Set before shadows are switched on, because SetShadowsEnabled looks at the shadow detail
    // when it is called.
    v.shadowDetail = 2;
    SetVideoSettings(v);
    SetShadowsEnabled(true);
    EXPECT_TRUE(AreShadowsEnabled());
    EXPECT_TRUE(GetShadowReception().enabled);
    Matrix4 m = Matrix4::Identity();
    m.m[3][0] = 7;   // column 0's last entry
    m.m[1][3] = 3;   // column 3
    // The matrix's address stands in for a texture. It is compared but not read through, so no
    // device or real texture is needed.
    RedTexture* texture = reinterpret_cast<RedTexture*>(&m);   // only stored
    SetShadowTexture(texture, m);
    EXPECT_EQ(GetShadowReception().texture, texture);
    // The matrix is published by columns: entry 0 is column 0, with the translation 7 at its end.
    // Entry 2 is column 3, the divisor, which holds the 3 from m[1][3]; column 2 is left out.
    EXPECT_EQ(GetShadowReception().projector[0], Vector4(1, 0, 0, 7));
    EXPECT_EQ(GetShadowReception().projector[2], Vector4(0, 3, 0, 1));
    ResetShadowTexture();
    // The reset also switches shadows off, so they have to be enabled again before use.
    EXPECT_FALSE(AreShadowsEnabled());
    EXPECT_EQ(GetShadowReception().texture, texture) << "kept";
    EXPECT_EQ(GetShadowReception().addressMode, static_cast<DWORD>(D3DTADDRESS_WRAP));
    // After the reset the second coordinate is taken from z, whereas the identity matrix would
    // take it from y.
    EXPECT_EQ(GetShadowReception().projector[1], Vector4(0, 0, 1, 0));
    v.shadowDetail = 1;
    SetVideoSettings(v);
    SetShadowsEnabled(true);
    EXPECT_FALSE(AreShadowsEnabled()) << "shadow detail below 2";
    // Leaves shadows off for the next test; TearDown restores the video settings but does not
    // touch this switch.
    SetShadowsEnabled(false);
}

}  // namespace
