// Light selection against a plain reference: the reference walks the
// visible lists and the ambient regions in order and ranks as the rules
// say (no index, no bounds), and every field of the selected set must be the
// same. Many random scenes: omni and spot lights (static, specular,
// projecting, negative ranges, equal scores), directional lights bound to
// regions, "shadow" regions of every shape with scaled, turned and skewed
// frames, the camera anywhere; spheres and boxes of every size, all flags,
// lights moved, regions grown and moved after their view was filed, regions
// gone before the next filing, and views filed again.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/RedShadowRegionFactory.h"
#include "base/NameHash.h"

namespace {

// Builds random scenes from a fixed seed, files them for a camera view, and asks both the light
// selection and a slow list walk for the set of lights at many spheres and boxes. Reference ranks
// the lights of each kind in a Choice, takes the ambient part from ReferenceBlend, and Differences
// names the fields that disagree. Both sides read the same light manager, current camera and video
// settings, so these must not change between the two calls. FileView has to run before a query,
// because filed_ tells the reference which regions the last view saw.
struct Random {
    uint32_t seed;
    // The seed steps modulo 2^32 and its upper 24 bits become a fraction of 2^24. A float holds 24
    // bits exactly, so the fraction stays below 1.
    float operator()(float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    }
    // Gives 0 to n - 1 for a positive n. The remainder keeps n itself out, whatever the rounding
    // of the float.
    int Below(int n) { return static_cast<int>((*this)(0, static_cast<float>(n))) % n; }
};

// The weights add up to 1, so a grey of 0.5 has luminance 0.5. Alpha plays no part.
float Lum(const Vector4& c) { return 0.3f * c.x + 0.45f * c.y + 0.25f * c.z; }

float Distance2(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// One kind's choice: the first index whose score is lower takes the newcomer.
struct Choice {
    // The three vectors run in parallel: index i is the same light in each, so they must be
    // inserted into, swapped and popped together.
    std::vector<RedLight*> lights;
    std::vector<float> scores, weights;

    // Passes over entries that score at least as much, so equal scores keep the order of arrival.
    // With scores {5, 3}, a newcomer of 3 goes to index 2 under a limit of 4 and is dropped under
    // a limit of 2.
    void Insert(RedLight* light, float score, float weight, size_t limit) {
        size_t k = 0;
        while (k < lights.size() && !(scores[k] < score)) ++k;
        // This also makes a limit of 0 refuse every light.
        if (k >= limit) return;
        lights.insert(lights.begin() + static_cast<long>(k), light);
        scores.insert(scores.begin() + static_cast<long>(k), score);
        weights.insert(weights.begin() + static_cast<long>(k), weight);
        // One insertion can exceed the limit by one at most, so a single pop of the weakest is
        // enough.
        if (lights.size() > limit) lights.pop_back(), scores.pop_back(), weights.pop_back();
    }
    // The first projector of the kind to entry 0; its specular lights counted.
    bool Finish(const LightRecord** projector, uint8_t* specular) {
        // An empty choice leaves the projector and the specular count as the kinds before it set
        // them.
        if (lights.empty()) return false;
        for (size_t i = 0; i < lights.size(); ++i)
            if (lights[i]->texture_ != 0) {
                // The former first light takes the projector's old place, so after this the
                // entries need not be in order of score. Insert relies on that order and must not
                // be called any more.
                std::swap(lights[0], lights[i]);
                std::swap(scores[0], scores[i]);
                std::swap(weights[0], weights[i]);
                *projector = lights[0];
                break;
            }
        // Counts only the lights that kept a place, and adds to what the earlier kinds counted.
        for (RedLight* l : lights)
            if ((l->flags_ & kLightSpecular) != 0) ++*specular;
        return true;
    }
};

class LightSelectionMatchTest : public ::testing::Test {
protected:
    // The main test also calls this by hand for each new scene. TearDown has put the settings back
    // by then, so saved_ holds the same values again.
    void SetUp() override {
        saved_ = GetVideoSettings();
        VideoSettings v = saved_;
        v.lightingLevel = 2;
        SetVideoSettings(v);
        SetDefaultLightWeight(0, 1.0f);
        SetDefaultLightWeight(1, 1.0f);
        LightsStartup();
        camera_.SetProjection(1.0f, 900.0f, 1.5707964f, 1.0f);
        SetCurrentCamera(&camera_);
    }
    // The lights go before LightsShutdown, while the manager they were activated in is still up.
    // For the regions only the pointers are dropped, since the factory owns them.
    void TearDown() override {
        SetCurrentCamera(nullptr);
        lights_.clear();
        regions_.clear();
        filed_.clear();
        LightsShutdown();
        // BuildScene lowers these weights in some scenes, and the next test must not inherit that.
        SetDefaultLightWeight(0, 1.0f);
        SetDefaultLightWeight(1, 1.0f);
        SetVideoSettings(saved_);
    }

    template <class T>
    T* Keep(T* light) {
        // lights_ takes ownership before the light is activated. The typed pointer goes back so
        // that the caller can still set flags, texture or cone, which therefore change on an
        // already active light.
        lights_.emplace_back(light);
        light->Activate();
        return light;
    }

    // A "shadow" region of a random shape and frame, made as the level loader makes it.
    void AddRegion(Random& random, int k) {
        // The last text names no setting at all, so regions without settings of their own are
        // blended too.
        static const char* const kTexts[] = {"shadow directional=0.3 colortop=40,40,60",
                                             "shadow 0xEC06BB02=0.5 colorbottom=10,200,30",
                                             "shadow directional=0 0xBB6DD0DA=dusk", "shadow"};
        static const char* const kTypes[] = {"sphere", "box", "cylinder", "plane"};
        RegionRecord record;
        // The small offset keeps a draw of all zeros from being normalised.
        const Vector3 x = Normalized(Vector3(random(-1, 1), random(-0.3f, 0.3f), random(-1, 1)) + Vector3(0.01f, 0, 0));
        // Crossing with the up axis gives a horizontal z at right angles to x, and the next cross
        // product completes the frame.
        const Vector3 z = Normalized(Cross(x, Vector3(0, 1, 0)));
        Vector3 y = Cross(z, x);
        // The skew is lost where k is also a multiple of 3, because the rows below then use fixed
        // axes: k = 3 stays straight, k = 7 is skewed.
        if (k % 4 == 3) y = y + x * 0.4f;   // skewed
        const float scale = random(0.5f, 2.5f);
        // For multiples of 3 the frame is not turned and is stretched in x and z only. The others
        // scale y by a draw of its own, so these two cases use up different numbers of random
        // values.
        record.matrix.Row(0) = k % 3 == 0 ? Vector3(scale, 0, 0) : x * scale;
        record.matrix.Row(1) = k % 3 == 0 ? Vector3(0, 1, 0) : y * random(0.5f, 2.0f);
        record.matrix.Row(2) = k % 3 == 0 ? Vector3(0, 0, scale) : z * scale;
        record.matrix.Row(3) = Vector3(random(-120, 120), random(-5, 5), random(-250, -10));
        record.size = Vector3(random(0, 30), random(0, 10), random(0, 30));
        record.radius = random(0, 40);
        // The plane replaces the usual shape when k % 7 is 6: k = 6 would be a sphere and k = 13 a
        // box, and both become planes.
        record.typeHash = HashName(kTypes[k % 7 == 6 ? 3 : k % 3]);
        const char* text = kTexts[random.Below(4)];
        // The same text finds the factory and is handed to it along with the record.
        regions_.push_back(FindRegionFactory(text)->CreateRegion(record, text));
    }

    // Remainders of the scene number decide which features appear, and the random draws fill in
    // the rest. Adding or removing a draw shifts all the later ones, so it changes the following
    // scenes as well.
    void BuildScene(Random& random, int scene) {
        // Every fifth scene has no omni light; the others have 20 to 299.
        const int omni = scene % 5 == 0 ? 0 : 20 + random.Below(280);
        for (int i = 0; i < omni; ++i) {
            // Lights 0, 15, 30 and so on are plain grey 0.5, as green follows grey when i is a
            // multiple of 3. Their equal luminance gives tied scores where neither distance nor
            // camera lowers them, which tests the order of ties.
            const float grey = i % 5 == 0 ? 0.5f : random(0.2f, 1.0f);
            // Light 0 matches both remainders and gets the negative range, since that is tested
            // first. Light 29 is the first with range 0.
            const float range = i % 23 == 0 ? -random(1, 10) : i % 29 == 0 ? 0.0f : random(1, 30);
            auto* light = Keep(new RedOmniLight(Vector3(random(-150, 150), random(-3, 6), random(-300, -5)), range,
                                                Vector4(grey, i % 3 == 0 ? grey : random(0, 1), grey, 1)));
            if (i % 7 == 0) light->flags_ |= kLightStatic;
            if (i % 11 == 0) light->flags_ |= kLightSpecular;
            if (i % 13 == 0) light->texture_ = HashName("lamp_cookie");
        }
        const int spots = random.Below(12);
        for (int i = 0; i < spots; ++i) {
            auto* light = Keep(new RedSpotLight(Vector4(1, random(0, 1), 0.5f, 1), Vector3(random(-1, 1), -1, random(-1, 1)),
                                                Vector3(random(-150, 150), random(2, 10), random(-300, -5)),
                                                random(5, 40), 1.0f));
            // The two intervals meet at 0.6, so the inner cone is not drawn wider than the outer
            // one.
            light->SetInnerCone(random(0.1f, 0.6f));
            light->SetOuterCone(random(0.6f, 1.4f));
            if (i % 4 == 0) light->flags_ |= kLightStatic;
            if (i % 3 == 0) light->texture_ = HashName("spot_cookie");
        }
        const int regions = scene % 4 == 1 ? 0 : 1 + random.Below(7);
        // Passing scene + i gives neighbouring regions different shapes and frames.
        for (int i = 0; i < regions; ++i) AddRegion(random, scene + i);
        const int directional = random.Below(4);
        for (int i = 0; i < directional; ++i) {
            auto* sun = Keep(new RedDirectionalLight(Vector3(0, -1, 0), Vector4(random(0, 1), 1, random(0, 1), 1)));
            // Several lights may be bound to the same region. With no regions in the scene the
            // light stays unbound.
            if (!regions_.empty() && i % 2 == 0) sun->region_ = regions_[static_cast<size_t>(random.Below(static_cast<int>(regions_.size())))];
            // In even scenes the light is static and specular at once, the one combination of
            // static light that does not end the dynamic-only walk over the directional lights.
            if (i == 1) sun->flags_ |= kLightStatic | (scene % 2 == 0 ? kLightSpecular : 0u);
            if (i == 2) sun->texture_ = HashName("sun_cookie");
        }
        if (scene % 6 == 2) SetDefaultLightWeight(0, 0.5f);
        if (scene % 6 == 3) SetDefaultLightWeight(1, 0.0f);
        if (scene % 5 == 4) GetDefaultLight(1)->flags_ |= kLightSpecular;
        Matrix4 view = Matrix4::Identity();
        // The lights lie between z -300 and -5 and the camera between -150 and 60, so a view can
        // have lights on both sides of it.
        view.Row(3) = Vector3(random(-100, 100), random(0, 20), random(-150, 60));
        camera_.SetMatrix(view);
    }

    // Files the view and notes which regions it saw (a region that changes
    // afterwards stays filed, or not, until the next view).
    void FileView() {
        // Visibility is noted right after filing, before a test changes the regions. Entry i of
        // filed_ belongs to entry i of regions_, so whoever adds a region without filing must add
        // an entry here too.
        UpdateLightsForView(&camera_, 0);
        filed_.clear();
        for (RedRegion* region : regions_) filed_.push_back(region->IsVisible(camera_, 25.0f));
    }

    // The blend of the filed "shadow" regions as the rules give it.
    bool ReferenceBlend(const Vector3& c, float r, AmbientBlend* out) const {
        std::vector<std::pair<const RedShadowRegion*, float>> kept;
        for (size_t i = 0; i < regions_.size(); ++i) {
            RedRegion* region = regions_[i];
            if (!filed_[i]) continue;
            // The weight comes from the region as it is now, though whether it counts at all was
            // settled when the view was filed.
            const float e = region->GetEdgeWeight(c, r);
            // The first four regions in order are kept, not the four strongest. The cast holds
            // because the tests create "shadow" regions only.
            if (e > 0.0f && kept.size() < 4) kept.push_back({static_cast<const RedShadowRegion*>(region), e});
        }
        if (kept.empty()) return false;
        const float n = static_cast<float>(kept.size());
        float sum = 0.0f;
        size_t best = 0;
        for (size_t i = 0; i < kept.size(); ++i) {
            sum += kept[i].second;
            // On a tie the earlier region stays the strongest.
            if (kept[i].second > kept[best].second) best = i;
        }
        AmbientBlend b;
        b.texture = GetAmbientTexture();
        b.textureWeight = 1.0f;
        float divisor = n;
        // Where several regions nearly fill the place, the general ambient light drops out and the
        // shares are scaled to add up to 1. Two regions of 0.5 sum to 1.0, above the limit of 0.9,
        // so each gets 0.5 / 1.0.
        if (kept.size() > 1 && sum > (n - 1.0f) * 0.9f) {
            b.top = b.bottom = Vector4(0, 0, 0, 1);
            divisor = sum;
        } else {
            // The general ambient light fills what the regions leave. Two regions summing to 0.6
            // give f = (2 - 0.6) / 2 = 0.7, and their own shares make up the other 0.3. A single
            // region is blended this way whatever its weight.
            const float f = (n - sum) / n;
            b.weight1 = b.weight2 = f;
            b.top = GetAmbientLight()->topColour_ * f;
            b.bottom = GetAmbientLight()->bottomColour_ * f;
        }
        for (const auto& [region, e] : kept) {
            const ShadowRegionSettings& s = region->shadow.settings;
            const float g = e / divisor;
            b.weight1 += s.weight1 * g;
            b.weight2 += s.weight2 * g;
            // A region without this colour adds nothing, and its share is not handed to the
            // others, so the sum can come out darker.
            if (s.top.w > 0.0f) b.top = b.top + s.top * g;
            if (s.bottom.w > 0.0f) b.bottom = b.bottom + s.bottom * g;
        }
        // Textures are not mixed. The strongest region's texture is used with that region's edge
        // weight; if it has none, the ambient texture stays, even when a weaker region has one.
        if (kept[best].first->shadow.settings.texture != 0) {
            b.texture = kept[best].first->shadow.settings.texture;
            b.textureWeight = kept[best].second;
        }
        *out = b;
        return true;
    }

    // Every step of the selection, walking the lists; `box` null for a sphere.
    LightSet Reference(const Vector3& c, float r, const float* box, int maxOmni, bool skipRegions, bool dynamicOnly,
                       bool noProjectors) const {
        const LightSelectionInputs in = GetLightSelectionInputs();
        const RedCamera* camera = GetCurrentCamera();
        // Squared distance over 60 squared: up to 60 units from the camera nothing changes, while
        // at 120 the factor is 4 and the score falls to a quarter. Without a camera it is 0, which
        // lowers nothing.
        const auto cameraFactor = [&](const Vector3& p) { return camera != nullptr ? Distance2(p, camera->GetPosition()) / 3600.0f : 0.0f; };
        size_t omniLimit = static_cast<size_t>(std::clamp(maxOmni, 0, 4)), spotLimit = 1;
        if (GetVideoSettings().lightingLevel == 0) omniLimit = spotLimit = 0;
        // Unused slots have to be zero, because Differences compares the whole arrays.
        LightSet set{};
        set.ambient.CopyFrom(*in.ambient);
        set.ambientTexture = in.ambientTexture != 0 ? RedTexture::Find(in.ambientTexture) : nullptr;
        set.ambientTextureWeight = 1.0f;
        set.dynamicOnly = dynamicOnly ? 1 : 0;
        bool useDefault = true;
        Choice directional, omni, spot;
        AmbientBlend blend;
        if (!dynamicOnly && !skipRegions && ReferenceBlend(c, r, &blend)) {
            useDefault = false;
            const float w[2] = {blend.weight1, blend.weight2};
            // Score 0 puts the default lights behind any directional light of positive score, so
            // inside a blended region the scene's own lights come first.
            for (int i = 0; i < 2; ++i)
                if (w[i] * in.weights[i] > 0.0f) directional.Insert(in.defaults[i], 0.0f, w[i] * in.weights[i], 2);
            // White replaces the ambient colour for a blended set. The main test uses this to
            // count blends.
            set.ambient.colour = Vector4(1, 1, 1, 1);
            set.ambient.topColour = blend.top;
            set.ambient.bottomColour = blend.bottom;
            set.ambientTexture = blend.texture != 0 ? RedTexture::Find(blend.texture) : nullptr;
            set.ambientTextureWeight = blend.textureWeight;
        } else {
            for (int i = 0; i < 2; ++i) {
                if (in.weights[i] < 1.0f) useDefault = false;
                // Nothing scores above FLT_MAX and ties keep the earlier light, so two default
                // lights of positive weight hold both places against all the scene's directional
                // lights. Those get in only when a default weight is 0 or regions are blended.
                if (in.weights[i] > 0.0f) directional.Insert(in.defaults[i], FLT_MAX, in.weights[i], 2);
            }
        }
        for (KtlList<RedLight>::Iterator it(*in.directional); it.Get() != nullptr; it.Next()) {
            auto* light = static_cast<RedDirectionalLight*>(it.Get());
            // The walk ends here instead of skipping the light, so the order of the list matters:
            // whatever follows the first such light is not looked at.
            if (dynamicOnly && (light->flags_ & (kLightStatic | kLightSpecular)) == kLightStatic) break;
            if (noProjectors && light->texture_ != 0) continue;
            float weight = 1.0f, score = FLT_MAX;
            if (light->region_ != nullptr) {
                // The light's region is asked directly, whether or not the view filed it.
                weight = light->region_->GetEdgeWeight(c, r);
                if (!(weight > 0.0f)) continue;
                // A directional light has no position to measure from, so the centre of its region
                // stands for it.
                const float f = cameraFactor(light->region_->GetCentre());
                score = f > 1.0f ? Lum(light->colour_) / f : Lum(light->colour_);
            }
            directional.Insert(light, score, weight, 2);
        }
        if (directional.Finish(&set.projector, &set.specularCount)) useDefault = false;
        // Shared by omni and spot lights. isSpot must fit the list passed in, because the casts to
        // reach range_ depend on it.
        const auto walk = [&](KtlList<RedLight>& list, bool isSpot, size_t limit, Choice* out) {
            for (KtlList<RedLight>::Iterator it(list); it.Get() != nullptr; it.Next()) {
                RedLight* light = it.Get();
                if (dynamicOnly && (light->flags_ & kLightStatic) != 0) break;
                if (noProjectors && light->texture_ != 0) continue;
                const float range = isSpot ? static_cast<RedSpotLight*>(light)->range_ : static_cast<RedOmniLight*>(light)->range_;
                float d2 = 0.0f;
                if (box != nullptr) {
                    const float p[3] = {light->position_.x, light->position_.y, light->position_.z};
                    for (int a = 0; a < 3; ++a) {
                        // Distance to the box along one axis, 0 between the bounds. The lower
                        // bound is tested first, which matters for an inverted box: with bounds 10
                        // and 2, a light at 5 is 5 away, not 3.
                        const float d = p[a] < box[a] ? box[a] - p[a] : p[a] > box[a + 3] ? p[a] - box[a + 3] : 0.0f;
                        d2 += d * d;
                    }
                    // Touching counts for a box, so a light of range 0 inside it is still taken.
                    // The sphere test below is strict.
                    if (!(d2 <= range * range)) continue;
                } else {
                    d2 = Distance2(light->position_, c);
                    // Squaring the sum lets a negative range reach out again: r = 2 with range -5
                    // gives 9, a reach of 3.
                    if (!(d2 < (r + range) * (r + range))) continue;
                }
                // The cone is tested against the sphere for boxes as well, which is why callers
                // pass a box's centre and radius too.
                if (isSpot && !light->AffectsSphere(c, r)) continue;
                float numerator = Lum(light->colour_), denominator = 1.0f;
                // Full luminance up to half the range, then falling with the squared distance.
                // With range 10, a light 4 away keeps its luminance (100 against 64), and one 10
                // away has a quarter of it (100 / 400).
                if (range * range < 4.0f * d2) numerator *= range * range, denominator = 4.0f * d2;
                const float f = cameraFactor(light->position_);
                if (f > 1.0f) denominator *= f;
                out->Insert(light, numerator / denominator, 1.0f, limit);
            }
        };
        if (omniLimit > 0) {
            walk(*in.omni, false, omniLimit, &omni);
            if (omni.Finish(&set.projector, &set.specularCount)) useDefault = false;
        }
        if (spotLimit > 0) {
            walk(*in.spot, true, spotLimit, &spot);
            // Finish runs for directional, omni and spot in this order, and each overwrites the
            // projector, so a spot projector wins over the others.
            spot.Finish(&set.projector, &set.specularCount);
        }
        if (useDefault) return *GetDefaultLightSet();
        for (size_t i = 0; i < directional.lights.size(); ++i) {
            set.directional[i] = directional.lights[i];
            set.directionalWeights[i] = directional.weights[i];
        }
        set.directionalCount = static_cast<uint8_t>(directional.lights.size());
        for (size_t i = 0; i < omni.lights.size(); ++i) set.omni[i] = omni.lights[i];
        set.omniCount = static_cast<uint8_t>(omni.lights.size());
        if (!spot.lights.empty()) set.spot = spot.lights[0], set.spotCount = 1;
        return set;
    }

    static std::string Differences(const LightSet& a, const LightSet& b) {
        std::string d;
        // Compares bytes, so floats must agree to the last bit and even 0 and -0 differ.
        // Reordering the arithmetic in the reference can therefore break the match.
        const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
        const auto check = [&](bool ok, const char* name) {
            if (!ok) d += std::string(" ") + name;
        };
        check(same(a.ambient.flags, b.ambient.flags) && same(a.ambient.id, b.ambient.id) &&
                  same(a.ambient.type, b.ambient.type) && same(a.ambient.texture, b.ambient.texture) &&
                  same(a.ambient.addressMode, b.ambient.addressMode),
              "ambient-fields");
        check(same(a.ambient.colour, b.ambient.colour), "ambient-colour");
        check(same(a.ambient.topColour, b.ambient.topColour), "top");
        check(same(a.ambient.bottomColour, b.ambient.bottomColour), "bottom");
        check(same(a.directional, b.directional), "directional");
        check(same(a.directionalWeights, b.directionalWeights), "directional-weights");
        check(same(a.omni, b.omni), "omni");
        check(same(a.spot, b.spot), "spot");
        check(same(a.projector, b.projector), "projector");
        check(same(a.ambientTexture, b.ambientTexture), "ambient-texture");
        check(same(a.ambientTextureWeight, b.ambientTextureWeight), "texture-weight");
        check(a.directionalCount == b.directionalCount && a.omniCount == b.omniCount && a.spotCount == b.spotCount,
              "counts");
        check(a.dynamicOnly == b.dynamicOnly && a.specularCount == b.specularCount, "flags");
        return d;
    }

    VideoSettings saved_{};
    RedCamera camera_;
    std::vector<std::unique_ptr<RedLight>> lights_;
    std::vector<RedRegion*> regions_;   // the factory's
    std::vector<bool> filed_;           // per region: in the last filed view
};

TEST_F(LightSelectionMatchTest, EverySetMatchesTheWalkOfTheLists) {
    // The fixed seed repeats the same sequence in each run, so a reported scene, view and object
    // can be found again.
    Random random{38};
    int lit = 0, blended = 0, boxes = 0, checked = 0;
    for (int scene = 0; scene < 24; ++scene) {
        SCOPED_TRACE(scene);
        if (scene > 0) {
            // Gives each scene a freshly started light manager. The framework's own SetUp serves
            // scene 0 and its TearDown cleans up after the last.
            TearDown();
            SetUp();
        }
        BuildScene(random, scene);
        if (scene % 8 == 7) SetCurrentCamera(nullptr);   // no camera factor
        for (int view = 0; view < 3; ++view) {
            FileView();
            if (view == 1 && !lights_.empty()) {   // a filed light moves, another changes its range
                // Moved after filing, so the selection must cope with a light that is no longer
                // where it was filed. The casts give null when the first or last light is of
                // another kind; the last is an omni light only in scenes without spot or
                // directional lights.
                if (auto* omni = dynamic_cast<RedOmniLight*>(lights_.front().get())) omni->SetPosition(Vector3(0, 1, -60));
                if (auto* omni = dynamic_cast<RedOmniLight*>(lights_.back().get())) omni->SetRange(omni->range_ + 7.0f);
            }
            if (view == 2 && !regions_.empty()) {   // filed regions grow, one is set up again elsewhere
                for (RedRegion* region : regions_) {
                    // filed_ is left alone on purpose: regions keep the visibility they had when
                    // filed, but are weighed by their new shape.
                    region->SetRadius(region->GetRadius() + 30.0f);
                    region->SetSize(region->GetSize() * 1.6f);
                }
                RegionRecord moved;
                moved.matrix.Row(3) = Vector3(random(-100, 100), 0, random(-250, -20));
                moved.radius = 35.0f;
                moved.typeHash = HashName("sphere");
                regions_.front()->ConstructFromRecord(moved);
            }
            for (int k = 0; k < 150; ++k) {
                const Vector3 c(random(-170, 170), random(-6, 8), random(-320, 10));
                // Of the 20 kinds, 0 to 2 take unusual radii, 3 an unusual omni limit and 17 to 19
                // are boxes; the rest are ordinary spheres.
                const int kind = random.Below(20);
                const float r = kind == 0 ? 0.0f : kind == 1 ? random(20, 200) : kind == 2 ? -random(1, 5) : random(0.05f, 6.0f);
                // Draws -1 to 5, which goes past both ends of the range 0 to 4 that the limit is
                // clamped to.
                const int maxOmni = kind == 3 ? random.Below(7) - 1 : 4;
                const bool skipRegions = random.Below(4) == 0, dynamicOnly = random.Below(5) == 0,
                           noProjectors = random.Below(4) == 0;
                LightSet expected, got;
                if (kind >= 17) {   // a box, also flat, thin and inverted ones
                    const Vector3 h(kind == 17 ? 0.0f : random(0.1f, 25), random(0.1f, 5), kind == 18 ? 0.2f : random(0.1f, 25));
                    float box[6] = {c.x - h.x, c.y - h.y, c.z - h.z, c.x + h.x, c.y + h.y, c.z + h.z};
                    // Centre and radius come out the same after the swap, as a sum and a squared
                    // difference do not depend on the order.
                    if (kind == 19 && k % 2 == 0) std::swap(box[0], box[3]);
                    const Vector3 centre((box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f);
                    // Half the diagonal: a box of 2 by 4 by 4 has a diagonal of 6 and a radius of
                    // 3.
                    const float radius = std::sqrt(Distance2(Vector3(box[3], box[4], box[5]), Vector3(box[0], box[1], box[2]))) * 0.5f;
                    expected = Reference(centre, radius, box, maxOmni, skipRegions, dynamicOnly, noProjectors);
                    got = *SelectLightsForBox(box, maxOmni, skipRegions, dynamicOnly, noProjectors);
                    ++boxes;
                } else {
                    expected = Reference(c, r, nullptr, maxOmni, skipRegions, dynamicOnly, noProjectors);
                    got = *SelectLightsForObject(Vector4(c.x, c.y, c.z, r), maxOmni, skipRegions, dynamicOnly, noProjectors);
                }
                const std::string d = Differences(expected, got);
                ASSERT_TRUE(d.empty()) << "view " << view << " object " << k << " (" << c.x << ", " << c.y << ", " << c.z
                                       << ") r " << r << " kind " << kind << ":" << d;
                lit += got.omniCount > 0 ? 1 : 0;
                blended += got.ambient.colour == Vector4(1, 1, 1, 1) && !(got.ambient.topColour == GetAmbientLight()->topColour_) ? 1 : 0;
                ++checked;
            }
            // Spheres where the indexes stop answering alone: at and beside a
            // region's centre, far off the level, at the widths around a
            // quick answer's limit, negative.
            const Vector3 centre = regions_.empty() ? Vector3(0, 1, -100) : regions_[static_cast<size_t>(view) % regions_.size()]->GetCentre();
            // The view number picks another region each time where there are several. Near 3e6
            // neighbouring floats are 0.25 apart, so small offsets are lost there.
            const Vector3 points[] = {centre, centre + Vector3(20, 0.5f, -3), Vector3(3e6f, 0, -100), Vector3(0, 2, -2e6f),
                                      Vector3(-150, 0, -300)};
            for (const Vector3& p : points)
                for (float r : {0.0f, 1.5f, 8.0f, 8.001f, 16.0f, 50.0f, -3.0f}) {
                    const LightSet expected = Reference(p, r, nullptr, 4, false, false, false);
                    const LightSet got = *SelectLightsForObject(Vector4(p.x, p.y, p.z, r), 4, false, false, false);
                    ASSERT_EQ(Differences(expected, got), "") << "view " << view << " (" << p.x << ", " << p.y << ", " << p.z << ") r " << r;
                }
        }
    }
    // The scenes reach what they are made to reach.
    EXPECT_EQ(checked, 24 * 3 * 150);
    // Two empty sets would match as well, so these bounds keep the comparison from becoming
    // hollow. Of 10800 objects, more than 2160 must be lit, 270 blended and 1080 boxes.
    EXPECT_GT(lit, checked / 5);
    EXPECT_GT(blended, checked / 40);
    EXPECT_GT(boxes, checked / 10);
}

// The regions of a filed view go (the factory's shutdown deletes them) before
// the next view is filed: objects where they were blend nothing and no freed
// region is read; regions made since are blended once a view files them.
TEST_F(LightSelectionMatchTest, ObjectsWhereFiledRegionsWereBlendNothingOnceTheRegionsAreGone) {
    // Bounded regions only, ahead of the camera (at the origin, looking along -z).
    const auto addRegion = [&](const Vector3& centre) {
        RegionRecord record;
        record.matrix.Row(3) = centre;
        record.radius = 30.0f;
        record.typeHash = HashName("sphere");
        regions_.push_back(FindRegionFactory("shadow directional=0.3")->CreateRegion(record, "shadow directional=0.3"));
    };
    for (const Vector3& c : {Vector3(0, 0, -60), Vector3(45, 0, -90), Vector3(-50, 2, -140)}) addRegion(c);
    FileView();
    std::vector<Vector3> points;
    // Only regions the view saw can blend, so the others give no point to check.
    for (size_t i = 0; i < regions_.size(); ++i)
        if (filed_[i]) points.push_back(regions_[i]->GetCentre());
    ASSERT_FALSE(points.empty());
    const auto check = [&](const char* stage) {
        for (const Vector3& p : points)
            for (float r : {0.0f, 1.5f, 8.0f, 20.0f}) {
                const LightSet expected = Reference(p, r, nullptr, 4, false, false, false);
                const LightSet got = *SelectLightsForObject(Vector4(p.x, p.y, p.z, r), 4, false, false, false);
                ASSERT_EQ(Differences(expected, got), "") << stage << " (" << p.x << ", " << p.z << ") r " << r;
            }
    };
    const auto blending = [&] {
        size_t n = 0;
        for (const Vector3& p : points) {
            AmbientBlend b;
            // Asks the blend itself, because matching light sets alone would not show that any
            // region took part.
            n += BlendAmbientRegions(p, 1.5f, &b) ? 1 : 0;
        }
        return n;
    };
    check("filed");
    EXPECT_EQ(blending(), points.size());
    // Shutdown deletes the regions; start-up makes the factory again (the view is not filed again).
    LightsShutdown();
    LightsStartup();
    // The pointers dangle after the shutdown, so they must go before the reference walks them
    // again.
    regions_.clear();
    filed_.clear();
    check("gone");
    EXPECT_EQ(blending(), 0u);
    // New regions at the same places: blended once filed.
    for (const Vector3& p : points) {
        addRegion(p);
        // Marks the new region as not filed, so the reference expects no blend although the region
        // already exists.
        filed_.push_back(false);
    }
    check("made, not filed");
    FileView();
    check("filed again");
    EXPECT_EQ(blending(), points.size());
}

// Lighting level 0: no omni or spot light, the same as the reference.
TEST_F(LightSelectionMatchTest, NoDynamicLightsAtLightingLevelZero) {
    Random random{7};
    // Scene 1 has omni lights and no regions, so there are lights for level 0 to hold back.
    BuildScene(random, 1);
    VideoSettings v = GetVideoSettings();
    v.lightingLevel = 0;
    SetVideoSettings(v);
    FileView();
    for (int k = 0; k < 300; ++k) {
        const Vector3 c(random(-150, 150), random(-3, 6), random(-300, -5));
        const LightSet expected = Reference(c, 2.0f, nullptr, 4, false, false, false);
        const LightSet* got = SelectLightsForObject(Vector4(c.x, c.y, c.z, 2.0f), 4, false, false, false);
        ASSERT_EQ(Differences(expected, *got), "") << k;
        // Checked apart from the reference, which would not reveal a mistake made on both sides.
        EXPECT_EQ(got->omniCount + got->spotCount, 0);
    }
}

}  // namespace
